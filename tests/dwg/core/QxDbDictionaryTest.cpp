// Dictionaries: entries by name with case ignored, anonymous keys,
// ownership, removal and renaming, iteration, the close and erase hooks,
// undo playback and DWG filing.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDwgStream.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include <string>
#include <vector>

namespace {

// A bit stream that answers a chosen filer type and file version.
class VersionedStream : public QxDwgStream {
public:
  VersionedStream(QxDbFilerType type, int version, int maintenance = 0)
      : type_(type), version_(version), maintenance_(maintenance)
  {
  }
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = maintenance_;
    return version_;
  }

private:
  QxDbFilerType type_;
  int version_;
  int maintenance_;
};

std::string text(const QxString& s) { return std::string(s.ansiText()); }

// Expects `action` to fail with `code`.
template <class F>
void expectError(QxResult code, const char* what, F&& action)
{
  try {
    action();
    ADD_FAILURE() << what << ": no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), code) << what;
  }
}

class QxDbDictionaryTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbDatabase::rxInit();
    QxDbDictionary::rxInit();
    db_ = QxDbDatabase::createObject();
    dict_ = QxDbDictionary::createObject();
    db_->addObject(dict_.get(), db_->objectId());
  }
  void TearDown() override
  {
    held_.clear();
    dict_ = nullptr;
    db_ = nullptr;
    QxDbDictionary::rxUninit();
    QxDbDatabase::rxUninit();
    QxDbObjectTest::TearDown();
  }

  // A new object (open for write, held to the end of the test).
  QxTestObject* newObject()
  {
    held_.push_back(QxDbObjectPtr(new QxTestObject, kQxAttach));
    return static_cast<QxTestObject*>(held_.back().get());
  }
  QxDbObjectId add(const char16_t* name) { return dict_->setAt(QxString(name), newObject()); }

  QxDbDictionaryImpl* impl() const { return dict_->dictImpl(); }

  std::vector<std::string> walk(int kind) const
  {
    std::vector<std::string> names;
    for (QxDbDictionaryIteratorPtr it = dict_->newIterator(kind); !it->done(); it->next())
      names.push_back(text(it->name()));
    return names;
  }

  // Closes the dictionary (its last user reference goes) and opens it again.
  void reopen(QxDb::OpenMode mode = QxDb::kForWrite)
  {
    const QxDbObjectId id = dict_->objectId();
    dict_ = nullptr;
    dict_ = QxDbDictionaryPtr(static_cast<QxDbDictionary*>(id.openObjectOrThrow(mode).get()));
  }

  // Writes the dictionary to `out`, reads it into a new dictionary through
  // `in`.
  QxDbDictionaryPtr roundTrip(QxDwgStream& out, QxDwgStream& in, QxBinaryData& bytes)
  {
    out.openWriteBuffer(bytes);
    dict_->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    in.attachForReading(&bytes);
    QxDbDictionaryPtr copy = QxDbDictionary::createObject();
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    return copy;
  }

  QxSmartPtr<QxDbDatabase> db_;
  QxDbDictionaryPtr dict_;
  std::vector<QxDbObjectPtr> held_;
};

// ---- name index ------------------------------------------------------------

class NameList : public QxBaseDictionaryImpl {
public:
  std::vector<QxString> names;
  void list(std::initializer_list<std::uint32_t> order)
  {
    sortedIndex = QxArray<std::uint32_t>();
    for (std::uint32_t i : order)
      sortedIndex.append(i);
  }

protected:
  const QxString& itemName(std::uint32_t index) const override
  {
    if (index >= names.size())
      throw QxError(eInvalidIndex);
    return names[index];
  }
};

