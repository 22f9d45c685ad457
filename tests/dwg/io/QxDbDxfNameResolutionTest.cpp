// Names a DXF file uses before it defines what they name: blocks of
// inserts and arrow blocks of dimension styles are found once the whole
// file is read; a block that never comes is made empty, with a warning.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class QxDbDxfNameResolutionTest : public VoDbIoModuleTest {
protected:
  void read(std::string bytes)
  {
    bytes_ = std::move(bytes);
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = &host_;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    EXPECT_EQ(voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); }), -1);
    db_->dbImpl()->hostServices = nullptr;
  }

  template <class T> static QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  QxDbObjectId block(const char16_t* name) { return open<QxDbBlockTable>(db_->getBlockTableId())->getAt(QxString(name)); }

  // The blocks of the inserts in block `owner`, by name; "" for none.
  std::vector<std::string> insertedBlocks(QxDbObjectId owner)
  {
    std::vector<std::string> names;
    QxSmartPtr<QxDbBlockTableRecord> record = open<QxDbBlockTableRecord>(owner);
    for (QxSmartPtr<QxDbObjectIterator> it = record->newIterator(); !it->done(); it->step()) {
      QxSmartPtr<QxDbBlockReference> reference = open<QxDbBlockReference>(it->objectId());
      if (!reference)
        continue;
      QxSmartPtr<QxDbBlockTableRecord> inserted = open<QxDbBlockTableRecord>(reference->blockTableRecord());
      names.push_back(inserted ? inserted->getName().ansiText() : "");
    }
    return names;
  }

  std::string bytes_;
  QxStaticRxObject<VoWarningLog> host_;
};

