#pragma once
// The buffered byte source and sink that every codec works through, and
// RunCodec, which sets them up for one entry and runs the chosen codec.
//
// A codec pulls bytes with ReadSourceByte and pushes them with
// WriteSinkByte. The source reads the stream in chunks of at most 8192
// bytes, reports the percentage read after each chunk and lets other
// threads run; the sink writes dest in blocks of 8192 bytes. Both keep a
// byte sum, which becomes the entry's checksum. One context belongs to one
// run, so a progress handler may start another expansion safely.

#include <cstdint>
#include <functional>
#include <memory>

#include "compress/method_kind.h"
#include "platform/files/stream.h"

namespace vk::compress {

// Receives the whole-number percentage of the entry's input read so far.
// Leaving a negative value in PercentageDone cancels the run: the input
// then ends as if the data stopped there.
using TShowProgressEvent = std::function<void(std::int32_t& PercentageDone)>;

enum class CodecDirection { kExpanding, kCompressing };

struct CodecResult {
  // Expanding: byte sum of the bytes written. Compressing: byte sum of the
  // plain bytes read. Either way the entry header's Checksum.
  std::uint32_t checksum = 0;
  // Compressing: bytes written to dest (the entry's CompressedSize).
  // Meaningless when expanding.
  std::int32_t outputCount = 0;
  // Expanding LZH: the data ran out long before Destsize bytes were made,
  // and decoding stopped there. The entry is damaged whatever its sum.
  bool inputRanDry = false;
};

// Runs one codec over Sourcesize bytes of source, writing to dest.
// Destsize is the size of the expanded data; only the LZH decoder uses it.
// Kinds other than mkRLE and mkLZH run nothing and give checksum 0. Errors of
// the streams (EWriteError on a short write) pass to the caller.
CodecResult RunCodec(const TShowProgressEvent& progress, vk::platform::TStream& dest,
                     vk::platform::TStream& source, CodecDirection direction, MethodKind kind,
                     std::int32_t Destsize, std::int32_t Sourcesize);

class CodecContext {
 public:
  static constexpr std::int32_t kBufferSize = 8192;

  CodecContext(const TShowProgressEvent& progress, vk::platform::TStream& dest,
               vk::platform::TStream& source, std::int32_t Sourcesize);
  CodecContext(const CodecContext&) = delete;
  CodecContext& operator=(const CodecContext&) = delete;
  ~CodecContext();

  // The next input byte, or 0 with EndOfInput() set when the input is used
  // up, cut short or cancelled. Test EndOfInput() after every call. Each
  // such 0 counts in BytesPastEnd().
  std::uint8_t ReadSourceByte() {
    if (inputCursor_ < inputEnd_) return *inputCursor_++;
    return RefillAndRead();
  }
  bool EndOfInput() const { return endOfInput_; }
  // How many times ReadSourceByte answered 0 for input that was not there:
  // a decoder that keeps asking is decoding zeros, not data.
  std::int64_t BytesPastEnd() const { return bytesPastEnd_; }

  void WriteSinkByte(std::uint8_t byte) {
    if (outputCursor_ == outputLimit_) FlushFullBuffer();
    *outputCursor_++ = byte;
  }

  // Hands count bytes to the sink as count calls of WriteSinkByte would.
  void WriteSinkBytes(const std::uint8_t* bytes, std::int32_t count);

  // Writes what the sink still holds, in one piece.
  void FlushOutput();

  // Sum of the bytes handed out by ReadSourceByte, wrapping.
  std::uint32_t InputSum() const;
  // Sum of the bytes given to WriteSinkByte, wrapping.
  std::uint32_t OutputSum() const;
  // Bytes given to WriteSinkByte.
  std::int32_t OutputCount() const;

  // Direct access to the input buffer for codecs that take several bytes at
  // once: the bytes from InputCursor() to InputEnd() are available, and
  // SkipInput(n) hands out n of them as n calls of ReadSourceByte would.
  const std::uint8_t* InputCursor() const { return inputCursor_; }
  const std::uint8_t* InputEnd() const { return inputEnd_; }
  void SkipInput(std::int32_t count) { inputCursor_ += count; }

  // Direct access to the output buffer: up to OutputSpace() bytes may be
  // written from OutputCursor() on, and CommitOutput(n) adds n of them to the
  // output as n calls of WriteSinkByte would.
  std::uint8_t* OutputCursor() { return outputCursor_; }
  std::int32_t OutputSpace() const {
    return static_cast<std::int32_t>(outputLimit_ - outputCursor_);
  }
  void CommitOutput(std::int32_t count) { outputCursor_ += count; }

  // State of the RLE coders, kept here as the format describes it.
  std::uint8_t previousByte = 0;
  bool inRun = false;
  std::int32_t runCount = 0;
  bool firstByte = true;

 private:
  std::uint8_t RefillAndRead();
  std::uint8_t PastEnd();
  void FlushFullBuffer();
  void WriteOutput(std::int32_t count);

  const TShowProgressEvent& progress_;
  vk::platform::TStream& dest_;
  vk::platform::TStream& source_;

  std::unique_ptr<std::uint8_t[]> inputBuffer_;
  std::unique_ptr<std::uint8_t[]> outputBuffer_;
  const std::uint8_t* inputCursor_;
  const std::uint8_t* inputEnd_;
  std::uint8_t* outputCursor_;
  std::uint8_t* outputLimit_;

  bool endOfInput_ = false;
  bool cancelled_ = false;
  std::int64_t bytesPastEnd_ = 0;
  std::int32_t remaining_;
  std::int32_t chunkSize_ = kBufferSize;
  std::int32_t consumed_ = 0;
  // Sums and count of the bytes of earlier chunks and flushed blocks; the
  // bytes still in the buffers are added when asked for.
  std::uint32_t inputSum_ = 0;
  std::uint32_t outputSum_ = 0;
  std::int32_t flushedCount_ = 0;
};

}  // namespace vk::compress
