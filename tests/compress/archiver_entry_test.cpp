// One entry's data: each method expands to the bytes that went in, and the
// checksum and lock key decide whether the result stands.

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "compress/archive_exceptions.h"
#include "tests/compress/archiver_fixture.h"

namespace vk::compress::testing {
namespace {

using vk::platform::TMemoryStream;

// Expands archives into C:\out and checks the files TArchiver leaves; most come from the fixture's
// MakeArchive, one is built by hand with ArchiveWriter. Stored, RLE and LZH entries must
// round-trip. A bad checksum raises EBadChecksum after the data is written, and stored entries are
// tested only when CheckStoredSums is set. A locked entry needs archiver.Key, custom entries go
// through OnExpand, and OnShowProgress both reports progress and can cancel. RandomText gives
// repeatable input from its seed: about one character in seven is an arbitrary byte and the rest
// are a to d, so the compressors meet both repeats and noise.
std::string RandomText(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (char& c : text)
    c = static_cast<char>(generator() % 7 == 0 ? generator() : 'a' + generator() % 4);
  return text;
}

class EntryTest : public ArchiverTest {
 protected:
  EntryTest() {
    machine.Files().CreateDirectories("C:\\out");
    archiver.SetTargetPath("C:\\out");
  }
  void Expand(const Bytes& archive) {
    TMemoryStream stream(archive);
    archiver.ExpandArchive(stream);
  }
};

TEST_F(EntryTest, EveryMethodGivesBackTheBytesThatWentIn) {
  // Samples cover no bytes, one byte, bytes above 0x7F, short repeats, 70000 zero bytes and large
  // mixed text, each as its own entry f0 to f6.
  const std::string samples[] = {"",
                                 "x",
                                 std::string(3, '\x94'),
                                 "abcabcabcabc",
                                 RandomText(20000, 1),
                                 std::string(70000, '\0'),
                                 RandomText(100000, 2)};
  // Each method gets one archive of all samples, expanded over the previous method's files in
  // C:\out.
  for (MethodKind method : {MethodKind::mkStored, MethodKind::mkRLE, MethodKind::mkLZH}) {
    std::vector<EntrySpec> entries;
    for (std::size_t i = 0; i < std::size(samples); ++i) {
      entries.push_back({"f" + std::to_string(i), samples[i], method});
    }
    Expand(MakeArchive(entries));
    for (std::size_t i = 0; i < std::size(samples); ++i) {
      SCOPED_TRACE(std::string(MethodId(method)) + " sample " + std::to_string(i));
      EXPECT_EQ(Content("C:\\out\\f" + std::to_string(i)), samples[i]);
    }
  }
}

TEST_F(EntryTest, ChecksumOffByOneRaisesAndTheFileStaysWithoutItsDate) {
  for (MethodKind method : {MethodKind::mkLZH, MethodKind::mkRLE}) {
    SCOPED_TRACE(std::string(MethodId(method)));
    // C:\out is emptied for each method, so the file checked is the one this run wrote.
    std::filesystem::remove_all(Host("C:\\out"));
    machine.Files().CreateDirectories("C:\\out");
    const std::uint32_t date = PackDosDateTime({1990, 6, 1, 12, 0, 0});
    Bytes archive = MakeArchive({{"a.txt", "payload", method, std::nullopt, date, 0x21}});
    // Offset 17 past the archive header is the checksum's low byte. NameLength, FileDate, FileAttr
    // and both sizes take 16 bytes, and MethodKind takes one.
    archive[kArchiveHeaderSize + 17] += 1;
    EXPECT_THROW(Expand(archive), EBadChecksum);
    // The data stays on disk, but the stamp was not applied. Bit 0x01 of the attributes is set.
    EXPECT_EQ(Content("C:\\out\\a.txt"), "payload");
    EXPECT_NE(ModificationTime(Host("C:\\out\\a.txt")), LocalTimeOf(date));
    EXPECT_NE(machine.Files().GetFileAttributes("C:\\out\\a.txt") & 0x01, 0u);
  }
}

TEST_F(EntryTest, StoredEntriesHaveNoChecksumTestUnlessAsked) {
  Bytes archive = MakeArchive({{"a.txt", "payload"}});
  archive[kArchiveHeaderSize + 17] += 1;
  // The damaged stored entry expands without complaint until CheckStoredSums asks for the test.
  // Restoring the byte makes it pass again.
  Expand(archive);
  EXPECT_EQ(Content("C:\\out\\a.txt"), "payload");
  archiver.CheckStoredSums = true;
  EXPECT_THROW(Expand(archive), EBadChecksum);
  archive[kArchiveHeaderSize + 17] -= 1;
  EXPECT_NO_THROW(Expand(archive));
}

TEST_F(EntryTest, LockedEntriesNeedTheirKey) {
  // kRefusedUnread means the key was rejected before any progress was reported.
  // kRefusedAfterWriting means data was expanded first, yet no file is left behind.
  enum class Result { kExpanded, kRefusedUnread, kRefusedAfterWriting };
  struct Case {
    const char* why;
    MethodKind method;
    std::int32_t lockedWith;
    std::int32_t key;
    Result result;
  };
  const Case cases[] = {
      {"no key set", MethodKind::mkLZH, 1234, 0, Result::kRefusedUnread},
      {"no key set, stored", MethodKind::mkStored, 1234, 0, Result::kRefusedUnread},
      {"the right key", MethodKind::mkLZH, 1234, 1234, Result::kExpanded},
      {"the right negative key", MethodKind::mkRLE, -7, -7, Result::kExpanded},
      {"a wrong key", MethodKind::mkLZH, 1234, 99, Result::kRefusedAfterWriting},
      {"any key opens a stored entry", MethodKind::mkStored, 1234, 99, Result::kExpanded},
      // The plain sum also passes: the key only offsets the checksum.
      {"locked with key 0", MethodKind::mkLZH, 0, 99, Result::kExpanded},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    std::filesystem::remove(Host("C:\\out\\a.txt"));
    // Key 0 means no key is set, which refuses any locked entry, stored or not.
    archiver.Key = test.key;
    int progressCalls = 0;
    archiver.OnShowProgress = [&](std::int32_t&) { ++progressCalls; };
    Bytes archive = MakeArchive({{"a.txt", "secret data", test.method,
                                  test.lockedWith == 0 ? std::nullopt
                                                       : std::optional(test.lockedWith)}});
    // The writer refuses key 0, so that entry is locked by hand.
    if (test.lockedWith == 0) archive[kArchiveHeaderSize + 21] = 1;
    if (test.result == Result::kExpanded) {
      Expand(archive);
      EXPECT_EQ(Content("C:\\out\\a.txt"), "secret data");
      continue;
    }
    EXPECT_THROW(Expand(archive), EInvalidKey);
    EXPECT_FALSE(Exists("C:\\out\\a.txt"));
    // Progress calls show whether the expander read data before refusing.
    EXPECT_EQ(progressCalls > 0, test.result == Result::kRefusedAfterWriting);
  }
}

TEST_F(EntryTest, CustomEntriesGoToOnExpand) {
  // The "custom method" here stores every byte twice.
  archiver.OnExpand = [](vk::platform::TStream& dest, vk::platform::TStream& source,
                         std::int32_t Sourcesize, std::int32_t Destsize,
                         const std::string& CompressID, std::uint32_t& checksum) {
    EXPECT_EQ(CompressID, "CUS");
    std::string data(static_cast<std::size_t>(Sourcesize), '\0');
    source.ReadBuffer(data.data(), Sourcesize);
    for (std::int32_t i = 0; i < Destsize; ++i) {
      dest.WriteBuffer(&data[static_cast<std::size_t>(2 * i)], 1);
      checksum += static_cast<std::uint8_t>(data[static_cast<std::size_t>(2 * i)]);
    }
  };
  TMemoryStream stream;
  ArchiveWriter writer(stream, "CUS");
  const std::string plain = "custom";
  EntryHeader header;
  // The header is built by hand. NameLength 5 is "a.txt", and CompressedSize 12 is twice
  // ExpandedSize 6, as the callback expects.
  header.NameLength = 5;
  header.ExpandedSize = 6;
  header.CompressedSize = 12;
  header.MethodKind = static_cast<std::uint8_t>(MethodKind::mkCustom);
  // The checksum is the plain byte sum of "custom", which the callback rebuilds as it writes.
  header.Checksum = std::accumulate(plain.begin(), plain.end(), 0u,
                                    [](unsigned sum, char c) { return sum + std::uint8_t(c); });
  writer.AddRawEntry(header, "a.txt", ToBytes("ccuussttoomm"));
  // b.txt follows the custom entry, which checks that expansion resumes at the next header once
  // OnExpand returns.
  writer.AddEntry("b.txt", ToBytes("after"), {.method = MethodKind::mkStored});
  writer.Finish();
  Expand(stream.Data());
  EXPECT_EQ(Content("C:\\out\\a.txt"), "custom");
  EXPECT_EQ(Content("C:\\out\\b.txt"), "after");
}

TEST_F(EntryTest, ProgressIsReportedPerChunkAndANegativeAnswerCancels) {
  const std::string data = RandomText(60000, 3);
  const Bytes archive = MakeArchive({{"a.txt", data, MethodKind::mkRLE}});
  std::vector<std::int32_t> seen;
  archiver.OnShowProgress = [&](std::int32_t& percent) { seen.push_back(percent); };
  Expand(archive);
  ASSERT_FALSE(seen.empty());
  // Percentages never go down and end at 100.
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  // A negative percent cancels the expansion, which surfaces as EBadChecksum.
  archiver.OnShowProgress = [](std::int32_t& percent) { percent = -1; };
  EXPECT_THROW(Expand(archive), EBadChecksum);
}

}  // namespace
}  // namespace vk::compress::testing
