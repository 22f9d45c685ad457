// Geographic coordinate systems as services: the database declares the
// classes a geographic module attaches protocol extensions to, and the
// services below find and call those extensions. Without a module every
// service answers eNullPtr (417) and leaves its results alone.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"

class QxString;
struct QxGePoint3d;

class QxDbGeoCoordinateSystem : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystem);
};

class QxDbGeoCoordinateSystemCategory : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystemCategory);
};

class QxDbGeoCoordinateSystemCategoryPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystemCategoryPE);
};

// Attached to QxDbGeoCoordinateSystem.
class QxDbGeoCoordinateSystemPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystemPE);

public:
  // A coordinate system from an id or a full definition.
  virtual QxResult createObject(const QxString& idOrDefinition,
                                QxSmartPtr<QxDbGeoCoordinateSystem>& coordinateSystem) const = 0;
};

class QxDbGeoCoordinateSystemTransformer : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystemTransformer);
};

// Attached to QxDbGeoCoordinateSystemTransformer. Source and target are
// ids or definitions.
class QxDbGeoCoordinateSystemTransformerPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbGeoCoordinateSystemTransformerPE);

public:
  virtual QxResult transformPoint(const QxString& source, const QxString& target, const QxGePoint3d& point,
                                  QxGePoint3d& transformed) const = 0;
  virtual QxResult createObject(const QxString& source, const QxString& target,
                                QxSmartPtr<QxDbGeoCoordinateSystemTransformer>& transformer) const = 0;
};

// Registers the six classes in declaration order; eExtendedError for a
// class registered already.
void qxGeoInitClasses();
// Removes them, last first; eNotInitializedYet for one not registered.
void qxGeoUninitClasses();

// The services: the extension's answer, or eNullPtr without one (results
// untouched). An extension of another class throws
// QxError_NotThatKindOfClass.
QxResult qxGeoCreateCoordinateSystem(const QxString& idOrDefinition,
                                     QxSmartPtr<QxDbGeoCoordinateSystem>& coordinateSystem);
QxResult qxGeoTransformPoint(const QxString& source, const QxString& target, const QxGePoint3d& point,
                             QxGePoint3d& transformed);
QxResult qxGeoCreateTransformer(const QxString& source, const QxString& target,
                                QxSmartPtr<QxDbGeoCoordinateSystemTransformer>& transformer);
