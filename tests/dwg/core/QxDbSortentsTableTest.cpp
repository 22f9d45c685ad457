// Draw order of blocks: the draw-order table, its iterator, the block
// record's use of both and the draw-order protocol extension.
#include "dwg/core/QxDbBaseSortEntsPE.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/entities/QxDbSortedEntitiesIterator.h"
#include "dwg/entities/QxDbSortentsTable.h"
#include "dwg/entities/QxDbSortentsTableImpl.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<QxDbObjectId>;

class QxDbSortentsTableTest : public QxDbBlockTableRecordTest {
protected:
  void registerMore() override
  {
    QxDbBlockTableRecordTest::registerMore();
    QxDbSortentsTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbSortentsTable::rxUninit();
    QxDbBlockTableRecordTest::unregisterMore();
  }
  void SetUp() override
  {
    QxDbBlockTableRecordTest::SetUp();
    blockId_ = addBlock(u"Order");
    scratchId_ = addBlock(u"Scratch");
    blocks_->close();
  }

  // `count` entities with ascending handles, stored in the block in the
  // order of `storage` (indexes into the result).
  Ids addEntities(int count, const std::vector<int>& storage = {})
  {
    Ids ids;
    QxDbBlockTableRecordPtr scratch = openBlock(scratchId_);
    for (int i = 0; i < count; ++i)
      ids.push_back(scratch->addEntity(newEntity()));
    scratch->close();
    std::vector<int> order = storage;
    if (order.empty())
      for (int i = 0; i < count; ++i)
        order.push_back(i);
    QxDbBlockTableRecordPtr block = openBlock(blockId_);
    for (int index : order) {
      QxArray<QxDbObjectId> one;
      one.append(ids[static_cast<std::size_t>(index)]);
      EXPECT_EQ(block->takeEntities(one), eOk);
    }
    return ids;
  }

  QxDbSortentsTablePtr table() { return openBlock(blockId_)->getSortentsTable(true); }

  static Ids walk(QxDbObjectIterator* it, bool forward = true, bool skipErased = true)
  {
    Ids seen;
    for (; !it->done(); it->step(forward, skipErased))
      seen.push_back(it->objectId());
    return seen;
  }
  Ids sortedWalk(bool forward = true, bool skipErased = true)
  {
    QxDbObjectIteratorPtr it = openBlock(blockId_, QxDb::kForRead)->newIterator(forward, skipErased, true);
    return walk(it.get(), forward, skipErased);
  }
  static Ids drawOrder(QxDbSortentsTable* t)
  {
    QxArray<QxDbObjectId> ids;
    t->drawOrderIds(ids);
    return Ids(ids.begin(), ids.end());
  }
  static QxArray<QxDbObjectId> arrayOf(const Ids& ids)
  {
    QxArray<QxDbObjectId> out;
    for (QxDbObjectId id : ids)
      out.append(id);
    return out;
  }
  static std::uint64_t handleOf(QxDbObjectId id) { return id.handle().value(); }

  // Stored sort handles given directly, as a file would give them.
  static void store(QxDbSortentsTable* t, const std::vector<std::pair<std::uint64_t, QxDbObjectId>>& entries)
  {
    QxDbSortentsTableImpl* s = t->sortImpl();
    s->clearSortHandles();
    s->sortedList.clear();
    for (const auto& [sortHandle, entity] : entries)
      s->addSortHandle(sortHandle, entity);
    s->sortHandlesCurrent = true;
  }

  QxDbObjectId blockId_;
  QxDbObjectId scratchId_;
};

} // namespace

TEST_F(QxDbSortentsTableTest, BlockFindsOrCreatesItsTable)
{
  // Sorted iteration without a table walks list order and creates nothing.
  const Ids ids = addEntities(3, {2, 0, 1});
  EXPECT_EQ(sortedWalk(), (Ids{ids[2], ids[0], ids[1]}));
  QxDbBlockTableRecordPtr block = openBlock(blockId_);
  EXPECT_TRUE(block->extensionDictionary().isNull());
  EXPECT_FALSE(block->getSortentsTable(false));

  // Creation makes the extension dictionary and the table; asked again the
  // same table comes back, knowing its block.
  QxDbSortentsTablePtr made = block->getSortentsTable(true);
  ASSERT_TRUE(made);
  EXPECT_FALSE(block->extensionDictionary().isNull());
  EXPECT_EQ(block->getSortentsTable(false)->objectId(), made->objectId());
  EXPECT_EQ(block->getSortentsTable(true)->objectId(), made->objectId());
  EXPECT_EQ(made->blockId(), blockId_);
  block->close();

  // With a table the block is drawn by ascending handle, whatever its
  // storage order; list order stays available.
  made = nullptr;
  EXPECT_EQ(sortedWalk(), (Ids{ids[0], ids[1], ids[2]}));
  EXPECT_EQ(sortedWalk(false), (Ids{ids[2], ids[1], ids[0]}));
  QxDbObjectIteratorPtr plain = openBlock(blockId_, QxDb::kForRead)->newIterator(true, true, false);
  EXPECT_EQ(walk(plain.get()), (Ids{ids[2], ids[0], ids[1]}));
}

