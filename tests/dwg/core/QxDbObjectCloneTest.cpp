#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDeepCloneFiler.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdTranslation.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>

namespace {

// A space S holding an owner O; O hard-owns A, soft-owns B, hard-points
// at P and soft-points at Q (both also in S).
class QxDbObjectCloneTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    space = addNode(1);
    owner = addNode(2, space);
    hardChild = addNode(3, owner);
    softChild = addNode(4, owner);
    hardTarget = addNode(5, space);
    softTarget = addNode(6, space);
    edit(owner, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) {
      n.children = {ids[0]};
      n.softOwned = ids[1];
      n.hardPointer = ids[2];
      n.softPointer = ids[3];
    }, {hardChild, softChild, hardTarget, softTarget});
  }

  QxDbObjectPtr cloneOwner(QxDbIdMapping& mapping, QxDbObjectId ownerOfClone, bool wblock)
  {
    QxDbObjectPtr source = owner.openObjectOrThrow();
    QxDbObjectPtr into = ownerOfClone.openObject();
    return wblock ? source->wblockClone(into.get(), mapping, true) : source->deepClone(into.get(), mapping, true);
  }

  static void translate(QxDbIdMapping& mapping)
  {
    QxDbXlateFilerImpl filer;
    filer.setOnlyMarkedObjects(true);
    filer.translateIds(mapping);
  }

  QxDbObjectId space, owner, hardChild, softChild, hardTarget, softTarget;
};

TEST_F(QxDbObjectCloneTest, DeepCloneBringsOwnedObjectsAndLeavesPointers)
{
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
  QxDbObjectPtr clone = cloneOwner(mapping, space, false);
  ASSERT_TRUE(clone);
  const QxDbObjectId cloneId = clone->objectId();
  EXPECT_TRUE(clone->impl()->hasFlag(kQxObjNoUndo)); // awaits translation
  clone = nullptr;

  QxDbIdPair pair;
  EXPECT_EQ(mapped(mapping, owner, &pair), cloneId);
  EXPECT_TRUE(pair.cloned);
  EXPECT_TRUE(pair.primary);
  const QxDbObjectId hardClone = mapped(mapping, hardChild, &pair);
  ASSERT_FALSE(hardClone.isNull());
  EXPECT_TRUE(pair.cloned && pair.ownerTranslated && !pair.primary);
  const QxDbObjectId softClone = mapped(mapping, softChild, &pair);
  ASSERT_FALSE(softClone.isNull());
  EXPECT_TRUE(pair.cloned);
  EXPECT_TRUE(mapped(mapping, hardTarget).isNull());
  EXPECT_TRUE(mapped(mapping, softTarget).isNull());
  EXPECT_EQ(node(hardClone)->value, 3);
  EXPECT_EQ(cloneId.openObject()->ownerId(), space);
  // Before translation the clone still names the source's objects.
  EXPECT_EQ(node(cloneId)->children[0], hardChild);

  translate(mapping);
  QxSmartPtr<QxCloneNode> translated = node(cloneId);
  EXPECT_EQ(translated->children[0], hardClone);
  EXPECT_EQ(translated->softOwned, softClone);
  EXPECT_EQ(translated->hardPointer, hardTarget); // same database, unmapped: kept
  EXPECT_EQ(translated->softPointer, softTarget);
  EXPECT_FALSE(translated->impl()->hasFlag(kQxObjNoUndo));
  EXPECT_EQ(hardClone.openObject()->ownerId(), cloneId);
  EXPECT_EQ(softClone.openObject()->ownerId(), cloneId);
  // The source is untouched.
  EXPECT_EQ(node(owner)->children[0], hardChild);
}

