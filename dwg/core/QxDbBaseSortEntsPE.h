// How format-independent code reads draw order: the draw-order protocol
// extension on draw-order tables.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbBaseSortEntsPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseSortEntsPE);

public:
  // The block whose draw order the table holds.
  virtual QxDbObjectId sortTableBlockId(const QxRxObject* table) const = 0;

protected:
  QxDbBaseSortEntsPE() = default;
};

// The extension of DWG draw-order tables (a static singleton); another
// class throws eNotThatKindOfClass.
class QxDbBaseSortEntsPEImpl : public QxDbBaseSortEntsPE {
public:
  static QxDbBaseSortEntsPEImpl& instance();

  // The cached block id when it is valid, else the owner of the table's
  // owning dictionary, which is then cached.
  QxDbObjectId sortTableBlockId(const QxRxObject* table) const override;
};
