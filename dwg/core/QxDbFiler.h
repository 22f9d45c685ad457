// QxDbFiler: the base of every filer through which database objects read
// and write their data (DWG and DXF filers alike): status, filer type,
// database, file version and the controller that drives a load or save.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbFilerController;

// What a filer is used for; object code branches on it.
enum QxDbFilerType : int {
  kQxFileFiler = 0,        // file streams, DXF filers, proxy data
  kQxCopyFiler = 1,        // in-memory copies, the in-memory bit stream
  kQxUndoFiler = 2,
  kQxBagFiler = 3,
  kQxIdXlateFiler = 4,     // id translation, swapping, id removal
  kQxDeepCloneFiler = 6,
  kQxIdFiler = 7,          // id collection
  kQxPurgeFiler = 8,       // purge and reference counting
  kQxWblockCloneFiler = 9,
};

// The version a filer answers when nothing tells it another one: AC1032
// with maintenance release 55.
inline constexpr int kQxDbFilerDefaultVersion = 33;
inline constexpr int kQxDbFilerDefaultMaintenance = 55;

class QxDbFiler : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbFiler);

public:
  ~QxDbFiler() override;

  // Default: throws 4 "Not applicable".
  virtual QxResult status() const;
  // Default: throws 4.
  virtual void resetStatus();
  virtual QxDbFilerType filerType() const = 0;
  // The controller's database; null without a controller.
  virtual QxDbDatabase* database() const;
  // The version read or written (kit version number), the maintenance
  // release through `maintenance` when given. Without a controller
  // version 33, maintenance 55.
  virtual int dwgVersion(int* maintenance = nullptr) const;
  // Default: throws 4.
  virtual void setController(QxDbFilerController* controller);
  // Default: null.
  virtual QxDbFilerController* controller() const;

protected:
  QxDbFiler() = default;
};
