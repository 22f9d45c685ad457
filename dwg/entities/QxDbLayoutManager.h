// The layout manager: one service object, obtained from the host
// application services, that forwards the layout operations of a database
// and keeps the reactors those operations notify.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <vector>

class QxDbDatabase;
class QxDbLayout;

// What the layout operations announce. Every notification does nothing by
// default.
class QxDbLayoutManagerReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbLayoutManagerReactor);

public:
  virtual void onLayoutCreated(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutRemoving(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutRemoved(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutRemoveAborted(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutCopying(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutCopied(const QxString& oldName, QxDbObjectId oldId, const QxString& newName,
                              QxDbObjectId newId);
  virtual void onLayoutCopyAborted(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutRenaming(const QxString& oldName, const QxString& newName, QxDbObjectId layoutId);
  virtual void onLayoutRenamed(const QxString& oldName, const QxString& newName, QxDbObjectId layoutId);
  virtual void onLayoutRenameAborted(const QxString& oldName, const QxString& newName, QxDbObjectId layoutId);
  virtual void onLayoutSwitched(const QxString& name, QxDbObjectId layoutId);
  virtual void onLayoutDeactivating(const QxString& name, QxDbObjectId layoutId);
};

class QxDbLayoutManager : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbLayoutManager);

public:
  // A new counted manager with no reactors.
  static QxRxObjectPtr pseudoConstructor();

  QxDbLayoutManager();
  ~QxDbLayoutManager() override;

  // Forwarded to the database.
  virtual void makeLayoutCurrent(QxDbDatabase* database, QxDbObjectId layoutId);
  virtual QxString activeLayoutName(QxDbDatabase* database, bool allowModel);
  virtual QxDbObjectId activeLayoutBlockId(QxDbDatabase* database);
  virtual QxDbObjectId findLayout(QxDbDatabase* database, const QxString& name);
  virtual void eraseLayout(QxDbDatabase* database, const QxString& name);
  virtual QxDbObjectId newLayout(QxDbDatabase* database, const QxString& name, QxDbObjectId* blockId = nullptr);
  virtual void renameLayout(QxDbDatabase* database, const QxString& oldName, const QxString& newName);
  // Copies `source` (of this or another database) with its block under
  // `newName`; a `newTabOrder` of 0 keeps the tab order of the copy. A
  // failed copy is announced, not thrown: the answer is then null.
  virtual QxDbObjectId copyLayout(QxDbDatabase* database, QxDbLayout* source, const QxString& newName,
                                  std::int32_t newTabOrder);
  // Reserved; eNotImplementedYet.
  virtual void reserved1();
  virtual void reserved2();
  virtual std::uint32_t layoutCount(QxDbDatabase* database);
  // A reactor is held once, with a reference.
  virtual void addReactor(QxDbLayoutManagerReactor* reactor);
  virtual void removeReactor(QxDbLayoutManagerReactor* reactor);

  // Calls `note` on each reactor of a copy of the list taken now, each only
  // when it is still registered at its turn.
  template <class Note>
  void notify(Note note)
  {
    const std::vector<QxSmartPtr<QxDbLayoutManagerReactor>> snapshot = reactors_;
    for (const QxSmartPtr<QxDbLayoutManagerReactor>& reactor : snapshot)
      if (isRegistered(reactor.get()))
        note(reactor.get());
  }

private:
  bool isRegistered(const QxDbLayoutManagerReactor* reactor) const;

  std::vector<QxSmartPtr<QxDbLayoutManagerReactor>> reactors_;
};

// The manager of the database's host services; null when the services
// cannot make one.
QxSmartPtr<QxDbLayoutManager> qxDbLayoutManagerOf(const QxDbDatabase* database);

// Announces through the database's layout manager, when there is one.
template <class Note>
void qxDbNotifyLayoutReactors(const QxDbDatabase* database, Note note)
{
  if (QxSmartPtr<QxDbLayoutManager> manager = qxDbLayoutManagerOf(database))
    manager->notify(note);
}

// Creates a layout `name` bound to `blockId` and announces it. "QxDbQxDbLayout
// is not loaded" without the layout class; eRenameInvalidLayoutName.
QxDbObjectId qxAddLayout(QxDbDatabase* database, const QxString& name, QxDbObjectId blockId);
// The model layout "Model" (tab 0, no device, scaled to fit, display plot)
// with the model header values.
QxDbObjectId qxCreateModelLayout(QxDbDatabase* database, QxDbObjectId modelSpaceId);
// The layout "Layout<n>" at tab `n`; layout 1 takes the paper header values.
QxDbObjectId qxCreateNumberedLayout(QxDbDatabase* database, QxDbObjectId blockId, int n);
