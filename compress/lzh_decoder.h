#pragma once
// Expands LZH data: a 4096-byte sliding window with matches of 3 to 60
// bytes, literals and match lengths coded by an adaptive Huffman code, match
// positions by a static prefix code for their upper 6 bits.

#include <cstdint>

#include "compress/codec_context.h"

namespace vk::compress {

enum class LzhDecodeEnd {
  kComplete,     // ExpandedSize bytes (or a match more) were made
  kInputRanDry,  // the data ended long before, and decoding stopped
};

// Produces ExpandedSize bytes (a match that passes the end is still written
// whole). Input that ends early reads as zero bits, but only a few bytes of
// them: a damaged header that claims far more than its data holds stops
// within one stretch of output after the data's end, so that the time and
// the disk a damaged entry costs follow its data, not the size it claims.
LzhDecodeEnd LzhDecode(CodecContext& context, std::int32_t ExpandedSize);

}  // namespace vk::compress
