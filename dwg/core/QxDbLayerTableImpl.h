// The implementation records of the layer table and its records. Internal
// to the DWG core.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymTabImpl.h"

#include <cstdint>
#include <optional>

// The lineweight index that stands for the default lineweight.
constexpr std::uint8_t kQxLayerDefaultLineWeightIndex = 31;

enum QxDbLayerFlag : std::uint8_t {
  kQxLayerFrozen = 0x01,
  kQxLayerFrozenInNewVp = 0x02,
  kQxLayerLocked = 0x04,
};

class QxDbLayerTableRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  QxDbLayerTableRecordImpl();
  ~QxDbLayerTableRecordImpl() override;

  static QxDbLayerTableRecordImpl* of(const QxDbLayerTableRecord* record);

  // The stored ids with their defaults resolved and kept: the database's
  // Continuous linetype and Global material.
  QxDbObjectId resolvedLinetypeId();
  QxDbObjectId resolvedMaterialId();

  bool hasFlag(std::uint8_t flag) const { return (getFlags() & flag) != 0; }
  void setFlag(std::uint8_t flag, bool on);
  // "Defpoints" layers never plot.
  bool isPlottable() const;
  bool isLayerZeroName() const;

  // Before a save to an older version: hidden names those files cannot
  // hold, and the properties they lack kept in the round-trip xrecord.
  void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version) override;
  // After loading: the system layers' names and the kept properties back.
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo = nullptr) override;
  // An attached xref layer that the destination holds already keeps the
  // destination's settings while VISRETAIN is on, else takes the xref's.
  void addClonedAndMarkResolved(QxDbIdPair& pair, QxDbSymbolTable* table, QxDbIdMapping& idMap,
                                QxDbSymbolTableRecord* record) override;

  QxDbObjectId plotStyleId;
  QxDbObjectId linetypeId;
  QxDbObjectId materialIdField;
  QxCmColor color{QxCmEntityColor::kForeground};
  // The packed transparency last read from or written to the XData;
  // dropped whenever the record is read from a filer.
  std::optional<std::uint32_t> transparencyCache;
  // An object reference of R2013 and later files, kept and written back.
  QxDbObjectId r2013Reference;
  std::uint8_t lineWeightIndex = kQxLayerDefaultLineWeightIndex;
  // 0x1: whether the layer has viewport overrides was computed; 0x2: yes.
  std::uint8_t overrideCache = 0;
  bool plottable = true;
  bool off = false;
  bool inUse = true;
};
