#pragma once
// Space accounting of the wizard: the free bytes of the target drive, the
// bytes a set of components needs, the kilobyte figures the pages show and
// the caption of the warning about too little space.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/setup_description.h"
#include "wizard/install_types.h"

namespace vk::platform {
class FileSystem;
}

namespace vk::wizard {

// Free bytes of drive number driveNumber (1 for A:, 3 for C:), asked anew
// of the file functions at every call; -1 when the query fails or the
// number names no drive. Counted in 64 bits: the sizes it is compared with
// are 32-bit, a drive is not.
std::int64_t FreeSpaceOf(platform::FileSystem& files, int driveNumber);

// [compression] size plus the space of the components flagged, whatever the
// compression mode; the sum stays within 32 bits.
std::int32_t NeedOf(const core::SetupDescription& description, const ComponentFlags& components);

// Bytes as the pages show them: kilobytes to the nearest integer, halves to
// even, as a plain decimal ("-" before negatives, no separators). A failed
// free-space query (-1) shows as "0".
std::string KilobyteText(std::int64_t bytes);

// The space warning's caption: the drive, then its text (l16), with one
// blank between them in the checks of the folder and configuration pages,
// directly after the drive in the final check.
enum class CaptionJoin { kWithBlank, kDirect };
std::string SpaceWarningCaption(std::string_view drive, std::string_view text, CaptionJoin join);

}  // namespace vk::wizard
