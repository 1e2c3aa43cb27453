// Rollback trials on the demo product and the real installation run: the
// run aborted through its exit button at every point where it lets
// messages run, and killed with SIGKILL at random file calls of its file
// phase; each time the uninstaller rolls back (the silent one the abort
// starts, or one started by hand after the kill) and the machine must be
// as it was before the installation.
//
// The kill points come from a seeded generator; the seed is printed, and
// VK_ROLLBACK_SEED=N repeats a run. VK_ROLLBACK_EVERY_CALL=1 kills at every
// file call of the file phase instead (several minutes).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "tests/support/child_process.h"
#include "tests/uninstall/demo_installation.h"

namespace vk::testing {
namespace {

using toolkit::TApplication;
using toolkit::headless::Custom;
using toolkit::headless::TextIs;
using toolkit::headless::TextStartsWith;

struct ModeCase {
  const char* name;
  MediumOptions medium;
};

void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }

const ModeCase kModes[] = {
    {"Stored", {}},
    {"Compressed", {.compression = compress::MethodKind::mkLZH}},
};

// The demo on a fresh machine that has what the demo replaces, ready to be
// handed over.
void Prepare(Installation& installation, const ModeCase& mode) {
  PutDemoProduct(installation);
  installation.BuildMedium(mode.medium);
  FurnishWhatTheDemoReplaces(installation);
}

// A moment at which the user can abort the run: it lets messages run while
// the copying dialog shows with its exit button usable. Conditions may be
// asked more than once while messages run; each letting-run counts once.
class AbortPoints {
 public:
  explicit AbortPoints(Installation& installation) : backend_(installation.Backend()) {}
  // True when this is a new abort point; counts it.
  bool Next(TApplication& application) {
    const std::uint64_t pump = backend_.ProcessMessagesCount();
    if (pump == lastPump_ || !AbortPossible(application)) return false;
    lastPump_ = pump;
    ++count_;
    return true;
  }
  int Count() const { return count_; }

 private:
  static bool AbortPossible(TApplication& application);
  InstallationBackend& backend_;
  std::uint64_t lastPump_ = 0;
  int count_ = 0;
};

bool AbortPoints::AbortPossible(TApplication& application) {
  auto* copying = application.FindForm("copying");
  auto* abort = application.FindForm("abbruch");
  if (!copying || !copying->Visible() || (abort && abort->Visible())) return false;
  auto* exit = copying->Find<toolkit::TControl>("Btn_exit");
  return exit && exit->Visible() && exit->Enabled();
}

int CountAbortPoints(const ModeCase& mode) {
  Installation installation;
  Prepare(installation, mode);
  installation.HandOver();
  AbortPoints points(installation);
  installation.User()
      .When(Custom("the completion dialog shows",
                   [&](TApplication& application) {
                     points.Next(application);
                     auto* complete = application.FindForm("complete");
                     return complete && complete->Visible();
                   }))
      .Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  return points.Count();
}

class RollbackTrials : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RollbackTrials, AbortedAtEveryPointTheMachineIsAsBefore) {
  const ModeCase& mode = GetParam();
  const int points = CountAbortPoints(mode);
  ASSERT_GT(points, 5);
  for (int point = 1; point <= points; ++point) {
    Installation installation;
    Prepare(installation, mode);
    const MachineSnapshot before = SnapshotOf(installation);
    installation.HandOver();
    AbortPoints points(installation);
    installation.User()
        .When(Custom("abort point " + std::to_string(point),
                     [&](TApplication& application) {
                       return points.Next(application) && points.Count() == point;
                     }))
        .Click("copying", "Btn_exit")
        .Click("abbruch", "Btn_terminate");
    ASSERT_EQ(installation.Run(), 0) << "abort point " << point;

    const Rollback rollback = RollBack(installation);

    if (installation.State().RollbackRequested) {
      EXPECT_EQ(rollback.exitCode, 0) << "abort point " << point << ": " << rollback.report;
    }
    EXPECT_TRUE(SameMachine(before, SnapshotOf(installation))) << "abort point " << point;
  }
  std::printf("%s: aborted at %d points, each rolled back\n", mode.name, points);
}

unsigned TrialSeed() {
  if (const char* seed = std::getenv("VK_ROLLBACK_SEED")) return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
  return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The file calls of the run from the first file's label to the file
// types' label: where the file phase begins and ends.
std::pair<int, int> FilePhaseCalls(const ModeCase& mode) {
  Installation installation;
  Prepare(installation, mode);
  installation.HandOver();
  int begin = 0, end = 0;
  FaultInjectingFileSystem& files = installation.Faults();
  installation.User()
      .When(TextStartsWith("copying", "Lbl_o", "Copying"))
      .Do("the file phase begins", [&](TApplication&) { begin = files.Calls(FileCall::kAny); })
      .When(TextIs("copying", "Lbl_o", "Registering file types..."))
      .Do("the file phase ends", [&](TApplication&) { end = files.Calls(FileCall::kAny); })
      .Click("complete", "Btn_complete");
  EXPECT_EQ(installation.Run(), 0);
  return {begin, end};
}

TEST_P(RollbackTrials, KilledInTheFilePhaseAndRolledBackByHand) {
  const ModeCase& mode = GetParam();
  const auto [begin, end] = FilePhaseCalls(mode);
  ASSERT_GT(end, begin + 10);
  const bool everyCall = std::getenv("VK_ROLLBACK_EVERY_CALL") != nullptr;
  const int trials = everyCall ? end - begin : 100;
  const unsigned seed = TrialSeed();
  std::printf("%s: %d kill trials between file calls %d and %d, seed %u (VK_ROLLBACK_SEED=%u repeats them)\n",
              mode.name, trials, begin, end, seed, seed);
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> calls(begin + 1, end);
  for (int trial = 1; trial <= trials; ++trial) {
    const int call = everyCall ? begin + trial : calls(generator);
    Installation installation;
    Prepare(installation, mode);
    const MachineSnapshot before = SnapshotOf(installation);
    installation.HandOver();
    installation.User().Click("complete", "Btn_complete");
    const int status = RunInChildProcess([&] {
      installation.Faults().FailCall(FileCall::kAny, call - installation.Faults().Calls(FileCall::kAny),
                                     Fault::kKill);
      installation.Run();
    });
    ASSERT_EQ(status, 128 + 9) << "trial " << trial << ": the run was not killed at call " << call;

    const Rollback rollback = RollBack(installation);

    EXPECT_EQ(rollback.exitCode, 0) << "killed at call " << call << ": " << rollback.report;
    EXPECT_TRUE(SameMachine(before, SnapshotOf(installation))) << "killed at call " << call;
    if (HasFailure()) {
      std::printf("failed at trial %d, call %d, seed %u\n", trial, call, seed);
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, RollbackTrials, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::testing
