// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/script.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "display/cp866.h"

namespace ballistics::runner {

ScriptError::ScriptError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason),
      Line(line),
      Reason(reason) {}

namespace {

constexpr std::uint32_t kLargestRandomState = 0xFFFFFF;
constexpr std::size_t kLongestScreenName = 100;
constexpr double kLongestWaitSeconds = 24 * 3600.0;
constexpr std::size_t kQuotedCharacters = 32;

struct Token {
  enum class Type { Word, Character, Text };
  Type Kind;
  std::string Value;  // UTF-8; a Character token holds one character
};

std::string Hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
  return text;
}

std::string EscapedText(std::string_view text, std::size_t characters, bool inQuotes) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t pos = 0; pos < text.size(); ++shown) {
    if (shown == characters) return out + "…";
    const std::size_t start = pos;
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) {
      out += "\\x" + Hex(static_cast<std::uint8_t>(text[start]), 2);
      pos = start + 1;
    } else if (*c < 0x20 || *c == 0x7F) {
      out += "\\x" + Hex(static_cast<unsigned>(*c), 2);
    } else if (*c >= 0x80 && *c < 0xA0) {
      out += "\\u" + Hex(static_cast<unsigned>(*c), 4);
    } else if (*c == '\\') {
      out += "\\\\";
    } else if (*c == '"' && inQuotes) {
      out += "\\\"";
    } else {
      out += text.substr(start, pos - start);
    }
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The key a character gives, in code page 866.
Key CharacterKey(std::string_view utf8, int line) {
  std::size_t pos = 0;
  const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
  if (!c) throw ScriptError(line, "malformed UTF-8");
  const std::optional<std::uint8_t> code = UnicodeToCp866(*c);
  // NUL starts the keys without a character; it is no character key of its own.
  if (!code || *code == 0) {
    throw ScriptError(line, Quoted(utf8) + " is no character of code page 866");
  }
  return Key::Character(*code);
}

// Splits a line into words, quoted characters ('+') and quoted texts ("1273"). A `#` where a
// token would start begins a comment. `end` is set to where the last token ends.
std::vector<Token> Tokenize(std::string_view line, int lineNumber, std::size_t& end) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  end = 0;
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos == line.size() || line[pos] == '#') break;
    if (line[pos] == '\'') {
      std::size_t after = pos + 1;
      if (after == line.size()) throw ScriptError(lineNumber, "unterminated quoted character");
      const std::size_t first = after;
      if (!DecodeUtf8(line, after)) throw ScriptError(lineNumber, "malformed UTF-8");
      if (after == line.size() || line[after] != '\'') {
        throw ScriptError(lineNumber, "a quoted character holds one character, as in '+'");
      }
      tokens.push_back({Token::Type::Character, std::string(line.substr(first, after - first))});
      pos = after + 1;
    } else if (line[pos] == '"') {
      const std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) throw ScriptError(lineNumber, "unterminated text");
      tokens.push_back({Token::Type::Text, std::string(line.substr(pos + 1, close - pos - 1))});
      pos = close + 1;
    } else {
      const std::size_t first = pos;
      while (pos < line.size() && !IsBlank(line[pos])) ++pos;
      tokens.push_back({Token::Type::Word, std::string(line.substr(first, pos - first))});
    }
    if (pos < line.size() && !IsBlank(line[pos])) {
      throw ScriptError(lineNumber, "a space must follow a quoted character or text");
    }
    end = pos;
  }
  return tokens;
}

const std::map<std::string, Key, std::less<>>& NamedKeys() {
  static const std::map<std::string, Key, std::less<>> keys = [] {
    std::map<std::string, Key, std::less<>> named = {
        {"Esc", KeyEsc},           {"Enter", KeyEnter},
        {"Space", KeySpace},       {"Backspace", KeyBackspace},
        {"Tab", KeyTab},           {"Up", KeyUp},
        {"Down", KeyDown},         {"Left", KeyLeft},
        {"Right", KeyRight},       {"Home", KeyHome},
        {"End", KeyEnd},           {"PageUp", KeyPageUp},
        {"PageDown", KeyPageDown}, {"Insert", KeyInsert},
        {"Delete", KeyDelete},     {"AltQ", KeyAltQ},
        {"Shift", Key{}},
    };
    for (int n = 1; n <= 10; ++n) named["F" + std::to_string(n)] = KeyF(n);
    return named;
  }();
  return keys;
}

