// Space accounting: the free bytes of a drive as the file functions give
// them, the need of a set of components, the kilobyte figures and the two
// captions of the space warning.

#include "wizard/disk_space.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"

namespace vk::wizard {
namespace {

// Drive number 3 is asked as "C:\" and 4 as "D:\", so the numbers count from A as 1; 0 and 27 name
// no letter and give -1 without a query, and E: gives -1 because the memory file system maps only
// C and D.
TEST(FreeSpaceOf, AsksTheRootOfTheDriveAnewEachTime) {
  vk::testing::MemoryFileSystem memory("CD");
  vk::testing::FaultInjectingFileSystem files(memory);
  // The lower-case 'c' still answers queries for "C:\", and its two values come back one per call;
  // the second, five billion, checks that the result is not cut to 32 bits.
  files.SetFreeSpace('c', {100, 5000000000});
  files.SetFreeSpace('D', {7});
  EXPECT_EQ(FreeSpaceOf(files, 3), 100);
  EXPECT_EQ(FreeSpaceOf(files, 3), 5000000000) << "beyond 32 bits";
  EXPECT_EQ(FreeSpaceOf(files, 4), 7);
  // Two queries recorded for C: show that each call asks the root again instead of keeping the
  // first answer.
  EXPECT_EQ((files.freeSpaceQueries), (std::vector<std::string>{"C:\\", "C:\\", "D:\\"}));
  EXPECT_EQ(FreeSpaceOf(files, 5), -1) << "E: is not mapped";
  EXPECT_EQ(FreeSpaceOf(files, 0), -1) << "no drive letter";
  EXPECT_EQ(FreeSpaceOf(files, 27), -1);
  // With the free-space call made to fail by an I/O error, the result is -1, the same as for an
  // unmapped drive.
  files.FailCall(vk::testing::FileCall::kFreeSpace, 1, vk::testing::Fault::kIoError);
  EXPECT_EQ(FreeSpaceOf(files, 3), -1) << "a failed query";
}

// Bytes divided by 1024, with exact halves going to the even neighbour: 512 is 0.5 and gives 0,
// 1536 is 1.5 and gives 2, 2560 is 2.5 and gives 2, and 5000000000 is 4882812.5 and gives 4882812;
// -1 gives "0" with no sign.
TEST(KilobyteText, RoundsToTheNearestKilobyteHalvesToEven) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {511, "0"},
      {512, "0"},
      {513, "1"},
      {1024, "1"},
      {1536, "2"},
      {2560, "2"},
      {1048576, "1024"},
      {-1, "0"},
      {-1536, "-2"},
      {std::numeric_limits<std::int32_t>::max(), "2097152"},
      {5000000000, "4882812"},  // 4882812.5
  };
  for (const Case& c : cases) EXPECT_EQ(KilobyteText(c.bytes), c.text) << c.bytes;
}

// The need is the compression size plus each chosen component's space: 4096 + 1000 + 3000 = 8096;
// with nothing chosen only the 4096 remains; 2000000000 twice plus 4096 passes the 32-bit range
// and stops at its largest value.
TEST(NeedOf, AddsTheCompressionSizeAndSaturates) {
  core::SetupDescription description;
  description.CompressionSize = 4096;
  description.Options[0].space = 1000;
  description.Options[3].space = 3000;
  EXPECT_EQ(NeedOf(description, ComponentFlags{true, false, false, true}), 8096);
  EXPECT_EQ(NeedOf(description, ComponentFlags{}), 4096) << "whatever the compression mode";
  description.Options[1].space = 2000000000;
  description.Options[2].space = 2000000000;
  EXPECT_EQ(NeedOf(description, ComponentFlags{false, true, true}),
            std::numeric_limits<std::int32_t>::max());
}

TEST(SpaceWarningCaption, PutsABlankBetweenDriveAndTextExceptInTheFinalCheck) {
  EXPECT_EQ(SpaceWarningCaption("D:", "is full", CaptionJoin::kWithBlank), "D: is full");
  EXPECT_EQ(SpaceWarningCaption("D:", "is full", CaptionJoin::kDirect), "D:is full");
}

}  // namespace
}  // namespace vk::wizard
