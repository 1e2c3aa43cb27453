/*
 * Maps a Windows error number to the text Windows shows for it, each text ending in a full stop.
 * Numbers without a case fall through to a generic "Error N." text, so every number, negative ones
 * included, gets a text.
 */
#include "platform/base/windows_error.h"

namespace vk::platform {

std::string WindowsErrorText(std::int32_t error) {
  switch (error) {
    // ERROR_SUCCESS is 0, so a zero status from a call that worked reads as this sentence rather
    // than "Error 0.".
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified.";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "The system cannot open the file.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    // ERROR_OUTOFMEMORY is 14; number 8 has no case here and reads "Error 8.".
    case ERROR_OUTOFMEMORY:
      return "Not enough storage is available to complete this operation.";
    case ERROR_NOT_SAME_DEVICE:
      return "The system cannot move the file to a different disk drive.";
    case ERROR_WRITE_PROTECT:
      return "The media is write protected.";
    case ERROR_SHARING_VIOLATION:
      return "The process cannot access the file because it is being used by another process.";
    case ERROR_FILE_EXISTS:
      return "The file exists.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_DISK_FULL:
      return "There is not enough space on the disk.";
    case ERROR_NEGATIVE_SEEK:
      return "An attempt was made to move the file pointer before the beginning of the file.";
    case ERROR_DIR_NOT_EMPTY:
      return "The directory is not empty.";
    case ERROR_BAD_PATHNAME:
      return "The specified path is invalid.";
    case ERROR_BUSY:
      return "The requested resource is in use.";
    case ERROR_ALREADY_EXISTS:
      return "Cannot create a file when that file already exists.";
    case ERROR_FILENAME_EXCED_RANGE:
      return "The filename or extension is too long.";
    case ERROR_FILE_TOO_LARGE:
      return "The file size exceeds the limit allowed and cannot be saved.";
    case ERROR_NO_MORE_ITEMS:
      return "No more data is available.";
    case ERROR_NOACCESS:
      return "Invalid access to memory location.";
    case ERROR_BADDB:
      return "The configuration registry database is corrupt.";
    case ERROR_CANTOPEN:
      return "The configuration registry key could not be opened.";
    case ERROR_REGISTRY_CORRUPT:
      return "The structure of one of the files containing registry data is corrupt.";
    case ERROR_REGISTRY_IO_FAILED:
      return "An I/O operation initiated by the registry failed unrecoverably.";
    case ERROR_KEY_DELETED:
      return "Illegal operation attempted on a registry key that has been marked for deletion.";
    case ERROR_IO_DEVICE:
      return "The request could not be performed because of an I/O device error.";
    // Numbers that the header defines but this switch has no case for, such as ERROR_BAD_FORMAT
    // (11), also land here and read "Error 11.".
    default:
      break;
  }
  // The number is printed in decimal with its sign, so -1 gives "Error -1.".
  std::string text = "Error ";
  text += std::to_string(error);
  text += '.';
  return text;
}

}  // namespace vk::platform
