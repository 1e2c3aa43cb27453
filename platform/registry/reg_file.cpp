/*
 * Imports and exports registry files (.reg text) against a Registry. ImportRegFile settles the
 * encoding, converts every line to Windows-1252, checks the header and hands the remaining lines
 * to an Importer. The Importer walks them in order with one current key, which each key line
 * replaces. Malformed lines become numbered skips or warnings in the RegImportResult rather than
 * stopping the import. ExportRegFile walks the keys depth first with an explicit stack of open
 * handles and writes REGEDIT4 text with CRLF endings. ExportRegLines rejoins that text's
 * continuation lines into sorted one-line entries.
 */
#include "platform/registry/reg_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"

namespace vk::platform {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only blanks or a ";" comment.
bool IsEndOfData(std::string_view rest) {
  rest = TrimLeft(rest);
  return rest.empty() || rest.front() == ';';
}

// Only text is folded to lower case, so prefix must be written in lower case: "DWORD:" in text
// matches the prefix "dword:".
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// UTF-8 to Windows-1252; reports whether a character had to become '?'.
std::string Utf8To1252(std::string_view utf8, bool* replaced) {
  // More '?' after the conversion than before means a character was replaced: "a?b" has one, so a
  // result with two reports a replacement.
  std::string converted = FromUtf8(utf8);
  *replaced = std::count(converted.begin(), converted.end(), '?') >
              std::count(utf8.begin(), utf8.end(), '?');
  return converted;
}

struct Line {
  int number;
  std::string text;
};

// Splits at CRLF, LF or a lone CR.
std::vector<Line> SplitLines(std::string_view text) {
  // Numbers lines from 1 and takes CRLF as one break. Trailing text without a break becomes the
  // last line: "a\r\nb\rc" gives 1 "a", 2 "b", 3 "c". A final break adds no empty line, and empty
  // text gives no lines.
  std::vector<Line> lines;
  int number = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back({number++, std::string(text.substr(start, i - start))});
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back({number, std::string(text.substr(start))});
  return lines;
}

// Quoted text as names and REG_SZ data write it, from just after the opening
// quote; *rest is what follows the closing quote.
enum class Unquoted { kDone, kUnterminated };
// A backslash as the last character has nothing to escape and is kept as itself. Running out of
// text before a closing quote gives kUnterminated, with result holding what was read.
Unquoted Unquote(std::string_view text, std::string* result, std::string_view* rest,
                 std::vector<char>* unknownEscapes) {
  result->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      *rest = text.substr(i + 1);
      return Unquoted::kDone;
    }
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      switch (next) {
        case '\\':
        case '"':
          *result += next;
          break;
        case 'n':
          *result += '\n';
          break;
        case 'r':
          *result += '\r';
          break;
        default:
          // The registry editor keeps the character and drops the backslash.
          unknownEscapes->push_back(next);
          *result += next;
          break;
      }
      continue;
    }
    *result += c;
  }
  return Unquoted::kUnterminated;
}

// Writes exactly the four escapes that Unquote reads, so Unquote of Quote's output, taken after
// its opening quote, gives the text back with an empty rest.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
        break;
    }
  }
  out += '"';
  return out;
}

// Parses the lines after the header one at a time. index_ is shared with ParseHexBytes and
// SkipValue, which move it over continuation lines so that Run's loop resumes after them. state_
// and key_ hold the key that value lines write to.
class Importer {
 public:
  Importer(Registry& registry, std::vector<Line> lines, bool utf16Strings)
      : registry_(registry), lines_(std::move(lines)), utf16Strings_(utf16Strings) {}
  ~Importer() { CloseKey(); }

  // result_ is set before any parsing because Skip and Warn write through it; the key still open
  // at the end is closed here.
  void Run(std::size_t first, RegImportResult* result) {
    result_ = result;
    for (index_ = first; index_ < lines_.size(); ++index_) ParseLine();
    CloseKey();
  }

