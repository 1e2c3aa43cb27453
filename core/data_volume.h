#pragma once
// The data volumes of a medium: files named "zdata_" + number + ".dsk" in
// the medium's folder, holding the stored data of all files back to back.
// A file's data that runs over a volume's end continues at the start of
// the next volume.

#include <cstdint>
#include <string>
#include <string_view>

namespace vk::core {

// The volume where a file's data starts, named by the text of its sN as
// written ("01" gives "zdata_01.dsk").
std::string FirstVolumeName(std::string_view firstVolume);
// A following volume by number: "zdata_0N.dsk" up to 9, "zdata_N.dsk"
// from 10 on.
std::string DataVolumeName(std::int32_t number);
// The sN text that names volume number's file: "01" to "09", then "10" on.
std::string VolumeNumberText(std::int32_t number);

// The number of the volume a name gives, if it is a volume's name
// ("zdata_07.dsk" gives 7); 0 for any other name. Letter case is ignored.
std::int32_t VolumeNumberOf(std::string_view name);

}  // namespace vk::core
