#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbUndoObjFiler.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Writes = std::function<void(QxDbDwgFiler*)>;

// A byte stream filer for the difference records: raw values, as the
// recorder writes them.
class RecordFiler : public QxIdFiler {
public:
  RecordFiler() : stream_(QxMemoryStream::create(256)) {}
  QxDbFilerType filerType() const override { return kQxUndoFiler; }
  void seek(std::int64_t offset, QxDbSeekOrigin origin) override
  {
    stream_->seek(offset, static_cast<QxFilerSeekType>(origin));
  }
  std::uint64_t tell() const override { return stream_->tell(); }
  void writeInt8(std::int8_t v) override { put(v); }
  void writeBool(bool v) override { put(v); }
  void writeInt32(std::int32_t v) override { put(v); }
  void writeInt64(std::int64_t v) override { put(v); }
  void writeDouble(double v) override { put(v); }
  void writeBytes(const void* source, std::uint32_t count) override { stream_->putBytes(source, count); }
  void writePoint3d(const QxGePoint3d& p) override { put(p); }
  std::int8_t readInt8() override { return get<std::int8_t>(); }
  bool readBool() override { return get<bool>(); }
  std::int32_t readInt32() override { return get<std::int32_t>(); }
  std::int64_t readInt64() override { return get<std::int64_t>(); }
  double readDouble() override { return get<double>(); }
  void readBytes(void* destination, std::uint32_t count) override { stream_->getBytes(destination, count); }
  QxGePoint3d readPoint3d() override { return get<QxGePoint3d>(); }

private:
  template <class T> void put(const T& v) { stream_->putBytes(&v, sizeof v); }
  template <class T> T get()
  {
    T v{};
    stream_->getBytes(&v, sizeof v);
    return v;
  }
  QxStreamBufPtr stream_;
};

QxDbUndoObjFilerPtr capture(const Writes& writes)
{
  QxDbUndoObjFilerPtr snapshot = QxDbUndoObjFiler::create(nullptr);
  writes(snapshot.get());
  snapshot->setCursor(0);
  return snapshot;
}

// Int32 items with these values.
Writes ints(std::vector<std::int32_t> values)
{
  return [values](QxDbDwgFiler* f) {
    for (std::int32_t v : values)
      f->writeInt32(v);
  };
}

// The difference from `now` back to `old`, in `record`.
void diff(const Writes& old, const Writes& now, RecordFiler& record)
{
  QxDbUndoObjFilerPtr oldState = capture(old);
  QxDbDiffAlgoFiler differ(oldState.get(), &record);
  now(&differ);
  differ.finish();
  record.seek(0, kQxSeekFromStart);
}

// Plays the difference back on a capture of `now`.
QxDbUndoObjFilerPtr restore(const Writes& now, RecordFiler& record)
{
  QxDbUndoObjFilerPtr state = capture(now);
  qxDbApplyDifference(state.get(), &record);
  return state;
}

std::vector<std::int32_t> intsOf(QxDbUndoObjFiler& state, std::uint32_t count)
{
  std::vector<std::int32_t> values;
  state.setCursor(0);
  for (std::uint32_t i = 0; i < count; ++i)
    values.push_back(state.readInt32());
  return values;
}

} // namespace