 private:
  // kFailed and kDeleted both make later value lines skip until the next key line; kNone only
  // marks that no key line has been seen yet.
  enum class KeyState { kNone, kOpen, kFailed, kDeleted };

  int Number() const { return lines_[index_].number; }
  void Skip(std::string message) { result_->skipped.push_back({Number(), std::move(message)}); }
  void Warn(std::string message) { result_->warnings.push_back({Number(), std::move(message)}); }

  // Only kOpen holds a handle; the state drops to kNone, so a second call closes nothing.
  void CloseKey() {
    if (state_ == KeyState::kOpen) registry_.RegCloseKey(key_);
    state_ = KeyState::kNone;
  }

  void ParseLine() {
    std::string_view line = TrimLeft(lines_[index_].text);
    // Leading blanks do not matter; '@' stands for the default value, whose name is empty.
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') return ParseKeyLine(line.substr(1));
    if (line.front() == '@') return ParseValueLine("", line.substr(1));
    if (line.front() == '"') {
      std::string name;
      std::string_view rest;
      std::vector<char> escapes;
      if (Unquote(line.substr(1), &name, &rest, &escapes) == Unquoted::kUnterminated) {
        return Skip("value name without its closing quote");
      }
      WarnEscapes(escapes);
      return ParseValueLine(name, rest);
    }
    Skip("not a key, a value or a comment");
  }

  // The previous key is closed and the state set to kFailed first, so every early return leaves
  // the value lines under this key skipped.
  void ParseKeyLine(std::string_view text) {
    CloseKey();
    state_ = KeyState::kFailed;
    // The last ']' ends the name, so "[HKEY_CURRENT_USER\a]b]" names "HKEY_CURRENT_USER\a]b"; any
    // text after it is ignored.
    std::size_t close = text.rfind(']');
    if (close == std::string_view::npos) return Skip("key name without its closing ']'");
    std::string_view name = text.substr(0, close);
    bool deletion = !name.empty() && name.front() == '-';
    if (deletion) name.remove_prefix(1);
    if (name.empty() || IsBlank(name.front())) {
      return Skip("key line without a key name right after '['");
    }
    std::optional<RegKeyName> key = ParseRegKeyName(name);
    if (!key) {
      std::string_view root = name.substr(0, name.find('\\'));
      return Skip("unknown root key \"" + std::string(root) + "\"");
    }
    if (deletion) {
      state_ = KeyState::kDeleted;
      if (key->path.empty()) return Skip("a root key cannot be deleted");
      LSTATUS status = registry_.RegDeleteTreeA(key->root, key->path);
      // A key that does not exist is not an error, but it counts no deletion.
      if (status == ERROR_SUCCESS) {
        ++result_->deletions;
      } else if (status != ERROR_FILE_NOT_FOUND) {
        Skip("cannot delete the key: " + Failure(status));
      }
      return;
    }
    LSTATUS status = registry_.RegCreateKeyA(key->root, key->path, &key_);
    if (status != ERROR_SUCCESS) return Skip("cannot create the key: " + Failure(status));
    state_ = KeyState::kOpen;
    ++result_->keysOpened;
  }

