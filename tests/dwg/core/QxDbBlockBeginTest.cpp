// Block begin and block end entities: made on demand by their block, no
// extents, the block name of DWG files and the BLOCK/ENDBLK groups of DXF
// files, and the owner check of the audit.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

namespace {

class QxDbBlockBeginTest : public QxDbBlockTableRecordTest {
protected:
  // A rig writing or reading DXF of `version` for the test's database.
  std::unique_ptr<VoDxfRig> rig(int version = 33)
  {
    auto out = std::make_unique<VoDxfRig>(false, version);
    out->controller.attachDatabase(db_.get());
    return out;
  }
};

} // namespace

TEST_F(QxDbBlockBeginTest, MarkersAreMadeOnceOnDemand)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  QxDbObjectId begin;
  QxDbObjectId end;
  {
    // A block open for read is upgraded to make its markers.
    QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
    QxDbBlockBeginPtr b = block->openBlockBegin(QxDb::kForRead);
    QxDbBlockEndPtr e = block->openBlockEnd(QxDb::kForRead);
    ASSERT_TRUE(b && e);
    begin = b->objectId();
    end = e->objectId();
    EXPECT_EQ(b->ownerId(), id);
    EXPECT_EQ(e->ownerId(), id);
    // Markers are not entities of the list and have no extents.
    EXPECT_EQ(block->entityIds().length(), 0);
    QxGeExtents3d extents;
    EXPECT_EQ(b->geometricExtents(extents), eInvalidExtents);
    EXPECT_EQ(e->geometricExtents(extents), eInvalidExtents);
    EXPECT_EQ(voText(b->classDescriptor()->dxfName()), u"BLOCK");
    EXPECT_EQ(voText(e->classDescriptor()->dxfName()), u"ENDBLK");
  }
  QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
  EXPECT_EQ(block->openBlockBegin(QxDb::kForRead)->objectId(), begin);
  EXPECT_EQ(block->openBlockEnd(QxDb::kForRead)->objectId(), end);
  // An id of another class is refused.
  block->close();
  block = openBlock(id);
  block->blockImpl()->blockEndId = begin;
  EXPECT_EQ(voThrownCode([&] { block->openBlockEnd(QxDb::kForRead); }), eNotThatKindOfClass);
  // A block outside a database makes none.
  QxDbBlockTableRecordPtr loose = QxDbBlockTableRecord::createObject();
  EXPECT_FALSE(loose->openBlockBegin(QxDb::kForRead));
}

TEST_F(QxDbBlockBeginTest, UnregisteredMarkersNameTheirClass)
{
  QxDbBlockBegin::rxUninit();
  QxDbBlockEnd::rxUninit();
  for (auto create : {+[] { QxDbBlockBegin::createObject(); }, +[] { QxDbBlockEnd::createObject(); }}) {
    try {
      create();
      ADD_FAILURE() << "no error";
    } catch (const QxError& e) {
      const std::u16string text = voText(e.description());
      EXPECT_TRUE(text == u"QxDbBlockBegin is not loaded" || text == u"QxDbBlockEnd is not loaded");
    }
  }
  QxDbBlockBegin::rxInit();
  QxDbBlockEnd::rxInit();
}

TEST_F(QxDbBlockBeginTest, DxfBlockGroupsGoThroughTheOwner)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  QxDbObjectId beginId;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    QxDbBlockTableRecordImpl* b = block->blockImpl();
    // Resolved (0x20) is written for external references only.
    b->setFlag(kQxBlockAnonymous, true);
    b->setFlag(kQxSymResolved, true);
    block->setOrigin(QxGePoint3d(1, 2, 3));
    block->setComments(QxString(u"note"));
    beginId = block->openBlockBegin(QxDb::kForRead)->objectId();
  }
  auto out = rig();
  QxDbObjectPtr begin = beginId.openObject(QxDb::kForRead);
  begin->dxfOutFields(out->filer.get());
  out->filer->writeString(0, QxString(u"EOF"));
  const std::string text = out->bytes();
  EXPECT_NE(voDxfPairs(text).find("100=AcDbBlockBegin;2=Door;70=1;10=1.0;20=2.0;30=3.0;3=Door;1=;4=note;"),
            std::string::npos)
      << voDxfPairs(text);

  // Read back into a new BLOCK: the groups land in the block they name.
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->setOrigin(QxGePoint3d());
    block->setComments(QxString());
    block->blockImpl()->setFlags(0);
  }
  begin = nullptr;
  QxDbBlockBeginPtr read = QxDbBlockBegin::createObject();
  db_->addObject(read.get());
  out->load(text);
  ASSERT_EQ(read->dxfInFields(out->filer.get()), eOk);
  EXPECT_EQ(read->ownerId(), id);
  QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
  EXPECT_EQ(block->origin(), QxGePoint3d(1, 2, 3));
  EXPECT_EQ(voText(block->comments()), u"note");
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_FALSE(block->blockImpl()->hasFlag(kQxSymResolved));
}

