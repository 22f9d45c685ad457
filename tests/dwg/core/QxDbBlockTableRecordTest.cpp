// Block table records: name splitting, renames and anonymous numbers,
// flags, the entity list and the external reference state.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbIndex.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/gi/QxGiContextDummy.h"

namespace {

using ClassedEntity = VoClassedEntity;

std::string narrow(const char16_t* text) { return voNarrow(text); }

} // namespace

TEST(QxDbBlockNameTest, SplitsAnonymousAndSpaceNames)
{
  struct Case {
    const char16_t* name;
    int version;
    const char16_t* base;
    const char16_t* full;
    bool split;
  };
  const Case cases[] = {
      {u"*U12", 33, u"*U", u"*U12", true},
      {u"*Paper_Space7", 33, u"*Paper_Space", u"*Paper_Space7", true},
      {u"*paper_space", 33, u"*paper_space", u"*paper_space", true},
      {u"*Model_Space", 33, u"*Model_Space", u"*Model_Space", true},
      {u"*ABC", 33, u"*ABC", u"*ABC", false},
      {u"*", 33, u"*U", u"*U", false},
      {u"Door", 33, u"Door", u"Door", true},
      {u"*ABC", 16, u"*ABC", u"*ABC", true},
      {u"$PAPER_SPACE2", 16, u"$PAPER_SPACE2", u"$PAPER_SPACE2", true}, // no star: unchanged
      {u"*D1X", 33, u"*D", u"*D1X", true},
      {u"*AB1", 33, u"*AB1", u"*AB1", false},
  };
  for (const Case& c : cases) {
    QxString name(c.name);
    QxString full;
    EXPECT_EQ(qxDbSplitBlockName(name, full, c.version), c.split) << narrow(c.name);
    EXPECT_EQ(voText(name), voText(QxString(c.base))) << narrow(c.name);
    EXPECT_EQ(voText(full), voText(QxString(c.full))) << narrow(c.name);
  }
}

TEST(QxDbBlockNameTest, SpaceNamesCompareWholeNamesByVersion)
{
  EXPECT_TRUE(qxDbIsPaperSpaceName(QxString(u"*PAPER_SPACE"), 33));
  EXPECT_FALSE(qxDbIsPaperSpaceName(QxString(u"*Paper_Space1"), 33));
  EXPECT_FALSE(qxDbIsPaperSpaceName(QxString(u"*Paper_Space"), 16));
  EXPECT_TRUE(qxDbIsPaperSpaceName(QxString(u"$paper_space"), 16));
  EXPECT_TRUE(qxDbIsModelSpaceName(QxString(u"*model_space"), 33));
  EXPECT_TRUE(qxDbIsModelSpaceName(QxString(u"$MODEL_SPACE"), 16));
  EXPECT_FALSE(qxDbIsModelSpaceName(QxString(u"$MODEL_SPACE"), 17));
}

TEST_F(QxDbBlockTableRecordTest, NewRecordDefaults)
{
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  EXPECT_FALSE(record->isAnonymous());
  EXPECT_TRUE(record->isExplodable());
  EXPECT_EQ(record->blockInsertUnits(), 0);
  EXPECT_EQ(record->blockScaling(), 0);
  EXPECT_EQ(record->xrefStatus(), 0);
  EXPECT_TRUE(record->getName().isEmpty());
  EXPECT_FALSE(record->isLayout());
  EXPECT_TRUE(record->blockImpl()->hasState(kQxBlockNameWhole));
  EXPECT_EQ(record->asDrawable(), record.get());
  EXPECT_EQ(voText(record->classDescriptor()->name()), u"AcDbBlockTableRecord");
}