  // The data is parsed before the key state is checked. Malformed data therefore gets its own
  // message, and a hex value's continuation lines are consumed even under a key that was not
  // opened.
  void ParseValueLine(const std::string& name, std::string_view rest) {
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return Skip("'=' missing after the value name");
    rest = TrimLeft(rest.substr(1));

    std::uint32_t type = REG_SZ;
    std::string data;
    bool remove = false;
    if (!rest.empty() && rest.front() == '-') {
      if (!IsEndOfData(rest.substr(1))) return Skip("unexpected text after '-'");
      remove = true;
    } else if (!rest.empty() && rest.front() == '"') {
      std::string_view after;
      std::vector<char> escapes;
      if (Unquote(rest.substr(1), &data, &after, &escapes) == Unquoted::kUnterminated) {
        return Skip("string without its closing quote");
      }
      if (!IsEndOfData(after)) return Skip("unexpected text after the string");
      WarnEscapes(escapes);
      // REG_SZ data is stored with its terminating zero: "ab" becomes 3 bytes.
      data += '\0';
    } else if (StartsWithIgnoringCase(rest, "dword:")) {
      std::string_view digits = rest.substr(6);
      std::uint32_t number = 0;
      std::size_t count = 0;
      // Digits are read up to the first non-hex character. More than 8 are refused below, so bits
      // shifted out of number never matter. "dword:0000010a" gives 266, stored as bytes 0a 01 00
      // 00, least significant first.
      while (count < digits.size() && HexDigit(digits[count]) >= 0) {
        number = number << 4 | static_cast<std::uint32_t>(HexDigit(digits[count]));
        ++count;
      }
      if (count == 0 || count > 8 || !IsEndOfData(digits.substr(count))) {
        return Skip("dword: needs 1 to 8 hexadecimal digits");
      }
      type = REG_DWORD;
      data = {static_cast<char>(number), static_cast<char>(number >> 8),
              static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
    } else if (StartsWithIgnoringCase(rest, "hex")) {
      // ParseHexValue reports its own skips.
      if (!ParseHexValue(rest.substr(3), &type, &data)) return;
    } else {
      return Skip("unknown kind of value data");
    }

    if (state_ != KeyState::kOpen) {
      return Skip(state_ == KeyState::kNone ? "value before any key line"
                                            : "value of a key that was not opened");
    }
    LSTATUS status = remove ? registry_.RegDeleteValueA(key_, name)
                            : registry_.RegSetValueExA(key_, name, 0, type, data.data(),
                                                       static_cast<std::uint32_t>(data.size()));
    // Deleting a value that is not there is silent and counts nothing.
    if (remove && status == ERROR_FILE_NOT_FOUND) return;
    if (status != ERROR_SUCCESS) {
      return Skip(std::string(remove ? "cannot delete the value: " : "cannot set the value: ") +
                  Failure(status));
    }
    // remove picks which counter grows.
    ++(remove ? result_->deletions : result_->valuesSet);
  }

  // After "hex": ":" or "(N):", then the bytes, over continuation lines.
  bool ParseHexValue(std::string_view text, std::uint32_t* type, std::string* data) {
    *type = REG_BINARY;
    // "(N)" gives the value type in hexadecimal, so "hex(7):" gives type 7. Bad digits still pass
    // through the loop as 0, but valid is cleared and the value is skipped.
    if (!text.empty() && text.front() == '(') {
      std::size_t close = text.find(')');
      std::string_view digits = text.substr(1, close == std::string_view::npos ? 0 : close - 1);
      bool valid = close != std::string_view::npos && !digits.empty() && digits.size() <= 8;
      std::uint32_t number = 0;
      for (char c : digits) {
        if (HexDigit(c) < 0) valid = false;
        number = number << 4 | static_cast<std::uint32_t>(std::max(HexDigit(c), 0));
      }
      if (!valid) {
        SkipValue("hex(N): needs a type of 1 to 8 hexadecimal digits");
        return false;
      }
      *type = number;
      // Drops "(N)", leaving the ':' for the check below.
      text.remove_prefix(close + 1);
    }
    if (text.empty() || text.front() != ':') {
      SkipValue("':' missing after hex");
      return false;
    }
    text.remove_prefix(1);
    if (!ParseHexBytes(text, data)) return false;
    // String types given as bytes need a terminator and, under version 5.00, conversion from
    // UTF-16LE.
    if (*type == REG_SZ || *type == REG_EXPAND_SZ || *type == REG_MULTI_SZ) {
      return FinishHexString(data);
    }
    return true;
  }

  // afterByte tracks whether a comma is due: "01,02,\" continues, but "01,02\" is refused. Each
  // byte has one or two digits, so "1" gives 01. A trailing comma at the end of the data is
  // accepted.
  bool ParseHexBytes(std::string_view text, std::string* data) {
    bool afterByte = false;
    while (true) {
      text = TrimLeft(text);
      if (text.empty() || text.front() == ';') return true;
      char c = text.front();
      if (c == '\\') {
        if (afterByte) {
          SkipValue("',' missing before the line continuation");
          return false;
        }
        if (!IsEndOfData(text.substr(1))) {
          SkipValue("unexpected text after the line continuation");
          return false;
        }
        // The next line that is not a comment goes on with the bytes; a
        // continuation at the end of the file ends the value.
        do {
          // Comment lines between continued lines are passed over. A blank line ends the value,
          // because the next pass finds empty text.
          if (index_ + 1 >= lines_.size()) return true;
          ++index_;
          text = TrimLeft(lines_[index_].text);
        } while (!text.empty() && text.front() == ';');
        continue;
      }
      if (afterByte) {
        if (c != ',') {
          SkipValue("',' expected between bytes");
          return false;
        }
        text.remove_prefix(1);
        afterByte = false;
        continue;
      }
      int high = HexDigit(c);
      if (high < 0) {
        SkipValue("not a hexadecimal byte");
        return false;
      }
      int value = high;
      text.remove_prefix(1);
      // A second hex digit is optional; a third is refused below.
      if (!text.empty() && HexDigit(text.front()) >= 0) {
        value = value * 16 + HexDigit(text.front());
        text.remove_prefix(1);
      }
      if (!text.empty() && HexDigit(text.front()) >= 0) {
        SkipValue("a byte has at most two hexadecimal digits");
        return false;
      }
      *data += static_cast<char>(value);
      afterByte = true;
    }
  }

  // String data given as bytes gets its terminating zero when it lacks one;
  // under the version 5.00 header the bytes are UTF-16LE.
  bool FinishHexString(std::string* data) {
    // Under REGEDIT4 the bytes are kept as they are, with one zero added unless they are empty or
    // already end in zero.
    if (!utf16Strings_) {
      if (!data->empty() && data->back() != '\0') *data += '\0';
      return true;
    }
    if (data->size() % 2 != 0) {
      SkipValue("UTF-16 string data with an odd number of bytes");
      return false;
    }
    // Two zero bytes are added unless the last pair already is zero: "61 00 62 00" becomes "61 00
    // 62 00 00 00". Empty data stays empty.
    if (data->size() >= 2 && ((*data)[data->size() - 1] != 0 || (*data)[data->size() - 2] != 0)) {
      *data += std::string(2, '\0');
    }
    bool replaced = false;
    *data = Utf8To1252(Utf16LeToUtf8(*data), &replaced);
    if (replaced) Warn("characters outside Windows-1252 became '?'");
    return true;
  }

  // Skips a malformed value together with the continuation lines it still has.
  void SkipValue(std::string message) {
    // Called with index_ on the line where the error was found. Following lines are taken while
    // the current one ends in a backslash, which leaves index_ on the value's last line so that
    // Run continues after it.
    Skip(std::move(message));
    while (index_ + 1 < lines_.size() && !TrimRight(lines_[index_].text).empty() &&
           TrimRight(lines_[index_].text).back() == '\\') {
      ++index_;
    }
  }

  // Gives one warning per unknown escape, numbered with the current line.
  void WarnEscapes(const std::vector<char>& escapes) {
    for (char c : escapes) {
      Warn(std::string("unknown escape \"\\") + c + "\" read as \"" + c + "\"");
    }
  }

  // The store's own message, when it has one, follows the Windows error text in parentheses.
  std::string Failure(LSTATUS status) const {
    std::string message = WindowsErrorText(status);
    std::string store = registry_.LastStoreMessage();
    if (!store.empty()) message += " (" + store + ")";
    return message;
  }

  Registry& registry_;
  std::vector<Line> lines_;
  bool utf16Strings_;
  RegImportResult* result_ = nullptr;
  std::size_t index_ = 0;
  KeyState state_ = KeyState::kNone;
  // Meaningful only while state_ is kOpen.
  HKEY key_{};
};

// Writes each byte as two hex digits, with a comma after all but the last. Before any byte that
// would pass column 76 it breaks with "\" and a two-space indent; the first byte always stays on
// the prefix line. After "@=hex:" (6 columns) 23 bytes fit, since a 24th would reach 78, and each
// further line holds 24. With no bytes, only the prefix is written.
void AppendHex(std::string& out, std::string_view prefix, std::string_view bytes) {
  constexpr std::size_t kWidth = 76;
  out += prefix;
  std::size_t column = prefix.size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char text[4];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned char>(bytes[i]));
    std::size_t width = i + 1 < bytes.size() ? 3 : 2;
    if (i > 0 && column + width > kWidth) {
      out += "\\\r\n  ";
      column = 2;
    }
    out += text;
    if (i + 1 < bytes.size()) out += ',';
    column += width;
  }
  out += "\r\n";
}

