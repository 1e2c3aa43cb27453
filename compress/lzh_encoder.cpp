#include "compress/lzh_encoder.h"

#include <algorithm>
#include <array>
#include <memory>

#include "compress/lzh_match_finder.h"
#include "compress/lzh_model.h"

namespace vk::compress {
namespace {

// Bits go out most significant first; the last byte is padded with 0 bits.
// Fewer than 32 bits are pending between calls, and they go out four bytes
// at a time: a test per code rather than a loop of unforeseeable length.
class LzhBitWriter {
 public:
  explicit LzhBitWriter(CodecContext& context) : context_(context) {}

  // Writes the first `length` bits (at most 32) of the left-aligned code.
  void Put(std::uint64_t code, int length) {
    bits_ |= code >> count_;
    count_ += length;
    if (count_ >= 32) {
      for (int shift = 56; shift >= 32; shift -= 8) {
        context_.WriteSinkByte(static_cast<std::uint8_t>(bits_ >> shift));
      }
      bits_ <<= 32;
      count_ -= 32;
    }
  }

  void Flush() {
    for (; count_ > 0; count_ -= 8) {
      context_.WriteSinkByte(static_cast<std::uint8_t>(bits_ >> 56));
      bits_ <<= 8;
    }
    bits_ = 0;
    count_ = 0;
  }

 private:
  CodecContext& context_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

struct LzhEncoderState {
  LzhModel model;
  LzhMatchFinder finder;
};

void EncodeSymbol(LzhModel& model, LzhBitWriter& writer, int symbol) {
  // The path from the leaf up, the bit nearest the root ending up first.
  // The sibling property and a root count of at most 8000h keep the tree
  // shallower than 24 levels, so the code fits one word.
  std::uint64_t code = 0;
  int length = 0;
  unsigned node = model.parent[kLzhNodes + symbol];
  do {
    code = (code >> 1) | (std::uint64_t{node & 1} << 63);
    ++length;
    node = model.parent[node];
  } while (node != kLzhRoot);
  writer.Put(code, length);
  model.Update(symbol);
}

void EncodePosition(LzhBitWriter& writer, int position) {
  const PositionCode& table = PositionCodeTable();
  const int upper = position >> 6;
  writer.Put(std::uint64_t{table.code[upper]} << 56, table.length[upper]);
  writer.Put(std::uint64_t(position & 0x3F) << 58, 6);
}

// The trees see the same insertions and deletions whatever matches the
// encoder takes: every position is inserted in turn, and the match of each
// is known when it is inserted. The finder therefore runs ahead of the
// symbols by a position now and then, so that insertions pair up across the
// start of a symbol too, and keeps the matches the symbols will want.
class LzhMatchSource {
 public:
  LzhMatchSource(CodecContext& context, LzhMatchFinder& finder)
      : context_(context), finder_(finder) {}

  // Reads the first bytes and inserts the start. False for empty input.
  bool Start() {
    while (ahead_ < kLzhLongestMatch) {
      const std::uint8_t byte = context_.ReadSourceByte();
      if (context_.EndOfInput()) {
        inputEnded_ = true;
        break;
      }
      finder_.Store(r_ + ahead_, byte);
      ++ahead_;
    }
    if (ahead_ == 0) return false;
    // The spaces before the start can be matched like earlier input.
    for (int back = 1; back <= kLzhLongestMatch; ++back) finder_.Insert(r_ - back);
    Keep(r_, finder_.Insert(r_));
    return true;
  }

  // Bytes from position on that the input has, up to 60, once MatchAt
  // has reached it.
  int Lookahead(int position) const {
    return std::min(kLzhLongestMatch, ahead_ + Behind(position));
  }
  // The match of position, inserting up to it first. A position at the
  // input's end is reached but not inserted, and has no match.
  LzhMatch MatchAt(int position) {
    while (Behind(position) < 0) Advance(position);
    return matches_[position & kKeptMask];
  }
  std::uint8_t At(int position) const { return finder_.At(position); }

 private:
  static constexpr int kKeptMask = 1;

