// The completion dialog: the restart or log-off question, the ReadMe, the
// wait for the program group's window, and the temporary files.

#include <gtest/gtest.h>

#include "platform/process/session.h"
#include "platform/shell/progman.h"
#include "platform/shell/services.h"
#include "tests/install/installation_checks.h"
#include "tests/install/sample_product.h"
#include "tests/support/installation.h"
#include "tests/support/named_by_why.h"

namespace vk::install::testing {
namespace {

using platform::SessionRequest;
using toolkit::ModalResult;
using vk::testing::HandOverChoices;
using vk::testing::Installation;

// Expects none of setup.tmp, compress.tmp and readme.txt to be readable in the setup folder after
// the run; a failure names the file that is still there.
void ExpectTemporaryFilesGone(Installation& installation) {
  for (const char* file : {"setup.tmp", "compress.tmp", "readme.txt"}) {
    EXPECT_FALSE(installation.ReadFile(std::string("C:\\Applications\\Viewer\\setup\\") + file))
        << file;
  }
}

// One case per value of [software] reboot: whether the restart question comes and how it is
// answered, whether the recorded session refuses, and the session requests and message-box texts
// expected in order.
struct RebootCase {
  const char* why;
  const char* reboot;
  std::optional<ModalResult> answer;  // to the question; none: no question
  bool refuse;                        // the session manager refuses
  std::vector<SessionRequest> requests;
  std::vector<std::string> messages;
};

class Reboot : public ::testing::TestWithParam<RebootCase> {};

TEST_P(Reboot, AsksAndRequestsAsSetupInfSays) {
  const RebootCase& c = GetParam();
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescription("software", "reboot", c.reboot);
  // The refusal is set before the run starts, so the refused cases meet it when the request comes.
  installation.Context().services.RecordedSession()->SetRefuse(c.refuse);
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  if (c.answer) installation.User().Answer(*c.answer, std::string(vk::testing::kRestartText));
  // A second box is expected only when a refused request is reported, so its OK is queued only
  // then; restart_refused lists two texts, log_off_refused only one.
  const bool reported = c.messages.size() > 1;
  if (reported) installation.User().Answer(ModalResult::kOk);
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());

  EXPECT_EQ(installation.Context().services.RecordedSession()->Requests(), c.requests);
  std::vector<std::string> messages;
  for (const auto& box : installation.Backend().MessageBoxes()) messages.push_back(box.text);
  EXPECT_EQ(messages, c.messages);
  const auto& boxes = installation.Backend().MessageBoxes();
  // When there is a box, the first one is always the restart question: caption velmor-kit, OK and
  // Cancel, no icon.
  if (!boxes.empty()) {
    EXPECT_EQ(boxes[0].caption, "velmor-kit");
    EXPECT_EQ(boxes[0].buttons, toolkit::MessageButtons::kOkCancel);
    EXPECT_EQ(boxes[0].icon, toolkit::MessageIcon::kNone);
  }
  if (reported) {
    // A plain message: the application's title and an OK button.
    EXPECT_EQ(boxes[1].caption, "Setup");
    EXPECT_EQ(boxes[1].buttons, toolkit::MessageButtons::kOk);
  }
  ExpectTemporaryFilesGone(installation);
}

// Built once as a std::string so that the cases below can list it in their message vectors.
const std::string kRestart(vk::testing::kRestartText);

// Value 0 asks nothing; 1 asks and requests a reboot on OK; 2 asks and requests a log-off; any
// other value, such as 3, still asks but requests nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, Reboot,
    ::testing::Values(
        RebootCase{"none", "0", std::nullopt, false, {}, {}},
        RebootCase{"restart", "1", ModalResult::kOk, false, {SessionRequest::kReboot}, {kRestart}},
        RebootCase{"restart_declined", "1", ModalResult::kCancel, false, {}, {kRestart}},
        RebootCase{"restart_refused", "1", ModalResult::kOk, true, {SessionRequest::kReboot},
                   {kRestart, std::string(vk::testing::kRestartFailedText)}},
        RebootCase{"log_off", "2", ModalResult::kOk, false, {SessionRequest::kLogOff}, {kRestart}},
        // A log-off the session refuses is not reported.
        RebootCase{"log_off_refused", "2", ModalResult::kOk, true, {SessionRequest::kLogOff},
                   {kRestart}},
        RebootCase{"other_value", "3", ModalResult::kOk, false, {}, {kRestart}}),
    vk::testing::NamedByWhy());