TEST(QxDbSortedNames, FindGivesTheEntryOrTheInsertionPoint)
{
  NameList empty;
  std::uint32_t position = 99;
  EXPECT_FALSE(empty.find(QxString(u"x"), position));
  EXPECT_EQ(position, 0u);

  // Added in the order beta, Alpha, gamma; listed out of order.
  NameList list;
  list.names = {QxString(u"beta"), QxString(u"Alpha"), QxString(u"gamma")};
  list.list({2, 0, 1});
  list.sorted = false;
  struct Case {
    const char16_t* key;
    bool found;
    std::uint32_t position;
  } cases[] = {
      {u"ALPHA", true, 0}, {u"beta", true, 1}, {u"Gamma", true, 2},
      {u"aaa", false, 0},  {u"b", false, 1},   {u"zz", false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.find(QxString(c.key), position), c.found) << text(QxString(c.key));
    EXPECT_EQ(position, c.position) << text(QxString(c.key));
  }
  EXPECT_TRUE(list.sorted);
  EXPECT_EQ(list.sortedIndex.getAt(0), 1u);

  // A listed position that names no item is refused.
  list.list({0, 7});
  list.sorted = true;
  EXPECT_THROW(list.find(QxString(u"zz"), position), QxError);
}

// ---- class registration ---------------------------------------------------------

TEST_F(QxDbDictionaryTest, ClassesAreRegisteredOnce)
{
  QxRxClass* c = QxDbDictionary::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(text(c->name()), "AcDbDictionary");
  EXPECT_EQ(text(c->dxfName()), "DICTIONARY");
  std::uint16_t maintenance = 9;
  EXPECT_EQ(c->classVersion(&maintenance), 19);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(c->proxyFlags(), 0u);
  EXPECT_EQ(c->customFlags(), 387u);
  EXPECT_EQ(c->parent(), QxDbObject::desc());
  EXPECT_EQ(text(QxDbDictionaryIterator::desc()->name()), "QxDbDictionaryIterator");
  EXPECT_EQ(dict_->classDescriptor(), c);
  EXPECT_TRUE(c->create());

  expectError(eExtendedError, "registered twice", [&] { QxDbDictionary::rxInit(); });
  QxDbDictionary::rxUninit();
  expectError(eNotInitializedYet, "removed twice", [&] { QxDbDictionary::rxUninit(); });
  QxDbDictionary::rxInit();
}

// ---- entries ------------------------------------------------------------------------

TEST_F(QxDbDictionaryTest, EntriesAreFoundWithCaseIgnoredAndOwned)
{
  QxTestObject* layout = newObject();
  const QxDbObjectId id = dict_->setAt(QxString(u"Layout1"), layout);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(layout->ownerId(), dict_->objectId());
  EXPECT_TRUE(qxDbContainsId(layout->impl()->persistentReactors(), dict_->objectId()));

  EXPECT_EQ(dict_->getIdAt(QxString(u"layout1")), id);
  EXPECT_EQ(dict_->getAt(QxString(u"LAYOUT1")).get(), layout);
  EXPECT_TRUE(dict_->has(QxString(u"lAyOuT1")));
  EXPECT_TRUE(dict_->has(id));
  EXPECT_EQ(text(dict_->nameAt(id)), "Layout1");
  EXPECT_EQ(dict_->numEntries(), 1u);

  QxResult status = eOk;
  EXPECT_TRUE(dict_->getIdAt(QxString(u"Layout2"), &status).isNull());
  EXPECT_EQ(status, eKeyNotFound);
  EXPECT_FALSE(dict_->getAt(QxString(u"Layout2")));
  EXPECT_FALSE(dict_->has(QxString(u"Layout2")));
  EXPECT_TRUE(dict_->nameAt(db_->objectId()).isEmpty());

  // An object that has an id already only changes its owner.
  QxTestObject* elsewhere = newObject();
  const QxDbObjectId elsewhereId = db_->addObject(elsewhere, db_->objectId());
  EXPECT_EQ(dict_->setAt(QxString(u"Moved"), elsewhere), elsewhereId);
  EXPECT_EQ(elsewhere->ownerId(), dict_->objectId());
}

TEST_F(QxDbDictionaryTest, ReplacingAnEntryErasesThePreviousObject)
{
  QxTestObject* first = newObject();
  const QxDbObjectId firstId = dict_->setAt(QxString(u"Layout1"), first);
  impl()->dictFlags = 0;

  // The same object under the same key: nothing recorded, nothing erased.
  EXPECT_EQ(dict_->setAt(QxString(u"layout1"), first), firstId);
  EXPECT_FALSE(firstId.isErased());
  EXPECT_EQ(impl()->dictFlags, 0);

  QxTestObject* second = newObject();
  const QxDbObjectId secondId = dict_->setAt(QxString(u"LAYOUT1"), second);
  EXPECT_TRUE(firstId.isErased());
  EXPECT_EQ(dict_->getIdAt(QxString(u"Layout1")), secondId);
  EXPECT_EQ(text(dict_->nameAt(secondId)), "Layout1");
  EXPECT_EQ(dict_->numEntries(), 1u);
  EXPECT_EQ(impl()->items.length(), 1u);
  EXPECT_EQ(impl()->dictFlags, kQxDictUnrecorded);
}

