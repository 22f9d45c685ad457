// The loader of release 12 and older drawing files ("AC1001" to "AC1009").
// These files are no bit streams and have no object map: a fixed header
// with the header variables and the section addresses, ten tables of
// fixed-size records, and entity records in the entity, block and extra
// sections. Everything that refers to a table record stores its index.
#pragma once

#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgR12Layout.h"
#include "geometry/QxGeBasics.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <vector>

class QxDbBlockTableRecord;
class QxDbEntity;
class QxDbSymbolTable;
class QxDbSymbolTableRecord;
class QxR12DwgFiler;
class QxStreamWithCrc16;

// The record being read: its header, the common part, its extended data.
struct QxDwgR12EntityHeader {
  int kind = 0;
  bool isErased = false;
  std::uint8_t flags = 0;
  std::uint16_t length = 0;
  std::int16_t layerIndex = 0;
  std::uint16_t options = 0;
  std::uint8_t extraFlags = 0;
  bool inPaperSpace = false;
  double elevation = 0.0;
  double thickness = 0.0;
  std::uint64_t handle = 0;
  std::vector<std::uint8_t> xdata;
  std::uint32_t recordAddress = 0;
};

// Values of the file header that wait for the tables: indices, the
// active viewport, the dimension block names.
struct QxDwgR12HeaderValues {
#define QX_R12_VAR(Offset, Form, Name, When)
#define QX_R12_DIMVAR(Offset, Form, Name, When)
#define QX_R12_KEPT(Offset, Form, Member, When) QX_R12_FORM_TYPE_##Form Member{};
#define QX_R12_FORM_TYPE_Real double
#define QX_R12_FORM_TYPE_Short std::int16_t
#define QX_R12_FORM_TYPE_Point2d QxGePoint2d
#define QX_R12_FORM_TYPE_Point3d QxGePoint3d
#define QX_R12_FORM_TYPE_Handle std::uint64_t
#define QX_R12_FORM_TYPE_Text15 QxString
#define QX_R12_FORM_TYPE_Text31 QxString
#define QX_R12_FORM_TYPE_Text32 QxString
#define QX_R12_FORM_TYPE_Text45 QxString
#include "dwg/io/QxDwgR12Header.def"
#undef QX_R12_FORM_TYPE_Real
#undef QX_R12_FORM_TYPE_Short
#undef QX_R12_FORM_TYPE_Point2d
#undef QX_R12_FORM_TYPE_Point3d
#undef QX_R12_FORM_TYPE_Handle
#undef QX_R12_FORM_TYPE_Text15
#undef QX_R12_FORM_TYPE_Text31
#undef QX_R12_FORM_TYPE_Text32
#undef QX_R12_FORM_TYPE_Text45
#undef QX_R12_VAR
#undef QX_R12_DIMVAR
#undef QX_R12_KEPT
};

// What the loader knows of one table: the descriptor, and per record
// index the id, the name, the flags byte read and whether anything used it.
struct QxDwgR12TableList {
  std::int32_t recordSize = 0;
  std::uint32_t count = 0;
  std::uint32_t address = 0;
  std::vector<QxDbObjectId> ids;
  std::vector<QxString> names;
  std::vector<std::uint8_t> flags;
  std::vector<std::uint8_t> used;
};

// A VX record and the address of the viewport entity it belongs to.
struct QxDwgR12ViewportLink {
  QxDbObjectId vxRecord;
  std::int64_t entityAddress = -1;
};

class QxDwgR12FileLoader : public QxDwgFileController {
  QX_DECLARE_RX_MEMBERS(QxDwgR12FileLoader);

public:
  ~QxDwgR12FileLoader() override;

  // Binds database and stream and checks the version string: not "AC" is
  // eBadDwgFile, below "AC1001" eUnsupportedEarlyDwgVersion, beyond
  // "AC1009" eBadDwgFile.
  void startDbLoading(QxDbDatabase* database) override;
  // Reads the whole drawing.
  void endDbLoading() override;

  int releaseCode() const { return releaseCode_; }
  // The CRCs of the header and the entity records are checked when the
  // stream is a CRC stream (the default of QxDwgR12Loader).
  QxStreamWithCrc16* crcStream() const;

  std::uint32_t entitiesStart() const { return entitiesStart_; }
  std::uint32_t entitiesEnd() const { return entitiesEnd_; }
  std::uint32_t blocksStart() const { return blocksStart_; }
  std::uint32_t blocksSize() const { return blocksSize_; }
  std::uint32_t extraStart() const { return extraStart_; }
  std::uint32_t extraSize() const { return extraSize_; }
  const QxDwgR12HeaderValues& headerValues() const { return kept_; }
  QxDwgR12TableList& tableList(int table);
  // A block record's definition offset in the block section, in record order.
  void addBlockOffset(std::uint32_t offset) { blockOffsets_.push_back(offset); }
  std::vector<QxDwgR12ViewportLink>& viewportLinks() { return viewportLinks_; }

