#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/entities/QxDbObjectIdIterator.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <string>

namespace {

template <class F>
QxResult codeOf(F&& f)
{
  try {
    f();
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

// Keeps the findings as "value|validation|default".
class VoFindings : public QxDbAuditInfo {
public:
  explicit VoFindings(bool fix) { setFixErrors(fix); }
  using QxDbAuditInfo::printError;
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + validation.ansiText() + "|" + defaultValue.ansiText());
  }
  std::vector<std::string> lines;
};

std::string handleText(QxDbObjectId id) { return std::string(qxDbIdHandleText(id).ansiText()); }

std::vector<QxDbObjectId> walk(QxDbObjectIteratorPtr it, bool forward, bool skipErased)
{
  std::vector<QxDbObjectId> seen;
  for (; !it->done(); it->step(forward, skipErased))
    seen.push_back(it->objectId());
  return seen;
}

} // namespace

class QxEntityContainerTest : public VoContainerTest {
protected:
  std::vector<QxDbObjectId> appendParts(VoOwner* owner, int count)
  {
    std::vector<QxDbObjectId> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(owner->container()->appendEntity(newPart()));
    return ids;
  }
};

TEST_F(QxEntityContainerTest, AppendOwnsTheEntityAndOpensPagesOfTheOwnersSize)
{
  for (int pageSize : {8, 16}) {
    QxSmartPtr<VoOwner> owner = residentOwner(pageSize);
    const std::vector<QxDbObjectId> ids = appendParts(owner.get(), pageSize + 1);
    VoOwnerImpl* c = owner->container();
    EXPECT_EQ(c->pageCount(), 2);
    EXPECT_EQ(entries(c), ids);
    for (QxDbObjectId id : ids)
      EXPECT_EQ(id.stub()->owner, owner->objectId().stub());
    EXPECT_EQ(c->firstEntityId(), ids[0]);
  }
}

TEST_F(QxEntityContainerTest, AppendRefusals)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  VoOwnerImpl* c = owner->container();
  c->refused = VoPart::partClass;
  EXPECT_EQ(codeOf([&] { c->appendEntity(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(codeOf([&] { c->appendEntity(newPart()); }), eIllegalEntityType);
  c->refused = nullptr;
  // An entity of another owner stays there.
  QxSmartPtr<VoOwner> other = residentOwner();
  const QxDbObjectId taken = other->container()->appendEntity(newPart());
  QxDbObjectPtr part = taken.openObject(QxDb::kForWrite);
  EXPECT_EQ(codeOf([&] { c->appendEntity(static_cast<QxDbEntity*>(part.get())); }), eAlreadyInDb);
  EXPECT_TRUE(c->isEmpty());

  // Outside a database: an entity with an id is refused, and a list of
  // ids takes no loose entity.
  QxSmartPtr<VoOwner> loose(new VoOwner, kQxAttach);
  EXPECT_EQ(codeOf([&] { loose->container()->appendEntity(static_cast<QxDbEntity*>(part.get())); }),
            eOwnerNotInDatabase);
  loose->container()->ids().append(taken);
  EXPECT_EQ(codeOf([&] { loose->container()->appendEntity(newPart()); }), eNotInDatabase);
}

TEST_F(QxEntityContainerTest, LooseOwnerHoldsObjectsUntilItJoinsADatabase)
{
  QxSmartPtr<VoOwner> owner(new VoOwner, kQxAttach);
  VoOwnerImpl* c = owner->container();
  VoPart* first = newPart();
  VoPart* second = newPart();
  EXPECT_TRUE(c->appendEntity(first).isNull());
  EXPECT_TRUE(c->insertEntityAfter(nullptr, second).isNull());
  EXPECT_FALSE(c->isIdsMode());
  EXPECT_EQ(c->heldObjects().length(), 2);
  EXPECT_TRUE(c->firstEntityId().isNull());
  // Held objects walk in list order.
  QxDbObjectIteratorPtr it = c->newIterator();
  EXPECT_EQ(it->entity().get(), second);
  it->step();
  EXPECT_EQ(it->entity().get(), first);
  EXPECT_EQ(codeOf([&] { it->objectId(); }), eNotApplicable);
  it = nullptr;

  const QxDbObjectId ownerId = db_->addObject(owner.get());
  EXPECT_TRUE(c->isIdsMode());
  EXPECT_EQ(c->heldObjects().length(), 0);
  EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>{second->objectId(), first->objectId()}));
  for (QxDbObjectId id : entries(c)) {
    EXPECT_EQ(id.database(), db_.get());
    EXPECT_EQ(id.stub()->owner, ownerId.stub());
  }
}

TEST_F(QxEntityContainerTest, InsertAfterAndIndexes)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  VoOwnerImpl* c = owner->container();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 3);
  QxDbObjectPtr middle = ids[1].openObject();
  const QxDbObjectId afterMiddle = c->insertEntityAfter(static_cast<QxDbEntity*>(middle.get()), newPart());
  const QxDbObjectId front = c->insertEntityAfter(nullptr, newPart());
  // A reference that the list does not hold appends.
  QxSmartPtr<VoOwner> other = residentOwner();
  const QxDbObjectId stranger = other->container()->appendEntity(newPart());
  QxDbObjectPtr strangerObject = stranger.openObject();
  const QxDbObjectId last = c->insertEntityAfter(static_cast<QxDbEntity*>(strangerObject.get()), newPart());
  EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>{front, ids[0], ids[1], afterMiddle, ids[2], last}));

  // Erased entries are not counted.
  erase(front);
  erase(ids[0]);
  EXPECT_EQ(c->indexOf(ids[1]), 0);
  EXPECT_EQ(c->indexOf(ids[2]), 2);
  EXPECT_EQ(c->indexOf(stranger), -1);
  c->insertAtIndex(2, ids[2]);
  EXPECT_EQ(c->length(), 6);
  c->insertAtIndex(1, stranger);
  EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>{front, ids[0], ids[1], stranger, afterMiddle, ids[2], last}));
  c->insertAtIndex(99, stranger);
  EXPECT_EQ(entries(c).back(), stranger);
  c->removeId(stranger);
  EXPECT_EQ(entries(c)[3], afterMiddle);
  EXPECT_EQ(c->firstEntityId(), ids[1]);
}

