// Which numbers a loop over a numbered family of keys visits.

#include "core/numbered_key.h"

#include <gtest/gtest.h>

#include "platform/files/ini_file.h"
#include "tests/support/memory_file_system.h"

namespace vk::core {
namespace {

// Both ends are included; if first is greater than last, the list is empty.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

TEST(NumbersToWalk, EveryNumberUpToTheBoundAndBeyondItOnlyTheKeysThatExist) {
  testing::MemoryFileSystem files;
  // Holds e-keys for 2, 5000, 999999 and, with a capital E, 2147483647, which the cases expect to
  // count as well; n3 is ignored by the e-prefix test. Key 2 falls inside the range that is always
  // walked, so it adds no number of its own.
  files.PutFile("C:\\setup.inf",
                "[extensions]\r\ne2=a\r\nn3=b\r\ne5000=c\r\nE2147483647=d\r\ne999999=e\r\n");
  platform::TIniFile description(files, "C:\\setup.inf");
  const auto eKeys = [](std::string_view key) { return NumberAfter(key, "e"); };

  struct Case {
    const char* why;
    std::int32_t total;
    std::vector<std::int32_t> expected;
  };
  // Beyond the bound, numbers appear in ascending order only where a key names them and only up to
  // the total. This is why 999999 is listed here but not in the 6000 case.
  std::vector<std::int32_t> huge = Range(1, kNumbersAlwaysWalked);
  huge.insert(huge.end(), {5000, 999999, 2147483647});
  std::vector<std::int32_t> middle = Range(1, kNumbersAlwaysWalked);
  middle.push_back(5000);
  const Case cases[] = {
      {"a small total is walked whole, keys or not", 5, Range(1, 5)},
      {"the bound itself", kNumbersAlwaysWalked, Range(1, kNumbersAlwaysWalked)},
      {"a huge total adds only the numbers its keys name", 2147483647, huge},
      {"keys beyond the total are not visited", 6000, middle},
      {"a total of 0 visits nothing", 0, {}},
      {"a negative total visits nothing", -7, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumbersToWalk(description, "extensions", c.total, eKeys), c.expected) << c.why;
  }
}

}  // namespace
}  // namespace vk::core
