// QxDbFilter ("AcDbFilter"): the abstract base of the filters a block
// reference carries in its "ACAD_FILTER" dictionary (spatial clips, layer
// lists). A filter names the index class that serves it.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbDatabase;

class QxDbFilter : public QxDbObject {
  // rxInit registers "AcDbFilter" below the object class, without a
  // pseudo-constructor.
  QX_DECLARE_RX_MEMBERS(QxDbFilter);

public:
  ~QxDbFilter() override;

  // The index class that serves this filter; null in the base.
  virtual QxRxClass* indexClass() const;
  // Whether the filter can be applied in `database` (the filter's own
  // database when null). True in the base.
  virtual bool isValid(QxDbDatabase* database = nullptr) const;

  // The object groups and the subclass "AcDbFilter"; reading skips every
  // group after the marker up to the end of the object.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  // Reads the object groups and the "AcDbFilter" marker, when present,
  // without skipping what follows: the start of a derived filter's read.
  QxResult dxfInFilterFields(QxDbDxfFiler* filer);

protected:
  explicit QxDbFilter(QxDbObjectImpl* impl);
};
