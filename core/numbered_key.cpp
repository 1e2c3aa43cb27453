/*
 * Reads the number out of a numbered setup.inf key and lists the numbers a loop over such a family
 * visits. The section's keys are read only when the total is above kNumbersAlwaysWalked.
 */
#include "core/numbered_key.h"

#include <algorithm>
#include <climits>

#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::core {

std::int32_t NumberAfter(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() ||
      !platform::EqualIgnoringCase(key.substr(0, prefix.size()), prefix)) {
    return 0;
  }
  std::int64_t number = 0;
  for (char c : key.substr(prefix.size())) {
    // The check comes before each multiply, so the value never passes about ten times INT_MAX in
    // 64 bits. "f2147483648" passes 214748364, ends at 2147483648 and fails the final INT_MAX
    // test, giving 0.
    if (c < '0' || c > '9' || number > INT_MAX / 10) return 0;
    number = number * 10 + (c - '0');
  }
  return number > INT_MAX ? 0 : static_cast<std::int32_t>(number);
}

bool IsIniNumber(std::string_view text) {
  return platform::ParseIniInteger(text, INT_MIN) == platform::ParseIniInteger(text, INT_MAX);
}

std::vector<std::int32_t> NumbersToWalk(
    const platform::TIniFile& file, std::string_view section, std::int32_t total,
    const std::function<std::int32_t(std::string_view key)>& numberOf) {
  std::vector<std::int32_t> numbers;
  const std::int32_t always = std::min(total, kNumbersAlwaysWalked);
  for (std::int32_t n = 1; n <= always; ++n) numbers.push_back(n);
  if (total <= kNumbersAlwaysWalked) return numbers;
  std::vector<std::int32_t> named;
  for (const std::string& key : file.ReadSection(section)) {
    const std::int32_t n = numberOf(key);
    // Only numbers in (1000, total] are taken. The earlier block already holds 1..1000, and
    // anything above total is never visited.
    if (n > kNumbersAlwaysWalked && n <= total) named.push_back(n);
  }
  // Keys such as "f1001" and "F1001" name the same number. Sorting and then removing duplicates
  // visits it once, in rising order.
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  numbers.insert(numbers.end(), named.begin(), named.end());
  return numbers;
}

}  // namespace vk::core
