// Block table records on close and erase, the file dependency entry of an
// external reference's path, and wblock clones of external references.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxFileDependencyTestSupport.h"

namespace {

using Dependencies = std::vector<std::pair<QxString, QxString>>;

class QxDbBlockTableRecordCloneTest : public QxDbBlockTableRecordTest {
protected:
  Dependencies dependencies() const { return voFileDependencies(db_.get()); }
  static Dependencies xref(const char16_t* path) { return {{QxString(u"Acad:XRef"), QxString(path)}}; }
};

} // namespace

TEST_F(QxDbBlockTableRecordCloneTest, ClosingAChangedBlockMakesItsMarkers)
{
  const QxDbObjectId made = addBlock(u"Made");
  db_->dbImpl()->readingFile = true;
  const QxDbObjectId read = addBlock(u"Read");
  openBlock(read)->setComments(QxString(u"changed"));
  db_->dbImpl()->readingFile = false;
  const QxDbBlockTableRecordImpl* m = openBlock(made, QxDb::kForRead)->blockImpl();
  EXPECT_FALSE(m->blockBeginId.isNull());
  EXPECT_FALSE(m->blockEndId.isNull());
  EXPECT_FALSE(m->hasState(kQxBlockSortentsStale));
  const QxDbBlockTableRecordImpl* r = openBlock(read, QxDb::kForRead)->blockImpl();
  EXPECT_TRUE(r->blockBeginId.isNull());
  EXPECT_TRUE(r->blockEndId.isNull());
}

TEST_F(QxDbBlockTableRecordCloneTest, XrefPathEntryFollowsPathAndErasure)
{
  const QxDbObjectId id = addBlock(u"Xref");
  blocks_->close();
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->setXrefPathName(QxString(u"a.dwg"));
    EXPECT_EQ(dependencies(), xref(u"a.dwg"));
    block->setXrefPathName(QxString(u"a.dwg"));
    EXPECT_EQ(dependencies(), xref(u"a.dwg"));
    block->setXrefPathName(QxString(u"b.dwg"));
    EXPECT_EQ(dependencies(), xref(u"b.dwg"));
    block->setXrefPathName(QxString());
    EXPECT_TRUE(dependencies().empty());
    block->setXrefPathName(QxString(u"c.dwg"));
  }
  openBlock(id)->erase();
  EXPECT_TRUE(dependencies().empty());
  openBlock(id, QxDb::kForWrite, true)->erase(false);
  EXPECT_EQ(dependencies(), xref(u"c.dwg"));
  // A path stored by a copy is registered when the block closes.
  QxDbBlockTableRecordPtr loose = QxDbBlockTableRecord::createObject();
  loose->setXrefPathName(QxString(u"d.dwg"));
  EXPECT_FALSE(loose->blockImpl()->xrefPathRegistered);
}

TEST_F(QxDbBlockTableRecordCloneTest, WblockOfXrefsMapsToExistingOrPlaceholderBlocks)
{
  const QxDbObjectId xrefId = addBlock(u"Xref");
  const QxDbObjectId overlay1 = addBlock(u"Over1");
  const QxDbObjectId overlay2 = addBlock(u"Over2");
  blocks_->close();
  openBlock(xrefId)->blockImpl()->setFlag(kQxBlockFromXref, true);
  for (QxDbObjectId id : {overlay1, overlay2})
    openBlock(id)->blockImpl()->setFlag(kQxBlockXrefOverlaid, true);

  QxSmartPtr<QxDbDatabase> destination = QxDbDatabase::createObject();
  qxDbCreateSymbolTables(destination.get());
  QxDbObjectId existing;
  {
    QxDbObjectPtr object = destination->getBlockTableId().openObject(QxDb::kForWrite);
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    record->setName(QxString(u"Xref"));
    existing = static_cast<QxDbBlockTable*>(object.get())->add(record.get());
  }
  QxDbIdMappingImpl mapping(db_.get(), destination.get(), QxDb::kCloneWblock);
  QxDbObjectPtr owner = destination->getBlockTableId().openObject(QxDb::kForRead);
  EXPECT_FALSE(openBlock(xrefId, QxDb::kForRead)->wblockClone(owner.get(), mapping, true));
  QxDbIdPair pair(xrefId, QxDbObjectId());
  ASSERT_TRUE(mapping.lookup(pair));
  EXPECT_EQ(pair.value, existing);
  EXPECT_FALSE(pair.cloned);

  // While binding, every overlaid reference maps to one "*U" block.
  mapping.xrefBlock = xrefId;
  for (QxDbObjectId id : {overlay1, overlay2})
    EXPECT_FALSE(openBlock(id, QxDb::kForRead)->wblockClone(owner.get(), mapping, true));
  const QxDbObjectId placeholder = destination->dbImpl()->overlayPlaceholderBlock;
  ASSERT_FALSE(placeholder.isNull());
  for (QxDbObjectId id : {overlay1, overlay2}) {
    QxDbIdPair mapped(id, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(mapped));
    EXPECT_EQ(mapped.value, placeholder);
    EXPECT_TRUE(mapped.cloned);
  }
  QxDbObjectPtr made = placeholder.openObject(QxDb::kForRead);
  EXPECT_TRUE(static_cast<QxDbBlockTableRecord*>(made.get())->isAnonymous());
}
