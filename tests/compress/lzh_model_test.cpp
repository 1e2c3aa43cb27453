// The adaptive Huffman model: its starting codes, the order it keeps while
// counting, and the rebuild when the root's count reaches 8000h.

#include <gtest/gtest.h>

#include <random>

#include "codec_test_util.h"
#include "compress/lzh_model.h"

namespace vk::compress::testing {
namespace {

// The code of symbol as the path from the root: a string of '0' and '1'.
std::string CodeOf(const LzhModel& model, int symbol) {
  std::string code;
  for (int node = model.parent[kLzhNodes + symbol]; node != kLzhRoot; node = model.parent[node]) {
    code.insert(code.begin(), (node & 1) ? '1' : '0');
  }
  return code;
}

// Counts never decrease with the node number, an inner node counts its two
// children, and the parent links agree with the child links.
void ExpectOrdered(const LzhModel& model) {
  for (int node = 0; node + 1 < kLzhNodes; ++node) {
    ASSERT_LE(model.frequency[node], model.frequency[node + 1]) << "node " << node;
  }
  int leaves = 0;
  for (int node = 0; node < kLzhNodes; ++node) {
    const int first = model.child[node];
    if (first >= kLzhNodes) {
      ++leaves;
      ASSERT_EQ(model.parent[first], node);
    } else {
      ASSERT_EQ(model.frequency[node], model.frequency[first] + model.frequency[first + 1]);
      ASSERT_EQ(model.parent[first], node);
      ASSERT_EQ(model.parent[first + 1], node);
    }
  }
  EXPECT_EQ(leaves, kLzhSymbols);
  EXPECT_EQ(model.frequency[kLzhNodes], 0xFFFF);
}

// Every entry of the decoder's peek table is where its bits lead from the
// root: the node at the table's depth, or a leaf above it.
void ExpectPeekAgrees(const LzhModel& model) {
  for (int bits = 0; bits < (1 << LzhModel::kPeekBits); ++bits) {
    int node = kLzhRoot;
    int depth = 0;
    while (depth < LzhModel::kPeekBits && model.child[node] < kLzhNodes) {
      node = model.child[node] + ((bits >> (LzhModel::kPeekBits - 1 - depth)) & 1);
      ++depth;
    }
    ASSERT_EQ(model.peek[bits].node, node) << "bits " << bits;
    ASSERT_EQ(model.peek[bits].length, depth) << "bits " << bits;
  }
}

TEST(LzhModelTest, StartingCodesAreEightOrNineBits) {
  LzhModel model;
  model.Reset();
  ExpectOrdered(model);
  int eight = 0;
  int nine = 0;
  for (int symbol = 0; symbol < kLzhSymbols; ++symbol) {
    const std::size_t length = CodeOf(model, symbol).size();
    eight += length == 8;
    nine += length == 9;
  }
  EXPECT_EQ(eight, 198);
  EXPECT_EQ(nine, 116);
  EXPECT_EQ(CodeOf(model, 116), "00000000");
  EXPECT_EQ(CodeOf(model, 115), "111111111");
  EXPECT_EQ(CodeOf(model, 0x20), "110101100");
}

// The decoder reads the same starting codes from the bit stream.
TEST(LzhModelTest, DecoderReadsStartingCodes) {
  struct Case {
    Bytes coded;
    std::uint8_t byte;
  };
  for (const Case& test : {Case{{0x00}, 0x74}, Case{{0xFF, 0x80}, 0x73}, Case{{0xD6, 0x00}, 0x20}}) {
    EXPECT_EQ(Decode(MethodKind::mkLZH, test.coded, 1), Bytes{test.byte});
  }
}

TEST(LzhModelTest, UpdatesKeepTheOrder) {
  LzhModel model;
  model.Reset();
  std::mt19937 random(7);
  // Skewed symbols, so that nodes move far and the tree gets deep.
  std::geometric_distribution<int> symbols(0.05);
  for (int step = 0; step < 100000; ++step) {
    model.Update(symbols(random) % kLzhSymbols);
    if (step % 9973 == 0) ExpectOrdered(model);
    // Moves near the root are rare: look after every update.
    ExpectPeekAgrees(model);
  }
  ExpectOrdered(model);
}

TEST(LzhModelTest, RebuildsWhenTheRootReachesItsLimit) {
  LzhModel model;
  model.Reset();
  std::mt19937 random(11);
  std::uniform_int_distribution<int> symbols(0, kLzhSymbols - 1);
  while (model.frequency[kLzhRoot] < kLzhRebuildAt) {
    model.Update(symbols(random));
    ASSERT_LE(model.frequency[kLzhRoot], kLzhRebuildAt);
  }
  std::vector<int> before(kLzhSymbols);
  for (int symbol = 0; symbol < kLzhSymbols; ++symbol) {
    before[symbol] = model.frequency[model.parent[kLzhNodes + symbol]];
  }
  // The root at the limit is left alone until the next symbol comes.
  const int counted = 42;
  model.Update(counted);
  for (int symbol = 0; symbol < kLzhSymbols; ++symbol) {
    const int expected = (before[symbol] + 1) / 2 + (symbol == counted ? 1 : 0);
    ASSERT_EQ(model.frequency[model.parent[kLzhNodes + symbol]], expected) << "symbol " << symbol;
  }
  ExpectOrdered(model);
  ExpectPeekAgrees(model);
}

// The rebuild as the format states it: each sum inserted after every count
// not above it. Archives depend on every tie going the same way.
void RebuildByInsertion(LzhModel& model) {
  int leaf = 0;
  for (int node = 0; node < kLzhNodes; ++node) {
    if (model.child[node] >= kLzhNodes) {
      model.frequency[leaf] = static_cast<std::uint16_t>((model.frequency[node] + 1) / 2);
      model.child[leaf] = model.child[node];
      ++leaf;
    }
  }
  for (int node = kLzhSymbols, first = 0; node < kLzhNodes; ++node, first += 2) {
    const auto sum = static_cast<std::uint16_t>(model.frequency[first] + model.frequency[first + 1]);
    int place = node - 1;
    while (sum < model.frequency[place]) --place;
    ++place;
    for (int moved = node; moved > place; --moved) {
      model.frequency[moved] = model.frequency[moved - 1];
      model.child[moved] = model.child[moved - 1];
    }
    model.frequency[place] = sum;
    model.child[place] = static_cast<std::uint16_t>(first);
  }
}

TEST(LzhModelTest, RebuildPlacesEverySumAsInsertionWould) {
  std::mt19937 random(5);
  // Few distinct counts make many ties; skewed ones make deep trees.
  for (const double skew : {0.5, 0.05, 0.005}) {
    LzhModel model;
    model.Reset();
    std::geometric_distribution<int> symbols(skew);
    for (int step = 0; step < 20000; ++step) model.Update(symbols(random) % kLzhSymbols);
    LzhModel expected = model;
    RebuildByInsertion(expected);
    model.Rebuild();
    for (int node = 0; node < kLzhNodes; ++node) {
      ASSERT_EQ(model.frequency[node], expected.frequency[node]) << "node " << node;
      ASSERT_EQ(model.child[node], expected.child[node]) << "node " << node;
    }
    ExpectOrdered(model);
    ExpectPeekAgrees(model);
  }
}

TEST(LzhModelTest, PositionCodesAreCanonical) {
  const PositionCode& table = PositionCodeTable();
  const std::uint8_t firstCodes[] = {0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60,
                                      0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94};
  for (int value = 0; value < 14; ++value) EXPECT_EQ(table.code[value], firstCodes[value]);
  EXPECT_EQ(table.code[62], 0xFE);
  EXPECT_EQ(table.code[63], 0xFF);
  // Every 8-bit prefix decodes to the value whose code it begins with.
  for (int value = 0; value < 64; ++value) {
    const int length = table.length[value];
    for (int tail = 0; tail < (1 << (8 - length)); ++tail) {
      const int index = table.code[value] | tail;
      ASSERT_EQ(table.decodeValue[index], value);
      ASSERT_EQ(table.decodeLength[index], length);
    }
  }
}

}  // namespace
}  // namespace vk::compress::testing