TEST_F(QxDbDictionaryTest, AnonymousKeysCountUp)
{
  struct Case {
    const char16_t* key;
    const char* stored;
  } cases[] = {{u"*", "*A1"}, {u"*", "*A2"}, {u"*U12", "*A3"}, {u"", "*A4"}, {u"A*", "A*"}};
  for (const Case& c : cases) {
    const QxDbObjectId id = dict_->setAt(QxString(c.key), newObject());
    EXPECT_EQ(text(dict_->nameAt(id)), c.stored);
  }
  EXPECT_EQ(impl()->anonymousCounter, 4u);
  EXPECT_EQ(dict_->numEntries(), 5u);
}

TEST_F(QxDbDictionaryTest, RefusedChanges)
{
  expectError(eNullEntityPointer, "null object taken", [&] { dict_->setAt(QxString(u"x"), nullptr); });
  QxDbDictionaryPtr loose = QxDbDictionary::createObject();
  expectError(eNotInDatabase, "object added without a database", [&] { loose->setAt(QxString(u"x"), newObject()); });

  add(u"a");
  reopen(QxDb::kForRead);
  EXPECT_EQ(dict_->numEntries(), 1u);
  EXPECT_THROW(dict_->remove(QxString(u"a")), QxError);
  EXPECT_THROW(dict_->setName(QxString(u"a"), QxString(u"b")), QxError);
  EXPECT_EQ(dict_->numEntries(), 1u);
  // The merge style needs no open state at all.
  dict_->setMergeStyle(7);
  EXPECT_EQ(dict_->mergeStyle(), 7);

  const QxDbObjectId id = dict_->objectId();
  dict_ = nullptr;
  QxDbDictionary* closed = static_cast<QxDbDictionary*>(id.stub()->object);
  expectError(eNotOpenForRead, "read while closed", [&] { closed->getIdAt(QxString(u"a")); });
  EXPECT_EQ(closed->mergeStyle(), 7);
}

TEST_F(QxDbDictionaryTest, RemovalVacatesTheSlotAndKeepsTheObject)
{
  const QxDbObjectId a = add(u"a");
  const QxDbObjectId b = add(u"b");
  const QxDbObjectId c = add(u"c");
  EXPECT_EQ(dict_->remove(QxString(u"B")), b);
  EXPECT_FALSE(b.isErased());
  EXPECT_EQ(dict_->numEntries(), 2u);
  ASSERT_EQ(impl()->items.length(), 3u);
  EXPECT_TRUE(impl()->item(1).name.isEmpty());
  EXPECT_TRUE(impl()->item(1).id.isNull());
  EXPECT_TRUE(dict_->remove(QxString(u"b")).isNull());

  dict_->removeId(b);
  dict_->removeId(c);
  EXPECT_EQ(dict_->numEntries(), 1u);
  EXPECT_FALSE(dict_->has(c));
  EXPECT_TRUE(dict_->has(a));
  EXPECT_EQ(walk(kQxDictInsertionIter), std::vector<std::string>{"a"});
}

