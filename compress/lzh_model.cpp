#include "compress/lzh_model.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vk::compress {
namespace {

constexpr PositionCode MakePositionCode() {
  PositionCode table{};
  int code = 0;
  int previous_length = 3;
  for (int value = 0; value < 64; ++value) {
    const int length = value == 0 ? 3 : value < 4 ? 4 : value < 12 ? 5 : value < 24 ? 6
                                  : value < 48 ? 7 : 8;
    if (value > 0) code = (code + 1) << (length - previous_length);
    previous_length = length;
    table.code[value] = static_cast<std::uint8_t>(code << (8 - length));
    table.length[value] = static_cast<std::uint8_t>(length);
    const int first = code << (8 - length);
    for (int index = first; index < first + (1 << (8 - length)); ++index) {
      table.decode_value[index] = static_cast<std::uint8_t>(value);
      table.decode_length[index] = static_cast<std::uint8_t>(length);
    }
  }
  return table;
}

constexpr PositionCode kPositionCode = MakePositionCode();
static_assert(kPositionCode.code[63] == 0xFF && kPositionCode.code[13] == 0x94);

}  // namespace

const PositionCode& PositionCodeTable() { return kPositionCode; }

void LzhModel::Reset() {
  for (int symbol = 0; symbol < kLzhSymbols; ++symbol) {
    frequency[symbol] = 1;
    child[symbol] = static_cast<std::uint16_t>(kLzhNodes + symbol);
    parent[kLzhNodes + symbol] = static_cast<std::uint16_t>(symbol);
  }
  for (int node = kLzhSymbols, first = 0; node < kLzhNodes; ++node, first += 2) {
    frequency[node] = static_cast<std::uint16_t>(frequency[first] + frequency[first + 1]);
    child[node] = static_cast<std::uint16_t>(first);
    parent[first] = parent[first + 1] = static_cast<std::uint16_t>(node);
  }
  std::fill(frequency.begin() + kLzhNodes, frequency.end(), 0xFFFF);
  parent[kLzhRoot] = 0;
  FillPeek();
}

void LzhModel::Rebuild() {
  // The leaves in their old order, counts halved: still in order of count.
  std::array<std::uint16_t, kLzhSymbols> leaf_count;
  std::array<std::uint16_t, kLzhSymbols> leaf_child;
  int leaves = 0;
  for (int node = 0; node < kLzhNodes; ++node) {
    if (child[node] >= kLzhNodes) {
      leaf_count[leaves] = static_cast<std::uint16_t>((frequency[node] + 1) / 2);
      leaf_child[leaves] = child[node];
      ++leaves;
    }
  }
  // Pairs join from the bottom up, each sum placed after every count not
  // above it. The sums come in order, and a sum always lands above its
  // pair, so the nodes come out as a merge of the leaves and the sums: at
  // each place the next leaf unless the next sum, once its pair is placed,
  // is smaller.
  int leaf = 0;
  int first = 0;  // the pair of the next sum
  for (int node = 0; node < kLzhNodes; ++node) {
    const bool sum_ready = first + 1 < node;
    const int sum = sum_ready ? frequency[first] + frequency[first + 1] : 0;
    if (leaf < kLzhSymbols && (!sum_ready || leaf_count[leaf] <= sum)) {
      frequency[node] = leaf_count[leaf];
      child[node] = leaf_child[leaf];
      ++leaf;
    } else {
      frequency[node] = static_cast<std::uint16_t>(sum);
      child[node] = static_cast<std::uint16_t>(first);
      first += 2;
    }
  }
  for (int node = 0; node < kLzhNodes; ++node) {
    const int first_child = child[node];
    parent[first_child] = static_cast<std::uint16_t>(node);
    if (first_child < kLzhNodes) parent[first_child + 1] = static_cast<std::uint16_t>(node);
  }
  FillPeek();
}

void LzhModel::FillPeek() {
  near_root_.fill(false);
  const int first = child[kLzhRoot];
  FillPeekBelow(first, 1, 0);
  FillPeekBelow(first + 1, 1, 1);
  peek_stale_ = false;
}

void LzhModel::FillPeekBelow(int node, int depth, int prefix) {
  const int first = child[node];
  if (depth == kPeekBits || first >= kLzhNodes) {
    const int shift = kPeekBits - depth;
    for (int tail = 0; tail < (1 << shift); ++tail) {
      peek[(prefix << shift) | tail] = {static_cast<std::uint16_t>(node),
                                        static_cast<std::uint16_t>(depth)};
    }
    // A leaf above the table's depth ends entries: moving it changes them.
    near_root_[node] = depth < kPeekBits;
    return;
  }
  near_root_[node] = true;
  FillPeekBelow(first, depth + 1, prefix << 1);
  FillPeekBelow(first + 1, depth + 1, (prefix << 1) | 1);
}

int LzhModel::LastBelow(int node, std::uint16_t count) const {
  int next = node + 1;
#ifdef __SSE2__
  // Eight counts a step; unsigned 16-bit count > c exactly when the
  // saturating difference count - c is not 0.
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(count));
  for (;; next += kScanWidth) {
    const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&frequency[next]));
    const int reached =
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(wanted, counts), _mm_setzero_si128()));
    if (reached != 0) return next + (__builtin_ctz(static_cast<unsigned>(reached)) >> 1) - 1;
  }
#else
  while (count > frequency[next]) ++next;
  return next - 1;
#endif
}

int LzhModel::SwapUp(int node, std::uint16_t count) {
  // The sentinel at 627 ends the search.
  const int swap = LastBelow(node + 1, count);
  frequency[node] = frequency[swap];
  frequency[swap] = count;

  const int node_child = child[node];
  const int swap_child = child[swap];
  // peek leads to nodes, not symbols: two leaves trading places leave it
  // as it is.
  const bool near_root = near_root_[node] || near_root_[swap];
  const bool inner = (node_child < kLzhNodes) | (swap_child < kLzhNodes);
  peek_stale_ |= near_root & inner;
  parent[node_child] = static_cast<std::uint16_t>(swap);
  if (node_child < kLzhNodes) parent[node_child + 1] = static_cast<std::uint16_t>(swap);

  child[swap] = static_cast<std::uint16_t>(node_child);
  parent[swap_child] = static_cast<std::uint16_t>(node);
  if (swap_child < kLzhNodes) parent[swap_child + 1] = static_cast<std::uint16_t>(node);
  child[node] = static_cast<std::uint16_t>(swap_child);
  return swap;
}

}  // namespace vk::compress
