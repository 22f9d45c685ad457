// Undo records of the database's own state: the file version pair and the
// switches of the current layout.
#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbUndo.h"

#include <vector>

namespace {

class DatabaseStateUndoTest : public QxDbUndoTest {
protected:
  // Plays the database record at the start of `bytes` back.
  void replay(QxDbUndoFiler* bytes)
  {
    bytes->seek(0, kQxSeekFromStart);
    db_->applyPartialUndo(bytes, QxDbDatabase::desc());
  }
};

} // namespace

TEST_F(DatabaseStateUndoTest, FileVersionIsStoredInFullAndRecordedInSixteenBits)
{
  db_->openUndoStep();
  db_->setFileVersion(70000, 6);
  EXPECT_EQ(db_->sourceFileVersion(), 70000);
  db_->undoStep();
  std::int32_t maintenance = 0;
  EXPECT_EQ(db_->sourceFileVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  // The redo record held what undo replaced, cut to 16 bits.
  db_->redoStep();
  EXPECT_EQ(db_->sourceFileVersion(&maintenance), 70000 & 0xFFFF);
  EXPECT_EQ(maintenance, 6);
}

TEST_F(DatabaseStateUndoTest, FileVersionWhileUndoIsSuspendedWritesNothing)
{
  db_->openUndoStep();
  db_->suspendUndoRecording(true);
  db_->setFileVersion(27, 1);
  db_->suspendUndoRecording(false);
  db_->undoStep();
  EXPECT_EQ(db_->sourceFileVersion(), 27);
}

TEST_F(DatabaseStateUndoTest, LayoutRecordsCarryTheirIdsAndReplayAsTheirInverse)
{
  const QxDbObjectId first = add(1);
  const QxDbObjectId second = add(2);
  db_->openUndoStep();
  QxDbUndoFiler* recorder = db_->undoRecorderFor(false);
  ASSERT_NE(recorder, nullptr);

  struct Case {
    const char* what;
    std::int16_t code;
    std::int16_t replayedAs; // 0: no record for redo
  };
  const Case cases[] = {
      {"switch", kQxDbUndoLayoutSwitch, 0},
      {"before a change", kQxDbUndoLayoutBefore, kQxDbUndoLayoutAfter},
      {"after a change", kQxDbUndoLayoutAfter, kQxDbUndoLayoutBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the recording operation writes after the record head.
    QxDbUndoFilerPtr written = qxCreateUndoRecorder(db_.get());
    written->writeInt16(c.code);
    written->writeSoftPointerId(first);
    written->writeSoftPointerId(second);
    written->writeInt16(12345); // the next record starts here
    const std::uint64_t before = recorder->tell();
    replay(written.get());
    EXPECT_EQ(written->readInt16(), 12345);
    if (c.replayedAs == 0) {
      EXPECT_EQ(recorder->tell(), before);
      continue;
    }
    // The redo record ends with the database class, the inverse code and
    // the ids of the change back (from the second layout to the first).
    QxDbUndoFilerPtr expected = qxCreateUndoRecorder(db_.get());
    expected->writeClassDescriptor(QxDbDatabase::desc());
    expected->writeInt16(c.replayedAs);
    expected->writeSoftPointerId(second);
    expected->writeSoftPointerId(first);
    const auto size = static_cast<std::uint32_t>(expected->tell());
    ASSERT_GE(recorder->tell() - before, size);
    std::vector<std::uint8_t> want(size), got(size);
    expected->seek(0, kQxSeekFromStart);
    expected->readBytes(want.data(), size);
    recorder->seek(-static_cast<std::int64_t>(size), kQxSeekFromEnd);
    recorder->readBytes(got.data(), size);
    EXPECT_EQ(got, want);
  }
}

TEST_F(DatabaseStateUndoTest, LayoutOperationsWriteTheirCodes)
{
  const QxDbObjectId layout = add(1);
  const QxDbObjectId block = add(2);
  // Undo not being recorded: nothing written, no error.
  db_->recordLayoutSwitch(layout, block);
  EXPECT_EQ(db_->recordLayoutChange(true, layout, block), 0);

  db_->openUndoStep();
  QxDbUndoFiler* recorder = db_->undoRecorderFor(false);
  ASSERT_NE(recorder, nullptr);
  const std::uint64_t start = recorder->tell();
  db_->recordLayoutSwitch(layout, block);
  db_->recordLayoutChange(true, block, layout);
  db_->recordLayoutChange(false, layout, block);
  const std::uint64_t end = recorder->tell();
  EXPECT_GT(end, start);
  // Undone newest first: the change records replay as their inverses, the
  // switch record is read whole; nothing is left over or misread.
  EXPECT_EQ(voThrownCode([&] { db_->undoStep(); }), -1);
  EXPECT_EQ(voThrownCode([&] { db_->redoStep(); }), -1);
}