TEST_F(QxDbSortentsTableTest, MissingClassIsRefusedOnCreation)
{
  QxDbSortentsTable::rxUninit();
  QxDbBlockTableRecordPtr block = openBlock(blockId_);
  EXPECT_EQ(voThrownCode([&] { block->getSortentsTable(true); }), eNotInitializedYet);
  EXPECT_FALSE(block->getSortentsTable(false));
  QxDbSortentsTable::rxInit();
}

TEST_F(QxDbSortentsTableTest, EmptyBlockIsDoneAtOnce)
{
  QxDbSortentsTablePtr t = table();
  EXPECT_TRUE(drawOrder(t.get()).empty());
  QxDbObjectIteratorPtr it = QxDbSortedEntitiesIterator::createObject(t.get(), nullptr, true, true);
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->objectId().isNull());
  EXPECT_EQ(voThrownCode([&] { QxDbSortedEntitiesIterator::createObject(t.get(), nullptr, false, true); }),
            eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { it->start(false); }), eInvalidIndex);
}

TEST_F(QxDbSortentsTableTest, StoredSortHandlesPlaceEntities)
{
  // e0 < e1 < e2 < e3 by handle.
  const Ids e = addEntities(4);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> moved; // {entity, onto the own handle of entity}
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"nothing stored", {}, {0, 1, 2, 3}},
      {"moved onto another's handle: right after it", {{3, 0}}, {0, 3, 1, 2}},
      {"two moved onto one handle: in the order added", {{3, 1}, {0, 1}}, {1, 3, 0, 2}},
      {"the same pair added the other way round", {{0, 1}, {3, 1}}, {1, 0, 3, 2}},
      {"exchanged places", {{0, 3}, {3, 0}}, {3, 1, 2, 0}},
  };
  QxDbSortentsTablePtr t = table();
  for (const Case& c : cases) {
    std::vector<std::pair<std::uint64_t, QxDbObjectId>> entries;
    for (const auto& [entity, onto] : c.moved)
      entries.emplace_back(handleOf(e[static_cast<std::size_t>(onto)]), e[static_cast<std::size_t>(entity)]);
    store(t.get(), entries);
    Ids expected;
    for (int index : c.expected)
      expected.push_back(e[static_cast<std::size_t>(index)]);
    EXPECT_EQ(drawOrder(t.get()), expected) << c.what;
  }
}

TEST_F(QxDbSortentsTableTest, SortHandleOfEntityOutsideBlockIsIgnored)
{
  const Ids e = addEntities(2);
  QxDbObjectId stranger = openBlock(scratchId_)->addEntity(newEntity());
  QxDbSortentsTablePtr t = table();
  store(t.get(), {{handleOf(e[0]), stranger}, {handleOf(e[0]), e[1]}});
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[0], e[1]}));
  // The stranger left the reverse index; its stored entry stays.
  QxDbSortentsTableImpl* s = t->sortImpl();
  ASSERT_EQ(s->entitiesBySortHandle.size(), 1u);
  EXPECT_EQ(s->entitiesBySortHandle.begin()->second, (Ids{e[1]}));
  EXPECT_EQ(s->sortHandles.size(), 2u);
}