TEST_F(QxDbBlockTableRecordTest, RenamesSetTheAnonymousFlagAndNumber)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId door = addBlock(u"Door");
  const QxDbObjectId block = addBlock(u"Window");
  const QxDbObjectId other = addBlock(u"Other");
  const std::int16_t position = blocks_->tableImpl()->findIdIndex(block);
  ASSERT_GE(position, 0);
  blocks_->close();
  {
    QxDbBlockTableRecordPtr record = openBlock(block);
    record->setName(QxString(u"*U"));
    EXPECT_TRUE(record->isAnonymous());
    EXPECT_EQ(voText(record->getName()), voText(QxString(u"*U") + QxString().format(u"%d", position)));
    EXPECT_EQ(voText(record->blockImpl()->baseName()), u"*U");
    // The same base name again does nothing, though the full name differs.
    const QxString full = record->getName();
    record->setName(QxString(u"*U"));
    EXPECT_EQ(record->getName(), full);

    record->setName(QxString(u"*Paper_Space5"));
    EXPECT_FALSE(record->isAnonymous());
    EXPECT_EQ(voText(record->getName()), u"*Paper_Space5");
    record->setName(QxString(u"*U"));
    record->setName(QxString(u"*Model_Space"));
    EXPECT_FALSE(record->isAnonymous());
  }
  // Refused names leave both names alone.
  QxDbBlockTableRecordPtr record = openBlock(door);
  struct Case {
    const char16_t* name;
    int code;
  };
  const Case refused[] = {
      {u"", eEmptyRecordName},
      {u"*ABC", eInvalidBlockName},
      {u"A<B", eInvalidSymbolTableName},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(voThrownCode([&] { record->setName(QxString(c.name)); }), c.code) << narrow(c.name);
    EXPECT_EQ(voText(record->getName()), u"Door");
    EXPECT_FALSE(record->isAnonymous());
  }
  // Another record holds the name: the error names it.
  record->close();
  QxDbBlockTableRecordPtr second = openBlock(other);
  EXPECT_EQ(voThrownCode([&] { second->setName(QxString(u"DOOR")); }), eDuplicateRecordName);
  EXPECT_EQ(voText(second->getName()), u"Other");
  (void)model;
}

TEST_F(QxDbBlockTableRecordTest, AssignedNumbersFollowTheTablePosition)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  const QxDbObjectId block = addBlock(u"*U");
  const std::int16_t position = blocks_->tableImpl()->findIdIndex(block);
  QxDbBlockTableRecordPtr record = openBlock(block);
  record->assignAnonymousNumber(blocks_.get(), 7);
  EXPECT_EQ(voText(record->getName()), u"*U7");
  record->assignAnonymousNumber(blocks_.get(), -1);
  EXPECT_EQ(voText(record->getName()), voText(QxString().format(u"*U%d", position)));
  // A whole name that does not split keeps its first two characters.
  record->blockImpl()->setNameFromFile(QxString(u"*ABC"), 33, false);
  EXPECT_TRUE(record->blockImpl()->hasState(kQxBlockNameWhole));
  record->assignAnonymousNumber(blocks_.get(), 3);
  EXPECT_EQ(voText(record->getName()), u"*A3");
  // The space records keep their names.
  QxDbBlockTableRecordPtr space = openBlock(model);
  space->assignAnonymousNumber(blocks_.get(), 4);
  EXPECT_EQ(voText(space->getName()), u"*Model_Space");
}

TEST_F(QxDbBlockTableRecordTest, FileNamesSplitOrStayWhole)
{
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  QxDbBlockTableRecordImpl* b = record->blockImpl();
  b->setNameFromFile(QxString(u"*U12"), 33, false);
  EXPECT_EQ(voText(b->fullName()), u"*U12");
  EXPECT_EQ(voText(b->baseName()), u"*U");
  EXPECT_FALSE(b->hasState(kQxBlockNameWhole));
  EXPECT_EQ(voThrownCode([&] { b->setNameFromFile(QxString(), 33, false); }), eEmptyRecordName);
  b->setNameFromFile(QxString(), 33, true);
  EXPECT_EQ(voText(b->fullName()), u",");
}

TEST_F(QxDbBlockTableRecordTest, EntityListHoldsPlainEntitiesOnly)
{
  const QxDbObjectId block = addBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(block);
  const QxDbObjectId first = record->addEntity(newEntity());
  EXPECT_FALSE(record->hasAttributeDefinitions());
  const QxDbObjectId definition = record->addEntity(newEntity(u"AcDbAttributeDefinition"));
  EXPECT_TRUE(record->hasAttributeDefinitions());
  record->addEntity(newEntity());
  EXPECT_TRUE(record->hasAttributeDefinitions());
  const auto ids = record->entityIds();
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], first);
  EXPECT_EQ(ids[1], definition);
  EXPECT_EQ(first.openObject(QxDb::kForRead)->ownerId(), block);
  EXPECT_TRUE(record->blockImpl()->hasState(kQxBlockSortentsStale));

  for (const char16_t* refused : {u"AcDbAttribute", u"AcDbVertex", u"AcDbFaceRecord", u"AcDbBlockBegin",
                                  u"AcDbBlockEnd", u"AcDbSequenceEnd"}) {
    EXPECT_EQ(voThrownCode([&] { record->addEntity(newEntity(refused)); }), eIllegalEntityType) << narrow(refused);
  }
  QxTestObject plain;
  EXPECT_FALSE(QxDbBlockTableRecordImpl::canContain(&plain));
  EXPECT_EQ(record->entityIds().length(), 3);

  // A block outside a database cannot take entities.
  QxDbBlockTableRecordPtr loose = QxDbBlockTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { loose->addEntity(newEntity()); }), eNotInDatabase);
}

