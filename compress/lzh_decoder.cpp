#include "compress/lzh_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "compress/lzh_bit_reader_internal.h"
#include "compress/lzh_model.h"

namespace vk::compress {
namespace {

// The decoder writes into an array of its own that keeps the window's 4096
// bytes in front of the newest output: a literal is one store, a match one
// copy within the array, and the output goes to the sink a stretch at a
// time, after which the last 4096 bytes move to the front.
constexpr int kStretch = 32768;
constexpr int kWord = 8;
// A match that starts just below the stretch's end runs past it, and a
// word copy up to 7 bytes past the match.
constexpr int kSlack = kLzhLongestMatch + kWord;
// Well-formed data ends inside its last byte, and the bit reader asks for at
// most one byte beyond it. Eight bytes would hold a whole symbol and
// position even of data whose last bits were never written; beyond them the
// decoder is making its output from zeros.
constexpr std::int64_t kBytesPastEndAllowed = 8;

struct LzhDecoderState {
  LzhModel model;
  std::array<std::uint8_t, kLzhWindowSize + kStretch + kSlack> buffer;
};

int DecodeSymbol(LzhModel& model, internal::LzhBitReader& bits) {
  unsigned node;
  bits.Prefetch(kLzhLongestCode);
  if (bits.Count() >= kLzhLongestCode) {
    // Every code is held: the first bits through the peek table, the rest
    // one at a time on a copy, skipped after.
    std::uint64_t code = bits.Bits();
    const LzhModel::PeekEntry entry = model.peek[code >> (64 - LzhModel::kPeekBits)];
    int length = entry.length;
    code <<= length;
    node = model.child[entry.node];
    while (node < kLzhNodes) {
      node = model.child[node + static_cast<unsigned>(code >> 63)];
      code <<= 1;
      ++length;
    }
    bits.Skip(length);
  } else {
    node = model.child[kLzhRoot];
    while (node < kLzhNodes) node = model.child[node + bits.ReadBit()];
  }
  const int symbol = static_cast<int>(node) - kLzhNodes;
  model.Update(symbol);
  return symbol;
}

int DecodePosition(internal::LzhBitReader& bits) {
  const PositionCode& table = PositionCodeTable();
  bits.Prefetch(14);
  if (bits.Count() >= 14) {
    // The code (3 to 8 bits) and the 6 bits after it in one look.
    const auto first = static_cast<std::uint32_t>(bits.Bits() >> 56);
    const int length = table.decodeLength[first];
    const auto lower = static_cast<std::uint32_t>(bits.Bits() >> (58 - length)) & 0x3F;
    bits.Skip(length + 6);
    return (table.decodeValue[first] << 6) | static_cast<int>(lower);
  }
  const std::uint32_t first = bits.ReadBits(8);
  const int length = table.decodeLength[first];
  // The 8 bits read hold the code and the first 8 - length bits of the
  // lower six; the rest follow.
  const std::uint32_t rest = bits.ReadBits(length - 2);
  const std::uint32_t lower = ((first << (length - 2)) | rest) & 0x3F;
  return (table.decodeValue[first] << 6) | static_cast<int>(lower);
}

}  // namespace

LzhDecodeEnd LzhDecode(CodecContext& context, std::int32_t ExpandedSize) {
  if (ExpandedSize <= 0) return LzhDecodeEnd::kComplete;
  auto state = std::make_unique<LzhDecoderState>();
  LzhModel& model = state->model;
  model.Reset();
  std::uint8_t* const window = state->buffer.data();
  // The window as the first output sees it: the 60 positions from 4036 on
  // (0, never written yet) are the farthest back, then 4036 spaces.
  std::fill(window, window + kLzhLongestMatch, 0);
  std::fill(window + kLzhLongestMatch, window + kLzhWindowSize, kLzhFill);
  std::uint8_t* const start = window + kLzhWindowSize;
  std::uint8_t* const stretchEnd = start + kStretch;

  internal::LzhBitReader bits(context);
  std::uint8_t* out = start;
  // 64 bits: a match that starts just below the largest size passes it.
  std::int64_t remaining = ExpandedSize;
  while (remaining > 0) {
    if (out >= stretchEnd) {
      context.WriteSinkBytes(start, static_cast<std::int32_t>(out - start));
      std::memmove(window, out - kLzhWindowSize, kLzhWindowSize);
      out = start;
      // Tested once a stretch, where it costs nothing per symbol.
      if (context.BytesPastEnd() > kBytesPastEndAllowed) return LzhDecodeEnd::kInputRanDry;
    }
    const int symbol = DecodeSymbol(model, bits);
    if (symbol < 256) {
      *out++ = static_cast<std::uint8_t>(symbol);
      --remaining;
      continue;
    }
    const int distance = DecodePosition(bits) + 1;
    const int length = symbol - (255 - kLzhMatchThreshold);
    const std::uint8_t* source = out - distance;
    remaining -= length;
    if (distance >= kWord) {
      // A word read never reaches bytes this copy has still to write.
      for (int k = 0; k < length; k += kWord) std::memcpy(out + k, source + k, kWord);
    } else {
      // A match nearer than a word runs on into the bytes it is producing:
      // it repeats its first distance bytes. After the first repeats that
      // make up a word, whole words repeat a word back.
      const int period = distance * ((kWord + distance - 1) / distance);
      const int head = std::min(length, period);
      for (int k = 0; k < head; ++k) out[k] = source[k];
      for (int k = head; k < length; k += kWord) std::memcpy(out + k, out + k - period, kWord);
    }
    out += length;
  }
  context.WriteSinkBytes(start, static_cast<std::int32_t>(out - start));
  return LzhDecodeEnd::kComplete;
}

}  // namespace vk::compress