// A whole number of at most `digits` digits, or nullopt.
std::optional<std::uint32_t> ParseDigits(std::string_view text, std::size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// HH:MM:SS.cc as seconds since midnight.
double ParseTimeOfDay(std::string_view text, int line) {
  const auto bad = [&] {
    return ScriptError(line, "time of day " + Quoted(text) + " is not HH:MM:SS.cc");
  };
  if (text.size() < 10 || text.size() > 11) throw bad();
  const std::size_t hoursEnd = text.size() - 9;  // H:MM:SS.cc or HH:MM:SS.cc
  if (text[hoursEnd] != ':' || text[hoursEnd + 3] != ':' || text[hoursEnd + 6] != '.') throw bad();
  const auto hours = ParseDigits(text.substr(0, hoursEnd), 2);
  const auto minutes = ParseDigits(text.substr(hoursEnd + 1, 2), 2);
  const auto seconds = ParseDigits(text.substr(hoursEnd + 4, 2), 2);
  const auto hundredths = ParseDigits(text.substr(hoursEnd + 7, 2), 2);
  if (!hours || !minutes || !seconds || !hundredths || *hours > 23 || *minutes > 59 ||
      *seconds > 59) {
    throw bad();
  }
  return *hours * 3600.0 + *minutes * 60.0 + *seconds + *hundredths / 100.0;
}

// A plain decimal number of seconds, 0 or more: digits with an optional fraction.
double ParseSeconds(std::string_view text, int line) {
  bool digits = false;
  bool point = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      digits = false;
      break;
    }
  }
  if (!digits) {
    throw ScriptError(line, Quoted(text) + " is not a number of seconds");
  }
  const double seconds = std::strtod(std::string(text).c_str(), nullptr);
  // A loop that draws and polls moves the virtual clock in small steps, so a longer wait would
  // keep the runner busy for hours (and hundreds of digits overflow to infinity).
  if (!(seconds <= kLongestWaitSeconds)) {
    throw ScriptError(line, Quoted(text) + " is too long a wait (at most 86400 s)");
  }
  return seconds;
}

// Snapshot names become file names in the output directory: nothing that could name a path.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kLongestScreenName) return false;
  if (name.find_first_not_of('.') == std::string_view::npos) return false;  // ".", "..", ...
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !IsDigit(c) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

void ExpectArguments(const std::vector<Token>& tokens, std::size_t count, int line) {
  if (tokens.size() - 1 != count) {
    throw ScriptError(
        line, "\"" + tokens[0].Value + "\" takes " +
                  (count == 0 ? std::string("no arguments")
                              : std::to_string(count) + " argument" + (count > 1 ? "s" : "")));
  }
}

}  // namespace

std::string Printable(std::string_view text, std::size_t characters) {
  return EscapedText(text, characters, false);
}

std::string Quoted(std::string_view token) {
  return "\"" + EscapedText(token, kQuotedCharacters, true) + "\"";
}