TEST_F(QxDbSortentsTableTest, ReassignDrawOrderMovesEntitiesIntoTheirPlaces)
{
  const Ids e = addEntities(4);
  QxDbSortentsTablePtr t = table();
  t->reassignDrawOrder(arrayOf({e[3], e[1]}));
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[0], e[3], e[2], e[1]}));
  // The list is now the order; the stored handles follow on demand.
  EXPECT_FALSE(t->sortImpl()->sortHandlesCurrent);
  t->sortImpl()->syncSortHandles();
  EXPECT_EQ(t->sortImpl()->sortHandles.size(), 2u);

  // Entities that share a sort handle each keep their own entry.
  store(t.get(), {{handleOf(e[0]), e[2]}, {handleOf(e[0]), e[3]}});
  ASSERT_EQ(drawOrder(t.get()), (Ids{e[0], e[2], e[3], e[1]}));
  t->reassignDrawOrder(arrayOf({e[3], e[2], e[0]}));
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[3], e[2], e[0], e[1]}));

  // An id given twice counts once: no entity is lost.
  t->reassignDrawOrder(arrayOf({e[1], e[3], e[3]}));
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[1], e[2], e[0], e[3]}));

  // An entity of another block has no place here.
  const QxDbObjectId stranger = openBlock(scratchId_)->addEntity(newEntity());
  EXPECT_EQ(voThrownCode([&] { t->reassignDrawOrder(arrayOf({e[0], stranger})); }), eKeyNotFound);
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[1], e[2], e[0], e[3]}));

  t->close();
  QxDbSortentsTablePtr readOnly(static_cast<QxDbSortentsTable*>(t->objectId().openObject(QxDb::kForRead).get()));
  EXPECT_EQ(voThrownCode([&] { readOnly->reassignDrawOrder(arrayOf({e[0]})); }), eNotOpenForWrite);
}

TEST_F(QxDbSortentsTableTest, SortIdsByDrawOrder)
{
  const Ids e = addEntities(3);
  QxDbSortentsTablePtr t = table();
  t->reassignDrawOrder(arrayOf({e[2], e[0]}));
  QxArray<QxDbObjectId> ids = arrayOf({e[0], e[1], e[2]});
  t->sortIdsByDrawOrder(ids);
  EXPECT_EQ(Ids(ids.begin(), ids.end()), (Ids{e[2], e[1], e[0]}));

  // Ids of another block have no stored sort handle: their own handles.
  QxDbBlockTableRecordPtr scratch = openBlock(scratchId_);
  const QxDbObjectId a = scratch->addEntity(newEntity());
  const QxDbObjectId b = scratch->addEntity(newEntity());
  QxArray<QxDbObjectId> others = arrayOf({b, a});
  t->sortIdsByDrawOrder(others);
  EXPECT_EQ(Ids(others.begin(), others.end()), (Ids{a, b}));
}

TEST_F(QxDbSortentsTableTest, IteratorSkipsStepsAndSeeks)
{
  const Ids e = addEntities(4);
  QxDbSortentsTablePtr t = table();
  // e3 drawn right after e0, on e0's handle.
  store(t.get(), {{handleOf(e[0]), e[3]}});
  e[1].openObject(QxDb::kForWrite)->erase();
  QxDbBlockTableRecordPtr block = openBlock(blockId_, QxDb::kForRead);

  EXPECT_EQ(sortedWalk(true, true), (Ids{e[0], e[3], e[2]}));
  EXPECT_EQ(sortedWalk(false, true), (Ids{e[2], e[3], e[0]}));
  EXPECT_EQ(sortedWalk(true, false), (Ids{e[0], e[3], e[1], e[2]}));
  EXPECT_EQ(sortedWalk(false, false), (Ids{e[2], e[1], e[3], e[0]}));

  QxDbObjectIteratorPtr it = QxDbSortedEntitiesIterator::createObject(t.get(), block.get(), true, true);
  // An entity keeping its own handle comes first among those on it.
  EXPECT_TRUE(it->seekId(e[0]));
  EXPECT_EQ(it->objectId(), e[0]);
  EXPECT_EQ(it->entity()->objectId(), e[0]);
  it->step();
  EXPECT_EQ(it->objectId(), e[3]);
  // Seeking the erased entity passes on to the next one.
  EXPECT_TRUE(it->seekId(e[1]));
  EXPECT_EQ(it->objectId(), e[2]);
  EXPECT_TRUE(it->seekId(QxDbObjectId()));
  EXPECT_EQ(it->objectId(), e[0]);

  // Stepping back past the first entry of a forward walk: `done` still
  // tests the forward end, the id is null and a forward step comes back.
  it->step(false);
  EXPECT_FALSE(it->done());
  EXPECT_TRUE(it->objectId().isNull());
  it->step(true);
  EXPECT_EQ(it->objectId(), e[0]);

  auto* sorted = dynamic_cast<QxDbSortedEntitiesIterator*>(it.get());
  ASSERT_TRUE(sorted);
  sorted->restartAt(e[2], false, false);
  EXPECT_EQ(walk(it.get(), false, false), (Ids{e[2], e[1], e[3], e[0]}));
  // An id beyond every key lands past the last entry; a backward step
  // comes back to it.
  const QxDbObjectId stranger = openBlock(scratchId_)->addEntity(newEntity());
  sorted->restartAt(stranger, false, true);
  EXPECT_TRUE(it->objectId().isNull());
  it->step(false);
  EXPECT_EQ(it->objectId(), e[2]);
}