TEST(QxDbUndoObjFiler, ServesItsItemsBackInOrder)
{
  QxDbUndoObjFilerPtr s = capture([](QxDbDwgFiler* f) {
    f->writeBool(true);
    f->writeInt8(-3);
    f->writeUInt8(200);
    f->writeInt16(-1000);
    f->writeInt64(std::int64_t(1) << 50);
    f->writeString(QxString(u"abc"));
    const char bytes[] = {1, 2, 3};
    f->writeBytes(bytes, 3);
    f->writeDouble(0.25);
    f->writeDbHandle(QxDbHandle(0x1F));
    f->writePoint2d(QxGePoint2d(1, 2));
    f->writeVector3d(QxGeVector3d(0, 0, 1));
    f->writeScale3d(QxGeScale3d{2, 2, 3});
  });
  EXPECT_EQ(s->filerType(), kQxUndoFiler);
  EXPECT_EQ(s->itemCount(), 12u);
  EXPECT_EQ(s->itemType(6), kQxItemBytes);
  EXPECT_TRUE(s->readBool());
  EXPECT_EQ(s->readInt8(), -3);
  EXPECT_EQ(s->readUInt8(), 200);
  EXPECT_EQ(s->readInt16(), -1000);
  EXPECT_EQ(s->readInt64(), std::int64_t(1) << 50);
  EXPECT_EQ(voText(s->readString()), u"abc");
  char bytes[3] = {};
  s->readBytes(bytes, 3);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(s->readDouble(), 0.25);
  EXPECT_EQ(s->readDbHandle().value(), 0x1Fu);
  EXPECT_TRUE(s->readPoint2d().isEqualTo(QxGePoint2d(1, 2)));
  EXPECT_TRUE(s->readVector3d().isEqualTo(QxGeVector3d(0, 0, 1)));
  EXPECT_EQ(s->readScale3d().sz, 3.0);
  EXPECT_EQ(eInvalidIndex, voThrownCode([&] { s->readInt32(); }));
  // A type read as another one: an index outside the side arrays is an
  // error, not a read out of bounds.
  s->setCursor(1);
  EXPECT_EQ(eInvalidIndex, voThrownCode([&] { s->readPoint3d(); }));
}

TEST(QxDbUndoObjFiler, TheDocumentedDifferenceOfAReplacedItem)
{
  RecordFiler record;
  diff(ints({10, 20, 30}), ints({10, 99, 30}), record);
  EXPECT_EQ(record.readInt8(), kQxDiffInsertOne);
  EXPECT_EQ(record.readInt32(), 1);
  EXPECT_EQ(record.readInt8(), kQxItemInt32);
  EXPECT_EQ(record.readInt32(), 20);
  EXPECT_EQ(record.readInt8(), kQxDiffRemoveOne);
  EXPECT_EQ(record.readInt32(), 1);
  EXPECT_EQ(record.readInt8(), kQxDiffEnd);

  record.seek(0, kQxSeekFromStart);
  QxDbUndoObjFilerPtr old = restore(ints({10, 99, 30}), record);
  EXPECT_EQ(intsOf(*old, 3), (std::vector<std::int32_t>{10, 20, 30}));
}

