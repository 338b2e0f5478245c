// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/script.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>

#include "display/ascii.h"
#include "display/cp866.h"

namespace ballistics::runner {

// Turns script text into steps and keys on demand, so a long script is never held as a list unless
// ParseScript asks for one. ScriptReader::Next cuts off one line, ParseLine splits it with Tokens
// and fills a Step, and KeyReader later takes that step's keys apart one by one. ParseLine already
// runs a KeyReader over each `press` and `type`, so bad keys surface while the script is read, not
// while it is played. CheckScript adds the rules that span lines: the total of the waits and the
// uniqueness of screen names. Errors are thrown as ScriptError with the line they belong to.
ScriptError::ScriptError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason),
      Line(line),
      Reason(reason) {}

namespace {

// 0xFFFFFF is 16777215, the number that the error message of `random` spells out; the two have to
// change together.
constexpr std::uint32_t kLargestRandomState = 0xFFFFFF;
constexpr std::size_t kLongestScreenName = 100;
// Counted in decoded characters, not bytes, and without the quotes and the ellipsis that Quoted
// adds.
constexpr std::size_t kQuotedCharacters = 32;

// Value is a view into the line, without its quotes, so Kind is what tells 'F' the character from
// F the word.
struct Token {
  enum class Type { Word, Character, Text };
  Type Kind;
  std::string_view Value;  // UTF-8; a Character token holds one character
};

// Fixed width, highest digit first: Hex(0x1B, 2) shifts by 4 for "1", then by 0 for "B". Bits
// above the asked digits are dropped.
std::string Hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
  return text;
}