TEST_F(QxDbObjectCloneTest, DeepCloneOfAClonedIdAnswersNull)
{
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
  const QxDbObjectId marker = addNode(9);
  mapping.assign(QxDbIdPair(owner, marker, true));
  const QxDbHandle seed = database_->handseed();
  EXPECT_FALSE(cloneOwner(mapping, space, false));
  EXPECT_EQ(database_->handseed(), seed); // nothing added
  mapping.assign(QxDbIdPair(owner, marker)); // a value alone does it too
  EXPECT_FALSE(cloneOwner(mapping, space, false));
}

TEST_F(QxDbObjectCloneTest, PrimaryCloneWithoutOwnerBelongsToItsDatabase)
{
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
  QxDbObjectPtr clone = cloneOwner(mapping, QxDbObjectId(), false);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->ownerId(), database_->objectId());
}

TEST_F(QxDbObjectCloneTest, DeepCloneNeedsADestination)
{
  QxDbIdMappingImpl mapping;
  try {
    cloneOwner(mapping, space, false);
    FAIL() << "cloned without a destination";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNoDatabase);
  }
}

TEST_F(QxDbObjectCloneTest, ClonesNeedTheDatabaseObjectOpen)
{
  QxDbObjectPtr source = owner.openObjectOrThrow();
  QxDbObjectImpl* database = source->database()->impl();
  database->setFlag(kQxObjOpen, false);
  for (const bool wblock : {false, true}) {
    QxDbIdMappingImpl mapping;
    const int code = voThrownCode([&] {
      wblock ? source->wblockClone(nullptr, mapping, true) : source->deepClone(nullptr, mapping, true);
    });
    EXPECT_EQ(code, eNotOpenForRead) << (wblock ? "wblock" : "deep clone");
  }
  database->setFlag(kQxObjOpen, true);
}

TEST_F(QxDbObjectCloneTest, WblockIntoSecondDatabase)
{
  const QxDbObjectId otherSpace = addNode(100, QxDbObjectId(), other_.get());
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);
  QxDbObjectPtr clone = cloneOwner(mapping, otherSpace, true);
  ASSERT_TRUE(clone);
  const QxDbObjectId cloneId = clone->objectId();
  EXPECT_EQ(cloneId.database(), other_.get());
  EXPECT_EQ(clone->ownerId(), otherSpace);
  clone = nullptr;

  // The source owner maps onto the given owner.
  QxDbIdPair pair;
  EXPECT_EQ(mapped(mapping, space, &pair), otherSpace);
  EXPECT_FALSE(pair.cloned);
  // Hard ownership and hard pointers come along; soft ownership is marked.
  EXPECT_FALSE(mapped(mapping, hardChild).isNull());
  const QxDbObjectId pointedClone = mapped(mapping, hardTarget);
  ASSERT_FALSE(pointedClone.isNull());
  EXPECT_EQ(pointedClone.database(), other_.get());
  ASSERT_TRUE(mapping.lookup(pair = QxDbIdPair(softChild, QxDbObjectId())));
  EXPECT_TRUE(pair.value.isNull());
  EXPECT_TRUE(pair.ownerTranslated);
  EXPECT_FALSE(pair.cloned);
  EXPECT_TRUE(mapped(mapping, softTarget).isNull());

  translate(mapping);
  QxSmartPtr<QxCloneNode> translated = node(cloneId);
  EXPECT_EQ(translated->children[0], mapped(mapping, hardChild));
  EXPECT_EQ(translated->hardPointer, pointedClone);
  EXPECT_TRUE(translated->softOwned.isNull());   // mapped to nothing
  EXPECT_TRUE(translated->softPointer.isNull()); // unmapped id of the source
  EXPECT_EQ(translated->ownerId(), otherSpace);
}

TEST_F(QxDbObjectCloneTest, WblockRefusesAnOwnerOfAnotherDatabase)
{
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);
  try {
    cloneOwner(mapping, space, true);
    FAIL() << "an owner of the source was accepted";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidOwnerObject);
    const std::u16string text = voText(error.description());
    EXPECT_NE(text.find(u"Previous error: Wrong Database"), std::u16string::npos);
  }
}