// A string value that reads back unchanged from a quoted string: one
// terminating zero, none inside, no line breaks.
bool IsPlainString(const RegistryValue& value) {
  const std::string& data = value.data;
  if (value.type != REG_SZ || data.empty() || data.back() != '\0') return false;
  std::string_view text(data.data(), data.size() - 1);
  return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// Quoted strings and dword: are used only where they read back byte for byte, and REG_BINARY takes
// hex:. Anything else takes hex(N): with N the type in hexadecimal, including a REG_SZ that is not
// plain and a REG_DWORD of another size.
void AppendValue(std::string& out, const std::string& name, const RegistryValue& value) {
  std::string prefix = name.empty() ? "@=" : Quote(name) + "=";
  if (IsPlainString(value)) {
    out += prefix + Quote(std::string_view(value.data.data(), value.data.size() - 1)) + "\r\n";
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    std::uint32_t number = 0;
    // Bytes 0a 01 00 00 assemble to 0x0000010a and print as "dword:0000010a", the form the
    // importer reads back.
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[i]);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    out += prefix + text + "\r\n";
  } else if (value.type == REG_BINARY) {
    AppendHex(out, prefix + "hex:", value.data);
  } else {
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", value.type);
    AppendHex(out, prefix + type, value.data);
  }
}

