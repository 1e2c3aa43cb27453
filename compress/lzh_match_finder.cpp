#include "compress/lzh_match_finder.h"

#include <algorithm>
#include <cstring>

namespace vk::compress {
namespace {

// if_true when condition holds, else if_false, by a conditional move: for
// conditions that data decides at random, where the compiler might jump.
template <typename T>
T Choose(bool condition, T if_true, T if_false) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("test %[condition], %[condition]\n\tcmovnz %[if_true], %[if_false]"
      : [if_false] "+r"(if_false)
      : [condition] "r"(condition), [if_true] "rm"(if_true)
      : "cc");
  return if_false;
#else
  return condition ? if_true : if_false;
#endif
}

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
  tree_of_.fill(0);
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

int LzhMatchFinder::LinkTo(int parent, int child) const {
  // Roots pair up like the two links of a node: one rule for both.
  return 2 * parent + (links_[2 * parent + 1] == child);
}

LzhMatchFinder::Walk LzhMatchFinder::Begin(int r, int root) {
  Link(r, 0) = kNone;
  Link(r, 1) = kNone;
  tree_of_[r] = static_cast<std::uint16_t>(root);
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
  const int r = walk.r;
  const int p = walk.p;
  const int equal = walk.equal;
  const int known = known_[p];
  std::uint32_t children;  // both links in one word, to choose by a shift
  std::memcpy(&children, &links_[2 * p], sizeof children);
  // r shares `equal` bytes with the parent and p at least `known`, so r and
  // p share at least the fewer: they part at the first difference from
  // there on.
  const int from = std::min(known, equal);
  const std::uint64_t mine = LoadWord(text + r + from);
  const std::uint64_t theirs = LoadWord(text + p + from);
  const std::uint64_t difference = mine ^ theirs;
  int next_equal;
  int next_side;
  if (difference != 0) [[likely]] {
    // Past 60 when the strings are equal in all 60 bytes.
    next_equal = from + __builtin_ctzll(difference) / 8;
    // In big-endian order the words compare like the strings.
    next_side = __builtin_bswap64(mine) > __builtin_bswap64(theirs);
  } else {
    next_equal = CommonPrefix(r, p, from + 8);
    next_side = text[r + next_equal] > text[p + next_equal];
  }
  if constexpr (kFindMatch) {
    // Longer first, then nearer: (p - r) mod 4096 grows as p comes nearer.
    walk.best = std::max(walk.best, (next_equal << 12) | ((p - r) & kLzhWindowMask));
  }
  if (next_equal >= kLzhLongestMatch) {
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
  walk.link = 2 * p + next_side;
  walk.equal = next_equal;
  walk.p = static_cast<int>((children >> (16 * next_side)) & 0xFFFF);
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
  pair_roots_ = {Root(r), Root((r + 1) & kLzhWindowMask)};
  return (pair_roots_[0] != pair_roots_[1]) &
         ((parent_[next] == kNone) | (pair_roots_[0] != tree_of_[next]));
}

template <bool kFirstMatch>
std::array<LzhMatch, 2> LzhMatchFinder::InsertPair(int r) {
  Walk one = Begin(r, pair_roots_[0]);
  Walk two = Begin((r + 1) & kLzhWindowMask, pair_roots_[1]);
  // Two walks in step keep more work in flight.
  while ((one.p != kNone) & (two.p != kNone)) {
    Step<kFirstMatch>(one);
    Step<true>(two);
  }
  while (one.p != kNone) Step<kFirstMatch>(one);
  while (two.p != kNone) Step<true>(two);
  Finish(one);
  Finish(two);
  return {MatchOf(one), MatchOf(two)};
}

template std::array<LzhMatch, 2> LzhMatchFinder::InsertPair<false>(int r);
template std::array<LzhMatch, 2> LzhMatchFinder::InsertPair<true>(int r);

void LzhMatchFinder::Delete(int p) {
  if (parent_[p] == kNone) return;
  const int above = parent_[p];
  // A string shares with another at least the fewest bytes shared along a
  // chain of parents between them, so the nodes that move keep a true
  // lower bound without comparing.
  const int link = LinkTo(above, p);
  const int left = Link(p, 0);
  const int right = Link(p, 1);
  const bool both = (left != kNone) & (right != kNone);
  int q;
  // The spare node (none) has no right child either: one test for both.
  if ((right != kNone) & (Link(left, 1) != kNone)) {
    // The greatest of the smaller strings takes p's place: the rightmost
    // node of p's left subtree, whose left child takes its place.
    q = left;
    int with_left = kLzhLongestMatch;
    do {
      q = Link(q, 1);
      with_left = std::min<int>(with_left, known_[q]);
    } while (Link(q, 1) != kNone);
    const int with_p = std::min<int>(known_[left], with_left);
    const int q_parent = parent_[q];
    const int q_left = Link(q, 0);
    known_[q_left] = std::min(known_[q_left], known_[q]);
    Link(q_parent, 1) = static_cast<std::uint16_t>(q_left);
    parent_[q_left] = static_cast<std::uint16_t>(q_parent);
    Link(q, 0) = static_cast<std::uint16_t>(left);
    Link(q, 1) = static_cast<std::uint16_t>(right);
    parent_[left] = static_cast<std::uint16_t>(q);
    parent_[right] = static_cast<std::uint16_t>(q);
    known_[left] = static_cast<std::uint8_t>(with_left);
    known_[right] = static_cast<std::uint8_t>(std::min<int>(known_[right], with_p));
    // Below a root this is 1, as p's own is.
    known_[q] = static_cast<std::uint8_t>(std::min<int>(known_[p], with_p));
  } else {
    // No child, one child, or a left child without a right one: that child
    // (or none) takes p's place, and with two the right one hangs below it.
    // The same writes serve every case, without jumps on which it is; a
    // missing node's writes land in the spare entries.
    q = Choose(left != kNone, left, right);
    const int above_right = Choose(both, int{known_[left]}, int{known_[p]});
    known_[right] = static_cast<std::uint8_t>(std::min<int>(known_[right], above_right));
    known_[q] = std::min(known_[q], known_[p]);
    Link(Choose(both, q, int{kSink}), 1) = static_cast<std::uint16_t>(right);
    parent_[right] = static_cast<std::uint16_t>(q);
  }
  parent_[q] = static_cast<std::uint16_t>(above);
  links_[link] = static_cast<std::uint16_t>(q);
  parent_[p] = kNone;
}

}  // namespace vk::compress
