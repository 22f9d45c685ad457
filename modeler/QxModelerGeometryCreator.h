// The factory service of the modeler: the run-time class published in the
// service dictionary under "QxModelerGeometryCreator", whose objects hand
// out boundary-representation builders.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

class QxBrepBuilder;

// The service dictionary key of the creator class.
inline constexpr char16_t kQxModelerGeometryCreatorKey[] = u"QxModelerGeometryCreator";

class QxModelerGeometryCreator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxModelerGeometryCreator);

public:
  // A new creator without builders, for creation through the class.
  static QxRxObjectPtr pseudoConstructor();

  // Installs a new builder for the body type `kind` in `builder` and
  // answers eOk. This creator has no builders: it answers
  // eNotImplementedYet and leaves `builder` as it is; creators that have
  // them derive from it.
  virtual QxResult createBrepBuilder(QxBrepBuilder& builder, int kind);
};

using QxModelerGeometryCreatorPtr = QxSmartPtr<QxModelerGeometryCreator>;

// Registers the creator class and publishes it in the service dictionary
// under kQxModelerGeometryCreatorKey; the runtime must be running.
// Registering twice throws 313. qxModelerGeometryCreatorUninit withdraws
// both; without a registration it throws 255.
void qxModelerGeometryCreatorInit();
void qxModelerGeometryCreatorUninit();