TEST_F(QxDbSortentsTableTest, AppendedEntityBringsTableUpToDate)
{
  const Ids e = addEntities(2);
  QxDbSortentsTablePtr t = table();
  t->reassignDrawOrder(arrayOf({e[1], e[0]}));
  t->close();
  t = nullptr;
  EXPECT_EQ(sortedWalk(), (Ids{e[1], e[0]}));

  QxDbBlockTableRecordPtr block = openBlock(blockId_);
  const QxDbObjectId added = block->addEntity(newEntity());
  EXPECT_TRUE(block->blockImpl()->hasState(kQxBlockSortentsStale));
  QxDbObjectIteratorPtr it = block->newIterator(true, true, true);
  EXPECT_FALSE(block->blockImpl()->hasState(kQxBlockSortentsStale));
  EXPECT_EQ(walk(it.get()), (Ids{e[1], e[0], added}));
  it = nullptr;

  // The close of a changed block brings the table up to date as well.
  const QxDbObjectId last = block->addEntity(newEntity());
  block->close();
  EXPECT_FALSE(block->blockImpl()->hasState(kQxBlockSortentsStale));
  block = nullptr;
  t = table();
  EXPECT_TRUE(t->sortImpl()->sortedList.empty());
  EXPECT_TRUE(t->sortImpl()->sortHandlesCurrent);
  EXPECT_EQ(drawOrder(t.get()), (Ids{e[1], e[0], added, last}));
}

TEST_F(QxDbSortentsTableTest, DwgFilingKeepsStoredSortHandles)
{
  const Ids e = addEntities(3);
  QxDbSortentsTablePtr t = table();
  t->reassignDrawOrder(arrayOf({e[2], e[0]}));

  auto copy = [&](QxDbFilerType type) {
    QxBinaryData bytes;
    VoVersionedStream out(type, 33);
    out.openWriteBuffer(bytes);
    t->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, 33);
    in.attachForReading(&bytes);
    QxDbSortentsTablePtr read = QxDbSortentsTable::createObject();
    read->sortImpl()->setDatabase(db_.get());
    read->sortImpl()->sortedList.push_back({1, e[1]});
    EXPECT_EQ(read->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    return read;
  };
  QxDbSortentsTablePtr read = copy(kQxCopyFiler);
  QxDbSortentsTableImpl* s = read->sortImpl();
  EXPECT_TRUE(s->sortedList.empty());
  EXPECT_TRUE(s->sortHandlesCurrent);
  EXPECT_EQ(s->blockId, blockId_);
  EXPECT_EQ(s->sortHandles, t->sortImpl()->sortHandles);
  EXPECT_EQ(s->sortHandles.size(), 2u);
  EXPECT_EQ(s->sortHandleOf(e[2]), handleOf(e[0]));

  // Clone filers carry the block alone.
  for (QxDbFilerType type : {kQxDeepCloneFiler, kQxWblockCloneFiler}) {
    QxDbSortentsTablePtr clone = copy(type);
    EXPECT_TRUE(clone->sortImpl()->sortHandles.empty()) << type;
    EXPECT_EQ(clone->sortImpl()->blockId, blockId_) << type;
  }
}

TEST_F(QxDbSortentsTableTest, DxfGroupsRoundTrip)
{
  const Ids e = addEntities(2);
  QxDbSortentsTablePtr t = table();
  t->reassignDrawOrder(arrayOf({e[1], e[0]}));
  auto rig = std::make_unique<VoDxfRig>(false);
  rig->controller.attachDatabase(db_.get());
  t->dxfOutFields(rig->filer.get());
  auto hex = [](QxDbObjectId id) { return std::string(qxDbIdHandleText(id).ansiText()); };
  auto bare = [&](QxDbObjectId id) {
    const std::string text = hex(id);
    return text.substr(1, text.size() - 2);
  };
  const std::string pairs = voDxfPairs(rig->bytes());
  const std::string expected = "100=AcDbSortentsTable;330=" + bare(blockId_) + ";331=" + bare(e[0]) + ";5=" +
                               bare(e[1]) + ";331=" + bare(e[1]) + ";5=" + bare(e[0]) + ";";
  EXPECT_NE(pairs.find(expected), std::string::npos) << pairs;

  // Read back: 331 names the entity, 5 its sort handle, 330 the block.
  auto in = std::make_unique<VoDxfRig>(false);
  in->controller.attachDatabase(db_.get());
  in->load("100\nAcDbSortentsTable\n330\n" + bare(blockId_) + "\n331\n" + bare(e[0]) + "\n5\n" + bare(e[1]) +
           "\n70\n1\n0\nEND\n");
  QxDbSortentsTablePtr read = QxDbSortentsTable::createObject();
  ASSERT_EQ(read->dxfInFields(in->filer.get()), eOk);
  EXPECT_EQ(read->sortImpl()->blockId, blockId_);
  EXPECT_EQ(read->sortImpl()->sortHandleOf(e[0]), handleOf(e[1]));
  EXPECT_TRUE(read->sortImpl()->sortHandlesCurrent);

  // Another subclass: nothing more is read.
  in->load("100\nAcDbOther\n331\n" + bare(e[0]) + "\n0\nEND\n");
  QxDbSortentsTablePtr other = QxDbSortentsTable::createObject();
  EXPECT_EQ(other->dxfInFields(in->filer.get()), eOk);
  EXPECT_TRUE(other->sortImpl()->sortHandles.empty());
}