// The path of an existing key in the case its names were first written, so
// that an export names the keys as the store does, whatever the caller typed.
bool StoredPath(Registry& registry, const RegKeyName& key, std::string* path) {
  // Walks the path one name at a time: it lists the parent's subkeys, compares names in
  // Windows-1252 upper case and opens the match to go deeper. It closes every handle it opened but
  // never the root. Empty names from doubled or trailing backslashes are passed over. A name with
  // no match, or one that fails to open, gives false.
  path->clear();
  HKEY parent = key.root;
  std::string_view rest = key.path;
  bool found = true;
  while (found && !rest.empty()) {
    std::size_t separator = rest.find('\\');
    std::string wanted = UpperCase1252(rest.substr(0, separator));
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (wanted.empty()) continue;
    found = false;
    std::vector<std::string> names;
    registry.EnumerateSubKeys(parent, &names);
    for (const std::string& name : names) {
      if (UpperCase1252(name) != wanted) continue;
      HKEY child{};
      if (registry.RegOpenKeyA(parent, name, &child) != ERROR_SUCCESS) break;
      if (parent != key.root) registry.RegCloseKey(parent);
      // Only the newly opened child stays open. The name goes into path as the store lists it, so
      // "software\x" may come back as "Software\X".
      parent = child;
      *path += (path->empty() ? "" : "\\") + name;
      found = true;
      break;
    }
  }
  if (parent != key.root) registry.RegCloseKey(parent);
  return found;
}

}  // namespace

