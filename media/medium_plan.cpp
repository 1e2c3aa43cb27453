/*
 * Builds a MediumPlan from a template's description and a product folder. For each component in
 * turn, it takes the files listed by fN keys and then the files under the folders named by folder
 * keys. New folders are recorded in a ComponentFolders object shared by all components, and each
 * one added is reported as a [directories] value. After every component is planned, fN entries of
 * [prggrp] and [extensions] that name a path are turned into that file's number. Then the
 * pictures, readme and registry file beside the template are collected. Any problem found throws
 * EMediumError, naming the section and key involved.
 */
#include "media/medium_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>

#include "core/numbered_key.h"
#include "core/picture_archive.h"
#include "media/problem.h"
#include "platform/base/code_page.h"
#include "platform/base/windows_case.h"
#include "platform/base/windows_path.h"
#include "platform/files/case_insensitive_path.h"
#include "platform/files/ini_file.h"

namespace vk::media {
namespace fs = std::filesystem;

namespace {

// The [directories] total assumed when the description has no total key.
constexpr std::int32_t kDefaultDirectoriesTotal = 250;

using platform::EqualIgnoringCase;
using platform::TIniFile;

// A path as a template writes it ("bin/x", "\bin\x\") in the form the
// builder compares: "\" between parts, none at either end.
std::string PlainPath(std::string_view path) {
  // For example "/bin/x/" and "\bin\x\" both become "bin\x", while "\", "/", "." and "./" all
  // become empty, which stands for the product's top folder.
  std::string plain(path);
  std::replace(plain.begin(), plain.end(), '/', '\\');
  while (!plain.empty() && plain.front() == '\\') plain.erase(plain.begin());
  while (!plain.empty() && plain.back() == '\\') plain.pop_back();
  return plain == "." ? std::string() : plain;
}

// The folders dK_N of [directories], by component and number.
class ComponentFolders {
 public:
  // Only keys that parse as component folder keys are kept, so "total" and other keys are skipped.
  // A repeated key keeps its last value.
  explicit ComponentFolders(const TIniFile& description) {
    for (const std::string& key : description.ReadSection("directories")) {
      const auto parsed = core::ParseComponentFolderKey(key);
      if (!parsed) continue;
      folders_[parsed->component][parsed->number] = description.ReadString("directories", key, "");
      highest_ = std::max(highest_, parsed->number);
    }
  }

  // Returns null when either the component or the number is unknown. The pointer stays valid while
  // entries are added, because std::map never moves its elements.
  const std::string* Find(std::int32_t component, std::int32_t number) const {
    auto inComponent = folders_.find(component);
    if (inComponent == folders_.end()) return nullptr;
    auto it = inComponent->second.find(number);
    return it == inComponent->second.end() ? nullptr : &it->second;
  }

  // The number of the folder "\" + path + "\" of a component, added as the
  // next free number when the template has none.
  std::int32_t NumberOf(std::int32_t component, const std::string& path,
                        std::vector<KeyValue>& added) {
    // Values are compared without regard to case. A new number is one above the component's
    // highest, and gaps are not filled: with 1 and 3 present, the next number is 4. An empty
    // component starts at 1.
    const std::string value = "\\" + path + "\\";
    auto& folders = folders_[component];
    for (const auto& [number, existing] : folders) {
      if (EqualIgnoringCase(existing, value)) return number;
    }
    const std::int32_t number = folders.empty() ? 1 : folders.rbegin()->first + 1;
    folders[number] = value;
    // highest_ spans all components, because [directories] total covers every component's numbers.
    highest_ = std::max(highest_, number);
    added.push_back({"directories", core::ComponentFolderKey(component, number), value});
    return number;
  }

  std::int32_t Highest() const { return highest_; }

