/*
 * Loads sourceFolder's setup.inf into a SetupReadResult. It first checks that the file exists,
 * then checks three identifying keys of [velmor-kit]. After that it reads texts, pictures, title
 * lines, option flags and sizes, the target folder and the program group. The reader is created
 * before the version check and moved into the result, so it stays open after a successful read.
 * The install-type totals are summed only after every option flag and size is in place.
 */
#include "core/setup_description.h"

#include "core/saturated_sum.h"
#include "platform/files/file_system.h"

namespace vk::core {
namespace {

// OptionKey(3, "space") gives "Opt3_space".
std::string OptionKey(int number, const char* suffix) {
  return "Opt" + std::to_string(number) + "_" + suffix;
}

// Exact, case-sensitive match: "German" or an unknown name gives code 0.
int LanguageCodeOf(const std::string& name) {
  if (name == "german") return 1;
  if (name == "english") return 2;
  if (name == "french") return 3;
  return 0;
}

}  // namespace

SetupReadResult ReadSetupDescription(platform::FileSystem& files, const std::string& sourceFolder) {
  SetupReadResult result;
  // No separator is added, so sourceFolder must already end in a backslash.
  const std::string path = sourceFolder + "setup.inf";
  if (!files.FileExists(path)) {
    result.outcome = SetupReadOutcome::kFileMissing;
    return result;
  }
  result.reader = std::make_unique<platform::TIniFile>(files, path);
  platform::TIniFile& ini = *result.reader;

  // All three are read even when one already differs.
  bool nameMatches = ini.ReadString("velmor-kit", "versionname", "_") == "velmor-kit";
  bool versionMatches = ini.ReadString("velmor-kit", "version", "_") == "2";
  bool subversionMatches = ini.ReadString("velmor-kit", "subversion", "_") == "0";
  // Any mismatch, including a missing key read as "_", gives kVersionConflict. The reader stays in
  // the result.
  if (!nameMatches || !versionMatches || !subversionMatches) {
    result.outcome = SetupReadOutcome::kVersionConflict;
    return result;
  }

  SetupDescription& d = result.description;
  d.LanguageName = ini.ReadString("velmor-kit", "language", "english");
  d.LanguageCode = LanguageCodeOf(d.LanguageName);
  // Only l1..l54 are read here. The slots for l55..l60 stay empty.
  for (int n = 1; n <= kStartTextCount; ++n) {
    d.Texts[n] = ini.ReadString("language", "l" + std::to_string(n), "");
  }

  d.WizardNote = ini.ReadString("leader", "Lbl_2", "");
  // A missing picture key still yields a path, sourceFolder + "_", not an empty string.
  d.BackPicture = sourceFolder + ini.ReadString("main", "back", "_");
  d.InfoPicture = sourceFolder + ini.ReadString("main", "info", "_");
  d.InfoText = ini.ReadString("main", "text", "_");
  d.LogoPicture = sourceFolder + ini.ReadString("main", "logo", "_");
  for (int line = 0; line < 3; ++line) {
    std::string key = "l" + std::to_string(line + 1);
    d.TitleLines[line] = ini.ReadString("main", key, "");
    d.TitleColors[line] = ini.ReadInteger("main", key + "_color", 0);
  }
  d.WizardPicture = sourceFolder + ini.ReadString("leader", "image", "_");
  d.WizardNoteColor = ini.ReadInteger("leader", "Lbl2_color", 0);

  result.programGroup = ini.ReadString("software", "prggrp", "");
  result.targetFolder = ini.ReadString("directories", "d0", "_");
  // A missing d0 reads as "_" and picks a default by language. Code 1 gets the German folder;
  // every other code, including 0, gets the English one.
  if (result.targetFolder == "_") {
    result.targetFolder = d.LanguageCode == 1 ? "C:\\Programme\\Neu" : "C:\\Applications\\New";
  }

  for (int k = 1; k <= kOptionCount; ++k) {
    d.Options[k - 1].name = ini.ReadString("software", OptionKey(k, "name"), "");
  }
  d.OfferMinimal = ini.ReadBool("software", "o_min", false);
  d.OfferFromMedium = ini.ReadBool("software", "o_cd", false);
  d.OfferCustom = ini.ReadBool("software", "o_custom", false);
  d.OfferStandard = ini.ReadBool("software", "o_standard", false);
  // A family of flags whose type is not offered is not read and stays false.
  if (d.OfferCustom) {
    // This default is true only when custom is offered. Otherwise the flag keeps false.
    d.Option1Locked = ini.ReadBool("software", "Opt1_locked", true);
    for (int k = 1; k <= kOptionCount; ++k) {
      d.Options[k - 1].custom = ini.ReadBool("software", OptionKey(k, "custom"), false);
    }
  }
  if (d.OfferMinimal) {
    for (int k = 1; k <= kOptionCount; ++k) {
      d.Options[k - 1].minimal = ini.ReadBool("software", OptionKey(k, "min"), false);
    }
  }
  if (d.OfferStandard) {
    for (int k = 1; k <= kOptionCount; ++k) {
      d.Options[k - 1].standard = ini.ReadBool("software", OptionKey(k, "standard"), false);
    }
  }
  // Program items and sizes are read for every option, whatever types are offered.
  for (int k = 1; k <= kOptionCount; ++k) {
    d.Options[k - 1].programItems = ini.ReadBool("software", OptionKey(k, "prgitem"), false);
  }
  for (int k = 1; k <= kOptionCount; ++k) {
    d.Options[k - 1].space = ini.ReadInteger("software", OptionKey(k, "space"), 0);
  }

  // Each option's space is added to each type it belongs to, saturating. An option marked standard
  // with 300 and another with 200 give TotalStandard 500. A type not offered keeps every flag
  // false and totals 0 here.
  for (const InstallOption& option : d.Options) {
    if (option.minimal) d.TotalMinimal = AddSaturated(d.TotalMinimal, option.space);
    if (option.custom) d.TotalCustom = AddSaturated(d.TotalCustom, option.space);
    if (option.standard) d.TotalStandard = AddSaturated(d.TotalStandard, option.space);
  }

  d.CompressionMode = ini.ReadInteger("compression", "mode", 0);
  d.CompressionSize = ini.ReadInteger("compression", "size", 0);
  // Any nonzero mode adds the compression size to all three totals, even for types not offered,
  // and reads the options' cs sizes.
  if (d.CompressionMode != 0) {
    d.TotalStandard = AddSaturated(d.TotalStandard, d.CompressionSize);
    d.TotalMinimal = AddSaturated(d.TotalMinimal, d.CompressionSize);
    d.TotalCustom = AddSaturated(d.TotalCustom, d.CompressionSize);
    for (int k = 1; k <= kOptionCount; ++k) {
      d.Options[k - 1].compressedSize = ini.ReadInteger("software", OptionKey(k, "cs"), 0);
    }
  }

  result.outcome = SetupReadOutcome::kLoaded;
  return result;
}

}  // namespace vk::core
