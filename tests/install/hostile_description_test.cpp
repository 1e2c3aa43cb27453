// Hostile or broken setup.inf copies and media: every case ends as the run
// ends on bad input (a default, a disk prompt, or a message with the run
// idle), in bounded time, and nothing is written outside the target
// folder, the setup folder, C:\WINDOWS, C:\temp and the registry.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/files/ini_file.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"
#include "tests/support/named_by_why.h"

namespace vk::install::testing {
namespace {

namespace fs = std::filesystem;
using toolkit::ModalResult;
using vk::testing::Installation;

// One hostile input: why names the test through NamedByWhy, edit alters the built medium before
// hand-over, and check adds case-specific assertions; an empty check is skipped.
struct HostileCase {
  const char* why;
  std::function<void(Installation&)> edit;  // on the built medium
  // The message that ends the pass (a prefix); empty when the run completes.
  std::string message;
  std::function<void(Installation&)> check;
};

class HostileDescription : public ::testing::TestWithParam<HostileCase> {};

// Builds the sample medium, applies the case's edit, runs the installation with a scripted user,
// then checks the run's exit code, the message boxes and every path the run added below drive C:.
TEST_P(HostileDescription, EndsAsBadInputEndsAndWritesOnlyWhereItMay) {
  const HostileCase& c = GetParam();
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  c.edit(installation);
  // Taken after the edit and before the hand-over, so that only paths the run itself creates are
  // judged against the allowed places.
  const std::set<std::string> before = DriveCPaths(installation);
  installation.HandOver();
  if (c.message.empty()) {
    installation.User().Click("complete", "Btn_complete");
  } else {
    // The steps are scripted in the order the run shows them after a failure: the message is
    // confirmed, then Exit on the copying form, then Terminate on the abbruch form.
    installation.User()
        .Answer(ModalResult::kOk, c.message)
        .Click("copying", "Btn_exit")
        .Click("abbruch", "Btn_terminate");
  }
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  if (!c.message.empty()) {
    // ASSERT rather than EXPECT, so the first box is only read when exactly one exists.
    ASSERT_EQ(installation.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(installation.Backend().MessageBoxes()[0].caption, "Setup");
  }
  // DriveCPaths gives paths relative to drive C: with forward slashes. The target folder and its
  // parent are listed by exact name because the prefix test below only covers what lies inside
  // them.
  for (const std::string& path : DriveCPaths(installation)) {
    if (before.count(path) != 0) continue;
    EXPECT_TRUE(path.starts_with("Applications/Viewer/") || path == "Applications" ||
                path == "Applications/Viewer" || path.starts_with("WINDOWS/") ||
                path.starts_with("temp/"))
        << path;
  }
  if (c.check) c.check(installation);
}

// Keeps each case in the table to one short call.
void Edit(Installation& installation, const char* section, const char* key, const char* value) {
  installation.EditMediumDescription(section, key, value);
}

// Returns no titles when the group does not exist, so a case can expect emptiness without first
// checking for the group.
std::vector<std::string> Items(Installation& installation) {
  std::vector<std::string> titles;
  if (auto group = installation.Context().services.Progman().FindGroup("Sample Viewer"))
    for (const auto& item : group->items) titles.push_back(item.title);
  return titles;
}

// A prefix, as the Answer step matches it, shared by every case whose path leaves the target
// folder.
const std::string kOutside = "setup.inf names a place outside the target folder";
// The largest signed 32-bit value, so a loop that runs to the total instead of to the keys present
// would not end in bounded time.
const std::string kHuge = "2147483647";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDescription,
    ::testing::Values(
        // Totals far beyond the keys cost what the keys cost.
        HostileCase{"huge_folder_total",
                    [](Installation& i) { Edit(i, "directories", "total", kHuge.c_str()); }, "",
                    [](Installation& i) {
                      // Even with a huge folder total, the folder keys that exist are still made,
                      // so the program file lands where it belongs.
                      EXPECT_EQ(i.ReadFile("C:\\Applications\\Viewer\\bin\\viewer.exe"),
                                ProgramBytes());
                    }},
        HostileCase{"huge_extension_total",
                    [](Installation& i) { Edit(i, "extensions", "total", kHuge.c_str()); }, "",
                    {}},
        HostileCase{"huge_sysreg_total",
                    [](Installation& i) { Edit(i, "sysreg", "total", kHuge.c_str()); }, "", {}},
        // Items without keys are still made, up to the bound.
        HostileCase{"huge_group_total",
                    [](Installation& i) { Edit(i, "prggrp", "total", kHuge.c_str()); }, "",
                    [](Installation& i) { EXPECT_EQ(Items(i).size(), 1000u); }},
        HostileCase{"negative_totals",
                    [](Installation& i) {
                      // Three sections get negative totals at once; the last is the lowest signed
                      // 32-bit value.
                      Edit(i, "directories", "total", "-5");
                      Edit(i, "prggrp", "total", "-1");
                      Edit(i, "extensions", "total", "-2147483648");
                    },
                    // The folder bin is not made, so viewer.exe cannot be.
                    "I/O-Fehler 3", {}},
        HostileCase{"negative_size",
                    [](Installation& i) { Edit(i, "Option_1", "z2", "-10"); }, "",
                    [](Installation& i) {
                      // A negative size still creates notes.txt, and it is created empty.
                      EXPECT_EQ(i.ReadFile("C:\\Applications\\Viewer\\notes.txt"), "");
                    }},
        HostileCase{"negative_offset",
                    [](Installation& i) { Edit(i, "Option_1", "p2", "-100"); }, "I/O-Fehler 131",
                    {}},
        HostileCase{"negative_folder_number",
                    [](Installation& i) { Edit(i, "Option_1", "d1", "-1"); }, kOutside, {}},
        HostileCase{"component_outside_1_to_7",
                    [](Installation& i) {
                      // Both the group item and the extension are tied to a component number the
                      // choices cannot hold.
                      Edit(i, "prggrp", "o1", "9");
                      Edit(i, "extensions", "o1", "9");
                    },
                    "",
                    [](Installation& i) {
                      // No group item is made for the out-of-range component.
                      EXPECT_TRUE(Items(i).empty());
                      // The expected icon value is the target folder followed directly by ",1".
                      EXPECT_EQ(StringValue(i.Context().registry, platform::HKEY_CLASSES_ROOT,
                                            "smvautofile\\DefaultIcon"),
                                "C:\\Applications\\Viewer\\,1");
                    }},
        HostileCase{"file_name_going_up",
                    [](Installation& i) { Edit(i, "Option_1", "f2", "..\\..\\evil.txt"); },
                    kOutside, {}},
        HostileCase{"file_name_with_a_drive",
                    [](Installation& i) { Edit(i, "Option_1", "f2", "C:\\evil.txt"); }, kOutside,
                    {}},
        HostileCase{"folder_going_up",
                    [](Installation& i) { Edit(i, "directories", "d1_1", "\\..\\..\\WINDOWS\\"); },
                    kOutside, {}},
        HostileCase{"folder_beside_the_target",
                    [](Installation& i) { Edit(i, "directories", "d1_1", "bin\\"); }, kOutside,
                    {}},
        HostileCase{"readme_going_up",
                    [](Installation& i) {
                      // This case expects no message; whatever the run writes still has to fall
                      // within the allowed places checked above.
                      Edit(i, "velmor-kit", "readme", "..\\..\\..\\temp\\readme.txt");
                    },
                    "", {}},
        HostileCase{"long_file_name",
                    [](Installation& i) { Edit(i, "Option_1", "f2", std::string(1023, 'n').c_str()); },
                    "setup.inf names a path too long for the uninstall log", {}},
        HostileCase{"long_names_elsewhere",
                    [](Installation& i) {
                      // A 1023-character text is used as the product name, a group title and a
                      // sysreg entry; none of these ends the run with a message.
                      const std::string text(1023, 'x');
                      Edit(i, "software", "name", text.c_str());
                      Edit(i, "prggrp", "p1", text.c_str());
                      Edit(i, "sysreg", "p1", text.c_str());
                    },
                    "", {}}),
    vk::testing::NamedByWhy());

// A volume shorter than setup.inf says: the run asks for the next volume.
TEST(HostileMedium, AShortVolumeAsksForTheNextOne) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  // Cutting the first volume to 3500 bytes makes the data described in setup.inf run past its end.
  fs::resize_file(installation.Test().MediumFolder() / "zdata_01.dsk", 3500);
  installation.HandOver();
  // Cancelling the disk prompt leads to the abbruch form, so the run ends without a second volume.
  installation.User()
      .Answer(ModalResult::kCancel, "Please insert disk\"2\".")
      .Click("abbruch", "Btn_terminate");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  // The disk prompt is the only message box: cancelling raises no further one.
  EXPECT_EQ(installation.Backend().MessageBoxes().size(), 1u);
}

// An archive that lies ends the pass with the expander's message.
TEST(HostileMedium, AnArchiveThatLiesEndsThePassWithItsMessage) {
  // Each lie changes one byte of notes.txt's archive, and message is the text the run is expected
  // to show for it.
  struct Lie {
    const char* why;
    std::size_t at;  // a byte of notes.txt's archive to change
    const char* message;
  };
  for (const Lie& lie : {Lie{"signature", 0, "Can't recognize compressed file header"},
                         Lie{"archive type", 12,
                             "Expand can't handle caSingle archive type in compressed header"},
                         Lie{"checksum", 21 + 17, "Bad checksum during expansion"}}) {
    SCOPED_TRACE(lie.why);
    Installation installation;
    PutSampleProduct(installation);
    // LZH compression, so notes.txt is stored as an archive with a header the expander reads.
    installation.BuildMedium({.compression = compress::MethodKind::mkLZH});
    platform::TIniFile description(installation.Test().Files(), "D:\\setup.inf");
    // The -1 default makes the next assertion fail when the key is missing, instead of indexing
    // from a bogus offset.
    const auto offset = description.ReadInteger("Option_1", "p2", -1);
    ASSERT_GE(offset, 0);
    const fs::path volume = installation.Test().MediumFolder() / "zdata_01.dsk";
    std::string bytes = vk::testing::ReadFile(volume);
    // XOR with the nonzero 0x5A always changes the byte. For the signature lie it changes the
    // first byte of the archive, at offset + 0.
    bytes[static_cast<std::size_t>(offset) + lie.at] ^= 0x5A;
    vk::testing::WriteFile(volume, bytes);
    installation.HandOver();
    installation.User()
        .Answer(ModalResult::kOk, lie.message)
        .Click("copying", "Btn_exit")
        .Click("abbruch", "Btn_terminate");
    EXPECT_EQ(installation.Run(), 0);
    EXPECT_TRUE(installation.User().Finished());
    // The file is listed; the rollback removes what was written of it.
    platform::TIniFile log(installation.Test().Files(),
                           "C:\\Applications\\Viewer\\setup\\uninst.log");
    // The file is still recorded under its relative name even though its expansion failed.
    EXPECT_EQ(log.ReadString("files", "f2", ""), "\\notes.txt");
  }
}

// A percent sign in a folder, file or title reaches the menu as written.
TEST(PercentSigns, ReachTheMenuAsWritten) {
  Installation installation;
  // The percent signs go into both the folder and the file name, so they must survive as path text
  // as well as in titles.
  installation.PutProductFile("100% sure/run%d.exe", "program");
  // The title holds %s and a doubled %%; a printf-style pass would change either of them.
  installation.WriteTemplate(
      "[software]\r\nname=Percent\r\nprggrp=50% Group\r\n\r\n"
      "[directories]\r\nd0=C:\\Applications\\Viewer\r\n\r\n"
      "[Option_1]\r\nfolder1=100% sure\r\n\r\n"
      "[prggrp]\r\ntotal=1\r\no1=1\r\nf1=100% sure\\run%d.exe\r\np1=Run %s now %%\r\n");
  installation.BuildMedium();
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  // No message box at all, so nothing in the percent handling failed along the way.
  EXPECT_TRUE(installation.Backend().MessageBoxes().empty());
  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\100% sure\\run%d.exe"), "program");
  const auto group = installation.Context().services.Progman().FindGroup("50% Group");
  ASSERT_TRUE(group.has_value());
  ASSERT_EQ(group->items.size(), 1u);
  // The title keeps both %s and %%, exactly as setup.inf wrote it.
  EXPECT_EQ(group->items[0].title, "Run %s now %%");
}

}  // namespace
}  // namespace vk::install::testing
