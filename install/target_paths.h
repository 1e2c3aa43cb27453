#pragma once
// The places setup.inf may make the run write to. Folders and files are
// named relative to the target folder (the setup folder for the ReadMe);
// a name with "." or "..", a drive or a colon, or one that does not begin
// with a backslash would lead elsewhere, so the run refuses it. So it does
// a name that the uninstall log could not hold whole, since the
// uninstaller could then not find what was made.

#include <string>
#include <string_view>

#include "platform/base/exception.h"

namespace vk::install {

// Whether path is folder itself or lies below it: what follows folder
// begins with "\" or "/" (unless folder ends with one) and has no "." or
// ".." between separators and no ":".
bool LiesWithin(std::string_view path, std::string_view folder);

// A name in setup.inf that the run will not write, shown like an I/O error:
// the pass ends with the message and the run stays idle.
class EUnsafePath : public platform::Exception {
 public:
  using Exception::Exception;
};

// Raises EUnsafePath unless path lies within folder and the log's entry
// for it fits a log value.
void CheckTargetPath(std::string_view path, std::string_view folder, std::string_view logEntry);

}  // namespace vk::install
