// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Words on Windows. The screen reader (NVDA, JAWS, Narrator) hears every sentence as a UI
// Automation notification of the window, which answers WM_GETOBJECT with a small provider of
// its own whose name is what the screen shows. Notifications came with Windows 10 1709: the
// function is looked up, as are all of UI Automation's, so that the program starts on older
// systems too. The own voice, for machines without a screen reader, is SAPI 5's, with a Russian
// voice, speaking asynchronously and purging what has gone stale.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>
// After windows.h.
#include <ole2.h>
#include <sapi.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "display/sdl/own_voice.h"
#include "display/sdl/speech.h"

namespace ballistics::sdl {

namespace {

// The object id of WM_GETOBJECT that asks for the window's UI Automation provider
// (uiautomationcoreapi.h, which this compiler cannot read as C++, has it too).
constexpr LONG kUiaRootObjectId = -25;
// UiaRaiseNotificationEvent's kinds and processing, as Windows 10 1709 defines them.
constexpr int kNotificationKindOther = 4;
constexpr int kProcessingImportantMostRecent = 1;
constexpr int kProcessingAll = 2;
constexpr int kProcessingMostRecent = 3;

struct UiaCalls {
  using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM,
                                                    IRawElementProviderSimple*);
  using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
  using ClientsAreListening = BOOL(WINAPI*)();
  using RaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
  using DisconnectProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*);
  ReturnRawElementProvider returnRawElementProvider = nullptr;
  HostProviderFromHwnd hostProviderFromHwnd = nullptr;
  ClientsAreListening clientsAreListening = nullptr;
  RaiseNotificationEvent raiseNotificationEvent = nullptr;
  DisconnectProvider disconnectProvider = nullptr;
};

template <typename Function>
void Find(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

UiaCalls LoadUia() {
  UiaCalls calls;
  HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
  if (library == nullptr) return calls;
  Find(library, "UiaReturnRawElementProvider", calls.returnRawElementProvider);
  Find(library, "UiaHostProviderFromHwnd", calls.hostProviderFromHwnd);
  Find(library, "UiaClientsAreListening", calls.clientsAreListening);
  Find(library, "UiaRaiseNotificationEvent", calls.raiseNotificationEvent);
  Find(library, "UiaDisconnectProvider", calls.disconnectProvider);
  return calls;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// The window as UI Automation sees it: the window's own element (from its host) with the name
// of what the screen shows. UI Automation calls it from threads of its own.
class WindowProvider final : public IRawElementProviderSimple {
 public:
  WindowProvider(HWND window, const UiaCalls& calls) : window_(window), calls_(calls) {}

  void SetName(std::wstring name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    name_ = std::move(name);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_INVALIDARG;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple)) {
      *object = static_cast<IRawElementProviderSimple*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (options == nullptr) return E_INVALIDARG;
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** provider) override {
    if (provider == nullptr) return E_INVALIDARG;
    *provider = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (value == nullptr) return E_INVALIDARG;
    VariantInit(value);
    if (property == UIA_NamePropertyId) {
      const std::lock_guard<std::mutex> lock(mutex_);
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString(name_.c_str());
    }
    return S_OK;  // VT_EMPTY: what the host says
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (host == nullptr) return E_INVALIDARG;
    *host = nullptr;
    return calls_.hostProviderFromHwnd != nullptr ? calls_.hostProviderFromHwnd(window_, host)
                                                  : E_FAIL;
  }

 private:
  ~WindowProvider() = default;
  HWND window_;
  const UiaCalls& calls_;
  LONG references_ = 1;
  std::mutex mutex_;
  std::wstring name_ = Wide("Баллистика");
};

// The one window's provider and SDL's window procedure, for the procedure that stands before it.
UiaCalls uia;
WindowProvider* provider = nullptr;
WNDPROC sdlProcedure = nullptr;

LRESULT CALLBACK AnswerUiAutomation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == kUiaRootObjectId &&
      provider != nullptr) {
    return uia.returnRawElementProvider(window, wParam, lParam, provider);
  }
  if (message == WM_DESTROY && provider != nullptr) {
    uia.returnRawElementProvider(window, 0, 0, nullptr);  // UI Automation lets the window go
  }
  return CallWindowProcW(sdlProcedure, window, message, wParam, lParam);
}

