// Damaged and hostile archives end with one of the expander's exceptions or
// quietly at a cut, and never send the walk backwards or past the data.

#include <gtest/gtest.h>

#include "compress/archive_exceptions.h"
#include "tests/compress/archiver_fixture.h"
#include "tests/support/named_by_why.h"

namespace vk::compress::testing {
namespace {

using vk::platform::TMemoryStream;

// Names the outcome a hostile case expects: either a normal return with a list of written files,
// or one exception type raised by ExpandArchive.
enum class Expect {
  kNoException,
  kInvalidHeader,
  kUnrecognizedMethod,
  kInsufficientSpace,
  kReadError,
  kBadChecksum,
};

// One hostile archive: make builds its bytes, written lists the full paths the name list must hold
// after a normal return, and free is the disk space the fixture reports, 1 MB unless set.
struct HostileCase {
  const char* why;
  std::function<Bytes()> make;
  Expect expect;
  NameList written = {};  // after a normal return
  std::int64_t free = 1 << 20;
};

// An archive whose first entry header is replaced by header, followed by
// name and data as given, then a good entry b.txt.
Bytes WithRawEntry(EntryHeader header, std::string_view name, std::string_view data,
                   std::optional<std::int32_t> total = std::nullopt) {
  // The raw entry goes first and a good stored b.txt follows it, so the expected lists show
  // whether the walk got past the raw entry.
  TMemoryStream stream;
  ArchiveWriter writer(stream, "LZH");
  writer.AddRawEntry(header, name, ToBytes(data));
  writer.AddEntry("b.txt", ToBytes("bravo"), {.method = MethodKind::mkStored});
  // TotalSize defaults to 1 GB, far above the bytes written, unless a case passes its own.
  writer.Finish(total.value_or(1 << 30));
  return stream.Data();
}

// Builds an entry header with attribute 0x20. The cases use method byte 2 for LZH data and 3 for
// the custom kind.
EntryHeader Header(std::int16_t nameLength, std::int32_t expanded, std::int32_t compressed,
                   std::uint8_t method = 0) {
  EntryHeader header;
  header.NameLength = nameLength;
  header.ExpandedSize = expanded;
  header.CompressedSize = compressed;
  header.MethodKind = method;
  header.FileAttr = 0x20;
  return header;
}

class HostileTest : public ArchiverTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, EndsCleanly) {
  const HostileCase& test = GetParam();
  // The target folder, the target path and the reported free space are all set before the stream
  // is built and expanded.
  machine.Files().CreateDirectories("C:\\out");
  archiver.SetTargetPath("C:\\out");
  files.freeSpace = test.free;
  TMemoryStream stream(test.make());
  // Only a.txt and b.txt are asked for, so an entry named x.txt is skipped rather than expanded.
  // On a normal return the list is replaced by the full paths written.
  NameList names{"a.txt", "b.txt"};
  auto expand = [&] { archiver.ExpandArchive(stream, &names); };
  switch (test.expect) {
    case Expect::kNoException:
      expand();
      EXPECT_EQ(names, test.written);
      return;
    case Expect::kInvalidHeader:
      EXPECT_THROW(expand(), EInvalidHeader);
      break;
    case Expect::kUnrecognizedMethod:
      EXPECT_THROW(expand(), EUnrecognizedCompressionMethod);
      break;
    case Expect::kInsufficientSpace:
      EXPECT_THROW(expand(), EInsufficientDiskSpace);
      break;
    case Expect::kReadError:
      EXPECT_THROW(expand(), vk::platform::EReadError);
      break;
    case Expect::kBadChecksum:
      EXPECT_THROW(expand(), EBadChecksum);
      break;
  }
  // The damaged entry comes before b.txt, so any exception must end the walk before b.txt is
  // written.
  EXPECT_FALSE(Exists("C:\\out\\b.txt"));
}

// A negative size or name length raises EInvalidHeader even on a skipped entry, while an unknown
// method byte on a skipped entry is only passed over. An LZH claim of 2 GB fails against the 1 MB
// of free space. A skipped entry sized past the file ends the walk quietly with nothing written.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTest,
    ::testing::Values(
        HostileCase{"negative compressed size",
                    [] { return WithRawEntry(Header(5, 0, -30), "a.txt", ""); },
                    Expect::kInvalidHeader},
        HostileCase{"negative compressed size of a skipped entry",
                    [] { return WithRawEntry(Header(5, 0, -30), "x.txt", ""); },
                    Expect::kInvalidHeader},
        HostileCase{"negative expanded size",
                    [] { return WithRawEntry(Header(5, -1, 0), "a.txt", ""); },
                    Expect::kInvalidHeader},
        HostileCase{"negative name length", [] { return WithRawEntry(Header(-5, 0, 0), "", ""); },
                    Expect::kInvalidHeader},
        HostileCase{"method byte above the custom kind",
                    [] { return WithRawEntry(Header(5, 4, 4, 7), "a.txt", "data"); },
                    Expect::kUnrecognizedMethod},
        HostileCase{"custom entry without OnExpand",
                    [] { return WithRawEntry(Header(5, 4, 4, 3), "a.txt", "data"); },
                    Expect::kUnrecognizedMethod},
        HostileCase{"unknown method byte of a skipped entry is only skipped",
                    [] { return WithRawEntry(Header(5, 4, 4, 200), "x.txt", "data"); },
                    Expect::kNoException, NameList{"C:\\out\\b.txt"}},
        HostileCase{"stored data shorter than declared",
                    [] {
                      // Dropping the last byte leaves the stored data one byte short of its
                      // declared size, which surfaces as EReadError.
                      Bytes archive = MakeArchive({{"a.txt", "alpha"}});
                      archive.pop_back();
                      return archive;
                    },
                    Expect::kReadError},
        HostileCase{"compressed data cut short",
                    [] {
                      // 3000 q's and a tail compress well, so cutting three bytes off the end
                      // leaves the LZH decoder short and its sum wrong.
                      Bytes archive = MakeArchive(
                          {{"a.txt", std::string(3000, 'q') + "tail", MethodKind::mkLZH}});
                      archive.resize(archive.size() - 3);
                      return archive;
                    },
                    Expect::kBadChecksum},
        HostileCase{"LZH entry claiming 2 GB from a few bytes",
                    [] { return WithRawEntry(Header(5, 0x7FFFFFFF, 4, 2), "a.txt", "data"); },
                    Expect::kInsufficientSpace},
        HostileCase{"skipped entry with a size beyond the file",
                    [] { return WithRawEntry(Header(5, 0, 0x7FFFFFFF), "x.txt", ""); },
                    Expect::kNoException, NameList{}},
        HostileCase{"name length beyond the file",
                    [] {
                      // An archive with no entries is followed by a header whose name length of
                      // 32767 runs past the 100 bytes after it. The walk then ends with nothing
                      // written.
                      Bytes archive = MakeArchive({});
                      auto header = EncodeEntryHeader(Header(32767, 1, 1));
                      archive.insert(archive.end(), header.begin(), header.end());
                      archive.insert(archive.end(), 100, 'n');
                      return archive;
                    },
                    Expect::kNoException, NameList{}},
        HostileCase{"TotalSize larger than the entries",
                    [] {
                      // A TotalSize of 1 GB exceeds the two entries, yet both are still written
                      // and the walk ends at the end of the data.
                      return MakeArchive({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, "NON", 1 << 30);
                    },
                    Expect::kNoException, NameList{"C:\\out\\a.txt", "C:\\out\\b.txt"}},
        HostileCase{"negative TotalSize",
                    [] {
                      // A negative TotalSize ends the walk before the only entry, so nothing is
                      // written.
                      return MakeArchive({{"a.txt", "alpha"}}, "NON", -5);
                    },
                    Expect::kNoException, NameList{}},
        HostileCase{"entry sizes whose sum passes 2 GB end the walk",
                    [] {
                      // The case sets free space to 1 TB, so the disk check passes. The raw entry
                      // claims 0x7FFFFFFF expanded bytes but holds none, so after it the running
                      // total passes TotalSize. b.txt is never reached, and a.txt is listed twice.
                      TMemoryStream stream;
                      ArchiveWriter writer(stream, "NON");
                      writer.AddEntry("a.txt", ToBytes("alpha"), {.method = MethodKind::mkStored});
                      // A stored entry that claims 2 GB and holds nothing.
                      writer.AddRawEntry(Header(5, 0x7FFFFFFF, 0, 0), "a.txt", Bytes{});
                      writer.AddEntry("b.txt", ToBytes("bravo"), {.method = MethodKind::mkStored});
                      writer.Finish(0x7FFFFFFF);
                      return stream.Data();
                    },
                    Expect::kNoException, NameList{"C:\\out\\a.txt", "C:\\out\\a.txt"},
                    std::int64_t{1} << 40}),
    vk::testing::NamedByWhy());

// A header may claim far more than its data holds: the LZH decoder would
// make the rest from zero bits. The entry fails once its data has run dry,
// so what it costs follows its data (a stretch of output more), not its
// claim.
struct ClaimCase {
  // One claim case: claimed is the header's expanded size, data is the LZH bytes actually stored,
  // and key, when set, locks the entry.
  const char* why;
  std::int32_t claimed;
  std::function<Bytes()> data;
  std::optional<std::int32_t> key;
};

class ClaimTest : public ArchiverTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, FailsAfterItsDataNotAfterItsClaim) {
  const ClaimCase& test = GetParam();
  const Bytes data = test.data();
  // Uses method byte 2, with a compressed size equal to the stored bytes, so the decoder's input
  // is exactly data.
  EntryHeader header = Header(5, test.claimed, static_cast<std::int32_t>(data.size()), 2);
  // A fixed checksum that the run is expected not to reproduce, so an unlocked entry ends in
  // EBadChecksum.
  header.Checksum = 12345;
  header.LockFlag = test.key.has_value() ? 1 : 0;
  // 1 TB of free space keeps the disk check from refusing the 2 GB claims, so any failure must
  // come from the data.
  files.freeSpace = std::int64_t{1} << 40;
  archiver.Key = test.key.value_or(0);
  const Bytes archive = WithRawEntry(header, "a.txt", std::string(data.begin(), data.end()));
  // A locked entry raises EInvalidKey even with Key set to the case's own value, and no file is
  // written.
  if (test.key.has_value()) {
    EXPECT_THROW(ExpandInto(archive, "a.txt"), EInvalidKey);
    EXPECT_FALSE(Exists("C:\\out\\a.txt"));
    return;
  }
  EXPECT_THROW(ExpandInto(archive, "a.txt"), EBadChecksum);
  // The file may hold at most 64 bytes per stored byte plus 64 KB. For 22 bytes that is 22 * 64 +
  // 65536 = 66944 bytes, far below the 2 GB claim.
  EXPECT_LT(std::filesystem::file_size(Host("C:\\out\\a.txt")),
            data.size() * 64 + 65536);
}