TEST_F(QxDbObjectCloneTest, WblockOfAnErasedObjectLeavesNoPair)
{
  const QxDbObjectId otherSpace = addNode(100, QxDbObjectId(), other_.get());
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);
  // Erased and kept in memory, as a database recording undo keeps it.
  softTarget.stub()->setFlag(kQxStubErased);
  QxDbObjectPtr source = softTarget.openObjectOrThrow(QxDb::kForRead, true);
  QxDbObjectPtr into = otherSpace.openObject();
  EXPECT_FALSE(source->wblockClone(into.get(), mapping, true));
  QxDbIdPair pair(softTarget, QxDbObjectId());
  EXPECT_FALSE(mapping.lookup(pair));
}

TEST_F(QxDbObjectCloneTest, WblockInInsertContextAnswersTheObjectItself)
{
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneInsert);
  QxDbObjectPtr clone = cloneOwner(mapping, space, true);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->objectId(), owner);
  EXPECT_EQ(mapped(mapping, owner), owner);
}

TEST_F(QxDbObjectCloneTest, CloneFilersQueueWhatTheyFollow)
{
  QxDbObjectId erasedChild = addNode(7, owner);
  {
    QxDbObjectPtr erased = erasedChild.openObjectOrThrow(QxDb::kForWrite);
    erased->erase(true);
  }
  struct Case {
    const char* name;
    bool wblock;
    std::vector<QxDbObjectId> expected;
  };
  const Case cases[] = {
      {"deep clone", false, {hardChild, softChild}},
      {"wblock clone", true, {hardChild, hardTarget}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
    QxSmartPtr<QxDbDeepCloneFiler> filer =
        c.wblock ? QxSmartPtr<QxDbDeepCloneFiler>(qxNewWblockCloneFiler(mapping)) : qxNewDeepCloneFiler(mapping);
    EXPECT_EQ(filer->filerType(), c.wblock ? kQxWblockCloneFiler : kQxDeepCloneFiler);
    EXPECT_EQ(filer->database(), database_);
    filer->writeHardOwnershipId(hardChild);
    filer->writeHardOwnershipId(hardChild); // a second time queues nothing more
    filer->writeSoftOwnershipId(softChild);
    filer->writeSoftOwnershipId(erasedChild);
    filer->writeHardOwnershipId(erasedChild);
    filer->writeHardPointerId(hardTarget);
    filer->writeSoftPointerId(softTarget);
    std::vector<QxDbObjectId> queued;
    filer->startReferences();
    for (QxDbObjectId id; filer->nextReference(id);)
      queued.push_back(id);
    EXPECT_EQ(queued, c.expected);
    // The queue is positioned in bytes, 8 per id.
    filer->startReferences(-8, kQxSeekFromEnd);
    QxDbObjectId last;
    EXPECT_TRUE(filer->nextReference(last));
    EXPECT_EQ(last, c.expected.back());
    EXPECT_FALSE(filer->nextReference(last));
    EXPECT_EQ(voThrownCode([&] { filer->startReferences(3); }), eInvalidInput);
    EXPECT_EQ(voThrownCode([&] { filer->startReferences(8 * 3); }), eEndOfFile);
    filer->startReferences(8);
    EXPECT_TRUE(filer->nextReference(last));
    EXPECT_EQ(last, c.expected[1]);
    QxDbIdPair pair(softChild, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(pair));
    EXPECT_TRUE(pair.ownerTranslated);
    pair = QxDbIdPair(erasedChild, QxDbObjectId());
    EXPECT_FALSE(mapping.lookup(pair));
  }
}

TEST_F(QxDbObjectCloneTest, ClonesOfUnmappedOwnersAreUnowned)
{
  // The child's owner has no clone: the child is cloned without owner.
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
  QxSmartPtr<QxDbDeepCloneFiler> filer = qxNewDeepCloneFiler(mapping);
  filer->writeHardOwnershipId(hardChild);
  filer->processReferences();
  const QxDbObjectId childClone = mapped(mapping, hardChild);
  ASSERT_FALSE(childClone.isNull());
  EXPECT_EQ(childClone.openObject()->ownerId(), owner); // as filed, before translation
}

TEST_F(QxDbObjectCloneTest, TranslationRules)
{
  const QxDbObjectId otherTarget = addNode(50, QxDbObjectId(), other_.get());
  const QxDbObjectId destinationTarget = addNode(51, QxDbObjectId(), other_.get());
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);
  QxSmartPtr<QxDbDatabase> third = QxDbDatabase::createObject();
  const QxDbObjectId thirdTarget = addNode(52, QxDbObjectId(), third.get());
  (void)otherTarget;

  // A clone in the destination that refers to itself through its source,
  // to an object of the destination and to one of a third database.
  const QxDbObjectId clone = addNode(60, QxDbObjectId(), other_.get());
  edit(clone, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) {
    n.hardPointer = ids[0];
    n.softPointer = ids[1];
    n.softOwned = ids[2];
  }, {owner, destinationTarget, thirdTarget});
  mapping.assign(QxDbIdPair(owner, clone, true));

  // Without the mark, nothing is rewritten when only marked objects count.
  translate(mapping);
  EXPECT_EQ(node(clone)->hardPointer, owner);

  {
    QxDbObjectPtr open = clone.openObjectOrThrow(QxDb::kForWrite);
    open->impl()->setFlag(kQxObjNoUndo | kQxObjGraphicsModified, true);
  }
  translate(mapping);
  QxSmartPtr<QxCloneNode> translated = node(clone);
  EXPECT_EQ(translated->hardPointer, clone);
  EXPECT_EQ(translated->softPointer, destinationTarget);
  EXPECT_TRUE(translated->softOwned.isNull());
}

