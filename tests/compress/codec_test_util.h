/*
 * Encode and Decode run a codec over bytes held in memory. Each wraps RunOnBytes, which puts the
 * input in one memory stream and collects the output in another. RunOnBytes passes the input's
 * length as the source size and hands any destination size to RunCodec unchanged. RecordingSource
 * and RecordingDest replace files when a test must see how the codec splits its reads and writes,
 * or must cut the stream short. Each keeps its own position or data and logs every call in a
 * public vector that the test reads afterwards. Sample builds repeatable inputs from a xorshift
 * state, so equal kind, size and seed give equal bytes.
 */
#pragma once
// Helpers for the codec tests: running a codec over bytes in memory, and
// streams that record or limit what passes through them.

#include <cstdint>
#include <string>
#include <vector>

#include "compress/codec_context.h"
#include "platform/files/stream.h"

namespace vk::compress::testing {

using Bytes = std::vector<std::uint8_t>;

// Copies each char of the text as one byte and adds no terminator.
inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What one codec pass leaves behind: the bytes written and the result RunCodec returned.
struct CodecRun {
  Bytes output;
  CodecResult result;
};

// destinationSize defaults to 0 and is passed on unchanged; the input length is cast to int32_t,
// so the input is assumed to fit in that range.
inline CodecRun RunOnBytes(CodecDirection direction, MethodKind kind, const Bytes& input,
                    std::int32_t destinationSize = 0,
                    const TShowProgressEvent& progress = nullptr) {
  vk::platform::TMemoryStream source(input);
  vk::platform::TMemoryStream dest;
  CodecRun run;
  run.result = RunCodec(progress, dest, source, direction, kind, destinationSize,
                        static_cast<std::int32_t>(input.size()));
  // The bytes are copied only after RunCodec returns, so the copy holds everything written.
  run.output = dest.Data();
  return run;
}

inline Bytes Encode(MethodKind kind, const Bytes& plain) {
  return RunOnBytes(CodecDirection::kCompressing, kind, plain).output;
}

// The expanded size is passed as destinationSize, while the coded length becomes the source size.
inline Bytes Decode(MethodKind kind, const Bytes& coded, std::int32_t expandedSize) {
  return RunOnBytes(CodecDirection::kExpanding, kind, coded, expandedSize).output;
}

// A source over bytes that records each read's requested and delivered size,
// delivers at most `limit` bytes per read, and pretends to end after
// `available` bytes (a truncated archive).
class RecordingSource : public vk::platform::TStream {
 public:
  // available_ starts at the full length, so by default the source ends where its data ends; a
  // limit of SIZE_MAX puts no cap on each read.
  explicit RecordingSource(Bytes data, std::size_t limit = SIZE_MAX)
      : data_(std::move(data)), limit_(limit), available_(data_.size()) {}

  // Only sets the end that later reads see; the position stays as it is, so a source already past
  // the new end delivers 0 from then on.
  void EndAfter(std::size_t available) { available_ = available; }

  std::int32_t Read(void* buffer, std::int32_t count) override {
    // The request is logged before any cap is applied, so requested and delivered can be compared
    // call by call.
    requested.push_back(count);
    std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(count), limit_);
    // Subtracting min(available_, position_) gives 0 instead of wrapping once the position is past
    // the end. Example: with available 10, position 12, limit 4 and count 8, the size is first
    // min(8, 4) = 4 and then min(4, 0) = 0.
    size = std::min(size, available_ - std::min(available_, position_));
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), size,
                static_cast<std::uint8_t*>(buffer));
    position_ += size;
    delivered.push_back(static_cast<std::int32_t>(size));
    return static_cast<std::int32_t>(size);
  }
  // Refuses every write and reports 0 bytes taken.
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, vk::platform::SeekOrigin origin) override {
    if (origin == vk::platform::SeekOrigin::kBeginning) position_ = static_cast<std::size_t>(offset);
    if (origin == vk::platform::SeekOrigin::kCurrent) position_ += static_cast<std::size_t>(offset);
    // kEnd counts from the end of the whole data, not from the end set by EndAfter.
    if (origin == vk::platform::SeekOrigin::kEnd) position_ = data_.size() + offset;
    return static_cast<std::int64_t>(position_);
  }

  // Holds one entry per Read call, in call order; delivered lines up with it index by index.
  std::vector<std::int32_t> requested;
  std::vector<std::int32_t> delivered;

 private:
  Bytes data_;
  std::size_t limit_;
  std::size_t available_;
  std::size_t position_ = 0;
};

