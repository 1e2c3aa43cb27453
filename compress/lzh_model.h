#pragma once
// The adaptive Huffman model of the LZH method, shared by its decoder and
// encoder, and the static prefix code of match positions.
//
// 314 symbols: the bytes 0-255 and the match lengths 3-60 (symbol - 253).
// The 627 tree nodes stay ordered by frequency (the sibling property), so
// the code of a symbol is its path from the root, node 626: 0 for the first
// child, 1 for the second.

#include <array>
#include <cstdint>

namespace vk::compress {

inline constexpr int kLzhWindowSize = 4096;
inline constexpr int kLzhWindowMask = kLzhWindowSize - 1;
inline constexpr int kLzhLongestMatch = 60;
inline constexpr int kLzhMatchThreshold = 2;  // matches this short go out as literals
inline constexpr int kLzhStart = kLzhWindowSize - kLzhLongestMatch;  // 4036
inline constexpr std::uint8_t kLzhFill = 0x20;

inline constexpr int kLzhSymbols = 256 + kLzhLongestMatch - kLzhMatchThreshold;  // 314
inline constexpr int kLzhNodes = 2 * kLzhSymbols - 1;                            // 627
inline constexpr int kLzhRoot = kLzhNodes - 1;                                   // 626
inline constexpr std::uint16_t kLzhRebuildAt = 0x8000;
// The sibling property and a root count of at most 8000h keep every code
// shorter than this: a leaf at depth d needs a root count of at least the
// Fibonacci number F(d + 2).
inline constexpr int kLzhLongestCode = 24;

// The symbol of a match of the given length.
constexpr int LzhLengthSymbol(int length) { return 255 - kLzhMatchThreshold + length; }

class LzhModel {
 public:
  // The decoder's shortcut through the top of the tree: the first
  // kPeekBits bits of a code lead to the node peek[bits].node, at depth
  // peek[bits].length, or to a leaf above that depth. Nodes that high have
  // the largest counts and seldom move, so the table is rebuilt only when
  // one of them does.
  static constexpr int kPeekBits = 6;
  // Counts compared at once when looking for the node to swap with.
  static constexpr int kScanWidth = 8;
  struct PeekEntry {
    std::uint16_t node;
    std::uint16_t length;
  };

  // Builds the starting tree: every symbol counted once, leaves in symbol
  // order.
  void Reset();
  // Counts one occurrence of symbol and restores the order; rebuilds first
  // when the root's count has reached 8000h.
  void Update(int symbol) {
    if (frequency[kLzhRoot] == kLzhRebuildAt) Rebuild();
    int node = parent[kLzhNodes + symbol];
    do {
      const std::uint16_t count = ++frequency[node];
      if (count > frequency[node + 1]) [[unlikely]] node = SwapUp(node, count);
      node = parent[node];
    } while (node != 0);
    if (peekStale_) [[unlikely]] FillPeek();
  }
  // Halves every leaf's count (rounding up) and rebuilds the tree.
  void Rebuild();

  // Node 627 holds FFFFh, a sentinel that ends the searches of Update;
  // the entries after it let those searches read whole vectors.
  std::array<std::uint16_t, kLzhNodes + 1 + kScanWidth> frequency;
  // Inner node: its first child (the second is the next number).
  // Leaf: 627 + symbol.
  std::array<std::uint16_t, kLzhNodes> child;
  // 0-626: the parent of each node (0 for the root); 627 + symbol: the
  // node holding the symbol's leaf.
  std::array<std::uint16_t, kLzhNodes + kLzhSymbols> parent;
  std::array<PeekEntry, 1 << kPeekBits> peek;

 private:
  // Moves node, just counted to count, above every node of its old count:
  // it trades places with the highest of them. Returns its new number.
  int SwapUp(int node, std::uint16_t count);
  // The highest node from node + 1 on whose count is below count.
  int LastBelow(int node, std::uint16_t count) const;
  // Rebuilds peek and marks the nodes above its depth.
  void FillPeek();
  void FillPeekBelow(int node, int depth, int prefix);

  // The nodes whose moves change peek: those above depth kPeekBits.
  std::array<bool, kLzhNodes> nearRoot_;
  bool peekStale_ = false;
};

// The prefix code of the upper 6 bits of a match position: 3 bits for 0,
// 4 for 1-3, 5 for 4-11, 6 for 12-23, 7 for 24-47, 8 for 48-63, assigned
// canonically in increasing order of value.
struct PositionCode {
  // Left-aligned in a byte.
  std::array<std::uint8_t, 64> code;
  std::array<std::uint8_t, 64> length;
  // Indexed by the next 8 input bits: the value whose code they begin with,
  // and that code's length.
  std::array<std::uint8_t, 256> decodeValue;
  std::array<std::uint8_t, 256> decodeLength;
};

const PositionCode& PositionCodeTable();

}  // namespace vk::compress
