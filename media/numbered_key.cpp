/*
 * Reads the number that follows a key's prefix, and tests whether INI text is an integer by
 * parsing it with two different fallbacks.
 */
#include "media/numbered_key.h"

#include <climits>

#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::media {

std::int32_t NumberAfter(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() ||
      !platform::EqualIgnoringCase(key.substr(0, prefix.size()), prefix)) {
    return 0;
  }
  std::int64_t number = 0;
  for (char c : key.substr(prefix.size())) {
    // Any non-digit, a sign included, gives 0. Stopping once the number passes INT_MAX / 10 keeps
    // the arithmetic small; the test after the loop catches a last digit that overflows, so
    // "f2147483648" gives 0.
    if (c < '0' || c > '9' || number > INT_MAX / 10) return 0;
    number = number * 10 + (c - '0');
  }
  return number > INT_MAX ? 0 : static_cast<std::int32_t>(number);
}

bool IsIniNumber(std::string_view text) {
  // Text that is not a number yields each fallback, and the two differ; text that is a number
  // yields the same value both times.
  return platform::ParseIniInteger(text, INT_MIN) == platform::ParseIniInteger(text, INT_MAX);
}

}  // namespace vk::media
