#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbStubFactory.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::string narrow(const QxString& text)
{
  std::string out;
  for (int i = 0; i < text.length(); ++i)
    out += static_cast<char>(text[i]);
  return out;
}

TEST(QxDbHandle, HexTextWithoutLeadingZeros)
{
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},     {0x1, "1"},       {0xF, "F"},   {0x10, "10"},
      {0x100, "100"}, {0xABC, "ABC"}, {0x7FFF, "7FFF"},
      {0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"}, {0x1000000000000000ull, "1000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(narrow(QxDbHandle(c.value).toHexString()), c.text);
    // The text reads back to the same handle.
    EXPECT_EQ(QxDbHandle::fromHexString(c.text).value(), c.value) << c.text;
  }
}

TEST(QxDbHandle, ParsingSkipsLeadingBlanksAndRefusesAnyOtherCharacter)
{
  const struct {
    const char16_t* text;
    std::uint64_t value;
  } cases[] = {
      {u"  1F", 0x1F}, {u"\t\t1f", 0x1F}, {u"abcDEF", 0xABCDEF}, {u"1F ", 0},
      {u"1G", 0},      {u"-1", 0},        {u"0x1F", 0},          {u"", 0},
      {u"   ", 0},     {u"0001", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QxDbHandle::fromHexString(c.text).value(), c.value);
    EXPECT_EQ(QxDbHandle::fromHexString(QxString(c.text)).value(), c.value);
  }
  EXPECT_EQ(QxDbHandle::fromHexString(static_cast<const char16_t*>(nullptr)).value(), 0u);
  EXPECT_EQ(QxDbHandle::fromHexString(static_cast<const char*>(nullptr)).value(), 0u);
  // Narrow text above 0x7F must not be taken for a digit.
  EXPECT_EQ(QxDbHandle::fromHexString("\xC1").value(), 0u);
  EXPECT_EQ(qxHexDigitValue(u'g'), 0);
  EXPECT_EQ(qxHexDigitValue(u'b'), 11);
}

// A factory that counts what it makes and frees.
class CountingFactory : public QxDbStubExtFactory {
public:
  explicit CountingFactory(int* live) : live_(live) {}
  QxDbStub* createStub(QxDbDatabase* database, QxDbHandle handle) override
  {
    ++*live_;
    return QxDbStubExtFactory::createStub(database, handle);
  }
  void freeStub(QxDbStub* stub) override
  {
    if (stub)
      --*live_;
    QxDbStubExtFactory::freeStub(stub);
  }

private:
  int* live_;
};

std::vector<std::uint64_t> walk(const QxHandleTree& tree)
{
  std::vector<std::uint64_t> handles;
  for (QxHandleTree::Iterator it(tree); !it.done(); it.next())
    handles.push_back(it.current()->handle);
  return handles;
}

TEST(QxHandleTree, EmptyTree)
{
  QxHandleTree tree(qxDbCreateStubFactory());
  EXPECT_EQ(tree.count(), 0u);
  EXPECT_EQ(tree.nextHandle().value(), 1u);
  EXPECT_EQ(tree.findStub(1), nullptr);
  QxHandleTree::Iterator it(tree);
  EXPECT_TRUE(it.done());
  EXPECT_EQ(it.current(), nullptr);
  it.next();
  EXPECT_TRUE(it.done());
}

TEST(QxHandleTree, FillingPastOneNodeSplitsAndKeepsOrder)
{
  int live = 0;
  {
    QxHandleTree tree(new CountingFactory(&live));
    std::vector<std::uint64_t> expected;
    for (std::uint64_t h = 1; h <= 23; ++h) {
      QxDbStub* stub = tree.addStub(nullptr, h);
      EXPECT_EQ(stub->handle.value(), h);
      EXPECT_EQ(stub->flagBits(), 0u);
      expected.push_back(h);
    }
    EXPECT_EQ(walk(tree), expected);
    for (std::uint64_t h = 1; h <= 23; ++h)
      ASSERT_NE(tree.findStub(h), nullptr) << h;
    EXPECT_EQ(tree.findStub(0), nullptr);
    EXPECT_EQ(tree.findStub(24), nullptr);
    EXPECT_EQ(live, 23);
  }
  // The tree frees every stub through its factory.
  EXPECT_EQ(live, 0);
}