TEST_F(QxEntityContainerTest, IteratorsPassErasedEntriesBothWays)
{
  QxSmartPtr<VoOwner> owner = residentOwner(2);
  VoOwnerImpl* c = owner->container();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 5);
  erase(ids[1]);
  erase(ids[4]);
  EXPECT_EQ(walk(c->newIterator(true, true), true, true), (std::vector<QxDbObjectId>{ids[0], ids[2], ids[3]}));
  EXPECT_EQ(walk(c->newIterator(false, true), false, true), (std::vector<QxDbObjectId>{ids[3], ids[2], ids[0]}));
  EXPECT_EQ(walk(c->newIterator(true, false), true, false), ids);
  QxDbObjectIteratorPtr it = c->newIterator();
  it->step(false, true);
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->seekId(ids[3]));
  EXPECT_EQ(it->objectId(), ids[3]);
  EXPECT_FALSE(it->seekId(owner->objectId()));
  EXPECT_TRUE(it->done());
  EXPECT_EQ(codeOf([] { qxNewObjectIdIterator(nullptr); }), eNullObjectPointer);
}

TEST_F(QxEntityContainerTest, NextEntityIdEndsWithTheSequenceEnd)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  VoOwnerImpl* c = owner->container();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 3);
  c->createSequenceEnd();
  const QxDbObjectId end = c->sequenceEndId();
  ASSERT_FALSE(end.isNull());
  erase(ids[1]);
  EXPECT_EQ(c->nextEntityId(QxDbObjectId()), ids[0]);
  EXPECT_EQ(c->nextEntityId(ids[0]), ids[2]);
  EXPECT_EQ(c->nextEntityId(ids[2]), end);
  EXPECT_TRUE(c->nextEntityId(end).isNull());
  // Out of order asks find their place again.
  EXPECT_EQ(c->nextEntityId(ids[0]), ids[2]);
}

TEST_F(QxEntityContainerTest, PropertyChangesReachEveryOwnedEntityAndTheSequenceEnd)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  VoOwnerImpl* c = owner->container();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 2);
  c->createSequenceEnd();
  c->QxEntityContainer::setColorIndex(3);
  c->QxEntityContainer::setLinetypeScale(2.5);
  std::vector<QxDbObjectId> all = ids;
  all.push_back(c->sequenceEndId());
  for (QxDbObjectId id : all) {
    auto entity = open<QxDbEntity>(id, QxDb::kForRead, true);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->colorIndex(), 3);
    EXPECT_DOUBLE_EQ(entity->linetypeScale(), 2.5);
  }
}