  void Keep(int position, LzhMatch match) { matches_[position & kKeptMask] = match; }
  // How far position lies behind the last inserted one; negative ahead.
  int Behind(int position) const {
    return ((r_ - position + kLzhWindowSize / 2) & kLzhWindowMask) - kLzhWindowSize / 2;
  }

  // One position further, or two at once when their trees allow it.
  void Advance(int wanted) {
    const std::uint8_t* const in = context_.InputCursor();
    if (context_.InputEnd() - in >= 2) [[likely]] {
      // Both bytes are in the source's buffer: taken as ReadSourceByte
      // would hand them out, without its test for the end.
      Slide(in[0]);
      if (finder_.CanPair(r_, s_)) {
        context_.SkipInput(2);
        InsertPair(wanted, in[1]);
      } else {
        context_.SkipInput(1);
        Keep(r_, finder_.Insert(r_));
      }
      return;
    }
    if (!inputEnded_) {
      const std::uint8_t byte = context_.ReadSourceByte();
      if (context_.EndOfInput()) {
        inputEnded_ = true;
      } else {
        Slide(byte);
        if (finder_.CanPair(r_, s_)) {
          const std::uint8_t nextByte = context_.ReadSourceByte();
          if (!context_.EndOfInput()) {
            InsertPair(wanted, nextByte);
            return;
          }
          inputEnded_ = true;
        }
        Keep(r_, finder_.Insert(r_));
        return;
      }
    }
    // The input has ended: the window drains without new bytes.
    finder_.Delete(s_);
    s_ = (s_ + 1) & kLzhWindowMask;
    r_ = (r_ + 1) & kLzhWindowMask;
    --ahead_;
    if (ahead_ > 0) Keep(r_, finder_.Insert(r_));
  }

  // The oldest position gives way to the next byte, and the window moves
  // one position on.
  void Slide(std::uint8_t byte) {
    finder_.Delete(s_);
    finder_.Store(s_, byte);
    s_ = (s_ + 1) & kLzhWindowMask;
    r_ = (r_ + 1) & kLzhWindowMask;
  }

  // Takes the next byte and inserts the last position and the next one.
  void InsertPair(int wanted, std::uint8_t nextByte) {
    const int first = r_;
    Slide(nextByte);
    // Matches are wanted only where a symbol may start: at the position
    // wanted, and after it when that symbol is a literal.
    const int behind = Behind(wanted);
    const auto matches = behind == 1   ? finder_.InsertPair<true, true>(first)
                         : behind == 0 ? finder_.InsertPair<false, true>(first)
                                       : finder_.InsertPair<false, false>(first);
    Keep(first, matches[0]);
    Keep(r_, matches[1]);
  }

  CodecContext& context_;
  LzhMatchFinder& finder_;
  int s_ = 0;          // the oldest position, next to be replaced
  int r_ = kLzhStart;  // the last position inserted
  int ahead_ = 0;      // bytes of input from r_ on, up to 60
  bool inputEnded_ = false;
  std::array<LzhMatch, kKeptMask + 1> matches_{};
};

}  // namespace

void LzhEncode(CodecContext& context) {
  auto state = std::make_unique<LzhEncoderState>();
  LzhModel& model = state->model;
  model.Reset();
  state->finder.Reset();
  LzhMatchSource source(context, state->finder);
  if (!source.Start()) return;
  LzhBitWriter writer(context);

  int r = kLzhStart;
  for (;;) {
    const LzhMatch match = source.MatchAt(r);
    const int lookahead = source.Lookahead(r);
    if (lookahead == 0) break;
    // A match never passes the input's end.
    const int length = std::min(match.length, lookahead);
    int steps = 1;
    if (length <= kLzhMatchThreshold) {
      EncodeSymbol(model, writer, source.At(r));
    } else {
      EncodeSymbol(model, writer, LzhLengthSymbol(length));
      EncodePosition(writer, match.position);
      steps = length;
    }
    r = (r + steps) & kLzhWindowMask;
  }
  writer.Flush();
}

}  // namespace vk::compress
