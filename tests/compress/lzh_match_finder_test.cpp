// The match finder's trees stay true to their strings through insertions,
// replacements and deletions: no known prefix claims more than the strings
// share, and every match found is the longest the tree holds. Insertions
// walked in pairs leave the trees and matches one at a time would.

#include <gtest/gtest.h>

#include "codec_test_util.h"
#include "compress/lzh_match_finder.h"

namespace vk::compress::testing {
namespace {

int SharedPrefix(const LzhMatchFinder& finder, int a, int b) {
  int length = 0;
  while (length < kLzhLongestMatch && finder.At(a + length) == finder.At(b + length)) ++length;
  return length;
}

// Every node against its parent: a known prefix may fall short of what the
// strings share but never exceed it; nodes under a root count 1.
void ExpectKnownPrefixesTrue(const LzhMatchFinder& finder) {
  for (int node = 0; node < kLzhWindowSize; ++node) {
    const int parent = finder.Parent(node);
    if (parent == LzhMatchFinder::kNone) continue;
    if (parent >= LzhMatchFinder::kFirstRoot) {
      ASSERT_EQ(finder.KnownPrefix(node), 1) << "node " << node;
      continue;
    }
    ASSERT_GE(finder.KnownPrefix(node), 1) << "node " << node;
    ASSERT_LE(finder.KnownPrefix(node), SharedPrefix(finder, node, parent))
        << "node " << node << " parent " << parent;
  }
}

// The longest string of r's tree that r shares more than 2 bytes with.
int LongestInTree(const LzhMatchFinder& finder, int r) {
  const int tree = finder.Tree(r);
  int longest = 0;
  for (int node = 0; node < kLzhWindowSize; ++node) {
    if (node == r || finder.Parent(node) == LzhMatchFinder::kNone || finder.Tree(node) != tree) {
      continue;
    }
    longest = std::max(longest, SharedPrefix(finder, r, node));
  }
  return longest > kLzhMatchThreshold ? longest : 0;
}

// Drives the finder as the encoder does, checking after every step.
void Drive(const Bytes& input, bool checkLongest) {
  auto finder = std::make_unique<LzhMatchFinder>();
  finder->Reset();
  int s = 0;
  int r = kLzhStart;
  std::size_t next = 0;
  int length = 0;
  while (length < kLzhLongestMatch && next < input.size()) finder->Store(r + length++, input[next++]);
  for (int back = 1; back <= kLzhLongestMatch; ++back) finder->Insert(r - back);
  LzhMatch match = finder->Insert(r);
  std::size_t stepCount = 0;
  while (length > 0) {
    // A match of 60 bytes replaced its twin, which the tree then no longer
    // holds; shorter matches must be the best the tree has.
    if (checkLongest && match.length < kLzhLongestMatch) {
      const int longest = LongestInTree(*finder, r);
      ASSERT_EQ(match.length, longest) << "at step " << stepCount;
    }
    const int steps = std::max(1, std::min(match.length, length));
    for (int step = 0; step < steps; ++step, ++stepCount) {
      finder->Delete(s);
      if (next < input.size()) {
        finder->Store(s, input[next++]);
      } else {
        --length;
      }
      s = (s + 1) & kLzhWindowMask;
      r = (r + 1) & kLzhWindowMask;
      if (length > 0) match = finder->Insert(r);
      if (stepCount % 257 == 0) ExpectKnownPrefixesTrue(*finder);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  ExpectKnownPrefixesTrue(*finder);
}

struct FinderCase {
  const char* name;
  SampleKind kind;
  std::size_t size;
};

class LzhMatchFinderTest : public ::testing::TestWithParam<FinderCase> {};

TEST_P(LzhMatchFinderTest, KnownPrefixesStayTrue) {
  Drive(Sample(GetParam().kind, GetParam().size), false);
}

TEST_P(LzhMatchFinderTest, FindsTheLongestMatchOfTheTree) {
  Drive(Sample(GetParam().kind, std::min<std::size_t>(GetParam().size, 6000)), true);
}

// Two finders fed alike, one inserting in pairs where it may, the other one
// position at a time: the same trees, and the same matches for both
// positions of a pair.
TEST_P(LzhMatchFinderTest, PairedInsertionsMatchSingleOnes) {
  const Bytes input = Sample(GetParam().kind, GetParam().size);
  auto paired = std::make_unique<LzhMatchFinder>();
  auto single = std::make_unique<LzhMatchFinder>();
  paired->Reset();
  single->Reset();
  int s = 0;
  int r = kLzhStart;
  std::size_t next = 0;
  for (int length = 0; length < kLzhLongestMatch && next < input.size(); ++length, ++next) {
    paired->Store(r + length, input[next]);
    single->Store(r + length, input[next]);
  }
  for (int back = kLzhLongestMatch; back >= 0; --back) {
    paired->Insert(r - back);
    single->Insert(r - back);
  }
  std::size_t pairs = 0;
  auto advance = [&](LzhMatchFinder& finder) {
    finder.Delete(s);
    finder.Store(s, input[next]);
  };
  auto expectSame = [&](const LzhMatch& pairedMatch, const LzhMatch& singleMatch) {
    ASSERT_EQ(pairedMatch.length, singleMatch.length) << "at byte " << next;
    if (singleMatch.length > 0) {
      ASSERT_EQ(pairedMatch.position, singleMatch.position) << "at byte " << next;
    }
  };
  while (next + 1 < input.size()) {
    advance(*paired);
    advance(*single);
    ++next;
    s = (s + 1) & kLzhWindowMask;
    r = (r + 1) & kLzhWindowMask;
    if (paired->CanPair(r, s)) {
      advance(*paired);
      const auto matches = paired->InsertPair<true, true>(r);
      const LzhMatch first = single->Insert(r);
      advance(*single);
      const LzhMatch second = single->Insert((r + 1) & kLzhWindowMask);
      expectSame(matches[0], first);
      expectSame(matches[1], second);
      ++next;
      ++pairs;
      s = (s + 1) & kLzhWindowMask;
      r = (r + 1) & kLzhWindowMask;
    } else {
      expectSame(paired->Insert(r), single->Insert(r));
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(pairs, 0u);
  for (int node = 0; node < kLzhWindowSize; ++node) {
    ASSERT_EQ(paired->Parent(node), single->Parent(node)) << "node " << node;
    if (single->Parent(node) != LzhMatchFinder::kNone) {
      ASSERT_EQ(paired->KnownPrefix(node), single->KnownPrefix(node)) << "node " << node;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, LzhMatchFinderTest,
                         ::testing::Values(FinderCase{"Text", SampleKind::kText, 60000},
                                           FinderCase{"Binary", SampleKind::kBinary, 60000},
                                           FinderCase{"Random", SampleKind::kRandom, 20000},
                                           FinderCase{"Repetitive", SampleKind::kRepetitive, 60000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::compress::testing
