#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxDwgSummaryInfoXrecord.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, std::u16string>;

class QxDwgSummaryInfoXrecordTest : public VoInitializedDrawingTest {
protected:
  QxSmartPtr<QxDbDictionary> root(QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), mode);
  }
  QxDbXrecordPtr props()
  {
    QxDbObjectPtr entry = root()->getAt(QxString(u"DWGPROPS"));
    return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(entry.get()));
  }
  // The text items of the xrecord; reals and integers as their number.
  std::vector<Item> items()
  {
    std::vector<Item> out;
    QxResBufPtr chain = props()->rbChain(db_.get());
    for (const QxResBuf* rb = chain.get(); rb; rb = rb->next()) {
      const int code = rb->restype();
      if (code == 90)
        out.emplace_back(code, voText(QxString(std::to_string(rb->getInt32()).c_str())));
      else if (code >= 40 && code <= 42)
        out.emplace_back(code, u"");
      else
        out.emplace_back(code, voText(rb->getString()));
    }
    return out;
  }
  void store(int customCount)
  {
    QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
    info->setTitle(QxString(u"T"));
    info->setSubject(QxString(u"S"));
    info->setAuthor(QxString(u"A"));
    info->setKeywords(QxString(u"K"));
    info->setComments(QxString(u"C"));
    info->setLastSavedBy(QxString(u"L"));
    info->setRevisionNumber(QxString(u"R"));
    info->setHyperlinkBase(QxString(u"H"));
    for (int i = 0; i < customCount; ++i)
      info->addCustomSummaryInfo(QxString(("k" + std::to_string(i)).c_str()), QxString(("v" + std::to_string(i)).c_str()));
    qxDbStoreSummaryInfo(info.get());
  }
  // Replaces the xrecord's chain with `chain`.
  void setItems(const std::vector<Item>& chain)
  {
    QxResBufPtr head;
    QxResBuf* tail = nullptr;
    for (const Item& item : chain) {
      QxResBufPtr rb = QxResBuf::newRb(item.first);
      rb->setString(QxString(item.second.c_str()));
      if (tail)
        tail->setNext(rb.get());
      else
        head = rb;
      tail = rb.get();
    }
    QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
    xrecord->setFromRbChain(head.get(), db_.get());
    root(QxDb::kForWrite)->setAt(QxString(u"DWGPROPS"), xrecord.get());
  }
};

TEST_F(QxDwgSummaryInfoXrecordTest, WritesTheFirstTenCustomProperties)
{
  qxWriteSummaryInfoXrecord(db_.get());
  EXPECT_FALSE(props()) << "no summary information, no xrecord";

  store(12);
  qxWriteSummaryInfoXrecord(db_.get());
  ASSERT_TRUE(props());
  std::vector<Item> expected = {{1, u"DWGPROPS COOKIE"}, {2, u"T"}, {3, u"S"}, {4, u"A"},
                                {6, u"C"},               {7, u"K"}, {8, u"L"}, {9, u"R"}};
  for (int i = 0; i < 10; ++i)
    expected.emplace_back(300 + i, voText(QxString(("k" + std::to_string(i) + "=v" + std::to_string(i)).c_str())));
  expected.insert(expected.end(), {{40, u""}, {41, u""}, {42, u""}, {1, u"H"}, {90, u"10"}});
  EXPECT_EQ(items(), expected);
}

TEST_F(QxDwgSummaryInfoXrecordTest, RoundTripWithoutCustomPropertiesAndReplaceInPlace)
{
  store(0);
  qxWriteSummaryInfoXrecord(db_.get());
  const QxDbObjectId first = props()->objectId();
  qxWriteSummaryInfoXrecord(db_.get());
  EXPECT_EQ(props()->objectId(), first);
  const std::vector<Item> written = items();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(written[8 + i], Item(300 + i, u"="));
  EXPECT_EQ(written.back(), Item(90, u"0"));

  // Cleared, then read back from the xrecord: the texts return and the
  // unused slots add no custom property.
  QxDbDatabaseSummaryInfoPtr cleared = qxDbSummaryInfoOf(db_.get());
  cleared->setTitle(QxString());
  cleared->setHyperlinkBase(QxString());
  qxDbStoreSummaryInfo(cleared.get());
  qxReadSummaryInfoXrecord(db_.get());
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getTitle()), u"T");
  EXPECT_EQ(voText(info->getHyperlinkBase()), u"H");
  EXPECT_EQ(voText(info->getRevisionNumber()), u"R");
  EXPECT_EQ(info->numCustomInfo(), 0);
  EXPECT_FALSE(props());
}

TEST_F(QxDwgSummaryInfoXrecordTest, ReadsItemsAndRemovesTheXrecord)
{
  setItems({{1, u"anything"}, {2, u"Title"}, {300, u"k="}, {301, u"=v"}, {302, u"="}, {303, u"plain"},
            {304, u"a=b=c"}, {1, u"base"}, {5, u"ignored"}});
  const QxDbObjectId id = props()->objectId();
  qxReadSummaryInfoXrecord(db_.get());
  EXPECT_FALSE(props());
  EXPECT_TRUE(id.isErased());
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getTitle()), u"Title");
  EXPECT_EQ(voText(info->getHyperlinkBase()), u"base");
  ASSERT_EQ(info->numCustomInfo(), 3);
  const std::pair<std::u16string, std::u16string> pairs[] = {{u"k", u""}, {u"", u"v"}, {u"a", u"b=c"}};
  for (int i = 0; i < 3; ++i) {
    QxString key;
    QxString value;
    info->getCustomSummaryInfo(i, key, value);
    EXPECT_EQ(voText(key), pairs[i].first);
    EXPECT_EQ(voText(value), pairs[i].second);
  }

  // Without a cookie first, nothing is skipped.
  setItems({{2, u"Other"}, {1, u"link"}});
  qxReadSummaryInfoXrecord(db_.get());
  info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getTitle()), u"Other");
  EXPECT_EQ(voText(info->getHyperlinkBase()), u"link");
  // Nothing to read: nothing changes.
  qxReadSummaryInfoXrecord(db_.get());
  EXPECT_EQ(voText(qxDbSummaryInfoOf(db_.get())->getTitle()), u"Other");
  EXPECT_EQ(voThrownCode([] { qxReadSummaryInfoXrecord(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(voThrownCode([] { qxWriteSummaryInfoXrecord(nullptr); }), eNullObjectPointer);
}

} // namespace
