// Dictionaries with a default entry: filing, the plot style name lookup by
// index and the default contents that use them.
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

namespace {

class DictionaryWithDefaultTest : public VoBareDrawingTest {
protected:
  // The plot style names, made on demand with "Normal" as default.
  QxSmartPtr<QxDbDictionaryWithDefault> plotStyles(QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbDictionaryWithDefault>(db_->getPlotStyleNameDictionaryId(true), mode);
  }
};

} // namespace

TEST_F(DictionaryWithDefaultTest, ClassAndNewDictionary)
{
  QxRxClass* rxClass = QxDbDictionaryWithDefault::desc();
  ASSERT_TRUE(rxClass);
  EXPECT_TRUE(rxClass->isDerivedFrom(QxDbDictionary::desc()));
  EXPECT_EQ(voText(rxClass->dxfName()), u"ACDBDICTIONARYWDFLT");
  EXPECT_EQ(voThrownCode([] { QxDbDictionaryWithDefault::rxInit(); }), eExtendedError);

  QxDbDictionaryWithDefaultPtr made = QxDbDictionaryWithDefault::createObject();
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->defaultId().isNull());
  QxRxObjectPtr asked(made->queryProtocol(rxClass), kQxAttach);
  EXPECT_EQ(asked.get(), made.get());
}

TEST_F(DictionaryWithDefaultTest, DwgFilingCarriesTheDefault)
{
  QxSmartPtr<QxDbDictionaryWithDefault> names = plotStyles();
  ASSERT_TRUE(names);
  const QxDbObjectId normal = names->getIdAt(QxString(u"Normal"));
  ASSERT_EQ(names->defaultId(), normal);
  for (bool withDefault : {true, false}) {
    names->setDefaultId(withDefault ? normal : QxDbObjectId());
    QxBinaryData bytes;
    VoVersionedStream out(kQxCopyFiler, 33);
    out.openWriteBuffer(bytes);
    names->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxCopyFiler, 33);
    in.attachForReading(&bytes);
    QxDbDictionaryWithDefaultPtr copy = QxDbDictionaryWithDefault::createObject();
    copy->setDefaultId(db_->getNamedObjectsDictionaryId());
    ASSERT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    EXPECT_EQ(copy->defaultId(), names->defaultId()) << withDefault;
    EXPECT_EQ(copy->numEntries(), 1u);
  }
}

TEST_F(DictionaryWithDefaultTest, DxfGroupsAndLastDefaultWins)
{
  QxSmartPtr<QxDbDictionaryWithDefault> names = plotStyles();
  const QxDbObjectId normal = names->defaultId();
  auto bare = [](QxDbObjectId id) {
    const std::string text(qxDbIdHandleText(id).ansiText());
    return text.substr(1, text.size() - 2);
  };
  VoDxfRig out(false);
  out.controller.attachDatabase(db_.get());
  names->dxfOutFields(out.filer.get());
  const std::string pairs = voDxfPairs(out.bytes());
  EXPECT_NE(pairs.find("3=Normal;350=" + bare(normal) + ";100=AcDbDictionaryWithDefault;340=" + bare(normal) + ";"),
            std::string::npos)
      << pairs;

  struct Case {
    std::string groups;
    QxDbObjectId expected;
  };
  const QxDbObjectId root = db_->getNamedObjectsDictionaryId();
  const Case cases[] = {
      {"100\nAcDbDictionaryWithDefault\n340\n" + bare(normal) + "\n340\n" + bare(root) + "\n", root},
      {"100\nAcDbDictionaryWithDefault\n", normal},
      {"100\nAcDbOther\n340\n" + bare(root) + "\n", normal},
  };
  for (const Case& c : cases) {
    VoDxfRig in(false);
    in.controller.attachDatabase(db_.get());
    in.load("100\nAcDbDictionary\n" + c.groups + "0\nEND\n");
    QxDbDictionaryWithDefaultPtr read = QxDbDictionaryWithDefault::createObject();
    read->setDefaultId(normal);
    EXPECT_EQ(read->dxfInFields(in.filer.get()), eOk) << c.groups;
    EXPECT_EQ(read->defaultId(), c.expected) << c.groups;
  }
}

TEST_F(DictionaryWithDefaultTest, PlotStyleNameByIndex)
{
  EXPECT_TRUE(qxPlotStyleNameIdByIndex(0, db_.get()).isNull());
  EXPECT_TRUE(qxDbPlotStyleDefaultEntry(db_.get()).isNull());
  QxSmartPtr<QxDbDictionaryWithDefault> names = plotStyles(QxDb::kForWrite);
  QxDbPlaceHolderPtr thick = QxDbPlaceHolder::createObject();
  const QxDbObjectId thickId = names->setAt(QxString(u"Thick"), thick.get());
  const QxDbObjectId normal = names->defaultId();
  names->close();
  names = nullptr;
  EXPECT_EQ(qxPlotStyleNameIdByIndex(0, db_.get()), normal);
  EXPECT_EQ(qxPlotStyleNameIdByIndex(1, db_.get()), thickId);
  EXPECT_EQ(qxPlotStyleNameIdByIndex(2, db_.get()), normal);
  EXPECT_EQ(qxPlotStyleNameIdByIndex(1000, db_.get()), normal);
  EXPECT_EQ(qxDbPlotStyleDefaultEntry(db_.get()), normal);

  // A plain dictionary under the key is of the wrong class.
  QxDbDictionaryPtr plain = QxDbDictionary::createObject();
  QxDbDictionaryPtr rootDictionary = root(QxDb::kForWrite);
  db_->dbImpl()->idPlotStyleNameDictionary = rootDictionary->setAt(QxString(u"ACAD_PLOTSTYLENAME"), plain.get());
  rootDictionary = nullptr;
  EXPECT_EQ(voThrownCode([&] { qxPlotStyleNameIdByIndex(0, db_.get()); }), eNotThatKindOfClass);
  EXPECT_TRUE(qxDbPlotStyleDefaultEntry(db_.get()).isNull());
}
