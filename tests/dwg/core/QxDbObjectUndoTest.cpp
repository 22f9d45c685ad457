#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoXlateFiler.h"
#include "runtime/core/QxError.h"

#include <functional>

namespace {

class QxDbObjectUndoTest : public QxDbUndoTest {
protected:
  // Plays one object-class record, written by `write`, on `object`.
  void play(QxDbObject* object, const std::function<void(QxDbDwgFiler*)>& write, QxRxClass* recordClass = nullptr)
  {
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    write(bytes.get());
    bytes->seek(0, kQxSeekFromStart);
    object->applyPartialUndo(bytes.get(), recordClass ? recordClass : QxDbObject::desc());
  }
};

} // namespace

TEST_F(QxDbObjectUndoTest, ErasingIsUndoneAndRedone)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  EXPECT_EQ(open(a)->erase(true), eOk);
  EXPECT_TRUE(a.isErased());
  // With a recorder the erased object keeps its id.
  EXPECT_NE(a.stub()->object, nullptr);
  db_->undoStep();
  EXPECT_FALSE(a.isErased());
  db_->redoStep();
  EXPECT_TRUE(a.isErased());
  db_->undoStep();
  EXPECT_FALSE(a.isErased());
  EXPECT_EQ(valueOf(a), 1);
}

TEST_F(QxDbObjectUndoTest, EraseRecordsFollowTheUndoneAppendFlag)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  QxSmartPtr<QxUndoTestObject> object = open(a);
  // Opcode 2 (an append undone) erases and leaves 0x40000 set, so the
  // erase writes opcode 3 for redo; opcode 3 unerases again.
  play(object.get(), [](QxDbDwgFiler* f) { f->writeInt16(kQxObjUndoAddedErase); });
  EXPECT_TRUE(a.isErased());
  EXPECT_TRUE(object->impl()->hasFlag(kQxObjUndoneAppend));
  play(object.get(), [](QxDbDwgFiler* f) { f->writeInt16(kQxObjUndoAddedUnerase); });
  EXPECT_FALSE(a.isErased());
  // Opcode 1 with index -1 only erases.
  play(object.get(), [](QxDbDwgFiler* f) {
    f->writeInt16(kQxObjUndoErase);
    f->writeInt32(-1);
  });
  EXPECT_TRUE(a.isErased());
  object = nullptr;
  db_->undoStep();
  EXPECT_FALSE(a.isErased());
}

TEST_F(QxDbObjectUndoTest, PersistentReactorChangesAreUndone)
{
  const QxDbObjectId a = add(1);
  const QxDbObjectId watcher = add(2);
  db_->openUndoStep();
  open(a)->addPersistentReactor(watcher);
  db_->undoStep();
  EXPECT_FALSE(open(a, QxDb::kForRead)->hasPersistentReactor(watcher));
  db_->redoStep();
  EXPECT_TRUE(open(a, QxDb::kForRead)->hasPersistentReactor(watcher));

  db_->openUndoStep();
  EXPECT_TRUE(open(a)->removePersistentReactor(watcher));
  db_->undoStep();
  EXPECT_TRUE(open(a, QxDb::kForRead)->hasPersistentReactor(watcher));
}

TEST_F(QxDbObjectUndoTest, TranslationRecordsReplaceReferencesAndRecordTheReverse)
{
  const QxDbObjectId a = add(1);
  const QxDbObjectId x = add(2);
  const QxDbObjectId y = add(3);
  const QxDbObjectId z = add(4);
  open(a)->reference = x;
  db_->openUndoStep();
  QxSmartPtr<QxUndoTestObject> object = open(a);
  // An old id given twice takes the later new id.
  play(object.get(), [&](QxDbDwgFiler* f) {
    f->writeInt16(kQxObjUndoTranslate);
    f->writeSoftPointerId(x);
    f->writeSoftPointerId(y);
    f->writeSoftPointerId(x);
    f->writeSoftPointerId(z);
    f->writeSoftPointerId(QxDbObjectId());
  });
  EXPECT_EQ(object->reference, z);
  EXPECT_EQ(object->value, 1);
  object = nullptr;
  // The reverse record (z back to x) went to the step: undoing it
  // translates back.
  db_->undoStep();
  EXPECT_EQ(open(a, QxDb::kForRead)->reference, x);
}

TEST_F(QxDbObjectUndoTest, RecordsOfTheirOwnKindReplayToTheirStartingPoint)
{
  const QxDbObjectId a = add(1);
  QxSmartPtr<QxUndoTestObject> object = open(a);
  EXPECT_EQ(eNotThatKindOfClass,
            voThrownCode([&] { play(object.get(), [](QxDbDwgFiler* f) { f->writeInt16(0); }, QxDbDatabase::desc()); }));
  // Unknown opcodes are read and ignored.
  play(object.get(), [](QxDbDwgFiler* f) { f->writeInt16(77); });

  // Opcode 11 writes an opcode 11 record again.
  db_->openUndoStep();
  const std::uint64_t before = db_->undoRecorderFor(false)->tell();
  play(object.get(), [](QxDbDwgFiler* f) { f->writeInt16(kQxObjUndoRecord11); });
  EXPECT_GT(db_->undoRecorderFor(false)->tell(), before);

  // Opcode 9 sets both epochs, but not while undo or redo plays back.
  auto epochs = [](QxDbDwgFiler* f) {
    f->writeInt16(kQxObjUndoEpochs);
    f->writeInt32(3);
    f->writeInt32(4);
  };
  db_->setPlaybackFlag(true);
  play(object.get(), epochs);
  EXPECT_NE(object->impl()->transactionEpoch(), 3u);
  db_->setPlaybackFlag(false);
  play(object.get(), epochs);
  EXPECT_EQ(object->impl()->transactionEpoch(), 3u);
  EXPECT_EQ(object->impl()->undoEpoch(), 4u);
}