std::vector<Step> ParseScript(std::string_view script) {
  std::vector<Step> steps;
  std::set<std::string, std::less<>> screenNames;
  int lineNumber = 0;
  std::size_t pos = 0;
  if (script.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte order mark
  while (pos < script.size()) {
    ++lineNumber;
    std::size_t lineEnd = script.find('\n', pos);
    if (lineEnd == std::string_view::npos) lineEnd = script.size();
    std::string_view line = script.substr(pos, lineEnd - pos);
    pos = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t end = 0;
    const std::vector<Token> tokens = Tokenize(line, lineNumber, end);
    if (tokens.empty()) continue;
    Step step;
    step.Line = lineNumber;
    const std::size_t first = line.find_first_not_of(" \t");
    step.Text = std::string(line.substr(first, end - first));
    if (tokens[0].Kind != Token::Type::Word) {
      throw ScriptError(lineNumber, "a line starts with the name of its step");
    }
    const std::string& name = tokens[0].Value;
    const auto word = [&](std::size_t i) -> const std::string& {
      if (tokens[i].Kind != Token::Type::Word) {
        throw ScriptError(lineNumber, "\"" + name + "\" takes no quoted argument");
      }
      return tokens[i].Value;
    };

    if (name == "clock") {
      ExpectArguments(tokens, 1, lineNumber);
      if (!steps.empty())
        throw ScriptError(lineNumber, "\"clock\" must come before any other step");
      step.Kind = StepKind::Clock;
      step.Seconds = ParseTimeOfDay(word(1), lineNumber);
    } else if (name == "random") {
      ExpectArguments(tokens, 1, lineNumber);
      const auto state = ParseDigits(word(1), 8);
      if (!state || *state > kLargestRandomState) {
        throw ScriptError(lineNumber, "generator state " + Quoted(tokens[1].Value) +
                                          " is not a whole number from 0 to 16777215");
      }
      step.Kind = StepKind::Random;
      step.State = *state;
    } else if (name == "press") {
      if (tokens.size() < 2) throw ScriptError(lineNumber, "\"press\" needs at least one key");
      step.Kind = StepKind::Press;
      for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].Kind == Token::Type::Character) {
          step.Keys.push_back(CharacterKey(tokens[i].Value, lineNumber));
          continue;
        }
        if (tokens[i].Kind == Token::Type::Text) {
          throw ScriptError(lineNumber, "\"press\" takes keys; use \"type\" for a text");
        }
        const auto named = NamedKeys().find(tokens[i].Value);
        if (named == NamedKeys().end()) {
          throw ScriptError(lineNumber, "unknown key " + Quoted(tokens[i].Value));
        }
        step.Keys.push_back(named->second);
      }
    } else if (name == "type") {
      ExpectArguments(tokens, 1, lineNumber);
      if (tokens[1].Kind != Token::Type::Text) {
        throw ScriptError(lineNumber, "\"type\" takes a text in double quotes");
      }
      const std::string& text = tokens[1].Value;
      if (text.empty()) throw ScriptError(lineNumber, "\"type\" needs at least one character");
      step.Kind = StepKind::Type;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        if (!DecodeUtf8(text, at)) throw ScriptError(lineNumber, "malformed UTF-8");
        step.Keys.push_back(
            CharacterKey(std::string_view(text).substr(start, at - start), lineNumber));
      }
    } else if (name == "idle" || name == "expect-exit") {
      ExpectArguments(tokens, 0, lineNumber);
      step.Kind = name == "idle" ? StepKind::Idle : StepKind::ExpectExit;
    } else if (name == "wait") {
      ExpectArguments(tokens, 1, lineNumber);
      step.Kind = StepKind::Wait;
      step.Seconds = ParseSeconds(word(1), lineNumber);
    } else if (name == "screen") {
      ExpectArguments(tokens, 1, lineNumber);
      const std::string& screenName = tokens[1].Value;
      if (tokens[1].Kind != Token::Type::Word || !IsPlainFileName(screenName)) {
        throw ScriptError(lineNumber, "screen name " + Quoted(screenName) +
                                          " is not a plain file name (letters, digits, - _ .)");
      }
      if (!screenNames.insert(screenName).second) {
        throw ScriptError(lineNumber, "screen name " + Quoted(screenName) + " is already taken");
      }
      step.Kind = StepKind::Screen;
      step.Name = screenName;
    } else {
      throw ScriptError(lineNumber, "unknown step " + Quoted(name));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace ballistics::runner
