// QxDbImage: the abstract base of raster image entities ("AcDbImage").
// Only its class record lives here; the image entities derive from it.
#pragma once

#include "dwg/core/QxDbEntity.h"

class QxDbImage : public QxDbEntity {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbImage" below the entity class, without a
  // pseudo-constructor; eExtendedError when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();

  ~QxDbImage() override;

protected:
  explicit QxDbImage(QxDbEntityImpl* impl);
};
