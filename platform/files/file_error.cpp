/*
 * Maps the uint32 codes of the file functions to the system's texts without the closing full stop.
 * Any code without a case becomes "Error N", so a text comes back for every value.
 */
#include "platform/files/file_error.h"

namespace vk::platform {

std::string FileErrorText(std::uint32_t error) {
  switch (error) {
    case kErrorSuccess: return "The operation completed successfully";
    case kErrorFileNotFound: return "The system cannot find the file specified";
    case kErrorPathNotFound: return "The system cannot find the path specified";
    case kErrorTooManyOpenFiles: return "The system cannot open the file";
    case kErrorAccessDenied: return "Access is denied";
    // This list uses code 8 for low memory, where windows_error.h lists ERROR_OUTOFMEMORY as 14
    // with a shorter text; the two lists are separate.
    case kErrorNotEnoughMemory:
      return "Not enough memory resources are available to process this command";
    case kErrorNotSameDevice: return "The system cannot move the file to a different disk drive";
    case kErrorWriteProtect: return "The media is write protected";
    case kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process";
    case kErrorFileExists: return "The file exists";
    case kErrorInvalidParameter: return "The parameter is incorrect";
    case kErrorDiskFull: return "There is not enough space on the disk";
    case kErrorNegativeSeek:
      return "An attempt was made to move the file pointer before the beginning of the file";
    case kErrorDirectoryNotEmpty: return "The directory is not empty";
    case kErrorAlreadyExists: return "Cannot create a file when that file already exists";
    case kErrorFileNameTooLong: return "The filename or extension is too long";
    case kErrorFileTooLarge: return "The file size exceeds the limit allowed and cannot be saved";
    case kErrorIoDevice:
      return "The request could not be performed because of an I/O device error";
    default: break;
  }
  // The code is unsigned, so it prints without a sign: 0xFFFFFFFF gives "Error 4294967295", and no
  // full stop follows.
  std::string text = "Error ";
  text += std::to_string(error);
  return text;
}

}  // namespace vk::platform
