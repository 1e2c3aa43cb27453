/*
 * Packs and unpacks the 32-bit DOS file date and converts it to and from host seconds through the
 * C library's local time. Conversion from host time clamps its fields into DOS range before
 * PackDosDateTime packs them. UnixFromDosDateTime unpacks and checks the fields before mktime sees
 * them.
 */
#include "platform/base/dos_time.h"

#include <ctime>

namespace vk::platform {

std::uint32_t PackDosDateTime(const DosDateTime& value) {
  // Each field is masked to its bit width: for 2000-06-15 the date is 20<<9 | 6<<5 | 15 = 10447.
  auto date = static_cast<std::uint32_t>(((value.year - 1980) & 0x7F) << 9 |
                                         (value.month & 0x0F) << 5 | (value.day & 0x1F));
  // Seconds are halved, so odd ones drop: 12:34:57 gives 12<<11 | 34<<5 | 28 = 25692, which
  // unpacks as 12:34:56.
  auto time = static_cast<std::uint32_t>((value.hour & 0x1F) << 11 | (value.minute & 0x3F) << 5 |
                                         ((value.second / 2) & 0x1F));
  return date << 16 | time;
}

DosDateTime UnpackDosDateTime(std::uint32_t fileDate) {
  const std::uint32_t date = fileDate >> 16;
  const std::uint32_t time = fileDate & 0xFFFF;
  DosDateTime value;
  value.year = 1980 + static_cast<int>(date >> 9);
  value.month = static_cast<int>((date >> 5) & 0x0F);
  value.day = static_cast<int>(date & 0x1F);
  value.hour = static_cast<int>(time >> 11);
  value.minute = static_cast<int>((time >> 5) & 0x3F);
  value.second = static_cast<int>((time & 0x1F) * 2);
  return value;
}

std::uint32_t DosDateTimeFromUnix(std::int64_t seconds) {
  const auto stamp = static_cast<std::time_t>(seconds);
  std::tm local{};
  // tm_year counts from 1900, so a value below 80 is before 1980; the default DosDateTime packs as
  // 1980-01-01 00:00:00.
  if (localtime_r(&stamp, &local) == nullptr || local.tm_year < 80) {
    return PackDosDateTime({});
  }
  if (local.tm_year > 207) return PackDosDateTime({2107, 12, 31, 23, 59, 58});
  return PackDosDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec});
}

std::optional<std::int64_t> UnixFromDosDateTime(std::uint32_t fileDate) {
  const DosDateTime value = UnpackDosDateTime(fileDate);
  // Unpacked fields can reach month 15, hour 31, minute 63 and second 62, and these are refused
  // here rather than handed to mktime.
  if (value.month < 1 || value.month > 12 || value.day < 1 || value.hour > 23 ||
      value.minute > 59 || value.second > 59) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = value.year - 1900;
  local.tm_mon = value.month - 1;
  local.tm_mday = value.day;
  local.tm_hour = value.hour;
  local.tm_min = value.minute;
  local.tm_sec = value.second;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == -1) return std::nullopt;
  return seconds;
}

}  // namespace vk::platform
