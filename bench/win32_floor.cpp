// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor of wine.sh: the least a Windows program does to show a picture, a 640x480 window
// of its own class filled black once with GDI, with only Windows' own DLLs (kernel32, user32,
// gdi32 and the C runtime). Its first picture under wine is wine's own start and nothing more.
//   bench/wine.sh build/windows-bench/win32-floor.exe
#include <windows.h>

#include "floor_trace.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
bool painted = false;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      const RECT all{0, 0, kWidth, kHeight};
      FillRect(context, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(window, &paint);
      GdiFlush();
      if (!painted) floor_trace::FirstPicture(kWidth, kHeight);
      painted = true;
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"win32-floor";
  if (RegisterClassW(&windowClass) == 0) return 1;
  RECT outer{0, 0, kWidth, kHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(L"win32-floor", L"win32-floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                              nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