  // The record being read, and the state that lives across records.
  QxDwgR12EntityHeader& entityHeader() { return entity_; }
  bool sequenceOpen = false;
  QxDbObjectId polylineOwner;
  // Set by an insert reader when attribute records follow.
  bool insertHasAttributes = false;
  // The block record whose definition is being read (null in the entity
  // list).
  QxDbObjectId currentBlock() const { return currentBlock_; }
  // The end of the range being read.
  std::uint32_t rangeEnd() const { return rangeEnd_; }

  virtual void readHeader();
  virtual void readTable(int table);
  virtual void readTableRecord(int table, QxR12DwgFiler& filer, QxDbSymbolTable* symbolTable, int index);
  // Reads one record; false at the end of the list or when a jump leads
  // nowhere. `entity` receives what the record built (null for erased
  // records, jumps and kinds whose class is not there).
  virtual bool readEntity(QxSmartPtr<QxDbEntity>& entity);
  // Adds an entity to the database under the record's handle; a handle of
  // 0, or one already taken, gets a new handle.
  void addEntity(QxDbEntity* entity, std::uint64_t handle);
  // The record's handle is taken by another object; the entity gets a new
  // one. Nothing to say for a plain load.
  virtual void handleTaken(std::uint64_t handle);
  // Moves to `address`; false when it lies outside the file.
  virtual bool seekSection(std::int64_t address, const char16_t* name);
  // With a CRC stream: eDwgCRCError unless the running CRC is 0.
  virtual void checkCrc(const char16_t* name);
  // The id of record `index` of `table` (marked used); eInvalidIndex
  // beyond the records the file holds; the database table's own record at
  // that position when the file holds none.
  virtual QxDbObjectId recordIdByIndex(int table, int index);

  // Kinds whose class is not there: the record is left out and the host
  // told once at the end.
  void reportSkippedKind(int kind);
  // The records of `table` that fit between its address and the end of
  // the file are fewer than its count: eEndOfFile; a recovering loader
  // reads those that fit.
  virtual std::uint32_t tableRunsPastFile(int table, std::uint32_t fitting);

protected:
  QxDwgR12FileLoader();

  // Wraps the input in a CRC-16 stream unless it is one already.
  void useCrcStream();
  void readR12Drawing();
  void completeTables();
  void readBlocks();
  void readEntityList();
  void readEntities(QxDbObjectId paperOwner, QxDbObjectId modelOwner, std::uint32_t base, std::uint32_t end);
  bool readSubEntities(QxDbEntity* owner);
  void purgeTableRecords(int table);

  // Brings the lists of `table` to `count` entries (null ids) after a
  // record that failed.
  void alignTableList(int table, std::size_t count);
  // A new, empty record of the class `table` keeps.
  static QxSmartPtr<QxDbSymbolTableRecord> newTableRecord(int table);

private:
  void readHeaderVariables(const std::vector<std::uint8_t>& bytes);
  void readCommonHead(QxR12DwgFiler& filer, QxDbSymbolTableRecord* record, int table, int index);
  void nameRecord(QxDbSymbolTable* symbolTable, QxDbSymbolTableRecord* record, int table, int index);
  void resolveHeaderIndices();
  void appendToOwner(QxDbObjectId owner, QxDbEntity* entity);

protected:
  int releaseCode_ = 0;
  std::uint32_t entitiesStart_ = 0;
  std::uint32_t entitiesEnd_ = 0;
  std::uint32_t blocksStart_ = 0;
  std::uint32_t blocksSize_ = 0;
  std::uint32_t extraStart_ = 0;
  std::uint32_t extraSize_ = 0;
  QxDwgR12HeaderValues kept_;
  QxDwgR12TableList tables_[QxDwgR12::kTableCount + 1];
  std::vector<std::uint32_t> blockOffsets_;
  std::vector<QxDwgR12ViewportLink> viewportLinks_;
  QxDwgR12EntityHeader entity_;
  std::vector<std::uint8_t> body_;
  QxDbObjectId currentBlock_;
  std::uint32_t rangeEnd_ = 0;
  std::uint32_t jumpBase_ = 0;
  bool inBlock_ = false;
  std::uint32_t progressStep_ = 1;
  std::int64_t countdown_ = 1;
  std::vector<int> skippedKinds_;
  // The entity the current record put into the database, so that a
  // record that fails half way leaves nothing behind.
  QxDbObjectId addedInRecord_;
  // Jump targets met in the current range: a second visit ends it.
  std::vector<std::int64_t> jumpTargets_;
};

// The plain loader the factory makes for these files; it checks CRCs.
class QxDwgR12Loader : public QxDwgR12FileLoader {
  QX_DECLARE_RX_MEMBERS(QxDwgR12Loader);

public:
  static QxSmartPtr<QxDwgR12Loader> createObject();
  ~QxDwgR12Loader() override;
  // Wraps the input in a CRC-16 stream, then starts as the base does.
  void startDbLoading(QxDbDatabase* database) override;

protected:
  QxDwgR12Loader();
};