// SAPI 5 on the voice's thread, which has COM of its own.
class SapiVoice : public VoiceEngine {
 public:
  explicit SapiVoice(ISpVoice* voice) : voice_(voice) {}
  ~SapiVoice() override {
    voice_->Release();
    CoUninitialize();
  }
  std::optional<std::string> Speak(const std::string& text, bool stale) override {
    const std::wstring wide = Wide(text);
    const DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML | (stale ? SPF_PURGEBEFORESPEAK : 0);
    const HRESULT result = voice_->Speak(wide.c_str(), flags, nullptr);
    if (FAILED(result)) return "SAPI cannot speak (ISpVoice::Speak: " + Hex(result) + ")";
    return std::nullopt;
  }

 private:
  ISpVoice* voice_;
};

std::unique_ptr<VoiceEngine> OpenSapi(std::string& why) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(com)) {
    why = "COM cannot start (" + Hex(com) + ")";
    return nullptr;
  }
  ISpVoice* voice = nullptr;
  ISpObjectTokenCategory* category = nullptr;
  IEnumSpObjectTokens* tokens = nullptr;
  ISpObjectToken* russian = nullptr;
  HRESULT result = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                    reinterpret_cast<void**>(&voice));
  if (FAILED(result)) {
    why = "SAPI has no voice (" + Hex(result) + ")";
  } else {
    // Russian is language 419 among the voices' attributes.
    result = CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                              IID_ISpObjectTokenCategory, reinterpret_cast<void**>(&category));
    if (SUCCEEDED(result)) result = category->SetId(SPCAT_VOICES, FALSE);
    if (SUCCEEDED(result)) result = category->EnumTokens(L"Language=419", nullptr, &tokens);
    if (SUCCEEDED(result)) result = tokens->Next(1, &russian, nullptr);
    if (result != S_OK || russian == nullptr) {
      why = "SAPI has no Russian voice";
    } else if (FAILED(result = voice->SetVoice(russian))) {
      why = "SAPI cannot take its Russian voice (" + Hex(result) + ")";
    }
  }
  if (russian != nullptr) russian->Release();
  if (tokens != nullptr) tokens->Release();
  if (category != nullptr) category->Release();
  if (why.empty()) return std::make_unique<SapiVoice>(voice);
  if (voice != nullptr) voice->Release();
  CoUninitialize();
  return nullptr;
}

class WindowsSpeech : public Speech {
 public:
  WindowsSpeech(SDL_Window* window, std::function<void()> wake)
      : voice_(OpenSapi, std::move(wake)) {
    uia = LoadUia();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS &&
        uia.returnRawElementProvider != nullptr && uia.hostProviderFromHwnd != nullptr) {
      window_ = info.info.win.window;
      provider = new WindowProvider(window_, uia);
      sdlProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswerUiAutomation)));
    }
    if (uia.raiseNotificationEvent == nullptr) {
      std::fputs(
          "screen readers hear only the window's name: this Windows has no UI Automation "
          "notifications (UiaRaiseNotificationEvent, Windows 10 1709 and later)\n",
          stderr);
      std::fflush(stderr);
    }
  }

  ~WindowsSpeech() override {
    if (window_ == nullptr) return;
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sdlProcedure));
    uia.returnRawElementProvider(window_, 0, 0, nullptr);
    if (uia.disconnectProvider != nullptr) uia.disconnectProvider(provider);
    provider->Release();
    provider = nullptr;
  }

  void Say(std::string_view text, Said kind) override {
    voice_.Say(text, kind);
    if (provider == nullptr || uia.raiseNotificationEvent == nullptr) return;
    if (uia.clientsAreListening != nullptr && !uia.clientsAreListening()) return;
    // A screen's words replace the screen's before; a selection the selection before; the
    // events of a screen are all said.
    const int processing = kind == Said::Screen   ? kProcessingImportantMostRecent
                           : kind == Said::Choice ? kProcessingMostRecent
                                                  : kProcessingAll;
    const wchar_t* activity = kind == Said::Screen   ? L"ballistics.screen"
                              : kind == Said::Choice ? L"ballistics.choice"
                                                     : L"ballistics.event";
    BSTR words = SysAllocString(Wide(text).c_str());
    BSTR activityId = SysAllocString(activity);
    uia.raiseNotificationEvent(provider, kNotificationKindOther, processing, words, activityId);
    SysFreeString(words);
    SysFreeString(activityId);
  }
  void NameWindow(std::string_view name) override {
    if (provider != nullptr) provider->SetName(Wide(name));
  }
  void SetVoicing(bool on) override { voice_.SetOn(on); }
  bool Voicing() const override { return voice_.On(); }
  std::optional<std::string> TakeFailure() override { return voice_.TakeFailure(); }

 private:
  OwnVoice voice_;
  HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<Speech> OpenSpeech(SDL_Window* window, std::function<void()> wake) {
  return std::make_unique<WindowsSpeech>(window, std::move(wake));
}

}  // namespace ballistics::sdl