TEST_F(QxEntityContainerTest, AuditRemovesDuplicatesAndRefusedEntities)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  VoOwnerImpl* c = owner->container();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 2);
  c->ids().append(ids[0]);
  c->needsEnd = false;
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    VoFindings findings(fix);
    c->QxEntitySeqEndContainer::audit(&findings);
    EXPECT_EQ(findings.lines,
              (std::vector<std::string>{"Multiple entries of reference " + handleText(ids[0]) + "|Invalid|Removed"}));
    EXPECT_EQ(findings.numErrorsFound(), 1);
    EXPECT_EQ(findings.numErrorsFixed(), fix ? 1 : 0);
    for (QxDbObjectId id : ids)
      EXPECT_FALSE(id.stub()->hasFlag(kQxStubAuditMark));
  }
  EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>{ids[0], ids[1], QxDbObjectId()}));

  c->refused = VoPart::partClass;
  VoFindings findings(true);
  c->QxEntitySeqEndContainer::audit(&findings);
  EXPECT_EQ(findings.numErrorsFound(), 2);
  ASSERT_EQ(findings.lines.size(), 2u);
  EXPECT_EQ(findings.lines[0].rfind("Invalid subentity type VoContainerPart", 0), 0u) << findings.lines[0];
  EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>(3)));
}

TEST_F(QxEntityContainerTest, AuditMakesAMissingSequenceEndWithTheOwnersProperties)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  owner->setColorIndex(5);
  VoOwnerImpl* c = owner->container();
  appendParts(owner.get(), 1);
  {
    VoFindings findings(false);
    c->QxEntitySeqEndContainer::audit(&findings);
    EXPECT_EQ(findings.lines, (std::vector<std::string>{"Entry object SEQEND|Invalid|Created"}));
    EXPECT_TRUE(c->sequenceEndId().isNull());
  }
  VoFindings findings(true);
  c->QxEntitySeqEndContainer::audit(&findings);
  EXPECT_EQ(findings.numErrorsFixed(), 1);
  auto end = open<QxDbEntity>(c->sequenceEndId());
  ASSERT_TRUE(end);
  EXPECT_EQ(end->colorIndex(), 5);
  EXPECT_EQ(end->ownerId(), owner->objectId());
  // No sequence end needed and none there: nothing to report.
  QxSmartPtr<VoOwner> plain = residentOwner();
  plain->container()->needsEnd = false;
  VoFindings quiet(true);
  plain->container()->QxEntitySeqEndContainer::audit(&quiet);
  EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(QxEntityContainerTest, CopyClonesTheEntitiesThatAreNotErased)
{
  QxSmartPtr<VoOwner> source = residentOwner();
  const std::vector<QxDbObjectId> ids = appendParts(source.get(), 3);
  erase(ids[1]);
  QxSmartPtr<VoOwner> target = residentOwner();
  appendParts(target.get(), 1);
  VoOwnerImpl* c = target->container();
  c->copyEntitiesFrom(source->container());
  const std::vector<QxDbObjectId> copied = entries(c);
  ASSERT_EQ(copied.size(), 2u);
  for (QxDbObjectId id : copied) {
    EXPECT_EQ(id.stub()->owner, target->objectId().stub());
    EXPECT_NE(id, ids[0]);
    EXPECT_NE(id, ids[2]);
  }
}

// ---- filing ---------------------------------------------------------------------------

class QxEntityContainerFilingTest : public QxEntityContainerTest {
protected:
  // An owner with three parts and a sequence end; the second part erased
  // when asked.
  QxSmartPtr<VoOwner> ownerWithParts(std::vector<QxDbObjectId>& ids)
  {
    QxSmartPtr<VoOwner> owner = residentOwner();
    ids = appendParts(owner.get(), 3);
    owner->container()->createSequenceEnd();
    return owner;
  }
  static QxDbEntityLinks* linksOf(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
    return QxDbEntityImpl::of(static_cast<QxDbEntity*>(object.get()))->links();
  }
  static void link(QxDbObjectId id, QxDbObjectId previous, QxDbObjectId next)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
    QxDbEntityImpl::of(static_cast<QxDbEntity*>(object.get()))->setLinks(new QxDbEntityLinks{previous, next, 0});
  }
};

