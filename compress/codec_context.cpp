/*
 * Gives the RLE and LZH coders buffered byte access to one entry's data. CodecContext reads at
 * most Sourcesize bytes of source in chunks and gathers output in a kBufferSize buffer bound for
 * dest. It keeps wrapping 32-bit byte sums of what was consumed and what was written. Reads beyond
 * the input return 0 and are counted rather than failing, and the progress callback can cancel the
 * work after any chunk. RunCodec builds one context per call, runs the coder chosen by the
 * direction and kind, and flushes before reporting.
 */
#include "compress/codec_context.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "compress/lzh_decoder.h"
#include "compress/lzh_encoder.h"
#include "compress/rle_decoder.h"
#include "compress/rle_encoder.h"

namespace vk::compress {
namespace {

// Sums in 32 bits wrap exactly like adding one byte at a time, so a
// buffer's bytes can be summed at once when it is refilled or written.
std::uint32_t ByteSum(const std::uint8_t* begin, const std::uint8_t* end) {
  std::uint32_t sum = 0;
#ifdef __SSE2__
  // Sums of absolute differences against zero add 16 bytes per step.
  __m128i wide = _mm_setzero_si128();
  const __m128i zero = _mm_setzero_si128();
  for (; end - begin >= 16; begin += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    wide = _mm_add_epi64(wide, _mm_sad_epu8(bytes, zero));
  }
  // Summing absolute differences against zero adds each 8-byte half into its own 64-bit lane.
  // Keeping only the low 32 bits of each lane wraps the same way a byte-by-byte 32-bit sum does.
  sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(wide)) +
        static_cast<std::uint32_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(wide, wide)));
#endif
  // Adds the tail of fewer than 16 bytes, or the whole range without SSE2, byte by byte onto the
  // wrapped sum.
  return std::accumulate(begin, end, sum);
}

}  // namespace

// Input starts empty, with the cursor equal to the end, and output starts with the whole buffer
// free.
CodecContext::CodecContext(const TShowProgressEvent& progress, vk::platform::TStream& dest,
                           vk::platform::TStream& source, std::int32_t Sourcesize)
    : progress_(progress),
      dest_(dest),
      source_(source),
      inputBuffer_(new std::uint8_t[kBufferSize]),
      outputBuffer_(new std::uint8_t[kBufferSize]),
      inputCursor_(inputBuffer_.get()),
      inputEnd_(inputBuffer_.get()),
      outputCursor_(outputBuffer_.get()),
      outputLimit_(outputBuffer_.get() + kBufferSize),
      // A negative size (a damaged header) reads nothing rather than asking
      // the stream for a negative count.
      remaining_(Sourcesize > 0 ? Sourcesize : 0) {}

CodecContext::~CodecContext() = default;

// Decoders that read past the input get zeros, and each such read is counted in bytesPastEnd_.
std::uint8_t CodecContext::PastEnd() {
  ++bytesPastEnd_;
  return 0;
}

std::uint8_t CodecContext::RefillAndRead() {
  // The bytes handed out from the old buffer are summed before it is overwritten, so the input sum
  // covers exactly the bytes consumed.
  inputSum_ += ByteSum(inputBuffer_.get(), inputCursor_);
  inputCursor_ = inputEnd_ = inputBuffer_.get();
  endOfInput_ = true;
  if (cancelled_ || remaining_ == 0) return PastEnd();
  // The chunk never reaches past the entry's data, because the archive stream goes on with the
  // next entry.
  if (remaining_ < chunkSize_) chunkSize_ = remaining_;
  const std::int32_t read = source_.Read(inputBuffer_.get(), chunkSize_);
  if (read <= 0) {
    // A read of nothing ends the input: the stream is not asked again for
    // each byte a decoder still wants.
    remaining_ = 0;
    return PastEnd();
  }
  remaining_ -= read;
  inputEnd_ = inputBuffer_.get() + read;
  if (progress_) {
    consumed_ += read;
    // This is computed in 64 bits because consumed_ times 100 can exceed 32 bits: 30000 consumed
    // with 70000 remaining gives 30.
    std::int32_t percent = static_cast<std::int32_t>(std::int64_t{consumed_} * 100 /
                                                     (std::int64_t{consumed_} + remaining_));
    progress_(percent);
    // Cancelling is permanent: cancelled_ makes every later refill return PastEnd without reading.
    if (percent < 0) {
      // The bytes of this chunk are never handed out.
      cancelled_ = true;
      inputEnd_ = inputBuffer_.get();
      return PastEnd();
    }
  }
  std::this_thread::yield();
  endOfInput_ = false;
  return *inputCursor_++;
}

