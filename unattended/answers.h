#pragma once
// The answers of an unattended installation: the choices the wizard asks
// for and the answers to the questions a run may ask. They come from an
// answers file and from the command line, which overrides the file key by
// key.
//
//   [choices]
//   target=C:\Applications\Viewer   ; the target folder
//   type=custom                     ; standard, minimal, custom or medium
//   components=1,3                  ; the custom type's components, 1 to 7
//   group=Sample Viewer             ; the program group
//   [questions]
//   space=cancel                    ; the warning about too little space: ok or cancel
//   restart=no                      ; restart when the installation asks: yes or no
//   [disks]
//   2=/media/disk2                  ; the host folder that holds disk 2's volume

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/install_option.h"

namespace vk::unattended {

// An answers file or option that cannot be used; the message is one line.
class AnswersError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InstallTypeAnswer { kStandard, kMinimal, kCustom, kFromMedium };
enum class SpaceAnswer { kOk, kCancel };

using ComponentSet = std::array<bool, core::kOptionCount>;

struct Answers {
  std::optional<std::string> target;  // Windows-1252, as the folder field takes it
  std::optional<InstallTypeAnswer> type;
  std::optional<ComponentSet> components;
  std::optional<std::string> group;
  std::optional<SpaceAnswer> space;
  std::optional<bool> restart;
  std::map<int, std::filesystem::path> disks;  // disk number to host folder

  // Takes every answer other gives over this one's.
  void Override(const Answers& other);
};

// Each parser raises AnswersError naming what was given and what is
// accepted.
InstallTypeAnswer ParseInstallType(std::string_view text);
// "1,3,5" (blanks allowed around the numbers): each 1 to 7.
ComponentSet ParseComponentList(std::string_view text);
SpaceAnswer ParseSpaceAnswer(std::string_view text);
bool ParseRestartAnswer(std::string_view text);

// Reads an answers file (a host path). Unknown sections and keys, empty
// values and values out of range raise AnswersError naming the file, the
// section and the key.
Answers ReadAnswersFile(const std::filesystem::path& file);

// The sections and keys above, for --help.
extern const char* const kAnswersFileHelp;

}  // namespace vk::unattended