TEST_F(QxDbBlockTableRecordTest, XrefStatusAndAttachedDatabase)
{
  const QxDbObjectId id = addBlock(u"Xref");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  QxDbBlockTableRecordImpl* b = record->blockImpl();
  b->setFlag(kQxBlockFromXref, true);
  EXPECT_EQ(record->xrefStatus(), 3); // no references, no referenced mark
  b->setFlag(kQxSymReferenced, true);
  EXPECT_EQ(record->xrefStatus(), 5);
  b->setState(kQxBlockXrefNotFound, true);
  EXPECT_EQ(record->xrefStatus(), 4);
  b->setFlag(kQxSymResolved, true);
  EXPECT_EQ(record->xrefStatus(), 1); // resolved wins over file-not-found
  record->setUnloaded(true);
  EXPECT_EQ(record->xrefStatus(), 2); // unloaded wins over resolved
  record->setUnloaded(false);

  // A new path clears the file-not-found state; the same path keeps it.
  b->setFlag(kQxSymResolved, false);
  record->setXrefPathName(QxString(u"a.dwg"));
  EXPECT_EQ(record->xrefStatus(), 5);
  b->setState(kQxBlockXrefNotFound, true);
  record->setXrefPathName(QxString(u"a.dwg"));
  EXPECT_EQ(record->xrefStatus(), 4);
  EXPECT_EQ(voText(record->xrefPathName()), u"a.dwg");

  // Attaching needs the record open for read only; it takes origin and
  // units from the attached drawing and holds a reference on it.
  QxSmartPtr<QxDbDatabase> xref = QxDbDatabase::createObject();
  QxDbDatabaseImpl::of(xref.get())->header.m_INSBASE = QxGePoint3d(1, 2, 3);
  QxDbDatabaseImpl::of(xref.get())->header.m_INSUNITS = 4;
  EXPECT_EQ(voThrownCode([&] { record->setXrefDatabase(xref.get()); }), eWasOpenForWrite);
  record->close();
  record = openBlock(id, QxDb::kForRead);
  const int before = xref->referenceCount();
  record->setXrefDatabase(xref.get());
  EXPECT_EQ(xref->referenceCount(), before + 1);
  EXPECT_EQ(record->xrefStatus(), 1);
  EXPECT_EQ(record->origin(), QxGePoint3d(1, 2, 3));
  EXPECT_EQ(record->blockInsertUnits(), 4);
  // Detaching clears the resolved flag and leaves origin and units.
  record->setXrefDatabase(nullptr);
  EXPECT_EQ(xref->referenceCount(), before);
  EXPECT_FALSE(b->hasFlag(kQxSymResolved));
  EXPECT_EQ(record->origin(), QxGePoint3d(1, 2, 3));
  EXPECT_EQ(record->blockInsertUnits(), 4);
}

TEST_F(QxDbBlockTableRecordTest, ExtentsJoinEntitiesRelativeToTheOrigin)
{
  const QxDbObjectId id = addBlock(u"Door");
  const QxDbObjectId other = addBlock(u"Empty");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  QxGeExtents3d extents;
  EXPECT_EQ(record->geometricExtents(extents), eInvalidExtents); // empty
  EXPECT_FALSE(extents.isValidExtents());

  ClassedEntity* a = newEntity();
  a->box = QxGeExtents3d(QxGePoint3d(0, 0, 0), QxGePoint3d(1, 1, 1));
  ClassedEntity* b = newEntity();
  b->box = QxGeExtents3d(QxGePoint3d(-2, 3, 0), QxGePoint3d(-1, 4, 2));
  ClassedEntity* none = newEntity();
  ClassedEntity* erased = newEntity();
  erased->box = QxGeExtents3d(QxGePoint3d(50, 50, 50), QxGePoint3d(60, 60, 60));
  for (ClassedEntity* e : {a, b, none, erased})
    record->addEntity(e);
  erased->erase();
  ASSERT_EQ(record->geometricExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), QxGePoint3d(-2, 0, 0));
  EXPECT_EQ(extents.maxPoint(), QxGePoint3d(1, 4, 2));
  EXPECT_EQ(record->iterationIds(true).length(), 3);
  EXPECT_EQ(record->iterationIds(false).length(), 4);

  record->setOrigin(QxGePoint3d(1, 1, 1));
  ASSERT_EQ(record->geometricExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), QxGePoint3d(-3, -1, -1));
  EXPECT_EQ(extents.maxPoint(), QxGePoint3d(0, 3, 1));
  (void)other;
}