TEST_F(QxDbObjectUndoTest, TheRecorderOfAnObject)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  EXPECT_EQ(eNotOpenForWrite, voThrownCode([&] { open(a, QxDb::kForRead)->undoFilerIfRecording(); }));
  QxSmartPtr<QxUndoTestObject> object = open(a);
  // Only right after a prologue that opened a record for it.
  object->requireOpenForWrite(false, true);
  EXPECT_NE(object->undoFilerIfRecording(), nullptr);
  object->suspendUndoRecording(true);
  EXPECT_EQ(object->undoFilerIfRecording(), nullptr);
  object->suspendUndoRecording(false);
  object->requireOpenForWrite(true, true);
  EXPECT_EQ(object->undoFilerIfRecording(), nullptr);

  QxUndoTestObject loose;
  EXPECT_EQ(loose.undoFilerIfRecording(), nullptr);
  EXPECT_EQ(loose.startUndoRecord(kQxObjUndoRecord11, true), nullptr);
}

TEST_F(QxDbObjectUndoTest, TheTranslatingFilerMapsIdsAndEndsStringsAtAZeroUnit)
{
  const QxDbObjectId x = add(2);
  const QxDbObjectId y = add(3);
  {
    QxDbUndoXlateFiler empty(db_.get(), {});
    EXPECT_EQ(empty.filerType(), kQxIdXlateFiler);
    empty.writeHardPointerId(x);
    empty.seek(0, kQxSeekFromStart);
    EXPECT_EQ(empty.readHardPointerId(), x);
  }
  QxDbUndoXlateFiler filer(db_.get(), {{x, y}});
  filer.writeSoftOwnershipId(x);
  filer.writeHardOwnershipId(y);
  const char16_t units[] = {u'a', u'b', u'c', 0, u'd', u'e', 0};
  filer.writeString(QxString(units, 6));
  filer.seek(0, kQxSeekFromStart);
  EXPECT_EQ(filer.readSoftOwnershipId(), y);
  EXPECT_EQ(filer.readHardOwnershipId(), y);
  EXPECT_EQ(voText(filer.readString()), u"abc");
  EXPECT_EQ(eEndOfFile, voThrownCode([&] { filer.readInt32(); }));
}

TEST_F(QxDbObjectUndoTest, AnAdditionIsUndoneByErasingAndRedoneByUnerasing)
{
  db_->openUndoStep();
  const QxDbObjectId a = add(4);
  EXPECT_FALSE(a.isErased());
  db_->undoStep();
  EXPECT_TRUE(a.isErased());
  db_->redoStep();
  EXPECT_FALSE(a.isErased());
  EXPECT_EQ(valueOf(a), 4);
}

TEST_F(QxDbObjectUndoTest, AnEraseAfterAChangeInTheSameStepIsUndoneToo)
{
  const QxDbObjectId a = add(1);
  db_->openUndoStep();
  {
    QxSmartPtr<QxUndoTestObject> object = open(a);
    object->setValue(2);
    EXPECT_EQ(object->erase(true), eOk);
  }
  db_->undoStep();
  EXPECT_FALSE(a.isErased());
  EXPECT_EQ(valueOf(a), 1);
}

TEST_F(QxDbObjectUndoTest, DictionaryChangesAreUndone)
{
  QxDbDictionary::rxInit();
  {
    QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
    const QxDbObjectId dictionaryId = db_->addObject(dictionary.get(), db_->objectId());
    QxSmartPtr<QxUndoTestObject> entry(new QxUndoTestObject, kQxAttach);
    const QxDbObjectId entryId = dictionary->setAt(QxString(u"first"), entry.get());
    entry = nullptr;
    dictionary = nullptr;

    db_->openUndoStep();
    {
      QxDbDictionaryPtr open(static_cast<QxDbDictionary*>(dictionaryId.openObjectOrThrow(QxDb::kForWrite).get()));
      open->remove(QxString(u"first"));
      EXPECT_FALSE(open->has(QxString(u"first")));
    }
    db_->undoStep();
    QxDbDictionaryPtr back(static_cast<QxDbDictionary*>(dictionaryId.openObjectOrThrow().get()));
    EXPECT_EQ(back->getIdAt(QxString(u"first")), entryId);
    back = nullptr;

    // Erasing the entry's object takes the entry out through the erase
    // notification; undo brings both back, redo takes both again.
    db_->openUndoStep();
    EXPECT_EQ(open(entryId)->erase(true), eOk);
    auto entryOf = [&] {
      QxDbDictionaryPtr d(static_cast<QxDbDictionary*>(dictionaryId.openObjectOrThrow().get()));
      return d->getIdAt(QxString(u"first"));
    };
    EXPECT_TRUE(entryOf().isNull());
    db_->undoStep();
    EXPECT_FALSE(entryId.isErased());
    EXPECT_EQ(entryOf(), entryId);
    db_->redoStep();
    EXPECT_TRUE(entryId.isErased());
    EXPECT_TRUE(entryOf().isNull());
  }
  QxDbDictionary::rxUninit();
}