// Text before the first backslash names the root. The rest, unchanged, is the path, and a bare
// root name gives an empty path.
std::optional<RegKeyName> ParseRegKeyName(std::string_view name, RootAbbreviations abbreviations) {
  std::size_t separator = name.find('\\');
  std::optional<HKEY> root = RootKeyFromName(name.substr(0, separator), abbreviations);
  if (!root) return std::nullopt;
  RegKeyName key{*root, {}};
  if (separator != std::string_view::npos) key.path = std::string(name.substr(separator + 1));
  return key;
}

std::string FullRegKeyName(const RegKeyName& key) {
  std::string name(RootKeyName(key.root));
  if (!key.path.empty()) name += "\\" + key.path;
  return name;
}

RegImportResult ImportRegFile(Registry& registry, std::string_view fileBytes) {
  RegImportResult result;
  std::vector<Line> lines;
  bool converted = false;
  // A UTF-16LE byte order mark: the mark is dropped and the rest decoded to UTF-8 before
  // splitting.
  if (fileBytes.size() >= 2 && static_cast<unsigned char>(fileBytes[0]) == 0xFF &&
      static_cast<unsigned char>(fileBytes[1]) == 0xFE) {
    lines = SplitLines(Utf16LeToUtf8(fileBytes.substr(2)));
    converted = true;
  } else if (fileBytes.size() >= 3 && fileBytes.substr(0, 3) == "\xEF\xBB\xBF") {
    // Not written by the registry editor, but by text editors that save a
    // version 5.00 file as UTF-8.
    lines = SplitLines(fileBytes.substr(3));
    converted = true;
  } else if (LooksLikeUtf8(fileBytes)) {
    // Written on the host (by an editor, or by vk reg export to a terminal
    // or pipe) in UTF-8 without a mark.
    lines = SplitLines(fileBytes);
    converted = true;
  } else {
    lines = SplitLines(fileBytes);
  }
  // Converted text is brought to Windows-1252 one line at a time, so each replacement warning
  // carries its line's number; text that is not UTF-8 is kept byte for byte.
  if (converted) {
    for (Line& line : lines) {
      bool replaced = false;
      line.text = Utf8To1252(line.text, &replaced);
      if (replaced) {
        result.warnings.push_back({line.number, "characters outside Windows-1252 became '?'"});
      }
    }
  }

  std::size_t header = 0;
  while (header < lines.size() && TrimLeft(lines[header].text).empty()) ++header;
  std::string_view first =
      header < lines.size() ? TrimRight(TrimLeft(lines[header].text)) : std::string_view();
  if (first != kHeader4 && first != kHeader5) {
    int number = header < lines.size() ? lines[header].number : 1;
    result.skipped.push_back(
        {number, first.starts_with("REGEDIT")
                     ? "unsupported registry file format \"" + std::string(first) + "\""
                     : "not a registry file: the first line must be \"REGEDIT4\" or \"" +
                           std::string(kHeader5) + "\""});
    return result;
  }
  result.recognised = true;
  // The version 5.00 header makes string data given as hex bytes UTF-16LE.
  Importer importer(registry, std::move(lines), first == kHeader5);
  // Parsing starts on the line after the header.
  importer.Run(header + 1, &result);
  return result;
}