TEST_F(QxEntityContainerFilingTest, OlderFilesGetTheChainEndsAndLinkedEntities)
{
  std::vector<QxDbObjectId> ids;
  QxSmartPtr<VoOwner> owner = ownerWithParts(ids);
  VoOwnerImpl* c = owner->container();
  VoTypedStream out(kQxFileFiler, 23);
  c->dwgOutFields(&out);
  out.rewind();
  EXPECT_EQ(out.readSoftPointerId(), ids[0]);
  EXPECT_EQ(out.readSoftPointerId(), ids[2]);
  EXPECT_EQ(out.readHardOwnershipId(), c->sequenceEndId());
  const QxDbObjectId none;
  const std::vector<std::pair<QxDbObjectId, QxDbObjectId>> expected{{none, ids[1]}, {ids[0], ids[2]}, {ids[1], none}};
  for (int i = 0; i < 3; ++i) {
    QxDbEntityLinks* links = linksOf(ids[i]);
    ASSERT_TRUE(links);
    EXPECT_EQ(links->previous, expected[i].first);
    EXPECT_EQ(links->next, expected[i].second);
  }
  ASSERT_EQ(out.announced.size(), 3u);
  EXPECT_EQ(out.announced[1], std::make_pair(ids[1], kQxHardOwnershipRef));
}

TEST_F(QxEntityContainerFilingTest, WhichEntriesEachFilerGets)
{
  std::vector<QxDbObjectId> ids;
  QxSmartPtr<VoOwner> owner = ownerWithParts(ids);
  VoOwnerImpl* c = owner->container();
  // Erased entries stay listed (no undo drops them from the list).
  c->ids().insertAt(c->ids().positionOf(1), QxDbObjectId());
  struct Case {
    QxDbFilerType type;
    std::vector<QxDbObjectId> written;
  };
  const Case cases[] = {
      {kQxFileFiler, ids},
      {kQxIdXlateFiler, {ids[0], QxDbObjectId(), ids[1], ids[2]}},
      {kQxDeepCloneFiler, ids},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    VoTypedStream out(k.type, 33);
    c->dwgOutFields(&out);
    out.rewind();
    ASSERT_EQ(out.readInt32(), static_cast<std::int32_t>(k.written.size()));
    for (QxDbObjectId id : k.written)
      EXPECT_EQ(out.readHardOwnershipId(), id);
    EXPECT_EQ(out.readHardOwnershipId(), c->sequenceEndId());
  }
  // The undo record sees every entry.
  VoTypedStream undo(kQxUndoFiler, 33);
  c->writeUndoData(&undo);
  undo.rewind();
  EXPECT_EQ(undo.readInt32(), 4);
}

TEST_F(QxEntityContainerFilingTest, ReadingFillsTheListAndCopyFilersLeaveItAlone)
{
  std::vector<QxDbObjectId> ids;
  QxSmartPtr<VoOwner> owner = ownerWithParts(ids);
  VoTypedStream stream(kQxFileFiler, 33);
  owner->container()->dwgOutFields(&stream);

  QxSmartPtr<VoOwner> reader = residentOwner();
  VoOwnerImpl* c = reader->container();
  stream.rewind();
  c->dwgInFields(&stream);
  EXPECT_EQ(entries(c), ids);
  EXPECT_EQ(c->sequenceEndId(), owner->container()->sequenceEndId());

  QxSmartPtr<VoOwner> copy = residentOwner();
  const std::vector<QxDbObjectId> own = appendParts(copy.get(), 1);
  VoTypedStream copyStream(kQxCopyFiler, 33);
  owner->container()->dwgOutFields(&copyStream);
  copyStream.rewind();
  copy->container()->dwgInFields(&copyStream);
  EXPECT_EQ(entries(copy->container()), own);
  EXPECT_TRUE(copy->container()->sequenceEndId().isNull());
}

TEST_F(QxEntityContainerFilingTest, BrokenChainIsWarnedOrRepaired)
{
  for (bool withAudit : {false, true}) {
    SCOPED_TRACE(withAudit);
    QxSmartPtr<VoOwner> source = residentOwner();
    std::vector<QxDbObjectId> ids = appendParts(source.get(), 4);
    // The second entity has lost its next link.
    const QxDbObjectId none;
    link(ids[0], none, ids[1]);
    link(ids[1], ids[0], none);
    link(ids[2], ids[1], ids[3]);
    link(ids[3], ids[2], none);
    QxSmartPtr<VoOwner> owner = residentOwner();
    VoOwnerImpl* c = owner->container();
    VoTypedStream stream(kQxFileFiler, 23);
    stream.writeSoftPointerId(ids[0]);
    stream.writeSoftPointerId(ids[3]);
    stream.writeHardOwnershipId(none);
    stream.rewind();
    host_.warned.clear();
    VoFindings findings(true);
    if (withAudit)
      stream.recoverWith(&findings);
    c->dwgInFields(&stream);
    if (withAudit) {
      EXPECT_EQ(entries(c), ids);
      EXPECT_EQ(findings.lines, (std::vector<std::string>{"Last entity " + handleText(ids[1]) +
                                                          " does not match to last reference " + handleText(ids[3]) +
                                                          " in container|Invalid|Repaired"}));
      EXPECT_EQ(findings.numErrorsFixed(), 1);
      EXPECT_TRUE(host_.warned.empty());
    } else {
      EXPECT_EQ(entries(c), (std::vector<QxDbObjectId>{ids[0], ids[1]}));
      ASSERT_EQ(host_.warned.size(), 1u);
      EXPECT_EQ(host_.warned[0], std::make_pair(eInvalidInput, owner->objectId()));
    }
    // The links were taken out of the entities read.
    EXPECT_EQ(linksOf(ids[0]), nullptr);
  }
}