TEST_F(QxDbBlockTableRecordTest, SelfReferencingBlockHasNoExtents)
{
  const QxDbObjectId id = addBlock(u"Loop");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  ClassedEntity* reference = newEntity();
  reference->block = id;
  record->addEntity(reference);
  record->close();
  record = openBlock(id, QxDb::kForRead);
  QxGeExtents3d extents;
  EXPECT_EQ(record->geometricExtents(extents), eInvalidExtents);
  // The guard is cleared on the way out: a box added later counts.
  record->close();
  record = openBlock(id);
  ClassedEntity* box = newEntity();
  box->box = QxGeExtents3d(QxGePoint3d(0, 0, 0), QxGePoint3d(2, 2, 2));
  record->addEntity(box);
  EXPECT_EQ(record->geometricExtents(extents), eOk);
  EXPECT_EQ(extents.maxPoint(), QxGePoint3d(2, 2, 2));
}

TEST_F(QxDbBlockTableRecordTest, AttachedXrefIteratesItsModelSpace)
{
  QxSmartPtr<QxDbDatabase> xref = QxDbDatabase::createObject();
  qxDbCreateSymbolTables(xref.get());
  QxDbObjectId xrefModel;
  {
    QxDbObjectPtr table = xref->getBlockTableId().openObject(QxDb::kForWrite);
    QxDbBlockTableRecordPtr space = QxDbBlockTableRecord::createObject();
    space->setName(QxString(u"*Model_Space"));
    xrefModel = static_cast<QxDbBlockTable*>(table.get())->add(space.get());
    space->addEntity(newEntity());
  }
  const QxDbObjectId id = addBlock(u"Xref");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id, QxDb::kForRead);
  record->setXrefDatabase(xref.get());
  const auto ids = record->iterationIds();
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0].database(), xref.get());
  record->setXrefDatabase(nullptr);
  EXPECT_EQ(record->iterationIds().length(), 0);
  (void)xrefModel;
}

namespace {

// Writes `record` through a bit stream of `type` and `version` and reads
// it into a new record of the same database; the whole stream is read.
QxDbBlockTableRecordPtr roundTrip(const QxDbBlockTableRecord* record, QxDbFilerType type, int version,
                                  QxDbDatabase* db)
{
  QxBinaryData bytes;
  VoVersionedStream out(type, version);
  out.openWriteBuffer(bytes);
  record->dwgOutFields(&out);
  const std::uint64_t written = out.tell();
  out.closeWriteBuffer();
  VoVersionedStream in(type, version);
  in.attachForReading(&bytes);
  QxDbBlockTableRecordPtr copy = QxDbBlockTableRecord::createObject();
  copy->blockImpl()->setDatabase(db);
  EXPECT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(in.tell(), written) << version;
  return copy;
}

} // namespace