TEST(QxHandleTree, ManyHandlesInAnyOrder)
{
  // Enough handles for three levels of nodes, in an order that splits
  // nodes in the middle and at both ends.
  std::vector<std::uint64_t> handles(6000);
  std::iota(handles.begin(), handles.end(), 1);
  for (auto& h : handles)
    h *= 3;
  std::mt19937 random(7);
  std::shuffle(handles.begin(), handles.end(), random);
  int live = 0;
  {
    QxHandleTree tree(new CountingFactory(&live));
    for (std::uint64_t h : handles)
      tree.addStub(nullptr, h);
    EXPECT_EQ(tree.count(), handles.size());
    std::vector<std::uint64_t> sorted = handles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk(tree), sorted);
    for (std::uint64_t h : handles) {
      QxDbStub* stub = tree.findStub(h);
      ASSERT_NE(stub, nullptr);
      EXPECT_EQ(stub->handle.value(), h);
      EXPECT_EQ(tree.findStub(h + 1), nullptr);
    }
    EXPECT_EQ(tree.nextHandle().value(), sorted.back() + 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(QxHandleTree, DuplicateHandleThrowsAndLeavesTheTreeAsItWas)
{
  int live = 0;
  QxHandleTree tree(new CountingFactory(&live));
  // Duplicates in a leaf, in an inner node and at the root.
  for (std::uint64_t h = 1; h <= 500; ++h)
    tree.addStub(nullptr, h);
  for (std::uint64_t h : {1ull, 12ull, 250ull, 500ull}) {
    QxDbStub* before = tree.findStub(h);
    try {
      tree.addStub(nullptr, h);
      ADD_FAILURE() << "no error for handle " << h;
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), eDuplicateHandle);
    }
    EXPECT_EQ(tree.findStub(h), before);
  }
  EXPECT_EQ(tree.count(), 500u);
  EXPECT_EQ(live, 500);
  EXPECT_EQ(walk(tree).size(), 500u);
}

TEST(QxHandleTree, HandleSeedOnlyGrows)
{
  QxHandleTree tree(qxDbCreateStubFactory());
  tree.addStub(nullptr, 0x7FFF);
  EXPECT_EQ(tree.nextHandle().value(), 0x8000u);
  tree.addStub(nullptr, 0x10);
  EXPECT_EQ(tree.nextHandle().value(), 0x8000u);
  // The largest handle does not wrap the seed to 0.
  tree.addStub(nullptr, 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(tree.nextHandle().value(), 0xFFFFFFFFFFFFFFFFull);
}

// While gaps are filled, new handles are the free ones below the limit,
// lowest first, passing over handles in use (a stub, with or without an
// object) and reserved ones; then the next handle, which never moves down.
TEST(QxHandleTree, FillingGapsTakesFreeHandlesBelowTheLimitFirst)
{
  QxHandleTree tree(qxDbCreateStubFactory());
  for (std::uint64_t h : {1, 3, 4})
    tree.addStub(nullptr, h);
  tree.raiseNextHandle(9);
  EXPECT_EQ(tree.freeHandle().value(), 9u) << "no gaps unless asked";
  tree.fillGapsBelow(9, {6, 2});
  EXPECT_TRUE(tree.fillingGaps());
  std::vector<std::uint64_t> given;
  for (int i = 0; i < 4; ++i) {
    const QxDbHandle handle = tree.freeHandle();
    given.push_back(handle.value());
    tree.addStub(nullptr, handle);
  }
  EXPECT_EQ(given, (std::vector<std::uint64_t>{5, 7, 8, 9}));
  EXPECT_EQ(tree.nextHandle().value(), 10u);
  // A reserved handle taken by its object later is simply in use.
  tree.addStub(nullptr, 6);
  EXPECT_EQ(tree.freeHandle().value(), 10u);
  tree.stopFillingGaps();
  EXPECT_FALSE(tree.fillingGaps());
  EXPECT_EQ(tree.freeHandle().value(), 10u);
  // Reserved handle 2 stays free once filling stops; new handles go on above.
  EXPECT_EQ(tree.findStub(2), nullptr);
}

} // namespace
