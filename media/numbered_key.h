#pragma once
// Keys of setup.inf that come in numbered families: f1, f2, ... of
// [Option_K], d1_1 of [directories], k1 of [sysreg].

#include <cstdint>
#include <string_view>

namespace vk::media {

// N of a key written as prefix + N, letter case ignored ("F12" with "f"
// gives 12); 0 when the key is not of that form.
std::int32_t NumberAfter(std::string_view key, std::string_view prefix);

// True when ReadInteger takes the text for a number.
bool IsIniNumber(std::string_view text);

}  // namespace vk::media
