#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbUndo.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// A value other than `v`, of its type.
double changed(double v) { return v + 1.5; }
bool changed(bool v) { return !v; }
std::int8_t changed(std::int8_t v) { return static_cast<std::int8_t>(v == 1 ? 0 : 1); }
std::int16_t changed(std::int16_t v) { return static_cast<std::int16_t>(v + 1); }
std::int32_t changed(std::int32_t v) { return v == 1 ? 0 : 1; }
std::uint32_t changed(std::uint32_t v) { return v ^ 0x01000033u; }
QxGePoint2d changed(const QxGePoint2d& v) { return v + QxGeVector2d(1, 2); }
QxGePoint3d changed(const QxGePoint3d& v) { return v + QxGeVector3d(1, 2, 3); }
QxString changed(const QxString& v) { return QxString::concatWide(v, u"x"); }
QxCmColor changed(const QxCmColor& v)
{
  QxCmColor c;
  c.setColorIndex(v.colorIndex() == 5 ? 6 : 5);
  return c;
}

// Time stamps, 64-bit values and the annotation scale have no undo code.
template <class T> constexpr bool kRecorded =
    !std::is_same_v<T, QxTimeStamp> && !std::is_same_v<T, std::int64_t> && !std::is_same_v<T, QxRxObjectPtr>;

class QxDbDatabaseUndoTest : public QxDbUndoTest {
protected:
  // What a setter does: the prologue, the old value under the variable's
  // code, the new value.
  template <class T> void set(const char* name, T& field, const T& value)
  {
    const QxHeaderVarInfo* info = qxHeaderVarFind(name);
    ASSERT_NE(info, nullptr);
    db_->requireOpenForWrite(false, true);
    if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(db_.get(), info->undoCode))
      qxDbUndoWriteValue(recorder, *info, field);
    field = value;
  }

  // Sets `field` in a new step, undoes and redoes it.
  template <class T> void undoAndRedo(const char* name, T& field, const T& value)
  {
    SCOPED_TRACE(name);
    const T before = field;
    db_->openUndoStep();
    set(name, field, value);
    db_->undoStep();
    EXPECT_TRUE(field == before);
    db_->redoStep();
    EXPECT_TRUE(field == value);
    db_->undoStep();
    EXPECT_TRUE(field == before);
  }

  // Undoes and redoes a change of one variable of the table. Dimension
  // variables go back through their setters, which check the value again:
  // only values their checks accept are tried (ids need a record of a
  // symbol table).
  template <class T> void checkVariable(const char* name, T& field, int undoCode, bool dimension = false)
  {
    if constexpr (kRecorded<T>) {
      if (undoCode == 0)
        return;
      if constexpr (std::is_same_v<T, QxDbObjectId>) {
        if (dimension)
          return;
        undoAndRedo(name, field, field == spare_ ? QxDbObjectId() : spare_);
      } else {
        const T value = changed(field);
        if constexpr (std::is_arithmetic_v<T>) {
          if (dimension && !qxHeaderVarNumberAccepted(*qxHeaderVarFind(name), static_cast<double>(value)))
            return;
        }
        undoAndRedo(name, field, value);
      }
      ++covered_;
    }
  }

  QxDbHeaderVars& header() { return dbi()->header; }

  QxDbObjectId spare_;
  int covered_ = 0;
};

} // namespace

