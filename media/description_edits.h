#pragma once
// setup.inf as its template with some keys replaced, left out or added:
// the template's sections and keys in their order, a replaced key where it
// stood, new keys at the end of their section and new sections at the end.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vk::platform {
class TIniFile;
}

namespace vk::media {

class DescriptionEdits {
 public:
  // Replaces the key's value, or adds the key when the template lacks it
  // or the key was left out.
  void Set(std::string_view section, std::string_view key, std::string value);
  // Leaves out the template's keys of a section that the test accepts.
  void Remove(std::string_view section, std::function<bool(std::string_view key)> test);
  void RemoveSection(std::string_view section);

  // Writes the result into target, an empty INI file. Values are written
  // so that they read back as the template's reader read them.
  void WriteTo(const platform::TIniFile& source, platform::TIniFile& target) const;

 private:
  struct SectionEdits {
    std::string name;
    bool removed = false;
    std::vector<std::function<bool(std::string_view)>> removals;
    std::vector<std::pair<std::string, std::string>> values;  // key, value, in order of Set
    std::unordered_map<std::string, std::size_t> index;       // upper-case key -> position
  };
  SectionEdits& EditsOf(std::string_view section);
  const SectionEdits* Find(std::string_view section) const;

  std::map<std::string, SectionEdits> sections_;  // by upper-case name
  std::vector<std::string> order_;                // upper-case names in order of first edit
};

// The text to write so that the INI reader reads value: quoted when the
// reader would drop its outer blanks or quotes.
std::string IniValueReadingAs(std::string_view value);

}  // namespace vk::media
