// Record names too long for older files: the unique-name counter, the
// shortening before a save and the restoring after loading.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbRecordRoundTripTestSupport.h"

namespace {

class QxDbSymbolTableRoundTripTest : public QxDbRecordRoundTripTest {
protected:
  // The items of the record's round-trip xrecord as "code:text".
  std::vector<std::string> roundTripItems(QxDbObjectId id)
  {
    std::vector<std::string> items;
    QxResBufPtr chain = roundTripChain(id);
    for (QxResBuf* item = chain.get(); item; item = item->next())
      items.push_back(std::to_string(item->restype()) + ":" + item->getString().ansiText());
    return items;
  }
};

} // namespace

TEST(QxDbNameCounter, CountsDigitsThenCapitals)
{
  const std::pair<const char16_t*, const char*> steps[] = {
      {u"", "0"}, {u"0", "1"}, {u"9", "A"}, {u"Y", "Z"}, {u"Z", "00"}, {u"0Z", "10"}, {u"ZZ", "000"}, {u"1ZZ", "200"},
  };
  for (const auto& [before, after] : steps)
    EXPECT_EQ(std::string(qxDbNextNameCounter(QxString(before)).ansiText()), after) << QxString(before).ansiText();
  EXPECT_EQ(voThrownCode([] { qxDbNextNameCounter(QxString(u"ZZZZZZZ")); }), eOutOfRange);
}

TEST_F(QxDbSymbolTableRoundTripTest, LongNamesAreShortenedForR14AndRestoredAfterLoading)
{
  const char16_t* longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  const QxDbObjectId taken = add(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QxDbObjectId id = add(longName);

  compose(id, 23); // AC1015 holds the name
  EXPECT_EQ(nameOf(id), QxString(longName).ansiText());

  compose(id, 21);
  const std::string shortName = "ABCDEFGHIJKLMNOPQRSTUVWXY0";
  EXPECT_EQ(nameOf(id), shortName) << "the first 26 characters collide, so a counter follows";
  EXPECT_EQ(table_->getAt(QxString(shortName.c_str())), id);
  EXPECT_EQ(nameOf(taken), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const std::vector<std::string> kept = {"102:EXTNAMES", "1:" + shortName,
                                         std::string("2:") + QxString(longName).ansiText()};
  EXPECT_EQ(roundTripItems(id), kept);

  decompose(id);
  EXPECT_EQ(nameOf(id), QxString(longName).ansiText());
  EXPECT_EQ(table_->getAt(QxString(longName)), id);
  EXPECT_TRUE(roundTripItems(id).empty());
  EXPECT_TRUE(openRecord(id, QxDb::kForRead)->extensionDictionary().isNull()) << "the emptied dictionary goes";
}

TEST_F(QxDbSymbolTableRoundTripTest, ShortNamesOfOldFiles)
{
  struct Case {
    const char16_t* name;
    int version;
    int format;
    const char* saved;
    bool keepsLongName;
  };
  const Case cases[] = {
      {u"Wall Outline", 21, 0, "Wall_Outline", true},
      {u"Wall Outline", 21, 1, "Wall_Outline", false}, // DXF: no xrecord
      {u"Wall Outline", 16, 0, "Wall_Outline", false}, // R12: no xrecord
      {u"Plain", 21, 0, "Plain", false},
      {u"AB|0123456789012345678901234567890123456789", 21, 0, "AB|0123456789012345678901234567", true},
  };
  for (const Case& c : cases) {
    const QxDbObjectId id = add(c.name);
    compose(id, c.version, c.format);
    EXPECT_EQ(nameOf(id), c.saved) << QxString(c.name).ansiText();
    EXPECT_EQ(roundTripItems(id).empty(), !c.keepsLongName) << QxString(c.name).ansiText();
    openRecord(id)->erase();
  }
}

TEST_F(QxDbSymbolTableRoundTripTest, DependentNamesKeepTheirXrefPrefix)
{
  const QxDbObjectId xref = add(u"XREF1");
  const QxDbObjectId walls = add(u"XREF1|Walls");
  openRecord(walls)->recordImpl()->setXrefBlockId(xref);
  compose(walls, 21);
  EXPECT_EQ(nameOf(walls), "XREF1|Walls");

  // A block collected for its long dependent names is cut to 4 characters.
  QxArray<QxDbObjectId> blocks;
  const QxDbObjectId doors = add(u"XREF1|Doors_of_the_long_eastern_wing_building");
  openRecord(doors)->recordImpl()->setXrefBlockId(xref);
  QxDbSymbolTableImpl::collectLongDependentNames(table_->objectId(), blocks);
  ASSERT_EQ(blocks.length(), 1u);
  EXPECT_EQ(blocks.getAt(0), xref);
  compose(doors, 21);
  EXPECT_EQ(nameOf(doors), "XREF|Doors_of_the_long_eastern_");
  compose(walls, 21);
  EXPECT_EQ(nameOf(walls), "XREF|Walls");
  xref.stub()->clearFlag(kQxStubLongNameMark);
}