// A destination that records each write's size and takes at most
// `capacity` bytes in all (a full disk).
class RecordingDest : public vk::platform::TStream {
 public:
  // A capacity of SIZE_MAX means the destination never fills.
  explicit RecordingDest(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}

  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    // Logs the count that was asked for even when less is taken, so a test can compare the two.
    writes.push_back(count);
    // Takes only the room that is left. Example: capacity 10, 8 bytes stored and count 5 give
    // min(5, 2) = 2, and every later write takes 0.
    const std::size_t size =
        std::min(static_cast<std::size_t>(count), capacity_ - std::min(capacity_, data.size()));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    data.insert(data.end(), bytes, bytes + size);
    return static_cast<std::int32_t>(size);
  }
  // Ignores its arguments and reports the end of the written data as the position.
  std::int64_t Seek(std::int64_t, vk::platform::SeekOrigin) override {
    return static_cast<std::int64_t>(data.size());
  }

  std::vector<std::int32_t> writes;
  Bytes data;

 private:
  std::size_t capacity_;
};

}  // namespace vk::compress::testing

namespace vk::compress::testing {

// Chooses which branch of Sample's loop produces each piece of the data.
enum class SampleKind { kText, kBinary, kRandom, kRepetitive };

// Deterministic sample data of the given kind.
inline Bytes Sample(SampleKind kind, std::size_t size, std::uint32_t seed = 1) {
  Bytes bytes;
  // The 64 spare bytes cover a word or record written past size; the resize below drops the
  // overshoot.
  bytes.reserve(size + 64);
  // Seed 0 gives the state 12345 instead of 0, the value at which xorshift would stay forever.
  std::uint32_t state = seed * 2654435761u + 12345u;
  // Xorshift with shifts 13, 17 and 5. Every call advances the shared state, so the order of
  // next() calls fixes the output.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  static const char* const kWords[] = {"the ",   "setup ", "archive ", "file ",  "of ",
                                       "and ",   "a ",     "folder ",  "is ",    "copied ",
                                       "to ",    "disk ",  "program ", "group ", "\r\n",
                                       "Window", "s ",     "install ", "data ",  "with "};
  while (bytes.size() < size) {
    switch (kind) {
      case SampleKind::kText: {
        // next() % 20 picks one of the 20 entries of kWords, and the entry is copied without its
        // terminator.
        const char* word = kWords[next() % 20];
        while (*word != '\0') bytes.push_back(static_cast<std::uint8_t>(*word++));
        break;
      }
      case SampleKind::kBinary: {
        // Little-endian records: a counter, a small value, a flag word.
        const std::uint32_t counter = static_cast<std::uint32_t>(bytes.size() / 12);
        const std::uint32_t value = next() % 600;
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back((counter >> shift) & 0xFF);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back((value >> shift) & 0xFF);
        bytes.push_back(0x94);
        bytes.push_back(0);
        bytes.push_back(static_cast<std::uint8_t>(next() & 3));
        bytes.push_back(0xFF);
        break;
      }
      case SampleKind::kRandom:
        // Takes the top byte of the state as the random byte.
        bytes.push_back(static_cast<std::uint8_t>(next() >> 24));
        break;
      case SampleKind::kRepetitive: {
        // About one run in four is of 0x94, the marker byte in the RLE tests, and the rest are of
        // 0x41; each run is 1 to 400 bytes long.
        const std::uint8_t byte = static_cast<std::uint8_t>(next() % 4 == 0 ? 0x94 : 0x41);
        bytes.insert(bytes.end(), 1 + next() % 400, byte);
        break;
      }
    }
  }
  // Trims the last word, record or run so the result is exactly size bytes long; size 0 gives an
  // empty vector.
  bytes.resize(size);
  return bytes;
}

}  // namespace vk::compress::testing
