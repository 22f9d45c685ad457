// The implementation records of linetypes and the linetype table.
// Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymTabImpl.h"

#include <vector>

// The most dashes a linetype takes.
constexpr int kQxMaxLinetypeDashes = 127;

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

  std::uint32_t linetypeFlags = kPatternLengthKnown;
  double storedPatternLength = 0.0;
  std::vector<QxGiLinetypeDashEntry> dashes;
  QxString description;
  char alignment = 'A';
};
