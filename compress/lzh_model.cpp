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
  int previousLength = 3;
  for (int value = 0; value < 64; ++value) {
    const int length = value == 0 ? 3 : value < 4 ? 4 : value < 12 ? 5 : value < 24 ? 6
                                  : value < 48 ? 7 : 8;
    if (value > 0) code = (code + 1) << (length - previousLength);
    previousLength = length;
    table.code[value] = static_cast<std::uint8_t>(code << (8 - length));
    table.length[value] = static_cast<std::uint8_t>(length);
    const int first = code << (8 - length);
    for (int index = first; index < first + (1 << (8 - length)); ++index) {
      table.decodeValue[index] = static_cast<std::uint8_t>(value);
      table.decodeLength[index] = static_cast<std::uint8_t>(length);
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
  std::array<std::uint16_t, kLzhSymbols> leafCount;
  std::array<std::uint16_t, kLzhSymbols> leafChild;
  int leaves = 0;
  for (int node = 0; node < kLzhNodes; ++node) {
    if (child[node] >= kLzhNodes) {
      leafCount[leaves] = static_cast<std::uint16_t>((frequency[node] + 1) / 2);
      leafChild[leaves] = child[node];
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
    const bool sumReady = first + 1 < node;
    const int sum = sumReady ? frequency[first] + frequency[first + 1] : 0;
    if (leaf < kLzhSymbols && (!sumReady || leafCount[leaf] <= sum)) {
      frequency[node] = leafCount[leaf];
      child[node] = leafChild[leaf];
      ++leaf;
    } else {
      frequency[node] = static_cast<std::uint16_t>(sum);
      child[node] = static_cast<std::uint16_t>(first);
      first += 2;
    }
  }
  for (int node = 0; node < kLzhNodes; ++node) {
    const int firstChild = child[node];
    parent[firstChild] = static_cast<std::uint16_t>(node);
    if (firstChild < kLzhNodes) parent[firstChild + 1] = static_cast<std::uint16_t>(node);
  }
  FillPeek();
}

void LzhModel::FillPeek() {
  nearRoot_.fill(false);
  const int first = child[kLzhRoot];
  FillPeekBelow(first, 1, 0);
  FillPeekBelow(first + 1, 1, 1);
  peekStale_ = false;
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
    nearRoot_[node] = depth < kPeekBits;
    return;
  }
  nearRoot_[node] = true;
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

  const int nodeChild = child[node];
  const int swapChild = child[swap];
  // peek leads to nodes, not symbols: two leaves trading places leave it
  // as it is.
  const bool nearRoot = nearRoot_[node] || nearRoot_[swap];
  const bool inner = (nodeChild < kLzhNodes) | (swapChild < kLzhNodes);
  peekStale_ |= nearRoot & inner;
  parent[nodeChild] = static_cast<std::uint16_t>(swap);
  if (nodeChild < kLzhNodes) parent[nodeChild + 1] = static_cast<std::uint16_t>(swap);

  child[swap] = static_cast<std::uint16_t>(nodeChild);
  parent[swapChild] = static_cast<std::uint16_t>(node);
  if (swapChild < kLzhNodes) parent[swapChild + 1] = static_cast<std::uint16_t>(node);
  child[node] = static_cast<std::uint16_t>(swapChild);
  return swap;
}

}  // namespace vk::compress