TEST_F(QxDbDatabaseUndoTest, EveryRecordedVariableIsUndoneAndRedone)
{
  spare_ = add(1);
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                     \
  checkVariable(#Name, header().m_##Name, Undo);
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                        \
  checkVariable(#Name, header().dimVars.m_##Name, Undo, true);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
  EXPECT_GT(covered_, 250);
}

TEST_F(QxDbDatabaseUndoTest, UndoingAChangeLeavesTheReplacedValueForRedo)
{
  db_->openUndoStep();
  set("LTSCALE", header().m_LTSCALE, 2.5);
  QxDbUndoFiler* recorder = db_->undoRecorderFor(false);
  db_->undoStep();
  EXPECT_EQ(header().m_LTSCALE, 1.0);
  // The redo recorder holds its mark, then the database record of code 28
  // with 2.5.
  QxDbUndoFiler* redo = recorder->redoRecorder(false);
  ASSERT_NE(redo, nullptr);
  const std::uint64_t end = redo->tell();
  bool found = false;
  for (std::uint64_t at = 0; at + 10 <= end && !found; ++at) {
    redo->seek(static_cast<std::int64_t>(at), kQxSeekFromStart);
    if (redo->readClassDescriptor() == QxDbDatabase::desc() && redo->readInt16() == 28)
      found = redo->readDouble() == 2.5;
  }
  redo->seek(static_cast<std::int64_t>(end), kQxSeekFromStart);
  EXPECT_TRUE(found);
}

TEST_F(QxDbDatabaseUndoTest, ReferencesAndLineweightsComeBackWhole)
{
  const QxDbObjectId layer = add(1);
  const QxDbObjectId other = add(2);
  header().m_CLAYER = layer;
  undoAndRedo("CLAYER", header().m_CLAYER, other);
  undoAndRedo("TEXTSTYLE", header().m_TEXTSTYLE, other);
  // Lineweights need more than a byte: -3 and 211 both come back.
  for (std::int32_t weight : {-3, 211, 140, 200}) {
    undoAndRedo("CELWEIGHT", header().m_CELWEIGHT, weight);
    undoAndRedo("DIMLWD", header().dimVars.m_DIMLWD, weight);
  }
}

TEST_F(QxDbDatabaseUndoTest, UserCoordinateSystemsAreRecordedAsOne)
{
  db_->openUndoStep();
  db_->requireOpenForWrite(false, true);
  qxDbWriteUcsUndoRecord(db_.get(), true);
  header().m_PUCSORG = QxGePoint3d(5, 6, 7);
  header().m_PUCSXDIR = QxGePoint3d(0, 1, 0);
  header().m_PUCSORTHOVIEW = 3;
  db_->undoStep();
  EXPECT_TRUE(header().m_PUCSORG.isEqualTo(QxGePoint3d(0, 0, 0)));
  EXPECT_TRUE(header().m_PUCSXDIR.isEqualTo(QxGePoint3d(1, 0, 0)));
  EXPECT_EQ(header().m_PUCSORTHOVIEW, 0);
  db_->redoStep();
  EXPECT_TRUE(header().m_PUCSORG.isEqualTo(QxGePoint3d(5, 6, 7)));
  EXPECT_EQ(header().m_PUCSORTHOVIEW, 3);
}

TEST_F(QxDbDatabaseUndoTest, RecordsWithoutAVariable)
{
  // File version: the current pair is recorded for redo first.
  dbi()->fileVersion = 25;
  dbi()->fileMaintenanceVersion = 0;
  db_->openUndoStep();
  db_->requireOpenForWrite(false, true);
  QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(db_.get(), kQxDbUndoFileVersion);
  recorder->writeInt16(25);
  recorder->writeInt16(0);
  dbi()->fileVersion = 33;
  dbi()->fileMaintenanceVersion = 55;
  db_->undoStep();
  EXPECT_EQ(dbi()->fileVersion, 25);
  db_->redoStep();
  EXPECT_EQ(dbi()->fileVersion, 33);
  EXPECT_EQ(dbi()->fileMaintenanceVersion, 55);

  // Codes outside the tables change nothing; another class goes to the
  // object base.
  QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
  bytes->writeInt16(9999);
  bytes->seek(0, kQxSeekFromStart);
  db_->applyPartialUndo(bytes.get(), QxDbDatabase::desc());
  EXPECT_EQ(bytes->tell(), 2u);
  EXPECT_EQ(eNotThatKindOfClass, voThrownCode([&] { db_->applyPartialUndo(bytes.get(), nullptr); }));
}

TEST_F(QxDbDatabaseUndoTest, UserStringsAreRestoredWithoutARecordForRedo)
{
  dbi()->userStrings[0] = QxString(u"old");
  db_->openUndoStep();
  db_->requireOpenForWrite(false, true);
  qxDbStartDatabaseUndoRecord(db_.get(), kQxDbUndoUserString1)->writeString(dbi()->userStrings[0]);
  dbi()->userStrings[0] = QxString(u"new");
  db_->requireOpenForWrite(false, true);
  qxDbStartDatabaseUndoRecord(db_.get(), kQxDbUndoBindType)->writeInt16(dbi()->bindType);
  dbi()->bindType = 1;
  db_->undoStep();
  EXPECT_EQ(voText(dbi()->userStrings[0]), u"old");
  EXPECT_EQ(dbi()->bindType, 0);
  // Nothing was recorded to redo them.
  db_->redoStep();
  EXPECT_EQ(voText(dbi()->userStrings[0]), u"old");
}

TEST_F(QxDbDatabaseUndoTest, AnnouncementRecordsReplayTheirAnnouncement)
{
  // Without an event service the records are read and change nothing.
  QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
  bytes->writeInt16(kQxDbUndoSysVarWillChange);
  bytes->writeString(QxString(u"LTSCALE"));
  bytes->seek(0, kQxSeekFromStart);
  db_->applyPartialUndo(bytes.get(), QxDbDatabase::desc());
  EXPECT_EQ(bytes->tell(), 2u + 2u + 14u);
}

namespace {

// Writes "will NAME" and "changed NAME" for the announcements it hears.
class AnnouncementLog : public QxEditorReactor {
public:
  explicit AnnouncementLog(QxTestLog* log) : log_(log) {}
  void sysVarWillChange(QxDbDatabase*, const QxString& name) override { log_->push_back("will " + narrow(name)); }
  void sysVarChanged(QxDbDatabase*, const QxString& name) override { log_->push_back("changed " + narrow(name)); }

private:
  static std::string narrow(const QxString& text)
  {
    std::string out;
    for (char16_t c : voText(text))
      out += static_cast<char>(c);
    return out;
  }
  QxTestLog* log_;
};

// The DWG core module started inside a runtime that the test keeps.
using QxDbUndoAnnouncementTest = VoStartedCoreTest;

} // namespace

TEST_F(QxDbUndoAnnouncementTest, AnnouncementRecordsReplayTheNamedAnnouncement)
{
  QxTestLog log;
  QxSmartPtr<AnnouncementLog> listener = QxRxObjectImpl<AnnouncementLog>::createObject(&log);
  QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl();
  ASSERT_TRUE(events);
  events->addReactor(listener.get());
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db.get());
    bytes->writeInt16(kQxDbUndoSysVarWillChange);
    bytes->writeString(QxString(u"LTSCALE"));
    bytes->writeInt16(kQxDbUndoSysVarChanged);
    bytes->writeString(QxString(u"CLAYER"));
    bytes->seek(0, kQxSeekFromStart);
    db->applyPartialUndo(bytes.get(), QxDbDatabase::desc());
    db->applyPartialUndo(bytes.get(), QxDbDatabase::desc());
  }
  events->removeReactor(listener.get());
  EXPECT_EQ(log, (QxTestLog{"will LTSCALE", "changed CLAYER"}));
}

