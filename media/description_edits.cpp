/*
 * Records edits by section and key, both matched without regard to case, and applies them all in
 * one pass in WriteTo. Set keeps keys in the order of their first Set, with an index for case-free
 * lookup. Remove and RemoveSection only mark the section. WriteTo walks the template first, then
 * adds the sections that only edits name, in the order they were first edited.
 */
#include "media/description_edits.h"

#include <algorithm>
#include <set>

#include "platform/base/blanks.h"
#include "platform/base/windows_case.h"
#include "platform/files/ini_file.h"

namespace vk::media {

using platform::UpperCase1252;

std::string IniValueReadingAs(std::string_view value) {
  // A value counts as quoted when it has at least two characters and starts and ends with the same
  // quote mark, as in 'a'; a lone quote character does not.
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  if (!value.empty() &&
      (platform::IsBlank(value.front()) || platform::IsBlank(value.back()) || quoted)) {
    // The added pair of double quotes is what the reader strips, so a value with a leading blank,
    // such as " x", reads back whole.
    return "\"" + std::string(value) + "\"";
  }
  return std::string(value);
}

DescriptionEdits::SectionEdits& DescriptionEdits::EditsOf(std::string_view section) {
  const std::string upper = UpperCase1252(section);
  // The first spelling used for a section is kept for writing; later spellings only find it.
  auto [it, added] = sections_.try_emplace(upper);
  if (added) {
    it->second.name = std::string(section);
    order_.push_back(upper);
  }
  return it->second;
}

const DescriptionEdits::SectionEdits* DescriptionEdits::Find(std::string_view section) const {
  auto it = sections_.find(UpperCase1252(section));
  return it == sections_.end() ? nullptr : &it->second;
}

void DescriptionEdits::Set(std::string_view section, std::string_view key, std::string value) {
  SectionEdits& edits = EditsOf(section);
  // A repeated Set keeps the key's first position and first spelling and replaces only its value.
  auto [it, added] = edits.index.try_emplace(UpperCase1252(key), edits.values.size());
  if (added) {
    edits.values.emplace_back(std::string(key), std::move(value));
  } else {
    edits.values[it->second].second = std::move(value);
  }
}

void DescriptionEdits::Remove(std::string_view section,
                              std::function<bool(std::string_view key)> test) {
  EditsOf(section).removals.push_back(std::move(test));
}

void DescriptionEdits::RemoveSection(std::string_view section) { EditsOf(section).removed = true; }

void DescriptionEdits::WriteTo(const platform::TIniFile& source, platform::TIniFile& target) const {
  std::set<std::string> written;  // upper-case section names
  const auto writeSection = [&](const std::string& section) {
    const SectionEdits* edits = Find(section);
    // A removed section is left out whole, including any keys added to it by Set.
    if (edits != nullptr && edits->removed) return;
    std::set<std::string> done;  // upper-case keys whose set value is written
    for (const std::string& key : source.ReadSection(section)) {
      // A removal test wins over Set. A template key that is both removed and set is skipped here,
      // then written at the section's end by the loop below, because it never entered done.
      if (edits != nullptr && std::any_of(edits->removals.begin(), edits->removals.end(),
                                          [&](const auto& test) { return test(key); })) {
        continue;
      }
      const std::string* value = nullptr;
      if (edits != nullptr) {
        auto it = edits->index.find(UpperCase1252(key));
        if (it != edits->index.end()) value = &edits->values[it->second].second;
      }
      if (value != nullptr) done.insert(UpperCase1252(key));
      target.WriteString(
          section, key,
          IniValueReadingAs(value != nullptr ? *value : source.ReadString(section, key, "")));
    }
    if (edits != nullptr) {
      for (const auto& [key, value] : edits->values) {
        // Set keys not met in the template are appended in Set order; the insert fails for keys
        // already written.
        if (done.insert(UpperCase1252(key)).second) {
          target.WriteString(section, key, IniValueReadingAs(value));
        }
      }
    }
    written.insert(UpperCase1252(section));
  };
  for (const std::string& section : source.ReadSections()) writeSection(section);
  for (const std::string& upper : order_) {
    // Sections named only by edits come last, under their first spelling; written holds the
    // upper-case name, so a template section is not written twice.
    if (!written.contains(upper)) writeSection(sections_.at(upper).name);
  }
}

}  // namespace vk::media