TEST_F(QxDbObjectCloneTest, TranslationTellsTheSourceReactors)
{
  class Watcher : public QxDbObjectReactor {
  public:
    void copied(const QxDbObject* object, const QxDbObject* copy) override
    {
      from = object->objectId();
      to = copy->objectId();
    }
    QxDbObjectId from, to;
  };
  QxStaticRxObject<Watcher> watcher;
  {
    QxDbObjectPtr source = owner.openObjectOrThrow(QxDb::kForWrite);
    source->addReactor(&watcher);
  }
  QxDbIdMappingImpl mapping(database_, database_, QxDb::kCloneObjects);
  const QxDbObjectId cloneId = cloneOwner(mapping, space, false)->objectId();
  translate(mapping);
  EXPECT_EQ(watcher.from, owner);
  EXPECT_EQ(watcher.to, cloneId);
  QxDbObjectPtr source = owner.openObjectOrThrow(QxDb::kForWrite);
  source->removeReactor(&watcher);
}

TEST_F(QxDbObjectCloneTest, CopyFromTakesDataButNotOwnershipOrReactors)
{
  QxSmartPtr<QxCloneNode> copy(new QxCloneNode, kQxAttach);
  const QxDbObjectId reactor = addNode(70);
  copy->impl()->persistentReactors().append(reactor);
  {
    QxDbObjectPtr source = owner.openObjectOrThrow();
    copy->copyFrom(source.get());
  }
  EXPECT_EQ(copy->value, 2);
  EXPECT_EQ(copy->impl()->database(), database_); // taken from the source
  ASSERT_EQ(copy->children.size(), 1u);
  EXPECT_TRUE(copy->children[0].isNull()); // owned objects are not taken over
  EXPECT_TRUE(copy->softOwned.isNull());
  EXPECT_EQ(copy->hardPointer, hardTarget);
  EXPECT_EQ(copy->softPointer, softTarget);
  ASSERT_EQ(copy->impl()->persistentReactors().length(), 1u);
  EXPECT_EQ(copy->impl()->persistentReactors()[0], reactor);

  // Objects without database stay without one.
  QxSmartPtr<QxCloneNode> loose(new QxCloneNode, kQxAttach), looseCopy(new QxCloneNode, kQxAttach);
  loose->value = 8;
  looseCopy->copyFrom(loose.get());
  EXPECT_EQ(looseCopy->value, 8);
  EXPECT_EQ(looseCopy->impl()->database(), nullptr);
}

