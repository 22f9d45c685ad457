// The gaps tree of incremental saves and the page map entries that refer
// to it: insertion order, fits, removal, totals and the output records.
#include "dwg/core/QxDbGapsTree.h"
#include "dwg/core/QxDbSectionPageMap.h"

#include "runtime/io/QxMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IncSaveNamespace::GapsMapEntry;
using IncSaveNamespace::GapsTree;
using IncSaveNamespace::PagesMap;
using IncSaveNamespace::PagesMapEntry;

// A page map whose gaps are entered into a tree.
struct GapsRig {
  GapsTree::Node* addGap(std::int32_t size)
  {
    auto entry = std::make_shared<GapsMapEntry>(gapCount++, size);
    map.push_back(entry);
    entry->node = tree.insert(std::uint32_t(size), std::prev(map.end()));
    return entry->node;
  }
  std::vector<std::int32_t> recordOf(const PagesMapEntry& entry)
  {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create(64);
    entry.write(stream.get());
    std::vector<std::int32_t> values(static_cast<std::size_t>(stream->length() / 4));
    stream->rewind();
    for (std::int32_t& value : values) {
      std::uint8_t raw[4];
      stream->getBytes(raw, 4);
      value = std::int32_t(raw[0] | raw[1] << 8 | raw[2] << 16 | std::uint32_t(raw[3]) << 24);
    }
    return values;
  }
  PagesMap map;
  GapsTree tree;
  std::int32_t gapCount = 0;
};

TEST(QxDbGapsTreeTest, InsertKeepsEqualSizesToTheRightAndFitsFollowTheRightSpine)
{
  GapsRig rig;
  GapsTree::Node* n100 = rig.addGap(100);
  GapsTree::Node* n50 = rig.addGap(50);
  GapsTree::Node* n150 = rig.addGap(150);
  GapsTree::Node* second150 = rig.addGap(150);
  EXPECT_EQ(rig.tree.root(), n100);
  EXPECT_EQ(n100->left, n50);
  EXPECT_EQ(n100->right, n150);
  EXPECT_EQ(n150->right, second150);
  EXPECT_EQ(second150->parent, n150);
  EXPECT_EQ(rig.tree.count(), 4u);
  EXPECT_EQ(rig.tree.lastInserted(), second150);

  struct Fit {
    std::uint32_t size;
    GapsTree::Node* expected;
  } fits[] = {{120, n150}, {60, n100}, {100, n100}, {150, n150}, {200, nullptr}, {10, n100}};
  for (const Fit& fit : fits)
    EXPECT_EQ(rig.tree.findFit(fit.size), fit.expected) << fit.size;

  std::vector<std::uint32_t> inOrder;
  for (GapsTree::Node* at = GapsTree::leftmost(rig.tree.root()); at; at = GapsTree::successor(at))
    inOrder.push_back(at->size);
  EXPECT_EQ(inOrder, (std::vector<std::uint32_t>{50, 100, 150, 150}));
  EXPECT_EQ(GapsTree::rightmost(rig.tree.root()), second150);
  EXPECT_EQ(rig.tree.totalSize(), 450u);
  EXPECT_EQ(GapsTree::subtreeGapSize(n50), 50u);
}

TEST(QxDbGapsTreeTest, RemovalRelinksTheTree)
{
  GapsRig rig;
  GapsTree::Node* n100 = rig.addGap(100);
  GapsTree::Node* n50 = rig.addGap(50);
  GapsTree::Node* n150 = rig.addGap(150);
  GapsTree::Node* second150 = rig.addGap(150);
  rig.tree.remove(n100); // both children: the right child takes its place
  EXPECT_EQ(rig.tree.root(), n150);
  EXPECT_EQ(n150->parent, nullptr);
  EXPECT_EQ(n150->left, n50);
  EXPECT_EQ(n50->parent, n150);
  EXPECT_EQ(rig.tree.count(), 3u);

  rig.tree.remove(second150); // a leaf
  EXPECT_EQ(n150->right, nullptr);
  EXPECT_EQ(n150->left, n50);
  EXPECT_EQ(rig.tree.count(), 2u);
  rig.tree.remove(nullptr);
  EXPECT_EQ(rig.tree.count(), 2u);
  rig.tree.remove(n150); // only a left child
  EXPECT_EQ(rig.tree.root(), n50);
  EXPECT_EQ(n50->parent, nullptr);
  rig.tree.remove(n50);
  EXPECT_EQ(rig.tree.root(), nullptr);
  EXPECT_EQ(rig.tree.totalSize(), 0u);
}

TEST(QxDbGapsTreeTest, OutputRecords)
{
  GapsRig rig;
  const PagesMapEntry page(7, 0x7400, 0x480);
  EXPECT_EQ(rig.recordOf(page), (std::vector<std::int32_t>{7, 0x7400}));

  rig.addGap(100);
  const auto& root = static_cast<const GapsMapEntry&>(*rig.map.front());
  EXPECT_EQ(rig.recordOf(root), (std::vector<std::int32_t>{-1, 100, 0, 0, 0, 0}));
  rig.addGap(50);
  rig.addGap(150);
  EXPECT_EQ(rig.recordOf(root), (std::vector<std::int32_t>{-1, 100, 0, -2, -3, 0}));
  const auto& left = static_cast<const GapsMapEntry&>(**std::next(rig.map.begin()));
  EXPECT_EQ(rig.recordOf(left), (std::vector<std::int32_t>{-2, 50, -1, 0, 0, 0}));
}

} // namespace
