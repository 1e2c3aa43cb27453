#pragma once
// Keys of setup.inf that come in numbered families: f1, f2, ... of
// [Option_K], d1_1 of [directories], k1 of [sysreg], and the loops over
// them.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vk::platform {
class TIniFile;
}

namespace vk::core {

// N of a key written as prefix + N, letter case ignored ("F12" with "f"
// gives 12); 0 when the key is not of that form.
std::int32_t NumberAfter(std::string_view key, std::string_view prefix);

// True when ReadInteger takes the text for a number.
bool IsIniNumber(std::string_view text);

// Every number up to this is visited by a loop over a numbered family,
// whether or not its keys exist; it is far above the defaults of the
// families' totals (at most 250).
inline constexpr std::int32_t kNumbersAlwaysWalked = 1000;

// The numbers n = 1 .. total that a loop over a numbered family of section
// visits, in order: each one up to kNumbersAlwaysWalked, and beyond it only
// those that a key of the family names. numberOf gives the number a key
// names, or 0 for a key outside the family. A total such as 2147483647
// with few keys thus costs what the keys cost, while a loop that stays
// within the bound sees every number, as its defaults expect.
std::vector<std::int32_t> NumbersToWalk(const platform::TIniFile& file, std::string_view section,
                                        std::int32_t total,
                                        const std::function<std::int32_t(std::string_view key)>& numberOf);

}  // namespace vk::core
