/*
 * Scans setup.inf bytes line by line the way setup's INI reader would take them, and reports to
 * Problems what that reader would skip silently or read differently. Lines end at CR, LF or CRLF
 * and are counted from 1 to give each problem its place. Section names seen so far, and the keys
 * of the current section, are kept upper-cased in Windows-1252, so repeats that differ only in
 * case are caught. Once a section repeats, its keys are not checked until the next header.
 */
#include "media/ini_lint.h"

#include <set>
#include <string>

#include "platform/base/blanks.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::media {
namespace {

using platform::TrimBlanks;

}  // namespace

void LintIniText(std::string_view bytes, std::string_view fileLabel, Problems& problems) {
  // A UTF-8 byte-order mark is skipped by the reader.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (platform::LooksLikeUtf8(bytes)) {
    problems.Warning(std::string(fileLabel),
                     "the text looks like UTF-8; setup shows it as Windows-1252, so letters "
                     "beyond ASCII come out wrong");
  }
  std::set<std::string> sections;
  std::set<std::string> keys;
  bool inSection = false;
  bool sectionRepeated = false;
  int number = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    // A CRLF pair ends one line and is skipped as a whole. On the last line, end equals the size,
    // so start moves past it and the loop ends.
    start = end + (bytes.substr(end).starts_with("\r\n") ? 2 : 1);
    ++number;
    const std::string place = std::string(fileLabel) + " line " + std::to_string(number);

    // A line holding a NUL is reported and not parsed any further.
    if (line.find('\0') != std::string_view::npos) {
      problems.Error(place, "holds a NUL byte");
      continue;
    }
    const std::string_view text = TrimBlanks(line);
    // After trimming, blank lines and lines starting with ';' are passed over.
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      const std::size_t close = text.find(']');
      // With no "]", the name runs to the end of the line, so "[Main" gives Main. With one, it is
      // the text between the brackets.
      const std::string name(
          TrimBlanks(text.substr(1, close == std::string_view::npos ? close : close - 1)));
      if (close == std::string_view::npos) {
        problems.Warning(place, "a section header without \"]\"; setup reads it as the section [" +
                                    name + "]");
      }
      inSection = true;
      keys.clear();
      // keys.clear() above gives every header a fresh set of keys. Names are compared upper-cased,
      // so [Main] after [MAIN] counts as a repeat.
      sectionRepeated = !sections.insert(platform::UpperCase1252(name)).second;
      if (sectionRepeated) {
        problems.Warning(place, "section [" + name + "] again; setup reads only its first one");
      }
      continue;
    }
    const std::size_t equals = text.find('=');
    const std::string key(TrimBlanks(text.substr(0, equals)));
    // A key before any header is an error and gets no further checks.
    if (!inSection) {
      problems.Error(place, "key " + key + " before any section; setup never reads it");
      continue;
    }
    // Keys of a repeated section are skipped so they are not counted against the first section's
    // keys.
    if (sectionRepeated) continue;
    if (equals == std::string_view::npos) {
      problems.Warning(
          place, "a line without \"=\"; setup reads it as the key " + key + " with an empty value");
    }
    if (!keys.insert(platform::UpperCase1252(key)).second) {
      problems.Warning(place, "key " + key + " again; setup reads only its first value");
    }
    if (equals != std::string_view::npos) {
      std::string_view value = TrimBlanks(text.substr(equals + 1));
      // One pair of matching quotes around the value is dropped before its length is measured, so
      // "abc" counts 3.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      if (value.size() > platform::kMaximumIniValueLength) {
        problems.Error(place, "the value of " + key + " has " + std::to_string(value.size()) +
                                  " characters; setup reads only the first " +
                                  std::to_string(platform::kMaximumIniValueLength));
      }
    }
  }
}

}  // namespace vk::media