TEST_F(QxEntityContainerFilingTest, IdListsDropRepeatsOnlyWhenAskedForFromFiles)
{
  std::vector<QxDbObjectId> ids;
  QxSmartPtr<VoOwner> owner = ownerWithParts(ids);
  QxLinkedArray<QxDbObjectId> list(4);
  for (QxDbObjectId id : {ids[0], ids[1], ids[0], QxDbObjectId()})
    list.append(id);
  struct Case {
    QxDbFilerType type;
    bool unique;
    std::size_t kept;
  };
  for (const Case& k : {Case{kQxFileFiler, true, 2}, Case{kQxFileFiler, false, 3}, Case{kQxCopyFiler, true, 4}}) {
    SCOPED_TRACE(std::to_string(k.type) + (k.unique ? " unique" : ""));
    // Written by a non-file filer so that every entry reaches the reader.
    VoTypedStream out(kQxCopyFiler, 33);
    qxDwgOutIdList(&out, list);
    VoTypedStream in(k.type, 33);
    out.rewind();
    const std::int32_t count = out.readInt32();
    in.writeInt32(count);
    for (std::int32_t i = 0; i < count; ++i)
      in.writeSoftPointerId(out.readSoftPointerId());
    in.rewind();
    QxLinkedArray<QxDbObjectId> read(4);
    read.append(ids[2]);
    qxDwgInIdList(&in, read, k.unique);
    EXPECT_EQ(static_cast<std::size_t>(read.length()), k.kept);
    EXPECT_EQ(read[0], ids[0]);
  }
}

// ---- what the entity base does with the container ------------------------------------

TEST_F(QxEntityContainerTest, OwnerSettersReachTheOwnedEntitiesOnlyWhenAsked)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 2);
  owner->setColorIndex(4, false);
  owner->setLineWeight(50, false);
  EXPECT_EQ(open<QxDbEntity>(ids[0])->colorIndex(), 256);
  owner->setColorIndex(4, true);
  owner->setLineWeight(50, true);
  owner->setVisibility(QxDb::kInvisible, true);
  for (QxDbObjectId id : ids) {
    auto part = open<QxDbEntity>(id);
    EXPECT_EQ(part->colorIndex(), 4);
    EXPECT_EQ(part->lineWeight(), 50);
    EXPECT_EQ(part->visibility(), QxDb::kInvisible);
  }
}

TEST_F(QxEntityContainerTest, CopyingAnOwnerCopiesItsEntitiesAndClearingEmptiesTheList)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  appendParts(owner.get(), 2);
  QxSmartPtr<VoOwner> copy(new VoOwner, kQxAttach);
  copy->copyFrom(owner.get());
  EXPECT_EQ(copy->container()->heldObjects().length(), 2);
  copy->clearEntityContainer();
  EXPECT_EQ(copy->container()->heldObjects().length(), 0);
  EXPECT_TRUE(copy->container()->isIdsMode());
  owner->clearEntityContainer();
  EXPECT_TRUE(owner->container()->isEmpty());
}

TEST_F(QxEntityContainerTest, UndoOfAnEraseCanPutTheEntityBackAtItsPlace)
{
  QxSmartPtr<VoOwner> owner = residentOwner();
  const std::vector<QxDbObjectId> ids = appendParts(owner.get(), 3);
  owner->container()->removeId(ids[1]);
  VoTypedStream record(kQxUndoFiler, 33);
  record.writeInt32(1);
  record.writeHardPointerId(owner->objectId());
  record.rewind();
  QxDbObjectPtr part = ids[1].openObject(QxDb::kForWrite);
  part->applyUndoRecord(&record, kQxObjUndoUnerase);
  part = nullptr;
  EXPECT_EQ(entries(owner->container()), ids);
}