TEST_F(QxDbBlockTableRecordTest, DwgDataByVersionAndFilerKind)
{
  const QxDbObjectId id = addBlock(u"Door");
  const QxDbObjectId reference = addBlock(u"Ref");
  const QxDbObjectId dependent = addBlock(u"Dep");
  const QxDbObjectId layout = addBlock(u"Layout");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  const QxDbObjectId entity = record->addEntity(newEntity());
  QxDbBlockTableRecordImpl* b = record->blockImpl();
  b->setFlag(kQxBlockHasAttributes, true);
  b->blockBeginId = reference; // any resident ids stand in
  b->blockEndId = dependent;
  record->setOrigin(QxGePoint3d(1, 2, 3));
  record->setXrefPathName(QxString(u"p.dwg"));
  record->setUnloaded(true);
  record->setLayoutId(layout);
  record->setComments(QxString(u"note"));
  record->setBlockInsertUnits(6);
  record->setBlockScaling(1);
  b->explodable = false;
  b->preview.append(7);
  b->preview.append(9);
  b->blockReferences.append(reference);
  b->dependentRecords.append(dependent);

  struct Case {
    QxDbFilerType type;
    int version;
    bool lists;   // version 22 items
    bool units;   // version 26 items
    // How the entity list comes back: as a list, as a pending chain of an
    // older file, or not at all (copy filers leave the list alone).
    enum { kList, kChain, kNone } entities;
  };
  const Case cases[] = {
      {kQxFileFiler, 21, false, false, Case::kChain}, {kQxFileFiler, 22, true, false, Case::kChain},
      {kQxFileFiler, 27, true, true, Case::kList},    {kQxCopyFiler, 21, false, false, Case::kNone},
      {kQxCopyFiler, 33, true, true, Case::kNone},    {kQxUndoFiler, 33, true, true, Case::kList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << c.version);
    QxDbBlockTableRecordPtr copy = roundTrip(record.get(), c.type, c.version, db_.get());
    const QxDbBlockTableRecordImpl* r = copy->blockImpl();
    EXPECT_EQ(voText(r->fullName()), u"Door");
    EXPECT_TRUE(r->hasFlag(kQxBlockHasAttributes));
    EXPECT_EQ(r->blockBeginId, reference);
    EXPECT_EQ(r->blockEndId, dependent);
    EXPECT_EQ(r->origin, QxGePoint3d(1, 2, 3));
    EXPECT_EQ(voText(r->xrefPath), u"p.dwg");
    EXPECT_EQ(r->hasState(kQxBlockUnloaded), c.lists);
    EXPECT_EQ(r->layoutId, c.lists ? layout : QxDbObjectId());
    EXPECT_EQ(voText(r->comments), c.lists ? u"note" : u"");
    EXPECT_EQ(r->preview.length(), c.lists ? 2 : 0);
    EXPECT_EQ(r->dependentRecords.length(), c.lists ? 1 : 0);
    EXPECT_EQ(r->insertUnits, c.units ? 6 : 0);
    EXPECT_EQ(r->explodable, !c.units);
    EXPECT_EQ(r->blockScaling, c.units ? 1 : 0);
    if (c.entities == Case::kList) {
      ASSERT_EQ(r->length(), 1);
      EXPECT_EQ((*r)[0], entity);
    } else if (c.entities == Case::kChain) {
      EXPECT_EQ(r->chainFirst(), entity);
      EXPECT_EQ(r->chainLast(), entity);
    } else {
      EXPECT_TRUE(r->isEmpty());
      EXPECT_FALSE(r->hasPendingChain());
    }
  }

  // References of erased objects: a file drops them, undo keeps them.
  QxDbObjectPtr erased = reference.openObject(QxDb::kForWrite);
  erased->erase();
  erased->close();
  EXPECT_EQ(roundTrip(record.get(), kQxFileFiler, 27, db_.get())->blockImpl()->blockReferences.length(), 0);
  EXPECT_EQ(roundTrip(record.get(), kQxUndoFiler, 27, db_.get())->blockImpl()->blockReferences.length(), 1);
}

TEST_F(QxDbBlockTableRecordTest, FileReadSplitsNumberedNamesAndSettlesSpaceFlags)
{
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  record->blockImpl()->setNameRaw(QxString(u"*U7"));
  record->blockImpl()->setFlag(kQxBlockAnonymous, true);
  QxDbBlockTableRecordPtr copy = roundTrip(record.get(), kQxFileFiler, 33, db_.get());
  EXPECT_EQ(voText(copy->blockImpl()->baseName()), u"*U");
  EXPECT_EQ(voText(copy->blockImpl()->fullName()), u"*U7");
  EXPECT_TRUE(copy->blockImpl()->hasFlag(kQxBlockAnonymous));

  record->blockImpl()->setNameRaw(QxString(u"*Model_Space"));
  copy = roundTrip(record.get(), kQxFileFiler, 33, db_.get());
  EXPECT_FALSE(copy->blockImpl()->hasFlag(kQxBlockAnonymous));
  EXPECT_FALSE(copy->blockImpl()->hasState(kQxBlockNameWhole));

  // Copies carry the full name beside the base name.
  record->blockImpl()->setNameFromFile(QxString(u"*U12"), 33, false);
  copy = roundTrip(record.get(), kQxCopyFiler, 33, db_.get());
  EXPECT_EQ(voText(copy->blockImpl()->baseName()), u"*U");
  EXPECT_EQ(voText(copy->blockImpl()->fullName()), u"*U12");
}

TEST_F(QxDbBlockTableRecordTest, CopiedResolvedXrefKeepsStateAndDatabase)
{
  QxSmartPtr<QxDbDatabase> xref = QxDbDatabase::createObject();
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  QxDbBlockTableRecordImpl* b = record->blockImpl();
  b->setFlag(kQxBlockFromXref, true);
  b->setFlag(kQxSymResolved, true);
  b->holdXrefDatabase(xref.get());
  b->setState(kQxBlockXrefNotFound, true);
  QxDbBlockTableRecordPtr copy = roundTrip(record.get(), kQxCopyFiler, 33, db_.get());
  EXPECT_EQ(copy->blockImpl()->xrefDatabase, xref.get());
  EXPECT_TRUE(copy->blockImpl()->hasFlag(kQxSymResolved));
  EXPECT_EQ(copy->blockImpl()->blockState, b->blockState);
  // A file read detaches.
  copy = roundTrip(record.get(), kQxFileFiler, 33, db_.get());
  EXPECT_EQ(copy->blockImpl()->xrefDatabase, nullptr);
  EXPECT_FALSE(copy->blockImpl()->hasFlag(kQxSymResolved));
}

