// The implementation records of linetypes and the linetype table.
// Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymTabImpl.h"

#include <vector>

// The most dashes a linetype takes.
constexpr int kQxMaxLinetypeDashes = 127;

// The index answers of the two slots.
constexpr std::int16_t kQxLinetypeByBlockIndex = 32766;
constexpr std::int16_t kQxLinetypeByLayerIndex = 32767;

bool qxIsByBlockName(const QxString& name);
bool qxIsByLayerName(const QxString& name);

class QxDbLinetypeTableImpl : public QxDbSymbolTableImpl {
public:
  QxDbLinetypeTableImpl();

  static QxDbLinetypeTableImpl* of(const QxDbLinetypeTable* table);

  QxDbObjectId getIdAt(std::uint32_t index) const override;
  std::int16_t findIdIndex(QxDbObjectId id) const override;
  QxString getNameAt(std::uint32_t index) const override;
  std::int16_t findNameIndex(const QxString& name) override;
  bool needsUniqueName(const QxDbSymbolTableRecord* record) const override;
  QxString dxfTableName() const override;

  QxDbObjectId byBlockId;
  QxDbObjectId byLayerId;
};

class QxDbLinetypeTableRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  enum : std::uint32_t { kPatternLengthKnown = 0x4 };

  QxDbLinetypeTableRecordImpl();
  ~QxDbLinetypeTableRecordImpl() override;

  static QxDbLinetypeTableRecordImpl* of(const QxDbLinetypeTableRecord* record);

  // The pattern length rule: the sum of the absolute dash lengths while no
  // length is known; computing it makes it known.
  double patternLength();
  void setPatternLength(double length);
  // The dash at `index`; eInvalidIndex outside the list.
  QxGiLinetypeDashEntry& dashAt(int index);

  // Before a DXF save to a version without upright dashes: their flags
  // kept in the round-trip xrecord (and cleared); standards exemptions
  // dropped for AC1014 and older.
  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  // After loading: the upright flags kept by such a save come back.
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo = nullptr) override;
  // The base resolution; then the dependent shape-file styles of the
  // dashes that know no xref block take this linetype's.
  void resolveXrefBlock(const QxDbSymbolTable* blockTable) override;

  std::uint32_t linetypeFlags = kPatternLengthKnown;
  double storedPatternLength = 0.0;
  std::vector<QxGiLinetypeDashEntry> dashes;
  QxString description;
  char alignment = 'A';
};
