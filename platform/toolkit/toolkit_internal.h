#pragma once
// Shared inside the toolkit model, not for the program.

#include <string>
#include <string_view>

namespace vk::platform {
class FileSystem;
}

namespace vk::toolkit {

class TApplication;
struct TFont;

// The living application, or null.
TApplication* CurrentApplication();

// The file functions the toolkit reads through: the current application's,
// else host paths on the host's own files.
vk::platform::FileSystem& ToolkitFiles();
// Reads a whole file through them; EFOpenError when it cannot be read.
std::string ReadPictureFile(std::string_view path);

// Text width for the model's own layout (the folder list's label), from
// the current application's backend.
int MeasureText(const TFont& font, std::string_view text);

}  // namespace vk::toolkit
