// Named layer states: saved sets of layer properties kept in the
// "ACAD_LAYERSTATES" dictionary inside the extension dictionary of a
// drawing's layer table. The manager object and its reactor interface are
// registered by the DWG core; the lookup of the dictionary is what the
// rest of the kit calls.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbLayerStateManagerImpl;

class QxDbLayerStateManager : public QxRxObject {
  // rxInit registers "QxDbLayerStateManager" below QxRxObject with a
  // pseudo-constructor that makes an empty manager.
  QX_DECLARE_RX_MEMBERS(QxDbLayerStateManager);

public:
  ~QxDbLayerStateManager() override;
  QxDbLayerStateManagerImpl* impl() const { return impl_; }

protected:
  QxDbLayerStateManager();

private:
  QxDbLayerStateManagerImpl* impl_;
};

// Hears changes of layer states. An interface: registered without a
// pseudo-constructor.
class QxDbLayerStateManagerReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbLayerStateManagerReactor);
};

// The id of the layer table's "ACAD_LAYERSTATES" dictionary; with
// `create` the extension dictionary and the entry are made when missing,
// otherwise a missing one gives the null id and nothing changes. A layer
// table or extension dictionary of the wrong class throws
// eNotThatKindOfClass.
QxDbObjectId qxDbLayerStatesDictionaryId(QxDbDatabase* database, bool create);