// A release 12 file: OUTER inserts INNER and the anonymous *U7, both
// defined after it; model space inserts a block defined nowhere.
TEST_F(QxDbDxfNameResolutionTest, InsertsFindBlocksDefinedLaterOrGetAnEmptyOne)
{
  read(voDxfGroups({{0, "SECTION"}, {2, "BLOCKS"},
                    {0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                    {0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"},
                    {0, "INSERT"}, {8, "0"}, {2, "*U7"}, {10, "3.0"}, {20, "4.0"}, {30, "0.0"},
                    {0, "ENDBLK"}, {8, "0"},
                    {0, "BLOCK"}, {8, "0"}, {2, "INNER"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                    {0, "ENDBLK"}, {8, "0"},
                    {0, "BLOCK"}, {8, "0"}, {2, "*U7"}, {70, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                    {0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "5.0"}, {20, "6.0"}, {30, "0.0"},
                    {0, "ENDBLK"}, {8, "0"},
                    {0, "ENDSEC"},
                    {0, "SECTION"}, {2, "ENTITIES"},
                    {0, "INSERT"}, {8, "0"}, {2, "NOWHERE"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                    {0, "ENDSEC"}, {0, "EOF"}}));
  const std::vector<std::string> outer = insertedBlocks(block(u"OUTER"));
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[0], "INNER");
  // The anonymous block is the one the file defines: it holds the insert
  // of INNER.
  ASSERT_FALSE(outer[1].empty());
  EXPECT_EQ(outer[1][0], '*');
  EXPECT_EQ(insertedBlocks(block(QxString(outer[1].c_str()).c_str())), (std::vector<std::string>{"INNER"}));

  EXPECT_EQ(insertedBlocks(db_->getModelSpaceId()), (std::vector<std::string>{"NOWHERE"}));
  EXPECT_TRUE(insertedBlocks(block(u"NOWHERE")).empty());
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_NE(host_.warnings[0].find("BlockTableRecord NOWHERE is missing - Created"), std::string::npos)
      << host_.warnings[0];
}

// An AC1014 file names the dimension style's arrow block in the DIMSTYLE
// table, before the BLOCK_RECORD table that holds it.
TEST_F(QxDbDxfNameResolutionTest, DimensionStyleArrowsFindBlocksOfLaterTables)
{
  read(voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1014"}, {0, "ENDSEC"},
                    {0, "SECTION"}, {2, "TABLES"},
                    {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {100, "AcDbSymbolTable"}, {70, "1"},
                    {0, "LAYER"}, {5, "10"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, "0"},
                    {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                    {0, "ENDTAB"},
                    {0, "TABLE"}, {2, "DIMSTYLE"}, {5, "A"}, {100, "AcDbSymbolTable"}, {70, "1"},
                    {0, "DIMSTYLE"}, {105, "1D"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbDimStyleTableRecord"},
                    {2, "WITHARROW"}, {70, "0"}, {5, "MYARROW"}, {6, ""},
                    {0, "ENDTAB"},
                    {0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {100, "AcDbSymbolTable"}, {70, "1"},
                    {0, "BLOCK_RECORD"}, {5, "30"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbBlockTableRecord"},
                    {2, "MYARROW"},
                    {0, "ENDTAB"},
                    {0, "ENDSEC"},
                    {0, "SECTION"}, {2, "BLOCKS"},
                    {0, "BLOCK"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"}, {2, "MYARROW"},
                    {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, "MYARROW"},
                    {0, "ENDBLK"}, {5, "32"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"},
                    {0, "ENDSEC"}, {0, "EOF"}}));
  const QxDbObjectId styleId = open<QxDbDimStyleTable>(db_->getDimStyleTableId())->getAt(QxString(u"WITHARROW"));
  QxSmartPtr<QxDbDimStyleTableRecord> style = open<QxDbDimStyleTableRecord>(styleId);
  ASSERT_TRUE(style);
  EXPECT_EQ(style->dimVars().m_DIMBLK, block(u"MYARROW"));
  EXPECT_FALSE(style->dimVars().m_DIMBLK.isNull());
  EXPECT_TRUE(style->dimVars().m_DIMBLK1.isNull());
}

// A dimension style record without a text style takes one once the file
// is read: a newer record the first text style of the drawing, a release
// 12 record (whose form has none) the drawing's current text style.
TEST_F(QxDbDxfNameResolutionTest, DimensionStylesWithoutTextStyleTakeOneOfTheDrawing)
{
  const auto styles = [](bool r12) {
    const auto style = [&](const char* handle, const char* name) {
      return r12 ? voDxfGroups({{0, "STYLE"}, {2, name}, {70, "0"}, {40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "0"},
                                {42, "2.5"}, {3, "txt"}, {4, ""}})
                 : voDxfGroups({{0, "STYLE"}, {5, handle}, {100, "AcDbSymbolTableRecord"},
                                {100, "AcDbTextStyleTableRecord"}, {2, name}, {70, "0"}, {40, "0.0"}, {41, "1.0"},
                                {50, "0.0"}, {71, "0"}, {42, "2.5"}, {3, "txt"}, {4, ""}});
    };
    return voDxfGroups({{0, "TABLE"}, {2, "STYLE"}, {5, "3"}, {100, "AcDbSymbolTable"}, {70, "2"}}) +
           style("40", "FIRST") + style("41", "SECOND") + voDxfGroups({{0, "ENDTAB"}});
  };
  const auto file = [&](const char* version, bool r12, const std::string& dimStyles) {
    return voDxfGroups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {9, "$TEXTSTYLE"},
                        {7, "SECOND"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}}) +
           styles(r12) +
           voDxfGroups({{0, "TABLE"}, {2, "DIMSTYLE"}, {5, "A"}, {100, "AcDbSymbolTable"}, {70, "2"}}) + dimStyles +
           voDxfGroups({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
  };
  const std::string newer =
      voDxfGroups({{0, "DIMSTYLE"}, {105, "50"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbDimStyleTableRecord"},
                   {2, "NONE"}, {70, "0"}, {40, "1.0"},
                   {0, "DIMSTYLE"}, {105, "51"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbDimStyleTableRecord"},
                   {2, "GIVEN"}, {70, "0"}, {340, "41"}});
  const std::string r12 = voDxfGroups({{0, "DIMSTYLE"}, {2, "NONE"}, {70, "0"}, {40, "1.0"}});
  struct Case {
    const char* version;
    std::string file;
    const char16_t* record;
    const char16_t* textStyle;
  };
  const Case cases[] = {{"AC1014", file("AC1014", false, newer), u"NONE", u"FIRST"},
                        {"AC1014", file("AC1014", false, newer), u"GIVEN", u"SECOND"},
                        {"AC1015", file("AC1015", false, newer), u"NONE", u"FIRST"},
                        {"AC1009", file("AC1009", true, r12), u"NONE", u"SECOND"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + QxString(c.record).ansiText());
    read(c.file);
    const QxDbObjectId styleId = open<QxDbDimStyleTable>(db_->getDimStyleTableId())->getAt(QxString(c.record));
    QxSmartPtr<QxDbDimStyleTableRecord> style = open<QxDbDimStyleTableRecord>(styleId);
    ASSERT_TRUE(style);
    const QxDbObjectId wanted = open<QxDbTextStyleTable>(db_->getTextStyleTableId())->getAt(QxString(c.textStyle));
    ASSERT_FALSE(wanted.isNull());
    EXPECT_EQ(style->dimVars().m_DIMTXSTY, wanted);
  }
}

} // namespace
