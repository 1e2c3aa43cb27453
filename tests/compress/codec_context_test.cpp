// The buffered source and sink: chunk reads, progress values and cancel,
// block writes, byte sums, and streams that deliver or take too little.

#include <gtest/gtest.h>

#include <numeric>

#include "codec_test_util.h"
#include "platform/files/stream.h"

namespace vk::compress::testing {
namespace {

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t index = 0; index < size; ++index) {
    bytes[index] = static_cast<std::uint8_t>((index * 7 + index / 251) % 251);
  }
  return bytes;
}

// RLE data that expands to itself: a pattern without the marker byte.
Bytes Literals(std::size_t size) {
  Bytes bytes = Pattern(size);
  for (auto& byte : bytes) {
    if (byte == 0x94) byte = 0x95;
  }
  return bytes;
}

std::uint32_t Sum(const Bytes& bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

struct ProgressCase {
  std::int32_t sourceSize;
  std::vector<std::int32_t> reads;
  std::vector<std::int32_t> percentages;
};

class CodecProgressTest : public ::testing::TestWithParam<ProgressCase> {};

// One read and one progress call per chunk, before the chunk is decoded.
TEST_P(CodecProgressTest, ReportsPercentageAfterEachChunk) {
  const ProgressCase& test = GetParam();
  const Bytes data = Literals(static_cast<std::size_t>(test.sourceSize));
  RecordingSource source(data);
  RecordingDest dest;
  std::vector<std::int32_t> percentages;
  std::vector<std::size_t> writtenAtCall;
  const TShowProgressEvent progress = [&](std::int32_t& percent) {
    percentages.push_back(percent);
    writtenAtCall.push_back(dest.data.size());
  };
  const CodecResult result = RunCodec(progress, dest, source, CodecDirection::kExpanding,
                                      MethodKind::mkRLE, 0, test.sourceSize);
  EXPECT_EQ(source.delivered, test.reads);
  EXPECT_EQ(percentages, test.percentages);
  EXPECT_EQ(dest.data, data);
  EXPECT_EQ(result.checksum, Sum(data));
  for (std::size_t call = 0; call < writtenAtCall.size(); ++call) {
    EXPECT_LE(writtenAtCall[call], call * CodecContext::kBufferSize);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CodecProgressTest,
    ::testing::Values(ProgressCase{0, {}, {}},
                      ProgressCase{1, {1}, {100}},
                      ProgressCase{8192, {8192}, {100}},
                      ProgressCase{8193, {8192, 1}, {99, 100}},
                      ProgressCase{20000, {8192, 8192, 3616}, {40, 81, 100}}));

TEST(CodecContextTest, ReadsNeverPastTheEntry) {
  // The entry's 100 bytes are followed by the next entry's header.
  Bytes archive = Literals(100);
  archive.insert(archive.end(), 50, 0xAA);
  vk::platform::TMemoryStream source(archive);
  vk::platform::TMemoryStream dest;
  RunCodec(nullptr, dest, source, CodecDirection::kExpanding, MethodKind::mkRLE, 0, 100);
  EXPECT_EQ(source.Position(), 100);
  EXPECT_EQ(dest.Data(), Literals(100));
}

TEST(CodecContextTest, NegativeSourceSizeReadsNothing) {
  RecordingSource source(Literals(10));
  RecordingDest dest;
  const CodecResult result =
      RunCodec(nullptr, dest, source, CodecDirection::kExpanding, MethodKind::mkRLE, 0, -5);
  EXPECT_TRUE(source.requested.empty());
  EXPECT_TRUE(dest.data.empty());
  EXPECT_EQ(result.checksum, 0u);
}

// A short read (a truncated archive) leaves bytes to read; the next empty
// buffer reads again, and a read of nothing ends the input.
TEST(CodecContextTest, ShortReadsReadAgainUntilNothingComes) {
  const Bytes data = Literals(20000);
  RecordingSource source(data, 5000);
  source.EndAfter(12000);
  RecordingDest dest;
  std::vector<std::int32_t> percentages;
  const TShowProgressEvent progress = [&](std::int32_t& percent) {
    percentages.push_back(percent);
  };
  RunCodec(progress, dest, source, CodecDirection::kExpanding, MethodKind::mkRLE, 0, 20000);
  EXPECT_EQ(source.requested, (std::vector<std::int32_t>{8192, 8192, 8192, 8000}));
  EXPECT_EQ(source.delivered, (std::vector<std::int32_t>{5000, 5000, 2000, 0}));
  // The share of Sourcesize read so far.
  EXPECT_EQ(percentages, (std::vector<std::int32_t>{25, 50, 60}));
  EXPECT_EQ(dest.data, Bytes(data.begin(), data.begin() + 12000));
}

struct CancelCase {
  const char* name;
  int cancelAtCall;  // 1-based
  std::size_t rleOutput;
};

class CodecCancelTest : public ::testing::TestWithParam<CancelCase> {};

// A negative percentage ends the input: the chunk just read is never handed
// out, and nothing more is read or reported.
TEST_P(CodecCancelTest, NegativePercentageEndsTheInput) {
  const CancelCase& test = GetParam();
  const Bytes data = Literals(30000);
  RecordingSource source(data);
  RecordingDest dest;
  int calls = 0;
  const TShowProgressEvent progress = [&](std::int32_t& percent) {
    if (++calls == test.cancelAtCall) percent = -1;
  };
  const CodecResult result = RunCodec(progress, dest, source, CodecDirection::kExpanding,
                                      MethodKind::mkRLE, 0, 30000);
  EXPECT_EQ(calls, test.cancelAtCall);
  EXPECT_EQ(source.requested.size(), static_cast<std::size_t>(test.cancelAtCall));
  EXPECT_EQ(dest.data, Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(test.rleOutput)));
  EXPECT_EQ(result.checksum, Sum(dest.data));
}

INSTANTIATE_TEST_SUITE_P(Calls, CodecCancelTest,
                         ::testing::Values(CancelCase{"First", 1, 0}, CancelCase{"Second", 2, 8192},
                                           CancelCase{"Last", 4, 3 * 8192}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelled LZH data is decoded from zero bits, as if the data were empty;
// a short entry is finished so, a long one stops as data that ran dry.
TEST(CodecContextTest, CancelledLzhEntryDecodesFromZeroBits) {
  const TShowProgressEvent cancel = [](std::int32_t& percent) { percent = -1; };
  const Bytes plain = Pattern(5000);
  const Bytes coded = Encode(MethodKind::mkLZH, plain);
  const CodecRun cancelled =
      RunOnBytes(CodecDirection::kExpanding, MethodKind::mkLZH, coded, 5000, cancel);
  const Bytes zeros(coded.size(), 0);
  EXPECT_EQ(cancelled.output, Decode(MethodKind::mkLZH, zeros, 5000));
  EXPECT_GE(cancelled.output.size(), 5000u);
  EXPECT_NE(cancelled.output, plain);

  const Bytes longPlain = Pattern(1 << 20);
  const CodecRun stopped = RunOnBytes(CodecDirection::kExpanding, MethodKind::mkLZH,
                                      Encode(MethodKind::mkLZH, longPlain), 1 << 20, cancel);
  EXPECT_TRUE(stopped.result.inputRanDry);
  EXPECT_LE(stopped.output.size(), 32768u + 60u);
}

struct RunDryCase {
  const char* name;
  std::size_t kept;         // bytes of the coded data the stream delivers
  std::int32_t sourceSize;  // what the header says the data has; -1: all of it
  std::int32_t expandedSize;
};

class LzhRunDryTest : public ::testing::TestWithParam<RunDryCase> {};

// Data that ends long before the size its header claims stops the decoder
// within one stretch of output, and after a few reads of the stream, however
// much it claims; the result says so, whatever sum the output has.
TEST_P(LzhRunDryTest, StopsWithinAStretchOfTheDataEnd) {
  const RunDryCase& test = GetParam();
  const Bytes coded = Encode(MethodKind::mkLZH, Pattern(200000));
  const std::size_t kept = std::min(test.kept, coded.size());
  RecordingSource source(coded);
  source.EndAfter(kept);
  RecordingDest dest;
  const CodecResult result = RunCodec(
      nullptr, dest, source, CodecDirection::kExpanding, MethodKind::mkLZH, test.expandedSize,
      test.sourceSize < 0 ? static_cast<std::int32_t>(coded.size()) : test.sourceSize);
  EXPECT_TRUE(result.inputRanDry);
  // What the kept data make, at most 60 bytes per byte, and one stretch.
  EXPECT_LE(dest.data.size(), kept * 60 + 32768 + 60);
  // The chunks of the data, and one read that finds nothing.
  EXPECT_LE(source.requested.size(), (kept + 8191) / 8192 + 1);
  EXPECT_EQ(result.checksum, Sum(dest.data));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzhRunDryTest,
    ::testing::Values(RunDryCase{"NothingClaimingTwoGigabytes", 0, 0, 0x7FFFFFFF},
                      RunDryCase{"AFewBytesClaimingTwoGigabytes", 22, 22, 0x7FFF0000},
                      // The stream ends before Sourcesize: every read comes back empty.
                      RunDryCase{"CutShortOfItsSourceSize", 1000, 100000, 1 << 30},
                      RunDryCase{"WholeDataClaimingMore", SIZE_MAX, -1, 1 << 30}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
  std::size_t outputSize;
  std::vector<std::int32_t> writes;
};

class CodecBlockTest : public ::testing::TestWithParam<BlockCase> {};

// Full blocks of 8192 bytes go out when the next byte comes; the rest goes
// out at the end in one write. The LZH decoder hands its output over a
// stretch at a time, the RLE decoder byte by byte: the writes are the same.
TEST_P(CodecBlockTest, WritesBlocksOf8192) {
  const Bytes data = Literals(GetParam().outputSize);
  for (const MethodKind kind : {MethodKind::mkRLE, MethodKind::mkLZH}) {
    SCOPED_TRACE(kind == MethodKind::mkLZH ? "LZH" : "RLE");
    const Bytes coded = kind == MethodKind::mkLZH ? Encode(kind, data) : data;
    vk::platform::TMemoryStream source(coded);
    RecordingDest dest;
    RunCodec(nullptr, dest, source, CodecDirection::kExpanding, kind,
             static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(coded.size()));
    EXPECT_EQ(dest.writes, GetParam().writes);
    EXPECT_TRUE(dest.data == data);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CodecBlockTest,
                         ::testing::Values(BlockCase{0, {}}, BlockCase{8191, {8191}},
                                           BlockCase{8192, {8192}}, BlockCase{8193, {8192, 1}},
                                           BlockCase{16384, {8192, 8192}},
                                           BlockCase{40000, {8192, 8192, 8192, 8192, 7232}}));

struct ShortWriteCase {
  const char* name;
  std::size_t outputSize;
  std::size_t capacity;
};

class CodecShortWriteTest : public ::testing::TestWithParam<ShortWriteCase> {};

// A full disk is an error, both for a full block and for the last piece.
TEST_P(CodecShortWriteTest, RaisesWriteError) {
  const Bytes data = Literals(GetParam().outputSize);
  vk::platform::TMemoryStream source(data);
  RecordingDest dest(GetParam().capacity);
  EXPECT_THROW(RunCodec(nullptr, dest, source, CodecDirection::kExpanding, MethodKind::mkRLE, 0,
                        static_cast<std::int32_t>(data.size())),
               vk::platform::EWriteError);
}

INSTANTIATE_TEST_SUITE_P(Places, CodecShortWriteTest,
                         ::testing::Values(ShortWriteCase{"FullBlock", 20000, 100},
                                           ShortWriteCase{"LastPiece", 9000, 8192 + 10},
                                           ShortWriteCase{"Compressing", 100000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodecContextTest, ChecksumWrapsAt32Bits) {
  // 16,843,010 bytes of FFh sum to 4,294,967,550, which wraps to 254.
  const Bytes plain(16'843'010, 0xFF);
  const CodecRun run = RunOnBytes(CodecDirection::kCompressing, MethodKind::mkRLE, plain);
  EXPECT_EQ(run.result.checksum, 254u);
  EXPECT_EQ(Decode(MethodKind::mkRLE, run.output, 0).size(), plain.size());
  EXPECT_EQ(RunOnBytes(CodecDirection::kExpanding, MethodKind::mkRLE, run.output).result.checksum,
            254u);
}

TEST(CodecContextTest, OtherKindsRunNothing) {
  for (const MethodKind kind : {MethodKind::mkStored, MethodKind::mkCustom}) {
    for (const CodecDirection direction :
         {CodecDirection::kExpanding, CodecDirection::kCompressing}) {
      RecordingSource source(Literals(100));
      RecordingDest dest;
      const CodecResult result = RunCodec(nullptr, dest, source, direction, kind, 100, 100);
      EXPECT_EQ(result.checksum, 0u);
      EXPECT_EQ(result.outputCount, 0);
      EXPECT_TRUE(source.requested.empty());
      EXPECT_TRUE(dest.writes.empty());
    }
  }
}

}  // namespace
}  // namespace vk::compress::testing
