#include "compress/lzh_match_finder.h"

#include <algorithm>
#include <cstring>

namespace vk::compress {
namespace {

std::uint64_t LoadWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

void LzhMatchFinder::Reset() {
  std::fill(window_.begin(), window_.begin() + kLzhStart, kLzhFill);
  // Positions the input has not filled yet, and the mirror before the input
  // reaches it: any fixed value keeps the output repeatable.
  std::fill(window_.begin() + kLzhStart, window_.end(), 0);
  links_.fill(kNone);
  parent_.fill(kNone);
  treeOf_.fill(0);
  // What is written for a missing node lands in the spare entries and is
  // never used.
  known_[kNone] = 1;
}

int LzhMatchFinder::Root(int r) const {
  const unsigned x = window_[r + 1] ^ window_[r + 2];
  return window_[r] + 256 * static_cast<int>((x ^ (x >> 4)) & 0x0F);
}

int LzhMatchFinder::CommonPrefix(int a, int b, int from) const {
  const std::uint8_t* left = window_.data() + a;
  const std::uint8_t* right = window_.data() + b;
  for (int offset = from; offset < kLzhLongestMatch; offset += 8) {
    const std::uint64_t difference = LoadWord(left + offset) ^ LoadWord(right + offset);
    if (difference != 0) {
      // Little-endian: the lowest set bit is in the first differing byte.
      return std::min(offset + __builtin_ctzll(difference) / 8, kLzhLongestMatch);
    }
  }
  return kLzhLongestMatch;
}

LzhMatchFinder::Walk LzhMatchFinder::Begin(int r, int root) {
  Link(r, 0) = kNone;
  Link(r, 1) = kNone;
  treeOf_[r] = static_cast<std::uint16_t>(root);
  Walk walk;
  walk.r = r;
  walk.link = 2 * kFirstRoot + root;
  walk.p = links_[walk.link];
  return walk;
}

// A step loads a node's links together and chooses the next node without
// jumps, since on typical data the way a string goes is unpredictable.
template <bool kFindMatch>
inline void LzhMatchFinder::Step(Walk& walk) {
  const std::uint8_t* const text = window_.data();
  const std::size_t r = walk.r;
  const std::size_t p = walk.p;
  const std::size_t equal = walk.equal;
  const std::size_t known = known_[p];
  std::uint32_t children;  // both links in one word, to choose by a shift
  std::memcpy(&children, &links_[2 * p], sizeof children);
  // r shares `equal` bytes with the parent and p at least `known`, so r and
  // p share at least the fewer: they part at the first difference from
  // there on.
  const std::size_t from = std::min(known, equal);
  const std::uint64_t mine = LoadWord(text + r + from);
  const std::uint64_t theirs = LoadWord(text + p + from);
  const std::uint64_t difference = mine ^ theirs;
  std::size_t nextEqual;
  std::size_t nextSide;
  if (difference != 0) [[likely]] {
    // Past 60 when the strings are equal in all 60 bytes.
    nextEqual = from + static_cast<unsigned>(__builtin_ctzll(difference)) / 8;
    // In big-endian order the words compare like the strings.
    nextSide = __builtin_bswap64(mine) > __builtin_bswap64(theirs);
  } else {
    nextEqual = static_cast<std::size_t>(
        CommonPrefix(static_cast<int>(r), static_cast<int>(p), static_cast<int>(from) + 8));
    nextSide = text[r + nextEqual] > text[p + nextEqual];
  }
  if constexpr (kFindMatch) {
    // Longer first, then nearer: (p - r) mod 4096 grows as p comes nearer.
    walk.best =
        std::max(walk.best, static_cast<int>((nextEqual << 12) | ((p - r) & kLzhWindowMask)));
  }
  if (nextEqual >= kLzhLongestMatch) {
    // r equals p in all 60 bytes and is newer: r takes p's place, through
    // the link that led to p, which Finish then fills once more.
    std::memcpy(&links_[2 * r], &children, sizeof children);
    parent_[links_[2 * p]] = static_cast<std::uint16_t>(r);
    parent_[links_[2 * p + 1]] = static_cast<std::uint16_t>(r);
    parent_[p] = kNone;
    walk.equal = known_[p];
    walk.p = kNone;
    return;
  }
  walk.link = 2 * p + nextSide;
  walk.equal = nextEqual;
  walk.p = static_cast<int>((children >> (16 * nextSide)) & 0xFFFF);
}

void LzhMatchFinder::Finish(const Walk& walk) {
  links_[walk.link] = static_cast<std::uint16_t>(walk.r);
  parent_[walk.r] = static_cast<std::uint16_t>(walk.link >> 1);
  known_[walk.r] = static_cast<std::uint8_t>(walk.equal);
}

LzhMatch LzhMatchFinder::MatchOf(const Walk& walk) {
  const int length = std::min(walk.best >> 12, kLzhLongestMatch);
  return {length > kLzhMatchThreshold ? length : 0, kLzhWindowMask - (walk.best & kLzhWindowMask)};
}

LzhMatch LzhMatchFinder::Insert(int r) {
  Walk walk = Begin(r, Root(r));
  while (walk.p != kNone) Step<true>(walk);
  Finish(walk);
  return MatchOf(walk);
}

bool LzhMatchFinder::CanPair(int r, int next) {
  const int tree = Root(r);
  const int nextTree = Root((r + 1) & kLzhWindowMask);
  pairRoots_ = {tree, nextTree};
  const bool apart = tree != nextTree;
  const bool nextInNone = parent_[next] == kNone;
  const bool nextElsewhere = tree != treeOf_[next];
  return apart & (nextInNone | nextElsewhere);
}

template <bool kFirstMatch, bool kSecondMatch>
std::array<LzhMatch, 2> LzhMatchFinder::InsertPair(int r) {
  Walk one = Begin(r, pairRoots_[0]);
  Walk two = Begin((r + 1) & kLzhWindowMask, pairRoots_[1]);
  // Two walks in step keep more work in flight.
  while ((one.p != kNone) & (two.p != kNone)) {
    Step<kFirstMatch>(one);
    Step<kSecondMatch>(two);
  }
  while (one.p != kNone) Step<kFirstMatch>(one);
  while (two.p != kNone) Step<kSecondMatch>(two);
  Finish(one);
  Finish(two);
  return {MatchOf(one), MatchOf(two)};
}

template std::array<LzhMatch, 2> LzhMatchFinder::InsertPair<false, false>(int r);
template std::array<LzhMatch, 2> LzhMatchFinder::InsertPair<false, true>(int r);
template std::array<LzhMatch, 2> LzhMatchFinder::InsertPair<true, true>(int r);

}  // namespace vk::compress
