#pragma once
// The LZH encoder's window and match finder.
//
// Every position of the window is a node of a binary tree ordered by the 60
// bytes starting there. There are 4096 trees, chosen by a hash of a string's
// first three bytes, so each holds strings with the same first byte and a
// similar second and third. Inserting a position walks down its tree once,
// and on the way finds the longest earlier string that matches it (the
// nearest among equally long ones on the path). A newer string equal in all
// 60 bytes takes the older one's place, which keeps trees shallow on
// repetitive data. Each node remembers how many leading bytes it is known
// to share with its parent (exactly when inserted, at least after the tree
// has changed around it), so a step down compares only from there on; this
// changes no result. Walks into two different trees can go together,
// keeping the processor busier than one walk alone. The roots, the order,
// the insertion and deletion rules and the replacement decide which of
// equal matches is found, so they fix the encoder's output bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "compress/lzh_model.h"

namespace vk::compress {

// The longest earlier string found for a position: its length (0, or 3 to
// 60) and its distance minus 1 (0-4095, meaningless when the length is 0).
struct LzhMatch {
  int length;
  int position;
};

class LzhMatchFinder {
 public:
  static constexpr std::uint16_t kNone = kLzhWindowSize;  // 4096
  static constexpr int kRoots = 4096;
  // Parents from here on are roots, two to a number as the two links of a
  // node: root h is link h % 2 of kFirstRoot + h / 2.
  static constexpr int kFirstRoot = kLzhWindowSize + 2;

  // Every tree empty; the window's first 4036 positions spaces, the rest 0.
  void Reset();

  // Stores byte at position (and in the mirror that lets strings near the
  // ring's end be read without wrapping).
  void Store(int position, std::uint8_t byte) {
    window_[position] = byte;
    if (position < kLzhLongestMatch - 1) window_[kLzhWindowSize + position] = byte;
  }
  std::uint8_t At(int position) const { return window_[position]; }

  // Inserts the string at r and finds its longest earlier match.
  LzhMatch Insert(int r);
  // Whether Insert(r), Delete(next), Insert(r + 1) may run as Delete(next),
  // InsertPair(r): when r's tree is neither next's nor r + 1's.
  bool CanPair(int r, int next);
  // Inserts r and then r + 1 as two calls of Insert would, walking both
  // trees at once, and returns the matches asked for: r's when
  // kFirstMatch, r + 1's when kSecondMatch. Only after CanPair(r, next) has
  // said yes (and Delete(next) and the next Store), whose trees it uses.
  template <bool kFirstMatch, bool kSecondMatch>
  std::array<LzhMatch, 2> InsertPair(int r);
  // Removes position p from its tree; nothing when it is in none.
  inline void Delete(int p);

  // For tests: the parent of a node (kNone when it is in no tree), and the
  // bytes it is known to share with its parent.
  int Parent(int node) const { return parent_[node]; }
  int Tree(int node) const { return treeOf_[node]; }
  int KnownPrefix(int node) const { return known_[node]; }

 private:
  // The ring, the mirror of its first 59 positions, and slack for reads of
  // whole words at the end of a string.
  static constexpr int kWindowBytes = kLzhWindowSize + kLzhLongestMatch - 1 + 8;

  // An insertion on its way down: p is the node to compare next, reached
  // through the link `link` of its parent.
  // Unsigned and as wide as a pointer, so that they index without being
  // widened first.
  struct Walk {
    std::size_t r;
    std::size_t link;
    std::size_t equal = 1;  // leading bytes r shares with p's parent
    std::size_t p;
    // The best match so far as length * 4096 + (p - r) mod 4096; a match
    // must be longer than 2.
    int best = (kLzhMatchThreshold << 12) | kLzhWindowMask;
  };
  int Root(int r) const;
  Walk Begin(int r, int root);
  template <bool kFindMatch>
  void Step(Walk& walk);
  // Links r in where the walk ended.
  void Finish(const Walk& walk);
  static LzhMatch MatchOf(const Walk& walk);
  // Number of equal leading bytes of the strings at a and b, from offset
  // `from` (all bytes before it known equal), at most 60.
  int CommonPrefix(int a, int b, int from) const;
  // A node's link on the given side, and the link of parent (a node or a
  // root) that holds child.
  std::uint16_t& Link(int node, int side) { return links_[2 * node + side]; }
  int LinkTo(int parent, int child) const {
    // Roots pair up like the two links of a node: one rule for both.
    return 2 * parent + (links_[2 * parent + 1] == child);
  }