TEST(QxDbUndoObjFiler, DifferencesRestoreTheOldState)
{
  struct Case {
    const char* name;
    std::vector<std::int32_t> old;
    std::vector<std::int32_t> now;
    std::size_t recordBytes; // 0: not checked
  };
  const Case cases[] = {
      {"unchanged: opcode 4 alone", {1, 2, 3}, {1, 2, 3}, 1},
      {"extra items at the end: opcode 4 alone", {1, 2}, {1, 2, 7, 8}, 1},
      {"shorter: the missing items before opcode 4", {1, 2, 3, 4}, {1, 2}, 0},
      {"first item changed", {1, 2, 3}, {9, 2, 3}, 0},
      {"last item changed", {1, 2, 3}, {1, 2, 9}, 0},
      {"item inserted", {1, 2, 3}, {1, 5, 2, 3}, 0},
      {"item removed", {1, 2, 3, 4}, {1, 3, 4}, 0},
      {"two runs changed", {1, 2, 3, 4, 5, 6}, {1, 8, 3, 4, 9, 6}, 0},
      {"everything changed", {1, 2, 3}, {7, 8, 9}, 0},
      {"reordered", {1, 2, 3, 4}, {4, 3, 2, 1}, 0},
      {"repeated values", {1, 1, 2, 1, 1}, {1, 2, 1, 2, 1}, 0},
      {"from empty", {}, {1, 2}, 1},
      {"to empty", {1, 2}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFiler record;
    diff(ints(c.old), ints(c.now), record);
    record.seek(0, kQxSeekFromEnd);
    if (c.recordBytes) {
      EXPECT_EQ(record.tell(), c.recordBytes);
    }
    record.seek(0, kQxSeekFromStart);
    QxDbUndoObjFilerPtr old = restore(ints(c.now), record);
    // What the object reads: the old items first (surplus current items may
    // follow them).
    ASSERT_GE(old->itemCount(), c.old.size());
    EXPECT_EQ(intsOf(*old, static_cast<std::uint32_t>(c.old.size())), c.old);
  }
}

TEST(QxDbUndoObjFiler, ItemsCompareByTheirKind)
{
  // Doubles compare exactly, points within the tolerance, types never
  // across kinds.
  struct Case {
    const char* name;
    Writes old;
    Writes now;
    bool unchanged;
  };
  const Case cases[] = {
      {"double moved by 1e-12", [](QxDbDwgFiler* f) { f->writeDouble(1.0); },
       [](QxDbDwgFiler* f) { f->writeDouble(1.0 + 1e-12); }, false},
      {"point moved by 1e-12", [](QxDbDwgFiler* f) { f->writePoint3d(QxGePoint3d(1, 1, 1)); },
       [](QxDbDwgFiler* f) { f->writePoint3d(QxGePoint3d(1, 1, 1 + 1e-12)); }, true},
      {"point moved by 1e-6", [](QxDbDwgFiler* f) { f->writePoint3d(QxGePoint3d(1, 1, 1)); },
       [](QxDbDwgFiler* f) { f->writePoint3d(QxGePoint3d(1, 1, 1 + 1e-6)); }, false},
      {"int16 against int32 of the same value", [](QxDbDwgFiler* f) { f->writeInt16(5); },
       [](QxDbDwgFiler* f) { f->writeInt32(5); }, false},
      {"NaN never equals", [](QxDbDwgFiler* f) { f->writeDouble(std::nan("")); },
       [](QxDbDwgFiler* f) { f->writeDouble(std::nan("")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFiler record;
    diff(c.old, c.now, record);
    EXPECT_EQ(record.readInt8() == kQxDiffEnd, c.unchanged);
  }
}

TEST(QxDbUndoObjFiler, ByteRunsAndWideIntegersTravelThroughARecord)
{
  const char run[] = {'x', 'y', 'z'};
  const char other[] = {'x', 'Y', 'z'};
  auto state = [](const char* bytes, std::int64_t big) {
    return Writes([bytes, big](QxDbDwgFiler* f) {
      f->writeInt32(1);
      f->writeBytes(bytes, 3);
      f->writeInt64(big);
      f->writeInt32(2);
    });
  };
  // An unchanged run matches through the window.
  {
    RecordFiler record;
    diff(state(run, 7), state(run, 7), record);
    EXPECT_EQ(record.readInt8(), kQxDiffEnd);
  }
  RecordFiler record;
  diff(state(run, std::int64_t(1) << 40), state(other, 3), record);
  QxDbUndoObjFilerPtr old = restore(state(other, 3), record);
  EXPECT_EQ(old->readInt32(), 1);
  char bytes[3] = {};
  old->readBytes(bytes, 3);
  EXPECT_EQ(std::memcmp(bytes, run, 3), 0);
  EXPECT_EQ(old->readInt64(), std::int64_t(1) << 40);
  EXPECT_EQ(old->readInt32(), 2);
}

TEST(QxDbUndoObjFiler, DamagedRecordsAreErrors)
{
  struct Case {
    const char* name;
    Writes record;
    QxResult code;
  };
  const Case cases[] = {
      {"unknown opcode", [](QxDbDwgFiler* f) { f->writeInt8(9); }, eInvalidInput},
      {"insert past the end",
       [](QxDbDwgFiler* f) {
         f->writeInt8(kQxDiffInsertOne);
         f->writeInt32(5);
       },
       eInvalidIndex},
      {"remove more than there is",
       [](QxDbDwgFiler* f) {
         f->writeInt8(kQxDiffRemoveMany);
         f->writeInt32(3);
         f->writeInt32(1);
       },
       eInvalidIndex},
      {"unknown item type",
       [](QxDbDwgFiler* f) {
         f->writeInt8(kQxDiffInsertOne);
         f->writeInt32(0);
         f->writeInt8(40);
       },
       eInvalidInput},
      {"negative byte run length",
       [](QxDbDwgFiler* f) {
         f->writeInt8(kQxDiffInsertOne);
         f->writeInt32(0);
         f->writeInt8(kQxItemBytes);
         f->writeInt32(-4);
       },
       eInvalidInput},
      {"no end", [](QxDbDwgFiler*) {}, eEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFiler record;
    c.record(&record);
    record.seek(0, kQxSeekFromStart);
    QxDbUndoObjFilerPtr state = capture(ints({1, 2}));
    EXPECT_EQ(c.code, voThrownCode([&] { qxDbApplyDifference(state.get(), &record); }));
  }
}