LSTATUS ExportRegFile(Registry& registry, const std::optional<RegKeyName>& key, std::string* text) {
  // A key still to be written, with its handle. Each key is opened from its
  // parent's handle, so a key costs the same however deep it lies.
  struct Pending {
    RegKeyName name;
    HKEY handle;
  };
  std::vector<Pending> pending;
  // Handles of keys not reached are closed however the walk ends.
  struct Closer {
    Registry& registry;
    std::vector<Pending>& pending;
    ~Closer() {
      for (const Pending& each : pending) registry.RegCloseKey(each.handle);
    }
  } closer{registry, pending};
  // The handle comes from the path as typed, while StoredPath replaces the written name with the
  // store's spelling. If that walk fails, Closer still closes the handle.
  if (key) {
    HKEY handle{};
    LSTATUS status = registry.RegOpenKeyA(key->root, key->path, &handle);
    if (status != ERROR_SUCCESS) return status;
    RegKeyName start{key->root, {}};
    pending.push_back({start, handle});
    if (!StoredPath(registry, *key, &pending.back().name.path)) return ERROR_FILE_NOT_FOUND;
  } else {
    // Taken from the back: HKEY_CLASSES_ROOT first.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
      // For the whole registry, the roots' own handles start the walk, without an open call.
      pending.push_back({{root, {}}, root});
    }
  }

  std::string out = std::string(kHeader4) + "\r\n\r\n";
  // Depth first, each key before its subkeys, without recursion: a deep
  // tree costs heap, not stack.
  while (!pending.empty()) {
    // A copy is taken before pop_back because the element goes away.
    const Pending current = std::move(pending.back());
    pending.pop_back();
    std::vector<NamedRegistryValue> values;
    std::vector<std::string> names;
    LSTATUS listed = registry.EnumerateValues(current.handle, &values);
    // Subkeys are listed only when the values were; a failure leaves no children to visit.
    if (listed == ERROR_SUCCESS) listed = registry.EnumerateSubKeys(current.handle, &names);
    std::vector<Pending> children;
    if (listed == ERROR_SUCCESS) {
      for (const std::string& name : names) {
        HKEY child{};
        // A key deleted by another process meanwhile is left out.
        if (registry.RegOpenKeyA(current.handle, name, &child) != ERROR_SUCCESS) continue;
        const std::string& path = current.name.path;
        children.push_back({{current.name.root, path.empty() ? name : path + "\\" + name}, child});
      }
    }
    // The key's handle is closed once its children are open; its values have already been read.
    registry.RegCloseKey(current.handle);
    // Children go on in reverse so the first listed comes off next: A, B, C are pushed as C, B, A,
    // and A with its whole subtree is written before B.
    pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                   std::make_move_iterator(children.rend()));
    // A key deleted between being opened and listed is left out. Any other failure ends the export
    // with text untouched, and Closer closes the handles still pending.
    if (listed == ERROR_KEY_DELETED) continue;
    if (listed != ERROR_SUCCESS) return listed;
    // Each key block ends with a blank line.
    out += "[" + FullRegKeyName(current.name) + "]\r\n";
    for (const NamedRegistryValue& value : values) AppendValue(out, value.name, value.value);
    out += "\r\n";
  }
  *text = std::move(out);
  return ERROR_SUCCESS;
}

// The export's status is not checked; an export that fails leaves text empty, and the result is
// then empty.
std::vector<std::string> ExportRegLines(Registry& registry) {
  std::string text;
  ExportRegFile(registry, std::nullopt, &text);
  std::vector<std::string> lines;
  std::string key;
  std::string pending;
  std::size_t start = 0;
  // The <= lets the text after the last '\n' through as a final, possibly empty, line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Leading spaces are dropped so the two-space indent of continuation lines vanishes when lines
    // are joined. A trailing backslash is removed and the next line appended, so "@=hex:01,\" and
    // "  02" join as "@=hex:01,02".
    const auto first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string() : line.substr(first);
    pending += line;
    if (!pending.empty() && pending.back() == '\\') {
      pending.pop_back();
      continue;
    }
    line = std::move(pending);
    pending.clear();
    if (line.empty() || line == "REGEDIT4") continue;
    if (line.front() == '[') {
      key = line;
      lines.push_back(key);
    } else {
      // Each value line carries its key line as a prefix, so after sorting "[K]" comes before its
      // own "[K] ..." lines.
      lines.push_back(key + " " + line);
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}


}  // namespace vk::platform