namespace {

// A chain of (code, value) items headed by the application `app`.
QxSmartPtr<QxResBuf> chainOf(const char16_t* app, std::initializer_list<std::pair<int, std::u16string>> items)
{
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
  head->setString(QxString(app));
  QxResBuf* tail = head.get();
  for (const auto& [code, value] : items) {
    QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
    if (code == 1070)
      item->setInt16(static_cast<std::int16_t>(std::stoi(std::string(value.begin(), value.end()))));
    else if (code == 1005)
      item->setHandle(QxDbHandle(std::stoull(std::string(value.begin(), value.end()), nullptr, 16)));
    else
      item->setString(QxString(value.c_str()));
    tail = tail->setNext(item.get());
  }
  return head;
}

QxSmartPtr<QxResBuf> annotativeData(bool on)
{
  return chainOf(u"AcadAnnotative",
                 {{1000, u"AnnotativeData"}, {1002, u"{"}, {1070, u"1"}, {1070, on ? u"1" : u"0"}, {1002, u"}"}});
}

} // namespace

TEST_F(QxDbBlockTableRecordTest, AnonymousRepresentationsAnswerForTheirBlock)
{
  for (const char16_t* app : {u"AcadAnnotative", u"AcDbBlockRepBTag"})
    db_->addRegAppIfMissing(QxString(app));
  const QxDbObjectId marked = addBlock(u"Marked");
  const QxDbObjectId plain = addBlock(u"Plain");
  const QxDbObjectId rep = addBlock(u"*U");
  blocks_->close();
  openBlock(marked)->setXData(annotativeData(true).get());
  openBlock(plain)->setXData(annotativeData(false).get());
  auto annotative = [](QxDbObjectId id) { return openBlock(id, QxDb::kForRead)->blockImpl()->isAnnotative(); };
  EXPECT_TRUE(annotative(marked));
  EXPECT_FALSE(annotative(plain));
  EXPECT_FALSE(annotative(rep));
  // An anonymous block tagged with another block's handle answers for it,
  // its own data notwithstanding.
  for (const auto& [target, expected] : {std::pair{marked, true}, std::pair{plain, false}}) {
    char handle[24];
    std::snprintf(handle, sizeof handle, "%llx", static_cast<unsigned long long>(target.handle().value()));
    const std::string text(handle);
    QxDbBlockTableRecordPtr block = openBlock(rep);
    block->setXData(chainOf(u"AcDbBlockRepBTag", {{1070, u"1"}, {1005, std::u16string(text.begin(), text.end())}}).get());
    block->setXData(annotativeData(!expected).get());
    block->close();
    EXPECT_EQ(annotative(rep), expected);
  }
}

TEST_F(QxDbBlockTableRecordTest, ModifiedEntitiesAreLoggedOnlyForIndexedBlocks)
{
  const QxDbObjectId id = addBlock(u"Indexed");
  blocks_->close();
  QxDbBlockTableRecordPtr block = openBlock(id);
  const QxDbObjectId entity = block->addEntity(newEntity());
  QxDbBlockTableRecordImpl* b = block->blockImpl();
  QxDbObjectPtr subject = entity.openObject(QxDb::kForRead);
  auto logged = [&] {
    block->subObjectModified(subject.get());
    return b->changeRecorder ? b->changeRecorder->changed.size() : 0u;
  };
  // A recorder is made only while the database maintains indexes.
  EXPECT_EQ(qxDbBlockChangeRecorder(b, true), nullptr);
  db_->dbImpl()->blockFlags |= kQxDbIndexTracking;
  EXPECT_EQ(qxDbBlockChangeRecorder(b, false), nullptr);
  QxDbBlockChangeRecorder* recorder = qxDbBlockChangeRecorder(b, true);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(qxDbBlockChangeRecorder(b, true), recorder) << "one recorder per block";
  db_->dbImpl()->blockFlags &= ~kQxDbIndexTracking;
  EXPECT_EQ(logged(), 0u); // tracking off
  db_->dbImpl()->blockFlags |= kQxDbIndexTracking;
  EXPECT_EQ(logged(), 0u); // no index yet
  // One index in "ACAD_INDEX" of the extension dictionary.
  QxDbDictionaryPtr extension = QxDbDictionary::createObject();
  const QxDbObjectId extensionId = db_->addObject(extension.get(), id);
  b->setExtensionDictionaryId(extensionId);
  QxDbDictionaryPtr indexes = QxDbDictionary::createObject();
  extension->setAt(QxString(u"ACAD_INDEX"), indexes.get());
  QxDbXrecordPtr index = QxDbXrecord::createObject();
  indexes->setAt(QxString(u"SPATIAL"), index.get());
  extension = nullptr;
  indexes = nullptr;
  index = nullptr;
  EXPECT_EQ(logged(), 1u);
  EXPECT_EQ(recorder->changed.back(), entity.stub());
  EXPECT_EQ(recorder->noted.count(entity.stub()), 1u);
  EXPECT_EQ(recorder->count, 1);
  entity.stub()->setFlag(kQxStubNotLogged);
  EXPECT_EQ(logged(), 1u);
  entity.stub()->clearFlag(kQxStubNotLogged);
  // Without a recorder nothing is kept, and none is made.
  b->changeRecorder.reset();
  EXPECT_EQ(logged(), 0u);
  EXPECT_EQ(b->changeRecorder, nullptr);
}

