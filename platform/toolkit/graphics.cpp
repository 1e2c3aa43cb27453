/*
 * Implements colour resolution, bitmap loading and the picture object. ReadPictureFile supplies
 * file bytes: BMP and DIB files are decoded by DecodeBmp, while other extensions go to readers
 * kept in a process-wide map keyed by lower-case extension. TPicture holds the result as a shared
 * const bitmap and calls OnChange after every assignment or clear.
 */
#include "platform/toolkit/graphics.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/base/windows_path.h"
#include "platform/files/stream.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/bmp_decoder.h"
#include "platform/toolkit/toolkit_internal.h"

namespace vk::toolkit {
namespace {

std::map<std::string, PictureReader>& Readers() {
  // A function-local static is built on first use, so readers can be registered during static
  // initialisation of other files.
  static std::map<std::string, PictureReader> readers;
  return readers;
}

// ".bmp" for "C:\a.b\Logo.BMP"; empty without an extension.
std::string ExtensionOf(std::string_view path) {
  // Only the last path part is searched, so a dot in a folder name is ignored: "C:\a.b\Logo" gives
  // an empty extension.
  const std::string_view name =
      vk::platform::FileNamePart(path, vk::platform::PathSeparators::kBackslashSlashColon);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

TColor ResolveColor(TColor color) {
  // A clear top bit is a plain colour and comes back unchanged.
  if ((static_cast<std::uint32_t>(color) & 0x80000000u) == 0) return color;
  switch (color) {
    case kColorButtonFace:
      return MakeColor(192, 192, 192);
    case kColorButtonText:
    case kColorWindowText:
      return kColorBlack;
    case kColorWindow:
    case kColorHighlightText:
      return kColorWhite;
    case kColorActiveCaption:
    case kColorHighlight:
      return kColorNavy;
    case kColorGrayText:
      return kColorGray;
    default:
      // System colours not listed here fall back to the button face grey.
      return MakeColor(192, 192, 192);
  }
}

TBitmap::TBitmap(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Negative sizes clamp to 0, e.g. (-5, 3) gives an empty 0 by 3 bitmap with no pixels.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void TBitmap::LoadFromBytes(std::string_view bytes) {
  TBitmap decoded = DecodeBmp(bytes);
  // Assigning the decoded bitmap replaces every field, so the old source is carried over first; if
  // decoding throws, *this is left unchanged.
  decoded.source_ = source_;
  *this = std::move(decoded);
}

void TBitmap::LoadFromFile(std::string_view path) {
  const std::string bytes = ReadPictureFile(path);
  LoadFromBytes(bytes);
  // Set only after a successful decode, so a failed load keeps the previous source.
  source_ = std::string(path);
}

std::string ReadPictureFile(std::string_view path) {
  std::string bytes;
  try {
    vk::platform::TFileStream file(ToolkitFiles(), path, vk::platform::FileMode::kOpenRead);
    constexpr std::int32_t kBlock = 65536;
    // Reads 64 KiB blocks until a short read; a 100000-byte file takes reads of 65536 and 34464,
    // and a file of exactly 65536 bytes needs a third read that returns 0.
    for (std::int32_t got = kBlock; got == kBlock;) {
      const std::size_t filled = bytes.size();
      bytes.resize(filled + kBlock);
      got = file.Read(bytes.data() + filled, kBlock);
      bytes.resize(filled + static_cast<std::size_t>(got));
    }
  } catch (const vk::platform::EStreamError&) {
    // A file that breaks off while it is read cannot be read either.
    throw vk::platform::EFOpenError(path);
  }
  return bytes;
}

void RegisterPictureReader(std::string extension, PictureReader reader) {
  // Stored in lower case to match ExtensionOf, so ".PNG" and ".png" are the same reader.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Readers()[extension] = std::move(reader);
}

void TPicture::LoadFromFile(std::string_view path) {
  const std::string extension = ExtensionOf(path);
  TBitmap bitmap;
  // BMP and DIB bypass the registry, so a reader registered for them is never used here.
  if (extension == ".bmp" || extension == ".dib") {
    bitmap.LoadFromFile(path);
  } else {
    auto found = Readers().find(extension);
    if (found == Readers().end())
      throw EInvalidGraphic("Unknown picture file extension (" + extension + ")");
    bitmap = found->second(path, ReadPictureFile(path));
    // The source is set after the reader runs and replaces whatever the reader put there.
    bitmap.SetSource(std::string(path));
  }
  // Reached only after a successful load, so a throw leaves the picture as it was.
  Assign(std::move(bitmap));
}

void TPicture::Assign(TBitmap bitmap) {
  bitmap_ = std::make_shared<const TBitmap>(std::move(bitmap));
  Changed();
}

void TPicture::Assign(std::shared_ptr<const TBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  Changed();
}

void TPicture::Clear() {
  bitmap_.reset();
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vk::toolkit