// LZH data of size bytes of a text with few letters.
Bytes LzhOf(std::size_t size) {
  Bytes text(size);
  // i*i%8 takes only the values 0, 1 and 4, so the text uses only a, b and e; i = 0..3 gives a, b,
  // e, b.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<std::uint8_t>("abcdefgh"[i * i % 8]);
  TMemoryStream source(text);
  TMemoryStream coded;
  // Compresses with no progress handler and an expanded size of 0, and keeps only the coded bytes.
  RunCodec(nullptr, coded, source, CodecDirection::kCompressing, MethodKind::mkLZH, 0,
           static_cast<std::int32_t>(size));
  return coded.Data();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTest,
    ::testing::Values(
        // The archive of 73 bytes that made a file of 2 GB.
        ClaimCase{"22 bytes claiming 2 GB", 0x7FFF0000,
                  [] {
                    // 22 bytes counting from 0 to 21, stored as the entry's LZH data.
                    Bytes data(22);
                    for (std::size_t i = 0; i < data.size(); ++i) {
                      data[i] = static_cast<std::uint8_t>(i);
                    }
                    return data;
                  }},
        ClaimCase{"nothing claiming 1 GB", 1 << 30, [] { return Bytes{}; }},
        ClaimCase{"real data of 300 KB cut to a third, claiming 2 GB", 0x7FFFFFFF,
                  [] {
                    Bytes coded = LzhOf(300000);
                    // Keeps the first third of the coded stream, so the decoder runs dry partway
                    // through real data.
                    coded.resize(coded.size() / 3);
                    return coded;
                  }},
        ClaimCase{"locked, claiming 2 GB", 0x7FFFFFFF, [] { return Bytes(40, 0xA5); }, 7}),
    vk::testing::NamedByWhy());

}  // namespace
}  // namespace vk::compress::testing
