// Linetypes saved to older versions and loaded back: the upright dash
// flags kept in the round-trip xrecord, and dependent linetypes whose
// shapes lost their style.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbRecordRoundTripTestSupport.h"

namespace {

class AuditController : public QxDbFilerController {
public:
  void addReference() override {}
  void releaseReference() override {}
};

// A file stream whose controller may carry the audit info of a recovering
// read.
class RecoveringStream : public VoVersionedStream {
public:
  using VoVersionedStream::VoVersionedStream;
  QxDbFilerController* controller() const override { return controller_; }
  QxDbFilerController* controller_ = nullptr;
};

class LinetypeRoundTripTest : public QxDbRecordRoundTripTest {
protected:
  void registerTables() override { QxDbLinetypeTable::rxInit(); }
  void unregisterTables() override { QxDbLinetypeTable::rxUninit(); }

  // A linetype of three dashes, the second an upright shape.
  QxDbObjectId addUpright(const char16_t* name)
  {
    QxDbLinetypeTableRecordPtr linetype = QxDbLinetypeTableRecord::createObject();
    linetype->setName(QxString(name));
    linetype->setNumDashes(3);
    linetype->setDashLengthAt(0, 0.5);
    linetype->setShapeNumberAt(1, 3);
    linetype->setUprightAt(1, true);
    linetype->setDashLengthAt(2, -0.25);
    return openTable(db_->getLinetypeTableId())->add(linetype.get());
  }
  static QxDbLinetypeTableRecordPtr openLinetype(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode, true);
    return QxDbLinetypeTableRecordPtr(dynamic_cast<QxDbLinetypeTableRecord*>(object.get()));
  }
  static std::vector<int> flagsOf(QxDbObjectId id)
  {
    std::vector<int> flags;
    for (const QxGiLinetypeDashEntry& dash : openLinetype(id, QxDb::kForRead)->linetypeImpl()->dashes)
      flags.push_back(dash.flags);
    return flags;
  }
};

std::vector<std::uint32_t> wordsOf(const QxBinaryData& bytes)
{
  std::vector<std::uint32_t> words;
  for (std::uint32_t i = 0; i + 4 <= bytes.length(); i += 4)
    words.push_back(bytes.getAt(i) | bytes.getAt(i + 1) << 8 | bytes.getAt(i + 2) << 16 |
                    static_cast<std::uint32_t>(bytes.getAt(i + 3)) << 24);
  return words;
}

} // namespace

TEST_F(LinetypeRoundTripTest, UprightFlagsTravelThroughOlderDxf)
{
  const int shapeUpright = QxGiLinetypeDashEntry::kShapeDash | QxGiLinetypeDashEntry::kUpright;
  struct Case {
    int format;
    int version;
    bool kept; // the flags go to the round-trip xrecord and leave the dashes
  };
  const Case cases[] = {{1, 29, true}, {1, 21, true}, {0, 29, false}, {1, 31, false}, {1, 33, false}};
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << "/" << c.version);
    const QxDbObjectId id = addUpright(QxString().format(u"Upright%d", ++count).c_str());
    compose(id, c.version, c.format);
    QxResBufPtr chain = roundTripChain(id);
    if (!c.kept) {
      EXPECT_EQ(flagsOf(id), (std::vector<int>{0, shapeUpright, 0}));
      EXPECT_FALSE(chain);
      continue;
    }
    EXPECT_EQ(flagsOf(id), (std::vector<int>{0, QxGiLinetypeDashEntry::kShapeDash, 0}));
    ASSERT_TRUE(chain && chain->next());
    EXPECT_EQ(std::string(chain->getString().ansiText()), "ACAD_ROUNDTRIP_2011_LINETYPE");
    EXPECT_EQ(chain->next()->restype(), 310);
    EXPECT_EQ(wordsOf(chain->next()->getBinaryChunk()),
              (std::vector<std::uint32_t>{4, 0, std::uint32_t(shapeUpright), 0}));

    decompose(id);
    EXPECT_EQ(flagsOf(id), (std::vector<int>{0, shapeUpright, 0}));
    EXPECT_TRUE(openLinetype(id, QxDb::kForRead)->extensionDictionary().isNull());
  }
}

