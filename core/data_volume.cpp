/*
 * Builds and parses the names of data volume files: a fixed prefix, the text of a volume number,
 * then a fixed suffix. Names are built with the prefix and suffix as written, and parsed by
 * upper-casing both the name and them, so letter case is ignored.
 */
#include "core/data_volume.h"

#include "platform/base/windows_case.h"

namespace vk::core {

namespace {
constexpr std::string_view kPrefix = "zdata_";
constexpr std::string_view kSuffix = ".dsk";
}  // namespace

std::string FirstVolumeName(std::string_view firstVolume) {
  return std::string(kPrefix) + std::string(firstVolume) + std::string(kSuffix);
}

std::string VolumeNumberText(std::int32_t number) {
  // Only 0 to 9 get a leading zero (7 gives "07"); negative numbers and 10 on stay as to_string
  // writes them.
  return (number >= 0 && number <= 9 ? "0" : "") + std::to_string(number);
}

std::string DataVolumeName(std::int32_t number) {
  return FirstVolumeName(VolumeNumberText(number));
}

std::int32_t VolumeNumberOf(std::string_view name) {
  const std::string upper = platform::UpperCase1252(name);
  // The name must be longer than prefix and suffix together, so at least one character lies
  // between them.
  if (upper.size() <= kPrefix.size() + kSuffix.size() ||
      !upper.starts_with(platform::UpperCase1252(kPrefix)) ||
      !upper.ends_with(platform::UpperCase1252(kSuffix))) {
    return 0;
  }
  const std::string_view digits = std::string_view(upper).substr(
      kPrefix.size(), upper.size() - kPrefix.size() - kSuffix.size());
  std::int64_t number = 0;
  for (char c : digits) {
    // Any non-digit gives 0. Once the value exceeds 1,000,000, another digit also gives 0, so the
    // result is at most 10,000,009 and fits in 32 bits.
    if (c < '0' || c > '9' || number > 1'000'000) return 0;
    number = number * 10 + (c - '0');
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace vk::core