TEST_F(QxDbDictionaryTest, RenamingKeepsTheSlot)
{
  const QxDbObjectId a = add(u"alpha");
  add(u"beta");
  struct Case {
    const char16_t* from;
    const char16_t* to;
    bool done;
  } cases[] = {
      {u"alpha", u"", false},     // empty new name
      {u"missing", u"x", false},  // old name absent
      {u"alpha", u"BETA", false}, // new key taken
      {u"alpha", u"ALPHA", true}, // letter case only
      {u"Alpha", u"zeta", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dict_->setName(QxString(c.from), QxString(c.to)), c.done) << text(QxString(c.to));
  EXPECT_EQ(dict_->getIdAt(QxString(u"ZETA")), a);
  EXPECT_FALSE(dict_->has(QxString(u"alpha")));
  EXPECT_EQ(walk(kQxDictSortedIter), (std::vector<std::string>{"beta", "zeta"}));
  EXPECT_EQ(walk(kQxDictInsertionIter), (std::vector<std::string>{"zeta", "beta"}));
  EXPECT_EQ(impl()->items.length(), 2u);
}

// ---- iteration -----------------------------------------------------------------

TEST_F(QxDbDictionaryTest, IteratorsWalkByNameOrByAddingAndSkipErasedEntries)
{
  add(u"c");
  const QxDbObjectId a = add(u"A");
  const QxDbObjectId b = add(u"b");
  add(u"d");
  dict_->remove(QxString(u"d"));
  EXPECT_EQ(walk(kQxDictSortedIter), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(walk(kQxDictInsertionIter), (std::vector<std::string>{"c", "A", "b"}));

  // An erased entry stays an entry but is not walked. Kept on its id (as
  // under undo), it comes back with unerase.
  QxDbObjectPtr object = a.openObjectOrThrow(QxDb::kForWrite);
  object->impl()->setFlag(kQxObjQueued, true);
  ASSERT_EQ(object->erase(true), eOk);
  EXPECT_EQ(dict_->numEntries(), 3u);
  EXPECT_TRUE(dict_->has(QxString(u"a")));
  EXPECT_FALSE(dict_->getAt(QxString(u"a")));
  EXPECT_EQ(text(dict_->nameAt(a)), "A");
  EXPECT_EQ(walk(kQxDictSortedIter), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(walk(kQxDictInsertionIter), (std::vector<std::string>{"c", "b"}));
  ASSERT_EQ(object->erase(false), eOk);
  EXPECT_EQ(walk(kQxDictSortedIter), (std::vector<std::string>{"A", "b", "c"}));

  QxDbDictionaryIteratorPtr it = dict_->newIterator();
  EXPECT_TRUE(it->setPosition(b));
  EXPECT_EQ(text(it->name()), "b");
  EXPECT_EQ(it->objectId(), b);
  EXPECT_EQ(it->getObject(QxDb::kForRead)->objectId(), b);
  EXPECT_EQ(it->object().get(), static_cast<QxRxObject*>(b.stub()->object));
  EXPECT_FALSE(it->setPosition(db_->objectId()));
  EXPECT_EQ(text(it->name()), "b");
  EXPECT_TRUE(it->next());
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());
  for (auto access : {+[](QxDbDictionaryIterator* i) { i->name(); },
                      +[](QxDbDictionaryIterator* i) { i->objectId(); },
                      +[](QxDbDictionaryIterator* i) { i->getObject(QxDb::kForRead); }}) {
    expectError(eInvalidIndex, "access past the end", [&] { access(it.get()); });
  }

  // Removals while walking: a position left past the end starts again.
  QxDbDictionaryIteratorPtr walker = dict_->newIterator();
  walker->next();
  walker->next();
  dict_->remove(QxString(u"c"));
  dict_->remove(QxString(u"b"));
  EXPECT_TRUE(walker->next());
  EXPECT_EQ(text(walker->name()), "A");
}

// ---- hooks -----------------------------------------------------------------------

TEST_F(QxDbDictionaryTest, ErasedObjectsLeaveThroughTheEraseNotification)
{
  const QxDbObjectId a = add(u"a");
  add(u"b");
  QxDbObjectPtr object = a.openObjectOrThrow();
  expectError(eInvalidOpenState, "heard while not open for notify", [&] { dict_->onErased(object.get(), true); });
  dict_->impl()->setOpenMode(QxDb::kForNotify);
  dict_->onErased(object.get(), false);
  object->impl()->setFlag(kQxObjModifiedByUndo, true);
  dict_->onErased(object.get(), true);
  EXPECT_EQ(dict_->numEntries(), 2u);
  object->impl()->setFlag(kQxObjModifiedByUndo, false);
  dict_->onErased(object.get(), true);
  EXPECT_EQ(dict_->numEntries(), 1u);
  EXPECT_FALSE(dict_->has(a));
  dict_->impl()->setFlag(kQxObjOpenForNotify, false);
}

TEST_F(QxDbDictionaryTest, ClosingDropsErasedEntriesAndRestoresReactors)
{
  const QxDbObjectId a = add(u"a");
  const QxDbObjectId b = add(u"b");
  held_.clear();
  reopen(QxDb::kForWrite);
  {
    // Without its reactor the dictionary hears nothing of the erase: only
    // its close can drop the entry.
    QxDbObjectPtr object = a.openObjectOrThrow(QxDb::kForWrite);
    object->impl()->persistentReactors() = QxArray<QxDbObjectId>();
    object->erase(true);
  }
  {
    QxDbObjectPtr object = b.openObjectOrThrow(QxDb::kForWrite);
    object->impl()->persistentReactors() = QxArray<QxDbObjectId>();
  }
  reopen(QxDb::kForWrite);
  // Unmodified: the close changes nothing.
  EXPECT_EQ(dict_->numEntries(), 2u);
  dict_->setMergeStyle(2);
  dict_->setTreatElementsAsHard(false);
  reopen(QxDb::kForRead);
  EXPECT_EQ(dict_->numEntries(), 1u);
  EXPECT_FALSE(dict_->has(QxString(u"a")));
  QxDbObjectPtr object = b.openObjectOrThrow();
  EXPECT_TRUE(qxDbContainsId(object->impl()->persistentReactors(), dict_->objectId()));
}

// ---- undo playback ----------------------------------------------------------------

TEST_F(QxDbDictionaryTest, UndoRecordsPlayBack)
{
  const QxDbObjectId a = add(u"a");
  const QxDbObjectId b = add(u"b");
  add(u"c");
  auto play = [&](auto write, QxRxClass* recordClass) {
    QxBinaryData bytes;
    QxDwgStream out;
    out.openWriteBuffer(bytes);
    write(&out);
    out.closeWriteBuffer();
    QxDwgStream in;
    in.attachForReading(&bytes);
    dict_->applyPartialUndo(&in, recordClass);
  };
  QxRxClass* own = QxDbDictionary::desc();

  // Removal of b, then its record restores the slot and the sorted place.
  dict_->remove(QxString(u"b"));
  play([&](QxDbDwgFiler* f) { impl()->recordRemoved(f, QxString(u"b"), b, 1, 1, 3); }, own);
  EXPECT_EQ(dict_->getIdAt(QxString(u"b")), b);
  EXPECT_EQ(impl()->items.length(), 3u);
  EXPECT_EQ(impl()->sortedIndex.getAt(1), 1u);
  EXPECT_EQ(walk(kQxDictInsertionIter), (std::vector<std::string>{"a", "b", "c"}));

  // An entry whose id is erased and held by a placeholder is listed by
  // name again when its vacated slot takes it back.
  dict_->remove(QxString(u"b"));
  b.stub()->setFlag(kQxStubErased | kQxStubPlaceholder);
  play([&](QxDbDwgFiler* f) { impl()->recordRemoved(f, QxString(u"b"), b, 1, 1, 3); }, own);
  b.stub()->clearFlag(kQxStubErased | kQxStubPlaceholder);
  EXPECT_EQ(dict_->getIdAt(QxString(u"b")), b);
  EXPECT_EQ(impl()->slotAt(1), 1u);

  // A record of a removal from a longer slot array grows the slots.
  play([&](QxDbDwgFiler* f) { impl()->recordRemoved(f, QxString(u"e"), a, 4, 9, 5); }, own);
  EXPECT_EQ(impl()->items.length(), 5u);
  EXPECT_FALSE(dict_->has(QxString(u"e")));
  EXPECT_THROW(play([&](QxDbDwgFiler* f) { impl()->recordRemoved(f, QxString(u"f"), a, 6, 0, 5); }, own),
               QxError);

  play([&](QxDbDwgFiler* f) { impl()->recordRenamed(f, QxString(u"x"), QxString(u"c")); }, own);
  EXPECT_TRUE(dict_->has(QxString(u"x")));
  EXPECT_FALSE(dict_->has(QxString(u"c")));

  play([&](QxDbDwgFiler* f) { impl()->recordAdded(f, QxString(u"x")); }, own);
  EXPECT_FALSE(dict_->has(QxString(u"x")));

  // Replaced: the previous object comes back, the current one is erased.
  QxDbObjectPtr current = a.openObjectOrThrow(QxDb::kForWrite);
  current->impl()->setFlag(kQxObjQueued, true);
  const QxDbObjectId newer = dict_->setAt(QxString(u"a"), newObject());
  held_.back()->impl()->setFlag(kQxObjQueued, true);
  EXPECT_TRUE(a.isErased());
  play([&](QxDbDwgFiler* f) { impl()->recordReplaced(f, QxString(u"a"), a); }, own);
  EXPECT_EQ(dict_->getIdAt(QxString(u"a")), a);
  EXPECT_TRUE(newer.isErased());

  // Unknown opcodes of either class change nothing.
  const std::uint32_t before = dict_->numEntries();
  play([](QxDbDwgFiler* f) { f->writeInt16(9); }, own);
  play([](QxDbDwgFiler* f) { f->writeInt16(99); }, QxDbObject::desc());
  EXPECT_EQ(dict_->numEntries(), before);
}

// ---- DWG filing -------------------------------------------------------------------

TEST_F(QxDbDictionaryTest, CopyFilerKeepsSlotsFlagsAndCounter)
{
  const QxDbObjectId a = add(u"*");
  add(u"b");
  const QxDbObjectId c = add(u"C");
  dict_->remove(QxString(u"b"));
  dict_->setMergeStyle(3);
  dict_->setTreatElementsAsHard(true);

  QxDwgStream out, in;
  QxBinaryData bytes;
  QxDbDictionaryPtr copy = roundTrip(out, in, bytes);
  const QxDbDictionaryImpl* d = copy->dictImpl();
  EXPECT_EQ(d->items.length(), 3u);
  EXPECT_EQ(d->sortedIndex.length(), 2u);
  EXPECT_EQ(d->anonymousCounter, 1u);
  EXPECT_EQ(d->mergeStyle, 3);
  EXPECT_EQ(d->dictFlags & kQxDictHardOwner, kQxDictHardOwner);
  EXPECT_TRUE(d->item(1).id.isNull());
  copy->impl()->setOpenMode(QxDb::kForRead);
  EXPECT_EQ(copy->getIdAt(QxString(u"*A1")), a);
  EXPECT_EQ(copy->getIdAt(QxString(u"c")), c);
}

TEST_F(QxDbDictionaryTest, FileFilerDropsVacatedSlotsAndRenumbersAnonymousKeys)
{
  add(u"*");
  add(u"*");
  add(u"*");
  add(u"Zed");
  dict_->remove(QxString(u"*A1"));
  impl()->anonymousCounter = 40;

  VersionedStream out(kQxFileFiler, 33), in(kQxFileFiler, 33);
  QxBinaryData bytes;
  QxDbDictionaryPtr copy = roundTrip(out, in, bytes);
  // Four slots announced, the vacated one written empty and then dropped.
  QxDwgStream raw;
  raw.attachForReading(&bytes);
  // Past the owner, the reactor count and the dictionary and DS-data flags.
  raw.readSoftPointerId();
  raw.readInt32();
  raw.readBool();
  raw.readBool();
  EXPECT_EQ(raw.readInt32(), 4);
  const QxDbDictionaryImpl* d = copy->dictImpl();
  EXPECT_EQ(d->items.length(), 3u);
  copy->impl()->setOpenMode(QxDb::kForRead);
  EXPECT_EQ(copy->numEntries(), 3u);
  EXPECT_EQ(d->anonymousCounter, 2u);
  EXPECT_EQ(text(d->item(0).name), "*A1");
  EXPECT_EQ(text(d->item(1).name), "*A2");
  EXPECT_TRUE(copy->has(QxString(u"zed")));
}

TEST_F(QxDbDictionaryTest, FieldsFollowTheFileVersion)
{
  add(u"a");
  dict_->setMergeStyle(4);
  dict_->setTreatElementsAsHard(true);
  struct Case {
    int version;
    int maintenance;
    int mergeStyle; // read back
    bool hard;      // read back
  } cases[] = {
      {19, 0, 1, false}, // neither field
      {20, 4, 1, false}, // the flag only from maintenance release 5 on
      {20, 5, 1, true},  {21, 0, 1, true}, {22, 0, 4, true}, {33, 0, 4, true},
  };
  for (const Case& c : cases) {
    VersionedStream out(kQxFileFiler, c.version, c.maintenance), in(kQxFileFiler, c.version, c.maintenance);
    QxBinaryData bytes;
    QxDbDictionaryPtr copy = roundTrip(out, in, bytes);
    EXPECT_EQ(copy->dictImpl()->mergeStyle, c.mergeStyle) << c.version << "." << c.maintenance;
    EXPECT_EQ((copy->dictImpl()->dictFlags & kQxDictHardOwner) != 0, c.hard) << c.version << "." << c.maintenance;
    EXPECT_EQ(copy->dictImpl()->sortedIndex.length(), 1u);
  }
}

TEST_F(QxDbDictionaryTest, ReferenceKindsFollowOwnershipAndFilerType)
{
  const QxDbObjectId a = add(u"a");
  auto firstKind = [&](QxDbFilerType type) {
    VersionedStream out(type, 33);
    QxBinaryData bytes;
    out.openWriteBuffer(bytes);
    dict_->dwgOutFields(&out);
    out.closeWriteBuffer();
    VersionedStream in(type, 33);
    in.attachForReading(&bytes);
    // Past the owner, the reactor count and the dictionary and DS-data flags.
    if (type != kQxCopyFiler)
      in.readObjectIdWithKind();
    in.readInt32();
    in.readBool();
    in.readBool();
    const std::uint32_t slots = static_cast<std::uint32_t>(in.readInt32());
    in.readInt16();
    in.readUInt8();
    if (type != kQxFileFiler)
      in.readInt32();
    if (slots == 0)
      return -1;
    in.readString();
    QxDbReferenceKind kind = kQxSoftPointerRef;
    EXPECT_EQ(in.readObjectIdWithKind(&kind), a);
    return int(kind);
  };
  EXPECT_EQ(firstKind(kQxFileFiler), kQxSoftOwnershipRef);
  EXPECT_EQ(firstKind(kQxCopyFiler), kQxSoftOwnershipRef);
  // A soft-owning dictionary written for a wblock clone outside the
  // contexts that copy its entries writes none.
  EXPECT_EQ(firstKind(kQxWblockCloneFiler), -1);
  dict_->setTreatElementsAsHard(true);
  EXPECT_EQ(firstKind(kQxFileFiler), kQxSoftOwnershipRef);
  EXPECT_EQ(firstKind(kQxCopyFiler), kQxHardOwnershipRef);
  EXPECT_EQ(firstKind(kQxWblockCloneFiler), kQxHardOwnershipRef);
}

TEST_F(QxDbDictionaryTest, DamagedDataIsAnErrorNotACrash)
{
  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  out.writeInt32(0x7FFFFFFF); // slots announced that never come
  out.writeInt16(1);
  out.writeUInt8(0);
  out.writeInt32(0);
  out.writeString(QxString(u"a"));
  out.closeWriteBuffer();
  QxDwgStream in;
  in.attachForReading(&bytes);
  QxDbDictionaryPtr copy = QxDbDictionary::createObject();
  EXPECT_THROW(copy->dwgInFields(&in), QxError);
}

// ---- DXF filing -------------------------------------------------------------------

TEST_F(QxDbDictionaryTest, DxfOutputListsEntriesByNameWithTheirReferenceCodes)
{
  add(u"zeta");
  add(u"Alpha");
  add(u"ACAD_SORTENTS");
  add(u"gone");
  dict_->remove(QxString(u"gone"));
  struct Case {
    int version;
    bool hard;
    int mergeStyle;
    const char* groups;
  } cases[] = {
      {33, false, 1, "5 1|330 0|100 AcDbDictionary|281 1|3 ACAD_SORTENTS|360|3 Alpha|350|3 zeta|350|"},
      {33, true, 0, "5 1|330 0|100 AcDbDictionary|280 1|3 ACAD_SORTENTS|360|3 Alpha|360|3 zeta|360|"},
      {21, true, 2, "5 1|330 0|100 AcDbDictionary|280 1|3 ACAD_SORTENTS|360|3 Alpha|360|3 zeta|360|"},
      {19, true, 2, "5 1|330 0|100 AcDbDictionary|3 ACAD_SORTENTS|360|3 Alpha|360|3 zeta|360|"},
  };
  for (const Case& c : cases) {
    VoDxfRig rig(false, c.version);
    rig.controller.attachDatabase(db_.get());
    dict_->setTreatElementsAsHard(c.hard);
    dict_->setMergeStyle(c.mergeStyle);
    dict_->dxfOutFields(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    rig.load(rig.bytes());
    std::string groups;
    for (int code = rig.filer->nextItem(); code != 0; code = rig.filer->nextItem()) {
      groups += std::to_string(code);
      if (code == 350 || code == 360) {
        EXPECT_FALSE(rig.filer->readObjectId().isNull());
      } else if (code == 280 || code == 281) {
        groups += " " + std::to_string(rig.filer->readUInt8());
      } else {
        groups += " " + text(rig.filer->readString());
      }
      groups += "|";
    }
    EXPECT_EQ(groups, c.groups) << c.version;
  }

  // The special names are exact: in lower case the entry is soft again.
  dict_->setTreatElementsAsHard(false);
  ASSERT_TRUE(dict_->setName(QxString(u"ACAD_SORTENTS"), QxString(u"acad_sortents")));
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  dict_->dxfOutFields(rig.filer.get());
  EXPECT_NE(rig.bytes().find("acad_sortents\r\n350"), std::string::npos) << rig.bytes();
}

// Files older than the 280 group still tell a hard owner by its entries'
// 360 groups, so the flag survives a write and a read in every version
// (unless every name is one that is always hard, or there is none).
TEST_F(QxDbDictionaryTest, DxfHardOwnerFlagReadsBackInEveryVersion)
{
  struct Case {
    int version;
    bool hard;
    const char16_t* name;
  } cases[] = {
      {19, true, u"entry"}, {19, false, u"entry"}, {19, false, u"ACAD_SORTENTS"}, {21, true, u"entry"},
      {21, false, u"ACAD_SORTENTS"}, {33, true, u"entry"}, {33, false, u"entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(text(QxString(c.name)));
    QxDbDictionaryPtr written = QxDbDictionary::createObject();
    db_->addObject(written.get(), db_->objectId());
    written->setAt(QxString(c.name), newObject());
    written->setTreatElementsAsHard(c.hard);
    VoDxfRig rig(false, c.version);
    rig.controller.attachDatabase(db_.get());
    written->dxfOutFields(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    rig.load(rig.bytes());
    QxDbDictionaryPtr read = QxDbDictionary::createObject();
    ASSERT_EQ(read->dxfInFields(rig.filer.get()), eOk);
    EXPECT_EQ((read->dictImpl()->dictFlags & kQxDictHardOwner) != 0, c.hard);
    EXPECT_EQ(read->numEntries(), 1u);
  }
}

TEST_F(QxDbDictionaryTest, DxfInputTakesEntriesInFileOrderAndNumbersAnonymousKeys)
{
  const QxDbObjectId a = add(u"a");
  const QxDbObjectId b = add(u"b");
  const QxDbObjectId c = add(u"c");
  auto handle = [](QxDbObjectId id) { return text(id.handle().toHexString()); };
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  rig.load("100\nAcDbDictionary\n280\n1\n281\n3\n350\n" + handle(a) + "\n3\n*U7\n350\n" + handle(b) +
           "\n999\nskipped\n3\n*Paper_Space\n360\n" + handle(c) + "\n0\nEOF\n");
  QxDbDictionaryPtr read = QxDbDictionary::createObject();
  read->dictImpl()->anonymousCounter = 30;
  EXPECT_EQ(read->dxfInFields(rig.filer.get()), eOk);
  const QxDbDictionaryImpl* d = read->dictImpl();
  EXPECT_EQ(d->dictFlags & kQxDictHardOwner, kQxDictHardOwner);
  EXPECT_EQ(d->mergeStyle, 3);
  EXPECT_EQ(d->anonymousCounter, 2u);
  ASSERT_EQ(d->items.length(), 3u);
  EXPECT_TRUE(d->item(0).name.isEmpty());
  EXPECT_EQ(d->item(0).id, a);
  EXPECT_EQ(text(d->item(1).name), "*A1");
  EXPECT_EQ(d->item(1).id, b);
  EXPECT_EQ(text(d->item(2).name), "*A2");
  EXPECT_EQ(read->getIdAt(QxString(u"*a2")), c);
  EXPECT_EQ(read->numEntries(), 3u);
}

} // namespace