TEST_F(QxDbObjectCloneTest, CopyFromRefusals)
{
  QxSmartPtr<QxCloneNode> target(new QxCloneNode, kQxAttach);
  QxSmartPtr<QxTestObject> otherClass(new QxTestObject, kQxAttach);
  const QxDbObjectId elsewhere = addNode(80, QxDbObjectId(), other_.get());
  QxDbObjectPtr foreign = elsewhere.openObjectOrThrow();
  QxDbObjectPtr resident = owner.openObjectOrThrow(QxDb::kForWrite);
  struct Case {
    const char* name;
    QxDbObject* into;
    const QxRxObject* from;
    QxResult code;
  };
  const Case cases[] = {
      {"no source", target.get(), nullptr, eNullObjectPointer},
      {"another class", target.get(), otherClass.get(), eWrongObjectType},
      {"another database", resident.get(), foreign.get(), eWrongDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.into->copyFrom(c.from);
      ADD_FAILURE() << "accepted";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
  }
  EXPECT_EQ(static_cast<QxCloneNode*>(resident.get())->value, 2);
}

TEST_F(QxDbObjectCloneTest, CloneGoesIntoItsDictionaryUnderTheSourceName)
{
  // Source dictionary with "Name" -> entry and "*A1" -> anonymous entry.
  QxDbDictionaryPtr source = QxDbDictionary::createObject();
  const QxDbObjectId sourceId = database_->addObject(source.get());
  QxSmartPtr<QxCloneNode> named(new QxCloneNode, kQxAttach), anonymous(new QxCloneNode, kQxAttach);
  const QxDbObjectId namedId = source->setAt(QxString(u"Name"), named.get());
  const QxDbObjectId anonymousId = source->setAt(QxString(u"*A"), anonymous.get());
  named = nullptr;
  anonymous = nullptr;
  source = nullptr;
  (void)sourceId;

  QxDbDictionaryPtr destination = QxDbDictionary::createObject();
  other_->addObject(destination.get());
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);

  struct Case {
    QxDbObjectId key;
    bool taken; // the name exists in the destination already
  };
  QxSmartPtr<QxCloneNode> existing(new QxCloneNode, kQxAttach);
  const QxDbObjectId existingId = destination->setAt(QxString(u"Name"), existing.get());
  existing = nullptr;

  for (const Case& c : {Case{anonymousId, false}, Case{namedId, true}}) {
    QxDbObjectId cloneId = addNode(0, QxDbObjectId(), other_.get());
    QxDbObjectPtr clone = cloneId.openObjectOrThrow(QxDb::kForWrite);
    QxDbIdPair pair(c.key, cloneId, true);
    clone->addCloneToOwner(pair, destination.get(), mapping);
    QxDbIdPair stored(c.key, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(stored));
    if (c.taken) {
      EXPECT_EQ(pair.value, existingId);
      EXPECT_EQ(stored.value, existingId);
      EXPECT_EQ(clone->ownerId(), other_->objectId()); // to be discarded
      EXPECT_EQ(destination->getIdAt(QxString(u"Name")), existingId);
    } else {
      EXPECT_EQ(stored.value, cloneId);
      const QxString name = destination->nameAt(cloneId);
      EXPECT_TRUE(name.length() > 2 && name[0] == u'*' && name[1] == u'A');
    }
  }

  QxSmartPtr<QxCloneNode> loose(new QxCloneNode, kQxAttach);
  QxDbIdPair pair(namedId, QxDbObjectId());
  EXPECT_THROW(loose->addCloneToOwner(pair, loose.get(), mapping), QxError);
}

} // namespace
