// The writer of release 12 drawing files ("AC1009", release code 205):
// the mirror of the loader. Table records are written to fixed record
// sizes, everything that refers to a table record stores its index, and
// the sections are placed by seeking back once their addresses are known.
#pragma once

#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgR12FileLoader.h"

#include <cstdint>
#include <map>
#include <vector>

class QxDbBlockTableRecord;
class QxDbEntity;
class QxMemoryStream;
class QxR12DwgFiler;
class QxStreamWithCrc16;

// A placeholder in the table buffer filled in once the entity section
// gives the address: a block's definition offset or a viewport's record.
struct QxDwgR12WriterLink {
  QxDbObjectId id;
  std::uint64_t position = 0;
};

class QxDwgR12FileWriter : public QxDwgFileController {
  QX_DECLARE_RX_MEMBERS(QxDwgR12FileWriter);

public:
  static QxSmartPtr<QxDwgR12FileWriter> createObject();
  ~QxDwgR12FileWriter() override;

  // Writes `database` to `output` as a whole file.
  void writeFile(QxStreamBuf* output, QxDbDatabase* database);

  // The position of `id` in table `table`'s write order; eInvalidIndex for
  // a null id or an id not written to the table.
  int recordIndexOf(int table, QxDbObjectId id) const;
  // The same, but -1 for an id not written to the table.
  int findRecordIndex(int table, QxDbObjectId id) const;
  // Writes min(length, size) bytes of `text` padded with zeros to `size`;
  // a longer text is cut and the host warned with eStringTooLong, naming
  // `owner` when there is one.
  void writeFixedString(QxR12DwgFiler& filer, const QxString& text, int size, QxDbObjectId owner = QxDbObjectId());
  // The running value of the CRC output stream.
  void setCrcSeed(std::uint16_t value);

  QxDwgR12TableList& tableList(int table);
  // The table buffer position of a block record's definition offset and of
  // a VX record's viewport address.
  void noteBlockOffset(QxDbObjectId block, std::uint64_t position) { blockLinks_.push_back({block, position}); }
  void noteViewportLink(QxDbObjectId viewport, std::uint64_t position) { viewportLinks_.push_back({viewport, position}); }

  // The entity being written, and the state that lives across records.
  QxDwgR12EntityHeader& entityHeader() { return entity_; }
  bool sequenceOpen = false;
  std::uint32_t sequenceAddress = 0;
  // The number the next viewport entity takes, and the number of the
  // active one (0 until known); the header records the active number.
  int viewportCounter = 1;
  int activeViewport = 0;
  // Writes the address of the viewport's record into its VX record.
  void linkViewport(QxDbObjectId viewport, std::uint32_t address);

protected:
  QxDwgR12FileWriter();

  void writeTableRecords(QxR12DwgFiler& filer);
  void writeTables();
  void writeEntitySection();
  void writeBlockSection();
  void writeSecondHeader();
  void writeHeader();
  // False when the entity's class has no record kind (left out).
  bool writeEntity(QxDbEntity* entity);
  void writeSpaceEntities(QxDbBlockTableRecord* owner, bool paperSpace);
  void writeSubEntities(QxDbEntity* owner);

private:
  void patchTableBuffer(std::uint64_t position, std::uint32_t value);
  std::uint64_t handleSeed() const;

  QxSmartPtr<QxStreamWithCrc16> out_;
  QxSmartPtr<QxMemoryStream> tableBuffer_;
  QxDwgR12TableList tables_[QxDwgR12::kTableCount + 1];
  // Each table's positions by id, filled as the records are written.
  std::map<QxDbObjectId, int> recordIndices_[QxDwgR12::kTableCount + 1];
  std::vector<QxDwgR12WriterLink> blockLinks_;
  std::vector<QxDwgR12WriterLink> viewportLinks_;
  QxDwgR12EntityHeader entity_;
  bool inPaperSpace_ = false;
  std::uint32_t entitiesStart_ = 0;
  std::uint32_t entitiesEnd_ = 0;
  std::uint32_t blocksStart_ = 0;
  std::uint32_t blocksSize_ = 0;
  std::uint64_t tablesStart_ = 0;
};
