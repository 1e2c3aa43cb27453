#include "compress/rle_encoder.h"

#include "compress/rle_decoder.h"

namespace vk::compress {
namespace {

constexpr std::int32_t kLongestRun = 255;

// The encoder's state, kept in locals while the loop runs: the compiler must
// assume a byte written to the sink could change the context's fields.
struct RleEncoderState {
  std::uint8_t previousByte;
  bool inRun;
  std::int32_t runCount;
  bool firstByte;
};

void WriteLiteral(CodecContext& context, std::uint8_t byte) {
  context.WriteSinkByte(byte);
  if (byte == RLEMarker) context.WriteSinkByte(0);
}

// The run's first byte is already out as a literal; a run of two is
// cheaper as a second literal than as a run item.
void CloseRun(CodecContext& context, RleEncoderState& state) {
  if (state.runCount >= 3) {
    context.WriteSinkByte(RLEMarker);
    context.WriteSinkByte(static_cast<std::uint8_t>(state.runCount));
  } else if (state.runCount == 2) {
    context.WriteSinkByte(state.previousByte);
  }
  state.inRun = false;
}

}  // namespace

void RleEncode(CodecContext& context) {
  RleEncoderState state{context.previousByte, context.inRun, context.runCount,
                        context.firstByte};
  for (;;) {
    // While the output has room for the most one byte can cause (a closed
    // run and an escaped marker), encode straight between the buffers; the
    // byte-wise path below handles their edges.
    const std::uint8_t* in = context.InputCursor();
    const std::uint8_t* const inEnd = context.InputEnd();
    std::uint8_t* out = context.OutputCursor();
    std::uint8_t* const outStart = out;
    const std::uint8_t* const outEnd = out + context.OutputSpace();
    while (in < inEnd && outEnd - out >= 4) {
      const std::uint8_t byte = *in++;
      if (state.inRun) {
        if (byte == state.previousByte && state.runCount < kLongestRun) {
          ++state.runCount;
        } else {
          if (state.runCount >= 3) {
            *out++ = RLEMarker;
            *out++ = static_cast<std::uint8_t>(state.runCount);
          } else {
            *out++ = state.previousByte;
          }
          state.inRun = false;
          state.previousByte = byte;
          *out++ = byte;
          if (byte == RLEMarker) *out++ = 0;
        }
      } else {
        if (byte == RLEMarker) {
          *out++ = byte;
          *out++ = 0;
        } else if (byte == state.previousByte && !state.firstByte) {
          state.inRun = true;
          state.runCount = 2;
        } else {
          *out++ = byte;
        }
        state.previousByte = byte;
      }
      state.firstByte = false;
    }
    context.SkipInput(static_cast<std::int32_t>(in - context.InputCursor()));
    context.CommitOutput(static_cast<std::int32_t>(out - outStart));

    const std::uint8_t byte = context.ReadSourceByte();
    if (context.EndOfInput()) break;
    if (state.inRun) {
      if (byte == state.previousByte && state.runCount < kLongestRun) {
        ++state.runCount;
      } else {
        CloseRun(context, state);
        state.previousByte = byte;
        WriteLiteral(context, byte);
      }
    } else {
      // The marker never forms runs, and the first byte of the input never
      // continues the start value of the previous byte.
      if (byte == RLEMarker) {
        WriteLiteral(context, byte);
      } else if (byte == state.previousByte && !state.firstByte) {
        state.inRun = true;
        state.runCount = 2;
      } else {
        context.WriteSinkByte(byte);
      }
      state.previousByte = byte;
    }
    state.firstByte = false;
  }
  if (state.inRun) CloseRun(context, state);
  context.previousByte = state.previousByte;
  context.inRun = state.inRun;
  context.runCount = state.runCount;
  context.firstByte = state.firstByte;
}

}  // namespace vk::compress