// readme and start go to [velmor-kit] readme and readmestart; button and opened are the expected
// visibility of Btn_readme and whether readme.txt was opened.
struct ReadmeCase {
  const char* why;
  const char* readme;
  const char* start;
  bool button;
  bool opened;
};

class Readme : public ::testing::TestWithParam<ReadmeCase> {};

TEST_P(Readme, OfferedOrOpenedAsSetupInfSays) {
  const ReadmeCase& c = GetParam();
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  installation.EditMediumDescription("velmor-kit", "readme", c.readme);
  installation.EditMediumDescription("velmor-kit", "readmestart", c.start);
  installation.HandOver();
  bool button = false;
  // The visibility is read by a step queued before the Complete click, so it is taken while the
  // completion dialog is still up.
  installation.User()
      .Do("look at the ReadMe button",
          [&](toolkit::TApplication& application) {
            button = application.FindForm("complete")->FindControl("Btn_readme")->Visible();
          })
      .Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  EXPECT_EQ(button, c.button);
  const auto started = StartedProcesses(installation);
  // A ReadMe counts as opened when any started command line begins with "xdg-open " and ends with
  // readme.txt.
  const bool opened = std::any_of(started.begin(), started.end(), [](const std::string& line) {
    return line.starts_with("xdg-open ") && line.ends_with("readme.txt");
  });
  EXPECT_EQ(opened, c.opened);
  ExpectTemporaryFilesGone(installation);
}

// readmestart 0 neither opens nor offers, 1 opens at once, 2 shows the button; a missing ReadMe
// file gets neither, whatever readmestart says.
INSTANTIATE_TEST_SUITE_P(
    Values, Readme,
    ::testing::Values(ReadmeCase{"none", "readme.txt", "0", false, false},
                      ReadmeCase{"opened_at_once", "readme.txt", "1", false, true},
                      ReadmeCase{"button", "readme.txt", "2", true, false},
                      ReadmeCase{"missing_file_no_button", "missing.txt", "2", false, false},
                      ReadmeCase{"missing_file_not_opened", "missing.txt", "1", false, false}),
    vk::testing::NamedByWhy());

// The wait for the group's window compares 19 characters of its title, and
// gives up when the window never comes.
TEST(GroupWindow, ALongGroupNameIsFoundByItsFirstCharacters) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  // Thirty-three characters, well past the 19 the wait compares, so the window is found by its
  // start alone.
  const std::string group = "Sample Viewer Tools and Documents";
  installation.HandOver(HandOverChoices{.programGroup = group});
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  platform::ShellWindows& windows = installation.Context().services.Windows();
  // A foreground window of 0 shows that the group's window was found and then minimised.
  EXPECT_EQ(windows.GetForegroundWindow(), 0u);  // minimised, out of the front
}

TEST(GroupWindow, TheWaitEndsWhenNoWindowComes) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  // Nobody answers "Progman": items are queued, no window ever shows.
  installation.Context().services.Dde().Unregister(platform::kProgmanService);
  installation.HandOver();
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  EXPECT_TRUE(installation.User().Finished());
  // The run still returns 0 and the items count as created, although Progman holds no group for
  // them.
  EXPECT_TRUE(installation.State().GroupItemsCreated);
  EXPECT_FALSE(installation.Context().services.Progman().FindGroup("Sample Viewer"));
}

TEST(GroupWindow, NoWaitForAnEmptyGroupName) {
  Installation installation;
  PutSampleProduct(installation);
  installation.BuildMedium();
  // An empty choice leaves the group to take the product's name and skips the wait.
  installation.HandOver(HandOverChoices{.programGroup = ""});
  installation.User().Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  // The group took the product's name; its window is left where it is.
  platform::ShellWindows& windows = installation.Context().services.Windows();
  // Twenty bytes hold 19 characters and the terminator; "Sample Viewer" fits whole, so the
  // comparison checks the full title.
  char title[20] = {};
  windows.GetWindowTextA(windows.GetForegroundWindow(), title, sizeof title);
  EXPECT_STREQ(title, "Sample Viewer");
}

}  // namespace
}  // namespace vk::install::testing