  std::array<std::uint8_t, kWindowBytes> window_;
  // A node number that takes writes meant for no node, beside the spare
  // node (kNone), whose links must stay empty.
  static constexpr int kSink = kLzhWindowSize + 1;

  // Each node's two links side by side, 2n to the smaller strings, 2n + 1
  // to the greater or equal ones, so that a step down loads both at once
  // (4096 is a spare node with none, 4097 takes writes for none); then the
  // roots' links. A walk knows where it came from by one number.
  std::array<std::uint16_t, 2 * kFirstRoot + kRoots> links_;
  // A node, a pair of roots (kFirstRoot on) or kNone; 4096 takes writes
  // for "no node".
  std::array<std::uint16_t, kLzhWindowSize + 1> parent_;
  // Leading bytes known equal to the parent's string: at least 1, and no
  // more than the strings share; 4096 is spare.
  std::array<std::uint8_t, kLzhWindowSize + 1> known_;
  // The tree (root) each node was inserted into.
  std::array<std::uint16_t, kLzhWindowSize> treeOf_;
  std::array<int, 2> pairRoots_{};  // of r and r + 1, from CanPair
};

namespace internal {

// ifTrue when condition holds, else ifFalse, by a conditional move: for
// conditions that data decides at random, where the compiler might jump.
template <typename T>
T Choose(bool condition, T ifTrue, T ifFalse) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("test %[condition], %[condition]\n\tcmovnz %[ifTrue], %[ifFalse]"
      : [ifFalse] "+r"(ifFalse)
      : [condition] "r"(condition), [ifTrue] "rm"(ifTrue)
      : "cc");
  return ifFalse;
#else
  return condition ? ifTrue : ifFalse;
#endif
}

}  // namespace internal

inline void LzhMatchFinder::Delete(int p) {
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
  const bool leftHasRight = Link(left, 1) != kNone;
  if ((right != kNone) & leftHasRight) {
    // The greatest of the smaller strings takes p's place: the rightmost
    // node of p's left subtree, whose left child takes its place.
    q = left;
    int withLeft = kLzhLongestMatch;
    do {
      q = Link(q, 1);
      withLeft = std::min<int>(withLeft, known_[q]);
    } while (Link(q, 1) != kNone);
    const int withP = std::min<int>(known_[left], withLeft);
    const int qParent = parent_[q];
    const int qLeft = Link(q, 0);
    known_[qLeft] = std::min(known_[qLeft], known_[q]);
    Link(qParent, 1) = static_cast<std::uint16_t>(qLeft);
    parent_[qLeft] = static_cast<std::uint16_t>(qParent);
    Link(q, 0) = static_cast<std::uint16_t>(left);
    Link(q, 1) = static_cast<std::uint16_t>(right);
    parent_[left] = static_cast<std::uint16_t>(q);
    parent_[right] = static_cast<std::uint16_t>(q);
    known_[left] = static_cast<std::uint8_t>(withLeft);
    known_[right] = static_cast<std::uint8_t>(std::min<int>(known_[right], withP));
    // Below a root this is 1, as p's own is.
    known_[q] = static_cast<std::uint8_t>(std::min<int>(known_[p], withP));
  } else {
    // No child, one child, or a left child without a right one: that child
    // (or none) takes p's place, and with two the right one hangs below it.
    // The same writes serve every case, without jumps on which it is; a
    // missing node's writes land in the spare entries.
    q = internal::Choose(left != kNone, left, right);
    const int aboveRight = internal::Choose(both, int{known_[left]}, int{known_[p]});
    known_[right] = static_cast<std::uint8_t>(std::min<int>(known_[right], aboveRight));
    known_[q] = std::min(known_[q], known_[p]);
    Link(internal::Choose(both, q, int{kSink}), 1) = static_cast<std::uint16_t>(right);
    parent_[right] = static_cast<std::uint16_t>(q);
  }
  parent_[q] = static_cast<std::uint16_t>(above);
  links_[link] = static_cast<std::uint16_t>(q);
  parent_[p] = kNone;
}

}  // namespace vk::compress
