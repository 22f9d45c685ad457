#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/entities/QxLinkedArray.h"
#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using List = QxLinkedArray<QxDbObject*>;

// Distinct fake pointers as items; only compared, never followed.
QxDbObject* item(int n) { return reinterpret_cast<QxDbObject*>(static_cast<std::uintptr_t>(n) * 16); }

std::vector<int> contents(const List& list)
{
  std::vector<int> out;
  for (auto p = list.start(); !list.done(p); list.next(p))
    out.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(list.at(p)) / 16));
  return out;
}

std::vector<int> pageCounts(const List& list)
{
  std::vector<int> out;
  for (auto* page = list.firstPage(); page; page = page->next)
    out.push_back(page->count);
  return out;
}

List filled(int pageSize, int count)
{
  List list(pageSize);
  for (int i = 1; i <= count; ++i)
    list.append(item(i));
  return list;
}

} // namespace

TEST(QxLinkedArrayTest, PageSizeBelowOneIsRefused)
{
  for (int size : {0, -3}) {
    try {
      List list(size);
      FAIL() << size;
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), eInvalidInput);
    }
  }
}

TEST(QxLinkedArrayTest, AppendOpensAPageOncePreviousIsFull)
{
  for (int size : {8, 16}) {
    List list = filled(size, size);
    EXPECT_EQ(list.pageCount(), 1);
    list.append(item(size + 1));
    EXPECT_EQ(list.pageCount(), 2);
    EXPECT_EQ(pageCounts(list), (std::vector<int>{size, 1}));
    EXPECT_EQ(list.length(), size + 1);
  }
}

TEST(QxLinkedArrayTest, InsertionKeepsOrderWhetherThePageIsFullOrNot)
{
  struct Case {
    const char* name;
    int count;                     // items 1..count appended to pages of 4
    std::vector<int> removed;      // then taken out again
    std::vector<int> pagesBefore;
    int insertBeforeItem;          // 0: past the end
    std::vector<int> pagesAfter;
  };
  const Case cases[] = {
      {"room in the page", 3, {}, {3}, 2, {4}},
      {"full single page: new page in front", 4, {}, {4}, 3, {3, 2}},
      {"full page: preceding page has room", 8, {3, 4}, {2, 4}, 6, {4, 3}},
      {"full page: preceding page too small", 8, {4}, {3, 4}, 7, {3, 3, 2}},
      {"front of a full page", 4, {}, {4}, 1, {1, 4}},
      {"past the end appends", 4, {}, {4}, 0, {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list = filled(4, c.count);
    for (int n : c.removed)
      list.removeAt(list.find(item(n)));
    ASSERT_EQ(pageCounts(list), c.pagesBefore);
    std::vector<int> expected = contents(list);
    const List::Position at = c.insertBeforeItem ? list.find(item(c.insertBeforeItem)) : List::Position();
    list.insertAt(at, item(99));
    auto where = c.insertBeforeItem ? std::find(expected.begin(), expected.end(), c.insertBeforeItem) : expected.end();
    expected.insert(where, 99);
    EXPECT_EQ(contents(list), expected);
    EXPECT_EQ(pageCounts(list), c.pagesAfter);
    EXPECT_EQ(list.length(), static_cast<int>(expected.size()));
  }
}

TEST(QxLinkedArrayTest, RemovalUnlinksEmptiedPages)
{
  List list = filled(2, 5); // pages 2 2 1
  list.removeAt(list.find(item(5)));
  EXPECT_EQ(pageCounts(list), (std::vector<int>{2, 2}));
  list.removeAt(list.find(item(3)));
  list.removeAt(list.find(item(4)));
  EXPECT_EQ(pageCounts(list), (std::vector<int>{2}));
  EXPECT_EQ(list.pageCount(), 1);
  EXPECT_TRUE(list.removeFirst(item(1)));
  EXPECT_FALSE(list.removeFirst(item(7)));
  EXPECT_EQ(contents(list), (std::vector<int>{2}));
  try {
    list.removeAt(List::Position{list.firstPage(), 1});
    FAIL();
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidIndex);
  }
}

TEST(QxLinkedArrayTest, ResizeShrinksFromTheEndAndGrowsInPages)
{
  List list = filled(4, 10);
  list.resize(5);
  EXPECT_EQ(pageCounts(list), (std::vector<int>{4, 1}));
  EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3, 4, 5}));
  list.resize(14);
  EXPECT_EQ(pageCounts(list), (std::vector<int>{4, 4, 4, 2}));
  EXPECT_EQ(list[13], nullptr);
  list.resize(0);
  EXPECT_EQ(list.pageCount(), 0);
  EXPECT_TRUE(list.isEmpty());
}

TEST(QxLinkedArrayTest, CopiesAreIndependent)
{
  List list = filled(3, 7);
  List copy(list);
  list.removeAt(list.find(item(1)));
  EXPECT_EQ(contents(copy), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(copy.pageSize(), 3);
}
