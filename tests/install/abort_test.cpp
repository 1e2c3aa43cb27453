// Aborting the run through its exit button at each kind of stop check: the
// log is closed counting the file in progress, the temporary files go, and
// the installed uninstaller is started hidden with " /silent" once the
// program ends.

#include <gtest/gtest.h>

#include "platform/files/ini_file.h"
#include "platform/toolkit/controls.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"

namespace vk::install::testing {
namespace {

using toolkit::headless::Condition;
using toolkit::headless::TextIs;
using toolkit::headless::TextStartsWith;
using vk::testing::Installation;

struct StopCase {
  const char* where;
  Condition when;
  std::int32_t filesRecorded;  // FilesRecorded when the run stopped
};

class AbortAtStopCheck : public ::testing::TestWithParam<StopCase> {};

TEST_P(AbortAtStopCheck, ClosesTheLogCleansUpAndRollsBack) {
  const StopCase& stop = GetParam();
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.HandOver();
  installation.User()
      .When(stop.when)
      .Click("copying", "Btn_exit")
      .Click("abbruch", "Btn_terminate");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());

  EXPECT_EQ(installation.State().Run.FilesRecorded, stop.filesRecorded);
  platform::TIniFile log(installation.Test().Files(),
                         "C:\\Applications\\Viewer\\setup\\uninst.log");
  EXPECT_EQ(log.ReadInteger("files", "total", -1), stop.filesRecorded + 1);
  // The run ended at the stop check: nothing of its last steps was done.
  EXPECT_FALSE(log.SectionExists("sysreg"));
  EXPECT_FALSE(StringValue(installation.Context().registry, platform::HKEY_LOCAL_MACHINE,
                           "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample Viewer",
                           "DisplayName"));
  for (const char* temporary : {"setup.tmp", "compress.tmp", "readme.txt"}) {
    EXPECT_FALSE(installation.ReadFile(std::string("C:\\Applications\\Viewer\\setup\\") + temporary))
        << temporary;
  }
  EXPECT_TRUE(installation.State().RollbackRequested);
  EXPECT_EQ(installation.Windows().abbruch, nullptr);  // the program ended
  const auto started = StartedProcesses(installation);
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started.back(), installation.HostPath("C:\\WINDOWS\\uninst-vk.exe").string() +
                                " C:\\Applications\\Viewer\\setup\\uninst.log /silent");
  EXPECT_EQ(installation.Context().services.RecordedProcesses()->Requests().back().showCommand,
            platform::SW_HIDE);
  EXPECT_TRUE(installation.Backend().MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    StopChecks, AbortAtStopCheck,
    ::testing::Values(
        StopCase{"folders", TextIs("copying", "Lbl_o", std::string(vk::testing::kFoldersText)), 0},
        // sample2.smv spans two blocks; the first stop check falls between them.
        StopCase{"inside_a_file",
                 TextStartsWith("copying", "Lbl_o",
                                std::string(vk::testing::kCopyingText) + " sample2.smv"),
                 4},
        StopCase{"file_types",
                 TextIs("copying", "Lbl_o", std::string(vk::testing::kFileTypesText)), 5},
        StopCase{"group_items", TextIs("copying", "Lbl_o", std::string(vk::testing::kGroupText)),
                 5}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.where); });

// An abort confirmed while the expander's progress lets messages run
// changes the caption to l10; the expansion goes on to the end of its
// entry and the pass ends at its next stop check.
TEST(AbortDialog, DuringAnExpansionTheCaptionSaysWait) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium({.compression = compress::MethodKind::mkLZH});
  installation.HandOver();
  installation.User()
      .When(toolkit::headless::Custom(
          "sample1.smv is being expanded",
          [](toolkit::TApplication& application) {
            toolkit::TForm* copying = application.FindForm("copying");
            const auto* label = copying->FindControl("Lbl_o");
            const auto* gauge = copying->Find<toolkit::TGauge>("Pr_o");
            return label->Caption().ends_with("sample1.smv") && gauge->Progress() > 20;
          }))
      .Click("copying", "Btn_exit")
      .Click("abbruch", "Btn_terminate");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  const auto& progress = installation.Backend().Progress();
  EXPECT_EQ(progress.back(), "caption " + std::string(vk::testing::kWaitText));
  // The entry was expanded whole; nothing after it was begun.
  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\samples\\sample1.smv"),
            SampleBytes(1));
  EXPECT_EQ(installation.State().Run.FilesRecorded, 3);
}

// Cancel in the abort dialog goes on with the run where it stood.
TEST(AbortDialog, CancelGoesOnWithTheRun) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.HandOver();
  installation.User()
      .When(TextStartsWith("copying", "Lbl_o", std::string(vk::testing::kCopyingText) + " notes"))
      .Click("copying", "Btn_exit")
      .Click("abbruch", "Btn_cancel")
      .Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_FALSE(installation.State().RollbackRequested);
  EXPECT_EQ(installation.ReadFile("C:\\Applications\\Viewer\\samples\\sample2.smv"),
            SampleBytes(2));
  for (const auto& started : StartedProcesses(installation))
    EXPECT_EQ(started.find("/silent"), std::string::npos) << started;
}

}  // namespace
}  // namespace vk::install::testing
