// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's keyboard without a window: SDL's events, as the X11 driver sends them for a
// few typing situations, turned into the presses the screens receive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "display/sdl/sdl_keys.h"
#include "support/key_bytes.h"

namespace ballistics::sdl {
namespace {

// One event at SDL's millisecond time stamp `ms`.
SDL_Event WindowEvent(Uint32 ms, SDL_WindowEventID what) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.timestamp = ms;
  event.window.event = static_cast<Uint8>(what);
  return event;
}

SDL_Event KeyEvent(Uint32 type, Uint32 ms, SDL_Scancode scancode, Uint16 modifiers, Uint8 repeat) {
  SDL_Event event{};
  event.key.type = type;
  event.key.timestamp = ms;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Down(Uint32 ms, SDL_Scancode scancode, Uint16 modifiers = 0, Uint8 repeat = 0) {
  return KeyEvent(SDL_KEYDOWN, ms, scancode, modifiers, repeat);
}

SDL_Event Up(Uint32 ms, SDL_Scancode scancode, Uint16 modifiers = 0) {
  return KeyEvent(SDL_KEYUP, ms, scancode, modifiers, 0);
}

SDL_Event Text(Uint32 ms, const char* utf8) {
  SDL_Event event{};
  event.text.type = SDL_TEXTINPUT;
  event.text.timestamp = ms;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event Motion(Uint32 ms) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.timestamp = ms;
  return event;
}

// The presses as the key probe prints them ("press", then each byte in hex), and a
// "fullscreen" line for every toggle of the window. Every event is handled at its own time
// stamp, with the grace for missing texts settled after each, as the window's waits do.
std::vector<std::string> Typed(const std::vector<SDL_Event>& events) {
  KeyTranslator translator;
  std::vector<std::string> typed;
  std::vector<Key> presses;
  const auto take = [&] {
    for (const Key& key : presses) {
      typed.push_back("press" + KeyBytes(key));
    }
    presses.clear();
  };
  double now = 0;
  for (const SDL_Event& event : events) {
    now = event.common.timestamp / 1000.0;
    translator.Settle(now, presses);
    const KeyTranslator::Action action = translator.Handle(event, now, presses);
    take();
    if (action == KeyTranslator::Action::ToggleFullscreen) typed.emplace_back("fullscreen");
    if (action == KeyTranslator::Action::ToggleVoicing) typed.emplace_back("voice");
  }
  translator.Settle(now + 1, presses);
  take();
  return typed;
}

struct TypingCase {
  const char* Name;
  std::vector<SDL_Event> Events;
  std::vector<std::string> Typed;
};

void PrintTo(const TypingCase& typing, std::ostream* out) { *out << typing.Name; }

class KeyTranslatorTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(KeyTranslatorTyping, GivesThePressesTheKeysMean) {
  EXPECT_EQ(Typed(GetParam().Events), GetParam().Typed);
}

const TypingCase kTypingCases[] = {
    {"DigitComesAsItsText",
     {Down(10, SDL_SCANCODE_4), Text(10, "4"), Up(20, SDL_SCANCODE_4)},
     {"press 34"}},
    {"CyrillicLetterInCodePage866",
     {Down(10, SDL_SCANCODE_A), Text(10, "ф"), Up(20, SDL_SCANCODE_A)},
     {"press e4"}},
    {"KeyWithoutTextIsAPressOnceItsGraceIsOver", {Down(10, SDL_SCANCODE_F12)}, {"press"}},
    {"NamedKeyWithoutWaiting", {Down(10, SDL_SCANCODE_DOWN)}, {"press 00 50"}},
    // Alt counts as a press of its own once the next key shows it does not begin Alt+Enter.
    {"LeftAltWithALetterIsAltThenTheLettersAltCode",
     {Down(10, SDL_SCANCODE_LALT, KMOD_LALT), Down(20, SDL_SCANCODE_A, KMOD_LALT), Text(20, "a"),
      Up(30, SDL_SCANCODE_A, KMOD_LALT), Up(40, SDL_SCANCODE_LALT)},
     {"press", "press 00 1e"}},
    {"AltAloneIsAPressWithoutAKey",
     {Down(10, SDL_SCANCODE_LALT, KMOD_LALT), Up(90, SDL_SCANCODE_LALT)},
     {"press"}},
    {"F11AndAltEnterBelongToTheWindow",
     {Down(10, SDL_SCANCODE_F11), Up(20, SDL_SCANCODE_F11), Down(30, SDL_SCANCODE_LALT, KMOD_LALT),
      Down(40, SDL_SCANCODE_RETURN, KMOD_LALT), Up(50, SDL_SCANCODE_RETURN, KMOD_LALT),
      Up(60, SDL_SCANCODE_LALT)},
     {"fullscreen", "fullscreen"}},
    // F8 turns the voice on or off once however long it is held; the keys around it type.
    {"F8BelongsToTheWindowOncePerPress",
     {Down(10, SDL_SCANCODE_A), Text(10, "a"), Down(20, SDL_SCANCODE_F8),
      Down(520, SDL_SCANCODE_F8, 0, 1), Up(530, SDL_SCANCODE_F8), Down(540, SDL_SCANCODE_F8),
      Up(550, SDL_SCANCODE_F8), Down(560, SDL_SCANCODE_B), Text(560, "b")},
     {"press 61", "voice", "voice", "press 62"}},
    // Back from Alt+Tab with Alt still held: SDL reports the Alt as pressed with the focus.
    {"AltHeldWhenTheFocusCameBackIsNoPress",
     {WindowEvent(100, SDL_WINDOWEVENT_FOCUS_GAINED), Down(106, SDL_SCANCODE_LALT, KMOD_LALT),
      Up(300, SDL_SCANCODE_LALT), Down(400, SDL_SCANCODE_8), Text(400, "8")},
     {"press 38"}},
    // The program lagged behind a "4" and an Alt+Enter typed quickly: when the pointer entered,
    // SDL read the keys the server had down by then, the Alt of the Alt+Enter among them, and
    // reported it ahead of the "4" (which it also marks with Alt).
    {"AltOfTheNextKeysReadWhenThePointerEnteredIsNoPress",
     {WindowEvent(933, SDL_WINDOWEVENT_ENTER), Motion(933), Down(933, SDL_SCANCODE_LALT, KMOD_LALT),
      Up(933, SDL_SCANCODE_F11, KMOD_LALT), WindowEvent(933, SDL_WINDOWEVENT_TAKE_FOCUS),
      Down(933, SDL_SCANCODE_4, KMOD_LALT), Text(933, "4"), Up(933, SDL_SCANCODE_4, KMOD_LALT),
      Down(933, SDL_SCANCODE_LALT, KMOD_LALT, 1), Down(934, SDL_SCANCODE_RETURN, KMOD_LALT),
      Up(940, SDL_SCANCODE_RETURN, KMOD_LALT), Up(941, SDL_SCANCODE_LALT)},
     {"press 34", "fullscreen"}},
    // Once a key has been typed after the focus came back, Alt is a key of the user's again.
    {"AltPressedAfterAKeyOnceTheFocusCameBackIsAPress",
     {WindowEvent(100, SDL_WINDOWEVENT_FOCUS_GAINED), Down(110, SDL_SCANCODE_7), Text(110, "7"),
      Down(120, SDL_SCANCODE_LALT, KMOD_LALT), Up(130, SDL_SCANCODE_LALT)},
     {"press 37", "press"}},
    // Long after the pointer came in, Alt is a key of the user's again.
    {"AltPressedLaterThanThePointerEnteredIsAPress",
     {WindowEvent(100, SDL_WINDOWEVENT_ENTER), Motion(150),
      Down(2000, SDL_SCANCODE_LALT, KMOD_LALT), Up(2100, SDL_SCANCODE_LALT)},
     {"press"}},
};

INSTANTIATE_TEST_SUITE_P(Typing, KeyTranslatorTyping, testing::ValuesIn(kTypingCases),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace ballistics::sdl
