// The annotation-scale reactors and their process-wide manager. A change of
// a database's current annotation scale (CANNOSCALE) or of a viewport's
// annotation scale is broadcast to the reactors attached to the manager,
// which the DWG core module keeps in the service dictionary under
// "ANNOTATION_SCALE_REACTOR_MANAGER".
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

class QxDbAnnotationScale;
class QxDbDatabase;
class QxDbViewport;

class QxDbAnnotationScaleReactor : public QxRxObject {
  // rxInit registers "QxDbAnnotationScaleReactor" below the object class,
  // with no pseudo-constructor.
  QX_DECLARE_RX_MEMBERS(QxDbAnnotationScaleReactor);

public:
  // `viewport` is null for a change of the database's CANNOSCALE;
  // `noPreviousScale` is true when the database or the viewport had no
  // scale before. The new scale is already stored. Empty by default.
  virtual void onAnnotationScaleChanged(QxDbDatabase* database, QxDbViewport* viewport, QxDbAnnotationScale* scale,
                                        bool noPreviousScale);
};

class QxDbAnnotationScaleReactorMgr : public QxRxObject {
public:
  // Appends a reactor (a second attach adds a second entry) / removes its
  // first entry; no reference is taken or dropped, so a reactor is
  // detached before it is destroyed. Detaching an unknown reactor does
  // nothing.
  void addReactor(QxDbAnnotationScaleReactor* reactor);
  void removeReactor(QxDbAnnotationScaleReactor* reactor);
  const QxArray<QxDbAnnotationScaleReactor*>& reactors() const { return reactors_; }

  // Tells every reactor attached at the start that is still attached at
  // its turn, in attach order. A QxError, from a reactor or from the
  // snapshot's copy, ends the broadcast quietly: the sender goes on as
  // after a complete broadcast. Any other exception passes on.
  void notifyAnnotationScaleChanged(QxDbDatabase* database, QxDbViewport* viewport, QxDbAnnotationScale* scale,
                                    bool noPreviousScale);

private:
  QxArray<QxDbAnnotationScaleReactor*> reactors_;
};

// The manager in the service dictionary, without a reference (the
// dictionary keeps it alive); null before the DWG core module starts and
// after it stops. Looked up anew at every call.
QxDbAnnotationScaleReactorMgr* qxDbAnnotationScaleReactorMgr();

// The core module's last start-up step: a new manager under the key (one
// stored before is replaced). The stop removes and releases it.
void qxDbStartAnnotationScaleReactorMgr();
void qxDbStopAnnotationScaleReactorMgr();