TEST_F(LinetypeRoundTripTest, RoundTripFlagCountsAreBounded)
{
  const QxDbObjectId id = addUpright(u"Upright");
  // A count far beyond the block and the dashes, then foreign data.
  QxBinaryData block;
  for (std::uint32_t word : {1000u, 9u, 8u})
    for (int shift = 0; shift < 32; shift += 8)
      block.append(static_cast<std::uint8_t>(word >> shift));
  QxResBufPtr tag = QxResBuf::newRb(102);
  tag->setString(QxString(u"ACAD_ROUNDTRIP_2011_LINETYPE"));
  QxResBufPtr data = QxResBuf::newRb(310);
  data->setBinaryChunk(block);
  QxResBufPtr foreign = QxResBuf::newRb(1);
  foreign->setString(QxString(u"kept"));
  tag->setNext(data.get());
  data->setNext(foreign.get());
  openLinetype(id)->xrecordByName(QxString(u"ACAD_XREC_ROUNDTRIP"))->setFromRbChain(tag.get(), db_.get());

  decompose(id);
  EXPECT_EQ(flagsOf(id), (std::vector<int>{9, 8, 0})) << "two words in the block, three dashes";
  QxResBufPtr chain = roundTripChain(id);
  ASSERT_TRUE(chain);
  EXPECT_EQ(std::string(chain->getString().ansiText()), "kept");
  EXPECT_FALSE(chain->next());
}

TEST_F(LinetypeRoundTripTest, DependentLinetypeWithoutShapeStyleIsRepairedOrDropped)
{
  QxDbLinetypeTableRecordPtr damaged = QxDbLinetypeTableRecord::createObject();
  damaged->setName(QxString(u"XREF1|Fence"));
  damaged->recordImpl()->setXrefBlockIdRaw(db_->getObjectId(QxDbHandle(0x70), true));
  damaged->recordImpl()->setFlags(kQxSymDependent);
  damaged->setNumDashes(2);
  damaged->setDashLengthAt(0, 0.5);
  damaged->setShapeNumberAt(1, 3); // no style
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 27);
  out.openWriteBuffer(bytes);
  damaged->dwgOutFields(&out);
  out.closeWriteBuffer();

  struct Case {
    bool audit;
    bool fix;
    QxResult result;
    int found;
  };
  const Case cases[] = {{false, false, eWasErased, 0}, {true, false, eWasErased, 1}, {true, true, eOk, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.audit << c.fix);
    QxDbAuditInfo audit;
    audit.setFixErrors(c.fix);
    AuditController controller;
    controller.setAuditInfo(&audit);
    RecoveringStream in(kQxFileFiler, 27);
    in.controller_ = c.audit ? &controller : nullptr;
    in.attachForReading(&bytes);
    QxDbLinetypeTableRecordPtr copy = QxDbLinetypeTableRecord::createObject();
    EXPECT_EQ(copy->dwgInFields(&in), c.result);
    EXPECT_EQ(audit.numErrorsFound(), c.found);
    if (c.result == eOk) {
      EXPECT_EQ(audit.numErrorsFixed(), 1);
      EXPECT_EQ(copy->numDashes(), 0);
      EXPECT_NE(std::string(copy->recordImpl()->name().ansiText()).find("$VK_AUDIT_GENERATED"), std::string::npos);
    }
  }
  // A dependent linetype whose shapes have their style reads as it is.
  damaged->setShapeStyleAt(1, db_->getObjectId(QxDbHandle(0x71), true));
  QxBinaryData good;
  VoVersionedStream out2(kQxFileFiler, 27);
  out2.openWriteBuffer(good);
  damaged->dwgOutFields(&out2);
  out2.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 27);
  in.attachForReading(&good);
  QxDbLinetypeTableRecordPtr copy = QxDbLinetypeTableRecord::createObject();
  EXPECT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->numDashes(), 2);
}