TEST_F(QxDbDatabaseUndoTest, LongTransactionIdsAreRecordedWithTheirPreviousValue)
{
  const QxDbObjectId first = add(1);
  // Undo suspended on the database: changed without a record.
  db_->suspendUndoRecording(true);
  db_->openUndoStep();
  db_->setLongTransactionId(first);
  db_->suspendUndoRecording(false);
  db_->undoStep();
  EXPECT_EQ(db_->longTransactionId(), first);

  // Recorded: the previous id (the null id included) comes back.
  db_->openUndoStep();
  db_->setLongTransactionId(QxDbObjectId());
  db_->setLongTransactionId(add(2));
  db_->undoStep();
  EXPECT_EQ(db_->longTransactionId(), first);
  db_->redoStep();
  EXPECT_NE(db_->longTransactionId(), first);
  EXPECT_FALSE(db_->longTransactionId().isNull());
}

TEST_F(QxDbDatabaseUndoTest, IdMappingsReadBackFromTheirRecordedForm)
{
  QxDbIdMapping::rxInit();
  {
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    QxSmartPtr<QxDbIdMapping> read;

    // An empty new mapping: 8, 1, an empty name and the null handle.
    {
      QxSmartPtr<QxDbIdMapping> empty = QxDbIdMapping::createObject();
      qxDbWriteIdMapping(empty.get(), bytes.get());
    }
    EXPECT_EQ(bytes->tell(), 4u + 4u + 2u + 8u);
    bytes->seek(0, kQxSeekFromStart);
    EXPECT_EQ(bytes->readInt32(), 8);
    EXPECT_EQ(bytes->readInt32(), 1);
    bytes->seek(0, kQxSeekFromStart);
    qxDbReadIdMapping(read, bytes.get(), db_.get());
    EXPECT_EQ(read->cloneContext(), QxDb::kCloneObjects);
    EXPECT_EQ(read->duplicateRecordCloning(), QxDb::kDuplicateIgnore);
    EXPECT_TRUE(read->newIterator()->done());
    read = nullptr;

    // Pairs with their flags.
    const QxDbObjectId a = add(1);
    const QxDbObjectId b = add(2);
    const QxDbObjectId c = add(3);
    bytes->seek(0, kQxSeekFromStart);
    {
      QxSmartPtr<QxDbIdMapping> mapping = qxDbNewIdMapping(QxDb::kCloneWblock);
      mapping->assign(QxDbIdPair(a, b, true, false));
      mapping->assign(QxDbIdPair(c, QxDbObjectId(), false, true));
      qxDbWriteIdMapping(mapping.get(), bytes.get());
    }
    bytes->seek(0, kQxSeekFromStart);
    qxDbReadIdMapping(read, bytes.get(), db_.get());
    EXPECT_EQ(read->cloneContext(), QxDb::kCloneWblock);
    QxDbIdPair pair(a, QxDbObjectId());
    ASSERT_TRUE(read->lookup(pair));
    EXPECT_EQ(pair.value, b);
    EXPECT_TRUE(pair.cloned);
    EXPECT_FALSE(pair.ownerTranslated);
    pair = QxDbIdPair(c, QxDbObjectId());
    ASSERT_TRUE(read->lookup(pair));
    EXPECT_TRUE(pair.value.isNull());
    EXPECT_TRUE(pair.ownerTranslated);
    read = nullptr;

    // A key handle the source does not know ends the reading; the pairs
    // before it stay.
    bytes->seek(0, kQxSeekFromStart);
    bytes->writeInt32(8);
    bytes->writeInt32(1);
    bytes->writeString(QxString()); // block names: QxDbIdMappingRecordedFormTest
    bytes->writeDbHandle(a.handle());
    bytes->writeDbHandle(b.handle());
    bytes->writeInt32(0);
    bytes->writeDbHandle(QxDbHandle(0xFFFF));
    bytes->writeDbHandle(b.handle());
    bytes->writeInt32(0);
    bytes->writeDbHandle(QxDbHandle());
    bytes->seek(0, kQxSeekFromStart);
    EXPECT_EQ(eNullObjectId, voThrownCode([&] { qxDbReadIdMapping(read, bytes.get(), db_.get()); }));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->xrefBlockId().isNull());
    pair = QxDbIdPair(a, QxDbObjectId());
    EXPECT_TRUE(read->lookup(pair));
    read = nullptr;
  }
  QxDbIdMapping::rxUninit();
  EXPECT_EQ(eNotInitializedYet, voThrownCode([&] {
              QxSmartPtr<QxDbIdMapping> none;
              qxDbReadIdMapping(none, nullptr, db_.get());
            }));
}
