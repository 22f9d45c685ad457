// A database with the block classes registered and a block table open for
// write, and an entity whose class and extents the test chooses, for the
// tests of blocks, their markers and their table.
#pragma once

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <optional>
#include <string>
#include <vector>

// A file stream with a controller of the test's choice.
struct VoControlledStream : VoVersionedStream {
  explicit VoControlledStream(QxDbFilerController* held, int version = 33)
      : VoVersionedStream(kQxFileFiler, version), held(held)
  {
  }
  QxDbFilerController* controller() const override { return held; }
  QxDbFilerController* held;
};

// DXF text as "code=value;" pairs, trimmed: "2=Door;70=1;".
inline std::string voDxfPairs(const std::string& text)
{
  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  auto trim = [](const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
  };
  std::string out;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    out += trim(lines[i]) + "=" + trim(lines[i + 1]) + ";";
  return out;
}

inline std::string voNarrow(const char16_t* text) { return std::string(QxString(text).ansiText()); }

// An entity of a class the test chooses.
class VoClassedEntity : public QxDbEntity {
public:
  explicit VoClassedEntity(QxRxClass* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return class_ ? class_ : QxDbEntity::desc(); }

  // Extents answered: a fixed box, or those of `block` (as a reference
  // to it would), or none.
  QxResult geometricExtents(QxGeExtents3d& extents) const override
  {
    if (!block.isNull()) {
      QxDbObjectPtr object = block.openObject(QxDb::kForRead);
      return object->geometricExtents(extents);
    }
    if (!box)
      return eInvalidExtents;
    extents = *box;
    return eOk;
  }
  // Counts its draws; with `block` set it draws that block too.
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override
  {
    ++drawn;
    if (!block.isNull())
      block.openObject(QxDb::kForRead)->worldDraw(worldDraw);
    return true;
  }
  std::optional<QxGeExtents3d> box;
  QxDbObjectId block;
  mutable int drawn = 0;

private:
  QxRxClass* class_;
};

class QxDbBlockTableRecordTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbDictionary::rxInit();
    QxDbXrecord::rxInit();
    QxDbEntity::rxInit();
    QxDbBlockTable::rxInit();
    QxDbBlockTableRecord::rxInit();
    QxDbBlockBegin::rxInit();
    QxDbBlockEnd::rxInit();
  }
  void unregisterMore() override
  {
    QxDbBlockEnd::rxUninit();
    QxDbBlockBegin::rxUninit();
    QxDbBlockTableRecord::rxUninit();
    QxDbBlockTable::rxUninit();
    QxDbEntity::rxUninit();
    QxDbXrecord::rxUninit();
    QxDbDictionary::rxUninit();
    QxResBuf::rxUninit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    blocks_ = QxDbBlockTablePtr(static_cast<QxDbBlockTable*>(openTable(db_->getBlockTableId()).get()));
  }
  void TearDown() override
  {
    blocks_ = nullptr;
    held_.clear();
    QxDbSymbolTableTest::TearDown();
  }

  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    record->setName(QxString(name));
    return blocks_->add(record.get());
  }
  static QxDbBlockTableRecordPtr openBlock(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite,
                                           bool openErased = false)
  {
    QxDbObjectPtr object = id.openObject(mode, openErased);
    return QxDbBlockTableRecordPtr(dynamic_cast<QxDbBlockTableRecord*>(object.get()));
  }
  VoClassedEntity* newEntity(const char16_t* className = nullptr)
  {
    QxRxClass* rxClass = className ? newClass(className, QxDbEntity::desc()) : nullptr;
    held_.push_back(QxDbObjectPtr(new VoClassedEntity(rxClass), kQxAttach));
    return static_cast<VoClassedEntity*>(held_.back().get());
  }

  QxDbBlockTablePtr blocks_;
  std::vector<QxDbObjectPtr> held_;
};