// Characters a reader cannot see, or that move what follows: the format characters (soft
// hyphen, zero-width spaces and joiners, direction marks and overrides, the byte order mark),
// the spaces other than the plain one, the line and paragraph separators, and the other
// characters fonts draw as nothing (fillers, variation selectors, tags).
bool IsInvisible(char32_t c) {
  struct Range {
    char32_t First;
    char32_t Last;
  };
  static constexpr Range kInvisible[] = {
      {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
      {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
      {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},
      {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  for (const Range& range : kInvisible) {
    if (c < range.First) return false;
    if (c <= range.Last) return true;
  }
  return false;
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
    } else if ((*c >= 0x80 && *c < 0xA0) || IsInvisible(*c)) {
      out += *c > 0xFFFF ? "\\U" + Hex(static_cast<unsigned>(*c), 8)
                         : "\\u" + Hex(static_cast<unsigned>(*c), 4);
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

bool IsNameCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '.';
}

// The key a character gives, in code page 866.
Key CharacterKey(std::string_view utf8, int line) {
  // Decodes just the first character; both callers pass exactly one.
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

// Splits a line into words, quoted characters ('+') and quoted texts ("1273"), one token at
// a time. A `#` where a token would start begins a comment.
class Tokens {
 public:
  Tokens(std::string_view line, int lineNumber) : line_(line), lineNumber_(lineNumber) {}

  // The next token, or nullopt at the end of the line. Throws ScriptError at a bad token.
  std::optional<Token> Next() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    // A `#` inside a word is part of it: `wait 5 # pause` has two tokens, while `wait 5#` has the
    // argument "5#", which ParseSeconds refuses.
    if (pos_ == line_.size() || line_[pos_] == '#') return std::nullopt;
    Token token{Token::Type::Word, {}};
    if (line_[pos_] == '\'') {
      std::size_t after = pos_ + 1;
      if (after == line_.size()) throw ScriptError(lineNumber_, "unterminated quoted character");
      const std::size_t first = after;
      // The character is decoded before the closing quote is looked for, so ''' is the apostrophe,
      // and '#' and ' ' work too. An empty '' fails, as its second quote is taken for the
      // character.
      if (!DecodeUtf8(line_, after)) throw ScriptError(lineNumber_, "malformed UTF-8");
      if (after == line_.size() || line_[after] != '\'') {
        throw ScriptError(lineNumber_, "a quoted character holds one character, as in '+'");
      }
      token = {Token::Type::Character, line_.substr(first, after - first)};
      pos_ = after + 1;
    } else if (line_[pos_] == '"') {
      // There are no escapes in a text: it ends at the next double quote, and a backslash is an
      // ordinary character. A double quote itself can only be given to `press`, as '"'.
      const std::size_t close = line_.find('"', pos_ + 1);
      if (close == std::string_view::npos) throw ScriptError(lineNumber_, "unterminated text");
      token = {Token::Type::Text, line_.substr(pos_ + 1, close - pos_ - 1)};
      pos_ = close + 1;
    } else {
      const std::size_t first = pos_;
      while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
      token = {Token::Type::Word, line_.substr(first, pos_ - first)};
    }
    // A word stops only at a blank or the line's end, so this catches just quoted tokens with
    // something stuck to them, such as 'a''b'.
    if (pos_ < line_.size() && !IsBlank(line_[pos_])) {
      throw ScriptError(lineNumber_, "a space must follow a quoted character or text");
    }
    // Set only when a token was read. After Next has returned nullopt, End() still excludes
    // trailing blanks and the comment, which ParseLine relies on for a step's text and keys.
    end_ = pos_;
    return token;
  }

  std::size_t End() const { return end_; }  // where the last token read ends

 private:
  std::string_view line_;
  int lineNumber_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// The keys scripts press by name, as the program's table of keys names them (Esc, Up, F10,
// AltQ, Shift).
const std::map<std::string, Key, std::less<>>& NamedKeys() {
  static const std::map<std::string, Key, std::less<>> keys = [] {
    std::map<std::string, Key, std::less<>> named = {
#define BALLISTICS_CHARACTER_KEY(name, character, pageCodes) {#name, Key##name},
#define BALLISTICS_NAMED_KEY(name, code, pageCode, keypad) {#name, Key##name},
#define BALLISTICS_ALT_KEY(name, letter) {#name, Key##name},
#define BALLISTICS_KEYLESS_KEY(name, pageCodes) {#name, Key{}},
#include "display/keys.inc"
    };
    named.erase("");  // the keyless keys scripts never press
    return named;
  }();
  return keys;
}

// A whole number of at most `digits` digits, or nullopt.
std::optional<std::uint32_t> ParseDigits(std::string_view text, std::size_t digits) {
  // The digit limit also prevents overflow: the callers ask for 2 or 8 digits, and 99999999 fits
  // in 32 bits, while ten digits could wrap. Leading zeros count towards the limit.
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
  // With the length known to be 10 or 11, this is 1 or 2 and every index below stays in range. For
  // "9:05:00.00" it is 1: colons at 1 and 4, the point at 7.
  const std::size_t hoursEnd = text.size() - 9;  // H:MM:SS.cc or HH:MM:SS.cc
  if (text[hoursEnd] != ':' || text[hoursEnd + 3] != ':' || text[hoursEnd + 6] != '.') throw bad();
  const auto hours = ParseDigits(text.substr(0, hoursEnd), 2);
  const auto minutes = ParseDigits(text.substr(hoursEnd + 1, 2), 2);
  const auto seconds = ParseDigits(text.substr(hoursEnd + 4, 2), 2);
  const auto hundredths = ParseDigits(text.substr(hoursEnd + 7, 2), 2);
  // Hundredths need no upper check, since two digits can't exceed 99.
  if (!hours || !minutes || !seconds || !hundredths || *hours > 23 || *minutes > 59 ||
      *seconds > 59) {
    throw bad();
  }
  // 12:30:15.50 gives 43200 + 1800 + 15 + 0.5 = 45015.5.
  return *hours * 3600.0 + *minutes * 60.0 + *seconds + *hundredths / 100.0;
}

// A plain decimal number of seconds, 0 or more: digits with an optional fraction, as whole
// nanoseconds (a finer fraction rounds up, so that no wait written as more than none is none).
// A number longer than the run comes out as kRunNanoseconds + 1, which CheckScript refuses.
std::int64_t ParseNanoseconds(std::string_view text, int line) {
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
  constexpr std::int64_t kLonger = kRunNanoseconds + 1;
  const std::size_t dot = std::min(text.find('.'), text.size());
  std::int64_t seconds = 0;
  for (const char c : text.substr(0, dot)) {
    seconds = std::min(seconds * 10 + (c - '0'), kRunNanoseconds / kNanosecondsPerSecond + 1);
  }
  std::int64_t fraction = 0;
  std::int64_t unit = kNanosecondsPerSecond;
  bool finer = false;
  for (const char c : text.substr(std::min(dot + 1, text.size()))) {
    if (unit > 1) {
      unit /= 10;
      fraction += (c - '0') * unit;
    } else if (c != '0') {
      finer = true;
    }
  }
  return std::min(seconds * kNanosecondsPerSecond + fraction + (finer ? 1 : 0), kLonger);
}

// Snapshot names become file names in the output directory: nothing that could name a path.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kLongestScreenName) return false;
  if (name.find_first_not_of('.') == std::string_view::npos) return false;  // ".", "..", ...
  for (const char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// What Windows makes of a file whose name, before its first dot, is one of its devices
// (CON, PRN, AUX, NUL, COM0..COM9, LPT0..LPT9, in any case): the device, not a file.
bool IsWindowsDeviceName(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base) c = Lower(c);
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         IsDigit(base[3]);
}

std::string TakesArguments(std::string_view step, std::size_t count) {
  return "\"" + std::string(step) + "\" takes " +
         (count == 0 ? std::string("no arguments")
                     : std::to_string(count) + " argument" + (count > 1 ? "s" : ""));
}

// Reads one line into `step`; false when it holds no step. The whole line is split first,
// so that a bad token anywhere is the line's error and the step's text ends at its last token.
bool ParseLine(std::string_view line, int lineNumber, bool firstStep, Step& step) {
  Tokens all(line, lineNumber);
  std::size_t count = 0;
  while (all.Next()) ++count;
  if (count == 0) return false;
  Tokens tokens(line, lineNumber);
  const Token name = *tokens.Next();
  step = Step{};
  step.Line = lineNumber;
  const std::size_t first = line.find_first_not_of(" \t");
  step.Text = line.substr(first, all.End() - first);
  if (name.Kind != Token::Type::Word) {
    throw ScriptError(lineNumber, "a line starts with the name of its step");
  }
  const std::size_t arguments = count - 1;
  const auto expect = [&](std::size_t wanted) {
    if (arguments != wanted) throw ScriptError(lineNumber, TakesArguments(name.Value, wanted));
  };
  const auto word = [&](const Token& token) {
    if (token.Kind != Token::Type::Word) {
      throw ScriptError(lineNumber, "\"" + std::string(name.Value) + "\" takes no quoted argument");
    }
    return token.Value;
  };
  const auto validKeys = [&] {
    for (KeyReader keys(step); keys.Next();) {
    }
  };

  if (name.Value == "clock") {
    expect(1);
    if (!firstStep) throw ScriptError(lineNumber, "\"clock\" must come before any other step");
    step.Kind = StepKind::Clock;
    step.Seconds = ParseTimeOfDay(word(*tokens.Next()), lineNumber);
  } else if (name.Value == "random") {
    expect(1);
    const Token value = *tokens.Next();
    const auto state = ParseDigits(word(value), 8);
    if (!state || *state > kLargestRandomState) {
      throw ScriptError(lineNumber, "generator state " + Quoted(value.Value) +
                                        " is not a whole number from 0 to 16777215");
    }
    step.Kind = StepKind::Random;
    step.State = *state;
  } else if (name.Value == "press") {
    if (arguments == 0) throw ScriptError(lineNumber, "\"press\" needs at least one key");
    step.Kind = StepKind::Press;
    step.Keys = line.substr(tokens.End(), all.End() - tokens.End());
    validKeys();
  } else if (name.Value == "type") {
    expect(1);
    const Token text = *tokens.Next();
    if (text.Kind != Token::Type::Text) {
      throw ScriptError(lineNumber, "\"type\" takes a text in double quotes");
    }
    if (text.Value.empty()) throw ScriptError(lineNumber, "\"type\" needs at least one character");
    step.Kind = StepKind::Type;
    step.Keys = text.Value;
    validKeys();
  } else if (name.Value == "idle" || name.Value == "expect-exit") {
    expect(0);
    step.Kind = name.Value == "idle" ? StepKind::Idle : StepKind::ExpectExit;
  } else if (name.Value == "wait") {
    expect(1);
    step.Kind = StepKind::Wait;
    step.Nanoseconds = ParseNanoseconds(word(*tokens.Next()), lineNumber);
    step.Seconds = static_cast<double>(step.Nanoseconds) / kNanosecondsPerSecond;
  } else if (name.Value == "screen") {
    expect(1);
    const Token screen = *tokens.Next();
    if (screen.Kind != Token::Type::Word || !IsPlainFileName(screen.Value)) {
      throw ScriptError(lineNumber, "screen name " + Quoted(screen.Value) +
                                        " is not a plain file name (letters, digits, - _ .)");
    }
    // Refused on every system, so that a script means the same files everywhere.
    if (IsWindowsDeviceName(screen.Value)) {
      throw ScriptError(lineNumber, "screen name " + Quoted(screen.Value) +
                                        " is a device on Windows (CON, PRN, AUX, NUL, COM0 to "
                                        "COM9, LPT0 to LPT9, with any extension)");
    }
    step.Kind = StepKind::Screen;
    step.Name = screen.Value;
  } else {
    throw ScriptError(lineNumber, "unknown step " + Quoted(name.Value));
  }
  return true;
}

}  // namespace

ScriptReader::ScriptReader(std::string_view script) : script_(script) {
  // Left in place, these bytes would become part of the first word and make it an unknown step.
  if (script_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark
}

std::optional<Step> ScriptReader::Next() {
  while (pos_ < script_.size()) {
    // Counted before parsing, and for blank and comment lines too, so that errors give the line
    // number an editor shows.
    ++line_;
    std::size_t lineEnd = script_.find('\n', pos_);
    if (lineEnd == std::string_view::npos) lineEnd = script_.size();
    std::string_view line = script_.substr(pos_, lineEnd - pos_);
    // May go one past the end when the last line has no line feed; the loop condition then ends
    // the reading.
    pos_ = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Step step;
    if (ParseLine(line, line_, first_, step)) {
      // Cleared only by a line that holds a step, so comments and blank lines may stand before
      // `clock`.
      first_ = false;
      return step;
    }
  }
  return std::nullopt;
}

KeyReader::KeyReader(const Step& step)
    : keys_(step.Keys), line_(step.Line), text_(step.Kind == StepKind::Type) {}

std::optional<Key> KeyReader::Next() {
  if (pos_ >= keys_.size()) return std::nullopt;
  if (text_) {
    const std::size_t start = pos_;
    if (!DecodeUtf8(keys_, pos_)) throw ScriptError(line_, "malformed UTF-8");
    return CharacterKey(keys_.substr(start, pos_ - start), line_);
  }
  // The tokenizer starts afresh on the rest of the keys, so its End() is relative to pos_ and is
  // added to it below.
  Tokens tokens(keys_.substr(pos_), line_);
  const std::optional<Token> token = tokens.Next();
  if (!token) {
    pos_ = keys_.size();
    return std::nullopt;
  }
  pos_ += tokens.End();
  if (token->Kind == Token::Type::Character) return CharacterKey(token->Value, line_);
  if (token->Kind == Token::Type::Text) {
    throw ScriptError(line_, "\"press\" takes keys; use \"type\" for a text");
  }
  const auto named = NamedKeys().find(token->Value);
  if (named == NamedKeys().end()) throw ScriptError(line_, "unknown key " + Quoted(token->Value));
  return named->second;
}

void CheckScript(std::string_view script) {
  // Where each screen's name starts in the script, and on which line: the names themselves
  // stay in the script.
  struct ScreenAt {
    std::uint32_t Offset;
    std::uint32_t Line;
  };
  if (script.size() > UINT32_MAX) throw ScriptError(1, "the script is larger than 4 GB");
  std::vector<ScreenAt> screens;
  std::optional<ScriptError> error;
  std::int64_t waits = 0;
  try {
    ScriptReader reader(script);
    while (const std::optional<Step> step = reader.Next()) {
      if (step->Kind == StepKind::Wait) {
        waits += step->Nanoseconds;  // each at most kRunNanoseconds + 1: no overflow
        if (waits > kRunNanoseconds) {
          throw ScriptError(step->Line, "the waits come to more than the " +
                                            std::to_string(static_cast<int>(kRunSeconds)) +
                                            " s of virtual time a run may take");
        }
      } else if (step->Kind == StepKind::Screen) {
        screens.push_back({static_cast<std::uint32_t>(step->Name.data() - script.data()),
                           static_cast<std::uint32_t>(step->Line)});
      }
    }
  } catch (const ScriptError& e) {
    error = e;
  }

  // A name taken before, in any case: the first line where that happens, unless the script
  // went wrong before it.
  const auto name = [&](const ScreenAt& at) {
    std::size_t end = at.Offset;
    while (end < script.size() && IsNameCharacter(script[end])) ++end;
    return script.substr(at.Offset, end - at.Offset);
  };
  const auto folded = [](std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
  };
  std::sort(screens.begin(), screens.end(), [&](const ScreenAt& a, const ScreenAt& b) {
    const std::string_view x = name(a);
    const std::string_view y = name(b);
    if (folded(x, y)) return true;
    if (folded(y, x)) return false;
    return a.Line < b.Line;
  });
  const ScreenAt* taken = nullptr;
  const ScreenAt* again = nullptr;
  for (std::size_t i = 1, head = 0; i < screens.size(); ++i) {
    if (folded(name(screens[head]), name(screens[i]))) {
      head = i;  // another name
    } else if (i == head + 1 && (again == nullptr || screens[i].Line < again->Line)) {
      taken = &screens[head];
      again = &screens[i];
    }
  }
  if (again != nullptr && (!error || static_cast<int>(again->Line) < error->Line)) {
    const std::string_view first = name(*taken);
    const std::string_view second = name(*again);
    std::string reason = "screen name " + Quoted(second) + " is already taken on line " +
                         std::to_string(taken->Line);
    if (first != second) {
      reason += " by " + Quoted(first) + ": Windows does not tell names apart by case";
    }
    throw ScriptError(static_cast<int>(again->Line), reason);
  }
  if (error) throw ScriptError(*error);
}

// Reads the script twice; after the check, the second pass meets no bad line. The steps' names
// point into `script`, which must outlive them.
std::vector<Step> ParseScript(std::string_view script) {
  CheckScript(script);
  std::vector<Step> steps;
  ScriptReader reader(script);
  while (std::optional<Step> step = reader.Next()) steps.push_back(*step);
  return steps;
}

std::vector<Key> KeysOf(const Step& step) {
  std::vector<Key> keys;
  for (KeyReader reader(step); std::optional<Key> key = reader.Next();) keys.push_back(*key);
  return keys;
}

// The text gets no quotes around it, so double quotes in it are left as they are.
std::string Printable(std::string_view text, std::size_t characters) {
  return EscapedText(text, characters, false);
}

std::string Quoted(std::string_view token) {
  return "\"" + EscapedText(token, kQuotedCharacters, true) + "\"";
}

}  // namespace ballistics::runner