TEST_F(QxDbBlockTableRecordTest, LayoutBlocksRememberTheirLastAppendedEntity)
{
  const QxDbObjectId layoutBlock = addBlock(u"*Paper_Space");
  const QxDbObjectId plain = addBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr layout = openBlock(layoutBlock);
  layout->setLayoutId(plain); // any id stands in for the layout
  const QxDbObjectId first = layout->addEntity(newEntity());
  EXPECT_EQ(db_->dbImpl()->lastAppendedEntity, first);
  openBlock(plain)->addEntity(newEntity());
  EXPECT_EQ(db_->dbImpl()->lastAppendedEntity, first);
  db_->dbImpl()->readingFile = true;
  layout->addEntity(newEntity());
  EXPECT_EQ(db_->dbImpl()->lastAppendedEntity, first);
}

TEST_F(QxDbBlockTableRecordTest, DxfGroupsByVersion)
{
  const QxDbObjectId id = addBlock(u"Door");
  const QxDbObjectId layout = addBlock(u"Layout");
  const QxDbObjectId reference = addBlock(u"Reference");
  const QxDbObjectId dependent = addBlock(u"Dependent");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  QxDbBlockTableRecordImpl* b = record->blockImpl();
  record->setLayoutId(layout);
  record->setBlockInsertUnits(4);
  record->setBlockScaling(1);
  b->explodable = false;
  b->preview.append(0xAB);
  b->dependentRecords.append(dependent);
  auto write = [&](int version) {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    record->dxfOutFields(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    return rig.bytes();
  };
  auto handleOf = [](QxDbObjectId target) {
    const std::string text = qxDbHandleText(target.handle()).ansiText(); // "(hex)"
    return text.substr(1, text.size() - 2);
  };
  // No references: no "{BLKREFS" list, although there are dependents.
  std::string pairs = voDxfPairs(write(33));
  EXPECT_EQ(pairs.find("BLKREFS"), std::string::npos) << pairs;
  EXPECT_NE(pairs.find("2=Door;340=" + handleOf(layout) + ";310=AB;70=4;280=0;281=1;0=EOF;"), std::string::npos)
      << pairs;
  b->blockReferences.append(reference);
  pairs = voDxfPairs(write(33));
  EXPECT_NE(pairs.find("102={BLKREFS;331=" + handleOf(reference) + ";332=" + handleOf(dependent) + ";102=};"),
            std::string::npos)
      << pairs;
  // Version 22 stops before the units; version 21 writes the name only.
  pairs = voDxfPairs(write(22));
  EXPECT_NE(pairs.find(";102=};0=EOF;"), std::string::npos) << pairs;
  pairs = voDxfPairs(write(21));
  EXPECT_NE(pairs.find("2=Door;0=EOF;"), std::string::npos) << pairs;

  // Reading keeps the dependents of the list, not its references; any
  // non-zero 280 is explodable.
  const std::string text = write(33);
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(db_.get());
  std::string changed = text;
  changed.replace(changed.find("280\r\n     0"), 11, "280\r\n     5");
  rig.load(changed);
  QxDbBlockTableRecordPtr copy = QxDbBlockTableRecord::createObject();
  copy->blockImpl()->setDatabase(db_.get());
  ASSERT_EQ(copy->dxfInFields(rig.filer.get()), eOk);
  const QxDbBlockTableRecordImpl* c = copy->blockImpl();
  EXPECT_EQ(voText(c->fullName()), u"Door");
  EXPECT_EQ(voText(c->baseName()), u"Door");
  EXPECT_EQ(c->layoutId, layout);
  EXPECT_EQ(c->preview.length(), 1);
  EXPECT_EQ(c->blockReferences.length(), 0);
  ASSERT_EQ(c->dependentRecords.length(), 1);
  EXPECT_EQ(c->dependentRecords[0], dependent);
  EXPECT_EQ(c->insertUnits, 4);
  EXPECT_TRUE(c->explodable);
  EXPECT_EQ(c->blockScaling, 1);
  b->explodable = true;
  EXPECT_NE(voDxfPairs(write(33)).find(";280=1;"), std::string::npos);
}

TEST_F(QxDbBlockTableRecordTest, FileReadRepairsTheBlockBeginOwner)
{
  const QxDbObjectId id = addBlock(u"Door");
  const QxDbObjectId other = addBlock(u"Other");
  blocks_->close();
  QxDbObjectId beginId = openBlock(other)->openBlockBegin(QxDb::kForRead)->objectId();
  QxDbBlockTableRecordPtr record = openBlock(id);
  record->blockImpl()->blockBeginId = beginId;
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 33);
  out.openWriteBuffer(bytes);
  record->dwgOutFields(&out);
  out.closeWriteBuffer();
  for (bool suppressed : {true, false}) {
    VoDxfTestController controller;
    controller.setSuppressesOwnerCheck(suppressed);
    VoFindingLog log(false);
    controller.setAuditInfo(&log);
    VoControlledStream in(&controller);
    in.attachForReading(&bytes);
    ASSERT_EQ(record->dwgInFields(&in), eOk);
    const QxDbObjectId owner = beginId.openObject(QxDb::kForRead)->ownerId();
    EXPECT_EQ(owner, suppressed ? other : id);
    if (suppressed) {
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "BlockBegin owner Id is invalid " + std::string(qxDbHandleText(other.handle()).ansiText()) +
                                "|Invalid|Repaired");
    EXPECT_EQ(log.numErrorsFixed(), 1);
  }
}

