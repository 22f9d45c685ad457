// Undo records of dimension variables as result-buffer pairs: checked
// whole before anything is stored, replayed, and undone again.
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

QxResBufPtr int16Buffer(int restype, std::int16_t value)
{
  QxResBufPtr rb = QxResBuf::newRb(restype);
  rb->setInt16(value);
  return rb;
}

QxResBufPtr realBuffer(double value)
{
  QxResBufPtr rb = QxResBuf::newRb(1040);
  rb->setDouble(value);
  return rb;
}

QxResBufPtr textBuffer(const char16_t* value)
{
  QxResBufPtr rb = QxResBuf::newRb(1000);
  rb->setString(QxString(value));
  return rb;
}

class DimVarRestoreTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    db_->dbImpl()->undoDisableCount.store(0);
  }
  // Plays a code 6 record of `pairs` (group code, value) on the database;
  // `count` overrides the pair count written.
  void play(const std::vector<std::pair<int, QxResBufPtr>>& pairs, std::int32_t count = -1)
  {
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    bytes->writeInt16(kQxDbUndoDimVars);
    bytes->writeInt32(count >= 0 ? count : static_cast<std::int32_t>(pairs.size()));
    for (const auto& [code, value] : pairs) {
      qxDwgFilerWriteResBuf(bytes.get(), int16Buffer(1070, static_cast<std::int16_t>(code)).get());
      qxDwgFilerWriteResBuf(bytes.get(), value.get());
    }
    bytes->seek(0, kQxSeekFromStart);
    db_->applyPartialUndo(bytes.get(), QxDbDatabase::desc());
  }
};

TEST_F(DimVarRestoreTest, PairsAreStoredAndTheOldValuesComeBackOnUndo)
{
  db_->setDIMSCALE(1.0);
  db_->setDIMTAD(0);
  db_->openUndoStep();
  // 9999 names no dimension variable: passed over.
  play({{40, realBuffer(2.5)}, {77, int16Buffer(1070, 1)}, {9999, realBuffer(7.0)}});
  EXPECT_EQ(db_->getDIMSCALE(), 2.5);
  EXPECT_EQ(db_->getDIMTAD(), 1);
  db_->undoStep();
  EXPECT_EQ(db_->getDIMSCALE(), 1.0);
  EXPECT_EQ(db_->getDIMTAD(), 0);
  db_->redoStep();
  EXPECT_EQ(db_->getDIMSCALE(), 2.5);
  EXPECT_EQ(db_->getDIMTAD(), 1);
}

TEST_F(DimVarRestoreTest, ARefusedPairChangesNothing)
{
  db_->setDIMSCALE(1.0);
  db_->setDIMTAD(0);
  struct Case {
    const char* what;
    std::vector<std::pair<int, QxResBufPtr>> pairs;
    std::int32_t count;
  };
  const std::vector<Case> cases = {
      {"a value of the wrong type", {{77, int16Buffer(1070, 1)}, {40, textBuffer(u"2.5")}}, -1},
      {"a negative scale", {{77, int16Buffer(1070, 1)}, {40, realBuffer(-2.0)}}, -1},
      {"DIMTAD beyond 4", {{40, realBuffer(3.0)}, {77, int16Buffer(1070, 9)}}, -1},
      {"a damaged count", {{40, realBuffer(3.0)}}, 100000},
      {"more pairs counted than written", {{40, realBuffer(3.0)}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool refused = false;
    try {
      play(c.pairs, c.count);
    } catch (const QxError&) {
      refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(db_->getDIMSCALE(), 1.0);
    EXPECT_EQ(db_->getDIMTAD(), 0);
  }
  // A refused value is the setter's refusal, naming the variable.
  try {
    play({{40, realBuffer(-2.0)}});
    ADD_FAILURE() << "no refusal";
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(voText(qxSysvarErrorVariableName(e)), u"dimscale");
  }
  EXPECT_EQ(voThrownCode([&] { play({{40, textBuffer(u"x")}}); }), eInvalidResBuf);
}

} // namespace