void CodecContext::WriteOutput(std::int32_t count) {
  // Bytes are summed as they leave the buffer. flushedCount_ keeps their total, so OutputCount
  // stays right after the cursor is reset.
  outputSum_ += ByteSum(outputBuffer_.get(), outputBuffer_.get() + count);
  flushedCount_ += count;
  outputCursor_ = outputBuffer_.get();
  dest_.WriteBuffer(outputBuffer_.get(), count);
}

void CodecContext::FlushFullBuffer() {
  std::this_thread::yield();
  WriteOutput(kBufferSize);
}

void CodecContext::WriteSinkBytes(const std::uint8_t* bytes, std::int32_t count) {
  while (count > 0) {
    if (outputCursor_ == outputLimit_) FlushFullBuffer();
    // Copies in pieces no larger than the free room. A buffer filled exactly is left full until
    // the next write or FlushOutput writes it.
    const std::int32_t part = std::min(count, OutputSpace());
    std::memcpy(outputCursor_, bytes, static_cast<std::size_t>(part));
    outputCursor_ += part;
    bytes += part;
    count -= part;
  }
}

void CodecContext::FlushOutput() {
  const auto count = static_cast<std::int32_t>(outputCursor_ - outputBuffer_.get());
  if (count > 0) WriteOutput(count);
}

std::uint32_t CodecContext::InputSum() const {
  // Adds the part of the current buffer consumed so far, which RefillAndRead has not summed yet.
  return inputSum_ + ByteSum(inputBuffer_.get(), inputCursor_);
}

std::uint32_t CodecContext::OutputSum() const {
  return outputSum_ + ByteSum(outputBuffer_.get(), outputCursor_);
}

std::int32_t CodecContext::OutputCount() const {
  return flushedCount_ + static_cast<std::int32_t>(outputCursor_ - outputBuffer_.get());
}

CodecResult RunCodec(const TShowProgressEvent& progress, vk::platform::TStream& dest,
                     vk::platform::TStream& source, CodecDirection direction, MethodKind kind,
                     std::int32_t Destsize, std::int32_t Sourcesize) {
  CodecContext context(progress, dest, source, Sourcesize);
  CodecResult result;
  if (direction == CodecDirection::kCompressing) {
    if (kind == MethodKind::mkRLE) {
      RleEncode(context);
    } else if (kind == MethodKind::mkLZH) {
      LzhEncode(context);
    }
    // When compressing, the sum of the bytes read is the sum of the original data, the same value
    // that expanding gets from OutputSum.
    result.checksum = context.InputSum();
  } else {
    if (kind == MethodKind::mkRLE) {
      RleDecode(context);
    } else if (kind == MethodKind::mkLZH) {
      // Only LZH reports input running dry; RLE leaves inputRanDry false.
      result.inputRanDry = LzhDecode(context, Destsize) == LzhDecodeEnd::kInputRanDry;
    }
    result.checksum = context.OutputSum();
  }
  // Flushing first leaves every byte in dest, so a caller can measure the compressed size from the
  // stream's position.
  context.FlushOutput();
  result.outputCount = context.OutputCount();
  return result;
}

}  // namespace vk::compress
