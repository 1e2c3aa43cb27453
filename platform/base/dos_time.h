#pragma once
// MS-DOS dates and times, as archives and the file functions carry them: a
// 16-bit date (years since 1980, month, day) and a 16-bit time (hours,
// minutes, seconds / 2), read as local time. One 32-bit "file date" holds
// the date in its high word and the time in its low word.

#include <cstdint>
#include <optional>

namespace vk::platform {

struct DosDateTime {
  int year = 1980;  // 1980 to 2107
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;  // even
};

std::uint32_t PackDosDateTime(const DosDateTime& value);
DosDateTime UnpackDosDateTime(std::uint32_t fileDate);

// The DOS stamp of a host time, read as local time; times before 1980 give
// 1980-01-01 00:00:00, times after 2107 the last representable second.
std::uint32_t DosDateTimeFromUnix(std::int64_t seconds);
// The host time of a DOS stamp, read as local time. No value for a field
// out of its range, which DosDateTimeToFileTime refuses too.
std::optional<std::int64_t> UnixFromDosDateTime(std::uint32_t fileDate);

}  // namespace vk::platform