TEST_F(QxDbBlockBeginTest, DxfBlockOfAMissingRecordCreatesIt)
{
  blocks_->close();
  VoFindingLog log(true);
  auto in = rig();
  in->controller.setAuditInfo(&log);
  QxDbBlockBeginPtr read = QxDbBlockBegin::createObject();
  db_->addObject(read.get());
  in->load("100\nAcDbBlockBegin\n  2\nWindow\n 70\n0\n  0\nEOF\n");
  ASSERT_EQ(read->dxfInFields(in->filer.get()), eOk);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "BlockTableRecord Window is missing|Invalid|Created");
  QxDbBlockTableRecordPtr block = openBlock(read->ownerId(), QxDb::kForRead);
  ASSERT_TRUE(block);
  EXPECT_EQ(voText(block->getName()), u"Window");
  EXPECT_EQ(log.numErrorsFixed(), 1);
}

TEST_F(QxDbBlockBeginTest, EndMarkerWritesAndConsumesItsSubclass)
{
  QxDbBlockEndPtr end = QxDbBlockEnd::createObject();
  db_->addObject(end.get());
  auto out = rig();
  end->dxfOutFields(out->filer.get());
  out->filer->writeString(0, QxString(u"EOF"));
  const std::string text = out->bytes();
  EXPECT_NE(voDxfPairs(text).find("100=AcDbBlockEnd;0=EOF;"), std::string::npos) << voDxfPairs(text);
  out->load(text);
  ASSERT_EQ(end->dxfInFields(out->filer.get()), eOk);
  EXPECT_TRUE(out->filer->atEndOfObject());
}

TEST_F(QxDbBlockBeginTest, R12BlockFlagsAndBasePoint)
{
  const QxDbObjectId id = addBlock(u"Door");
  const QxDbObjectId xref = addBlock(u"Xref");
  blocks_->close();
  struct Case {
    QxDbObjectId block;
    std::uint8_t flags;
    int version;
    const char* expected;
  };
  const Case cases[] = {
      {id, 0x23, 16, "2=Door;70=3;10=0.0;"},   // not an xref: bits 0 and 1 only
      {id, 0x11, 16, "2=Door;70=17;10=0.0;"},  // the dependent bit after AC1006
      {id, 0x11, 13, "2=Door;70=1;10=0.0;"},   // ... not in AC1006 itself
      {xref, 0x2C, 16, "2=Xref;70=36;10=0.0;"}, // an xref keeps 0x20; overlay stays out of R12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    QxDbObjectId beginId;
    {
      QxDbBlockTableRecordPtr block = openBlock(c.block);
      block->blockImpl()->setFlags(c.flags);
      beginId = block->openBlockBegin(QxDb::kForRead)->objectId();
    }
    auto out = rig(c.version);
    beginId.openObject(QxDb::kForRead)->dxfOutFields_R12(out->filer.get());
    const std::string pairs = voDxfPairs(out->bytes());
    EXPECT_NE(pairs.find(c.expected), std::string::npos) << pairs;
    EXPECT_EQ(pairs.find(";3=") != std::string::npos, c.version > 13) << pairs;
  }
}

TEST_F(QxDbBlockBeginTest, DwgFileCarriesTheDisplayedName)
{
  const QxDbObjectId id = addBlock(u"*U");
  blocks_->close();
  QxDbObjectId beginId;
  QxString shown;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    shown = block->getName();
    beginId = block->openBlockBegin(QxDb::kForRead)->objectId();
  }
  // Written through a file filer, read into the begin of a block that
  // has a "*" name: that block shows the name read.
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 33);
  out.openWriteBuffer(bytes);
  beginId.openObject(QxDb::kForRead)->dwgOutFields(&out);
  out.closeWriteBuffer();
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->QxDbSymbolTableRecordImpl::setNameRaw(QxString(u"*U99"));
  }
  VoVersionedStream in(kQxFileFiler, 33);
  in.attachForReading(&bytes);
  QxDbObjectPtr begin = beginId.openObject(QxDb::kForWrite);
  ASSERT_EQ(begin->dwgInFields(&in), eOk);
  begin = nullptr;
  EXPECT_EQ(openBlock(id, QxDb::kForRead)->getName(), shown);

  // While naming is deferred the name stays with the entity.
  VoDxfTestController controller;
  controller.setDefersBlockNaming(true);
  VoControlledStream deferred(&controller);
  deferred.attachForReading(&bytes);
  QxDbBlockBeginPtr other = QxDbBlockBegin::createObject();
  db_->addObject(other.get(), id);
  ASSERT_EQ(other->dwgInFields(&deferred), eOk);
  EXPECT_EQ(other->deferredName(), shown);
}

TEST_F(QxDbBlockBeginTest, AuditErasesABeginWithoutBlockOwner)
{
  QxDbBlockBeginPtr begin = QxDbBlockBegin::createObject();
  const QxDbObjectId id = db_->addObject(begin.get(), db_->getBlockTableId());
  begin = nullptr;
  for (bool fix : {false, true}) {
    VoFindingLog log(fix);
    QxDbObjectPtr object = id.openObject(fix ? QxDb::kForWrite : QxDb::kForRead);
    ASSERT_TRUE(object);
    object->audit(&log);
    object = nullptr;
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().rfind("BlockBegin owner Id is invalid AcDbBlockTable", 0), 0u) << log.lines.back();
    EXPECT_NE(log.lines.back().find("|Invalid|Removed"), std::string::npos);
    EXPECT_EQ(id.isErased(), fix);
  }
}
