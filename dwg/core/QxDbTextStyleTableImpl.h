// The implementation record of text styles: the symbol table record and
// the font description in one. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "runtime/gi/QxGiTextStyle.h"

class QxDbTextStyleTableRecordImpl : public QxDbSymbolTableRecordImpl, public QxGiTextStyle {
public:
  QxDbTextStyleTableRecordImpl();
  ~QxDbTextStyleTableRecordImpl() override;

  static QxDbTextStyleTableRecordImpl* of(const QxDbTextStyleTableRecord* record);

  // The DXF group 70 form: the record flags with 1 for a shape file and 4
  // for vertical text.
  std::uint8_t getFlags() const override;
  void setFlags(std::uint8_t flags) override;
  // Shape-file entries are written without a name.
  QxString dxfName() const override;

  double priorSize = 0.2;
  std::uint32_t changeCounter = 0;
};