 private:
  // Component, then number, then the value with its enclosing backslashes, such as "\bin\".
  std::map<std::int32_t, std::map<std::int32_t, std::string>> folders_;
  std::int32_t highest_ = 0;
};

// Reads f1, f2, ... until the first missing entry. FolderIndex 0 puts the file in the top folder
// "\". For example, d2=3 with d1_3="\bin\" and f2 naming "a.dll" gives the target "\bin\a.dll",
// and the product is asked for "bin\a.dll".
void PlanListedFiles(const TIniFile& description, const ProductFolder& product,
                     const ComponentFolders& folders, std::int32_t component,
                     PlannedComponent& planned) {
  const std::string section = core::OptionSection(component);
  for (std::int32_t number = 1;; ++number) {
    const auto entry = core::ReadFileEntry(description, component, number);
    if (!entry) break;
    std::string folder = "\\";
    if (entry->FolderIndex != 0) {
      const std::string* value = folders.Find(component, entry->FolderIndex);
      const std::string place = KeyPlace(section, "d" + std::to_string(number));
      if (value == nullptr) {
        throw EMediumError(place + ": [directories] has no " +
                           core::ComponentFolderKey(component, entry->FolderIndex));
      }
      // A value of just "\" passes, because its first and last character are the same backslash.
      if (value->size() < 1 || value->front() != '\\' || value->back() != '\\') {
        throw EMediumError(
            KeyPlace("directories", core::ComponentFolderKey(component, entry->FolderIndex)) +
            ": a folder begins and ends with \"\\\" (" + *value + ")");
      }
      folder = *value;
    }
    const std::string target = folder + entry->FileName;
    const std::string place = KeyPlace(section, "f" + std::to_string(number));
    planned.files.push_back(
        {entry->FileName, entry->FolderIndex, target, product.File(target.substr(1), place)});
  }
}

// Folder keys are read from number 1 up until the first missing one. Every folder in the walked
// tree gets a number, even one that holds no files. A file whose folder part is empty gets index 0
// and goes to the top folder.
void PlanWholeFolders(const TIniFile& description, const ProductFolder& product,
                      ComponentFolders& folders, std::int32_t component,
                      std::vector<KeyValue>& addedFolders, PlannedComponent& planned) {
  const std::string section = core::OptionSection(component);
  for (std::int32_t number = 1;; ++number) {
    const std::string key = std::string(kFolderKey) + std::to_string(number);
    if (!description.ValueExists(section, key)) break;
    const std::string place = KeyPlace(section, key);
    const ProductTree tree =
        product.Walk(PlainPath(description.ReadString(section, key, "")), place);
    for (const std::string& folder : tree.folders) {
      folders.NumberOf(component, folder, addedFolders);
    }
    for (const ProductFile& file : tree.files) {
      const std::string folder(
          platform::FolderPart(file.relativePath, platform::PathSeparators::kBackslashColon));
      // The file's name is whatever follows the folder part of its relative path.
      const std::string name = file.relativePath.substr(folder.size());
      const std::int32_t index =
          folder.empty() ? 0 : folders.NumberOf(component, PlainPath(folder), addedFolders);
      planned.files.push_back({name, index, "\\" + file.relativePath, file});
    }
  }
}

// [prggrp] and [extensions] entries whose fN names a file by its path get
// the file's number.
void PlanFileReferences(const TIniFile& description, const MediumPlan& plan,
                        std::string_view section, std::vector<KeyValue>& replaced) {
  // Keys that carry no number after "f" are skipped, and so are values that are already numbers.
  for (const std::string& key : description.ReadSection(section)) {
    const std::int32_t number = core::NumberAfter(key, "f");
    if (number == 0) continue;
    const std::string value = description.ReadString(section, key, "");
    if (core::IsIniNumber(value)) continue;
    const std::string place = KeyPlace(section, key);
    const std::string componentKey = "o" + std::to_string(number);
    // Without an oN key, a [prggrp] entry defaults to component 1, while an [extensions] entry
    // defaults to 0 and so fails the range check.
    const std::int32_t component =
        description.ReadInteger(section, componentKey, section == "prggrp" ? 1 : 0);
    if (component < 1 || component > core::kOptionCount) {
      throw EMediumError(place + ": names the file " + value + ", but " +
                         KeyPlace(section, componentKey) + " names no component 1 to 7");
    }
    const auto& files = plan.components[component - 1].files;
    const std::string wanted = "\\" + PlainPath(value);
    auto it = std::find_if(files.begin(), files.end(), [&](const PlannedFile& file) {
      return EqualIgnoringCase(file.targetPath, wanted);
    });
    if (it == files.end()) {
      throw EMediumError(place + ": component " + std::to_string(component) + " has no file " +
                         value);
    }
    // The number is the file's 1-based position in its component's planned files, with listed
    // files first and then folder files. The third planned file gives "3". When two targets match,
    // the first one wins.
    replaced.push_back({std::string(section), key, std::to_string(it - files.begin() + 1)});
  }
}

// A file beside the template that a key names, or none for "_" and the
// key's absence.
std::optional<CarriedFile> CarriedFileOf(const TIniFile& description,
                                         const fs::path& templateFolder, std::string_view section,
                                         std::string_view key, std::string_view none) {
  // Because the default is `none`, an absent key, the value `none` itself and an empty value all
  // mean no file.
  const std::string value = description.ReadString(section, key, none);
  if (value == none || value.empty()) return std::nullopt;
  const std::string place = KeyPlace(section, key);
  // The name is looked up in the template folder without regard to case, and it must resolve to a
  // regular file.
  auto source = platform::ResolveIgnoringCase(templateFolder, value);
  struct stat status {};
  if (!source || ::stat(source->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw EMediumError(place + ": " + value + ": no such file beside the template");
  }
  return CarriedFile{std::string(section), std::string(key), *source, core::EntryNameOf(value), ""};
}

// A file that is missing or shorter than two bytes leaves the buffer zeroed, so it counts as not a
// bitmap.
bool StartsLikeBitmap(const fs::path& path) {
  char signature[2] = {};
  std::ifstream(path, std::ios::binary).read(signature, 2);
  return signature[0] == 'B' && signature[1] == 'M';
}

void PlanPictures(const TIniFile& description, const fs::path& templateFolder, PictureForm form,
                  MediumPlan& plan) {
  static const std::pair<const char*, const char*> kPictures[] = {
      {"main", "back"}, {"main", "logo"}, {"main", "info"}, {"leader", "image"}};
  for (const auto& [section, key] : kPictures) {
    auto picture = CarriedFileOf(description, templateFolder, section, key, "_");
    if (!picture) continue;
    // In an archive, the entry keeps the original .bmp name, and the carried file is renamed to
    // the archive name built from it.
    if (form == PictureForm::kArchive) {
      const std::string& name = picture->name;
      if (name.size() < 4 || !EqualIgnoringCase(name.substr(name.size() - 4), ".bmp") ||
          !StartsLikeBitmap(picture->source)) {
        throw EMediumError(KeyPlace(section, key) + ": " + name +
                           " is not a Windows bitmap (.bmp); compressed, setup expands every "
                           "picture to a .bmp file");
      }
      picture->entryName = name;
      picture->name = core::PictureArchiveName(name);
    }
    plan.pictures.push_back(std::move(*picture));
  }
}

}  // namespace

// Adds up the sizes of all planned source files in 64 bits, so a component of more than 2 GiB does
// not overflow. An empty component gives 0.
std::int64_t PlannedComponent::InstalledBytes() const {
  return std::accumulate(
      files.begin(), files.end(), std::int64_t{0},
      [](std::int64_t sum, const PlannedFile& f) { return sum + f.source.Size(); });
}

MediumPlan PlanMedium(const TIniFile& description, const fs::path& templateFolder,
                      const ProductFolder& product, PictureForm pictures) {
  MediumPlan plan;
  ComponentFolders folders(description);
  // Listed files come before folder files within a component, so the numbers of listed files stay
  // the same as in the template.
  for (std::int32_t component = 1; component <= core::kOptionCount; ++component) {
    PlannedComponent& planned = plan.components[component - 1];
    PlanListedFiles(description, product, folders, component, planned);
    PlanWholeFolders(description, product, folders, component, plan.addedFolders, planned);
  }
  // CreateFolders looks folders up to [directories] total; a folder above
  // it would be missing when its files are copied.
  const std::int32_t total =
      description.ReadInteger("directories", "total", kDefaultDirectoriesTotal);
  // The total is only ever raised, never lowered. For example, with no total key the limit is 250,
  // and a highest folder number of 260 sets directoriesTotal to 260.
  if (folders.Highest() > total) plan.directoriesTotal = folders.Highest();

  // This must run after every component is planned, because file numbers are positions within the
  // finished file lists.
  PlanFileReferences(description, plan, "prggrp", plan.replacedValues);
  PlanFileReferences(description, plan, "extensions", plan.replacedValues);
  PlanPictures(description, templateFolder, pictures, plan);
  // The readme is carried unless the key is missing, empty or "no".
  plan.readme = CarriedFileOf(description, templateFolder, "velmor-kit", "readme", "no");
  plan.registry = CarriedFileOf(description, templateFolder, kTemplateSection, "registry", "_");
  return plan;
}

}  // namespace vk::media