TEST_F(QxDbSortentsTableTest, AuditRenumbersDuplicateSortHandles)
{
  const Ids e = addEntities(4);
  const std::uint64_t h = handleOf(e[0]);
  auto text = [](std::uint64_t handle) { return std::string(qxDbHandleText(QxDbHandle(handle)).ansiText()); };
  for (bool fix : {false, true}) {
    QxDbSortentsTablePtr t = table();
    // e0, e1, e2 all on h: one run of three.
    store(t.get(), {{h, e[1]}, {h, e[2]}});
    VoFindingLog log(fix);
    t->audit(&log);
    ASSERT_EQ(log.lines.size(), 1u) << fix;
    EXPECT_EQ(log.lines[0], text(h) + "|Duplicate keys were found|" + text(h));
    EXPECT_EQ(log.numErrorsFound(), 1);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 1 : 0);
    std::vector<std::uint64_t> handles;
    for (const QxDbSortEntry& entry : t->sortImpl()->sortedList)
      handles.push_back(entry.sortHandle);
    if (fix) {
      EXPECT_EQ(handles, (std::vector<std::uint64_t>{h, h + 1, h + 2, handleOf(e[3])}));
      EXPECT_FALSE(t->sortImpl()->sortHandlesCurrent);
    } else {
      EXPECT_EQ(handles, (std::vector<std::uint64_t>{h, h, h, handleOf(e[3])}));
    }
    t->close();
  }
}

TEST_F(QxDbSortentsTableTest, AuditReportsTableOutsideABlock)
{
  // A table kept in a dictionary that no block owns.
  QxDbDictionaryPtr holder = QxDbDictionary::createObject();
  db_->addObject(holder.get());
  QxDbSortentsTablePtr t = QxDbSortentsTable::createObject();
  holder->setAt(QxString(u"ACAD_SORTENTS"), t.get());
  EXPECT_TRUE(t->blockId().isNull());
  VoFindingLog log(true);
  t->audit(&log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "BlockTableRecord (0)|Invalid|Repaired");
  EXPECT_EQ(log.numErrorsFound(), 1);
  EXPECT_EQ(log.numErrorsFixed(), 0);

  // A table not owned by a dictionary cannot find its block.
  QxDbSortentsTablePtr loose = QxDbSortentsTable::createObject();
  db_->addObject(loose.get(), blockId_);
  EXPECT_EQ(voThrownCode([&] { loose->blockId(); }), eNotThatKindOfClass);
}

TEST_F(QxDbSortentsTableTest, ProtocolExtensionRecomputesErasedBlockId)
{
  QxDbBaseSortEntsPE::rxInit();
  QxDbSortentsTablePtr t = table();
  // A cached id that is no longer valid is replaced from the owners.
  const QxDbObjectId gone = openBlock(scratchId_)->addEntity(newEntity());
  gone.openObject(QxDb::kForWrite)->erase();
  t->setBlockId(gone);
  const QxDbBaseSortEntsPEImpl& pe = QxDbBaseSortEntsPEImpl::instance();
  EXPECT_EQ(pe.sortTableBlockId(t.get()), blockId_);
  EXPECT_EQ(t->sortImpl()->blockId, blockId_);
  QxDbBlockTableRecordPtr block = openBlock(blockId_, QxDb::kForRead);
  EXPECT_EQ(voThrownCode([&] { pe.sortTableBlockId(block.get()); }), eNotThatKindOfClass);
  QxDbBaseSortEntsPE::rxUninit();
}