namespace {

// A draw call with a context that aborts after `abortAfter` questions.
class AbortingContext : public QxGiDummyContext<> {
public:
  bool regenAbort() const override { return ++asked > abortAfter; }
  int abortAfter = 1000;
  mutable int asked = 0;
};

class CountingDraw : public QxGiDummyWorldDraw<> {
public:
  QxGiContext* context() const override { return &context_; }
  mutable QxStaticRxObject<AbortingContext> context_;
};

} // namespace

TEST_F(QxDbBlockTableRecordTest, IteratorWalksBothWaysPassingOverErased)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  QxDbBlockTableRecordPtr record = openBlock(id);
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(record->addEntity(newEntity()));
  ids[0].openObject(QxDb::kForWrite)->erase();
  ids[2].openObject(QxDb::kForWrite)->erase();
  auto walk = [&](bool forward, bool skipErased) {
    std::vector<QxDbObjectId> seen;
    for (QxDbObjectIteratorPtr it = record->newIterator(forward, skipErased, true); !it->done();
         it->step(forward, skipErased))
      seen.push_back(it->objectId());
    return seen;
  };
  EXPECT_EQ(walk(true, true), (std::vector<QxDbObjectId>{ids[1], ids[3]}));
  EXPECT_EQ(walk(false, true), (std::vector<QxDbObjectId>{ids[3], ids[1]}));
  EXPECT_EQ(walk(true, false), ids);
  QxDbObjectIteratorPtr it = record->newIterator();
  EXPECT_TRUE(it->seekId(ids[3]));
  EXPECT_EQ(it->entity()->objectId(), ids[3]);
  it->step();
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->objectId().isNull());
  EXPECT_FALSE(it->seekId(id));
  EXPECT_TRUE(it->done());
}

TEST_F(QxDbBlockTableRecordTest, DrawingVisitsEntitiesOnceAndStopsOnAbort)
{
  const QxDbObjectId id = addBlock(u"Loop");
  blocks_->close();
  std::vector<VoClassedEntity*> entities;
  {
    QxDbBlockTableRecordPtr record = openBlock(id);
    for (int i = 0; i < 3; ++i) {
      entities.push_back(newEntity());
      record->addEntity(entities.back());
    }
    entities[1]->block = id; // a reference to the block itself
  }
  QxDbBlockTableRecordPtr record = openBlock(id, QxDb::kForRead);
  CountingDraw draw;
  EXPECT_TRUE(record->worldDraw(&draw));
  for (VoClassedEntity* entity : entities)
    EXPECT_EQ(entity->drawn, 1);
  EXPECT_FALSE(record->blockImpl()->hasState(kQxBlockDrawing));
  draw.context_.abortAfter = 1;
  draw.context_.asked = 0;
  EXPECT_TRUE(record->worldDraw(&draw));
  EXPECT_EQ(entities[0]->drawn, 2);
  EXPECT_EQ(entities[2]->drawn, 1);
}
