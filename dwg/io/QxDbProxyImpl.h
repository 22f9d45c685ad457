// The implementation records of proxy entities and proxy objects: the
// ordinary records with the proxy data record beside them.
#pragma once

#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxProxyStuff.h"

class QxDbProxyEntityImpl : public QxDbEntityImpl, public QxProxyStuff {
public:
  QxDbEntityImpl* entityImpl() override { return this; }
  // The source class while the data go out as the source object.
  QxRxClass* dxfClass(QxRxClass* rxClass) const override;
  // The entity part, then (for files that can hold proxies) the proxy's
  // save preparation.
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;

  // 0 no stored graphics, 1 bounding box, 2 full graphics.
  int graphicsKind = 0;
};

class QxDbProxyObjectImpl : public QxDbObjectImpl, public QxProxyStuff {
public:
  QxDbEntityImpl* entityImpl() override { return nullptr; }
  QxRxClass* dxfClass(QxRxClass* rxClass) const override;
  void composeRoundTripData(QxDbObject* object, int format, int version) override;
  void decomposeRoundTripData(QxDbObject* object, int format, int version) override;
};

class QxDbIdMapping;
class QxError;
class QxString;

// Proxy flag bits of the source class.
enum QxProxyFlag : std::uint32_t {
  kQxProxyEraseAllowed = 0x1,
  kQxProxyTransformAllowed = 0x2,
  kQxProxyColorChangeAllowed = 0x4,
  kQxProxyLayerChangeAllowed = 0x8,
  kQxProxyLinetypeChangeAllowed = 0x10,
  kQxProxyLinetypeScaleChangeAllowed = 0x20,
  kQxProxyVisibilityChangeAllowed = 0x40,
  kQxProxyCloningAllowed = 0x80,
  kQxProxyLineweightChangeAllowed = 0x100,
  kQxProxyPlotStyleNameChangeAllowed = 0x200,
  kQxProxyMaterialChangeAllowed = 0x800,
  // Proxy objects: the duplicate-record cloning styles 2 and 4.
  kQxProxyMergeStyleReplace = 0x100,
  kQxProxyMergeStyleMangle = 0x200,
};

// The proxy flags of the source class, read at each call (0 without one).
std::uint32_t qxProxyFlags(const QxProxyStuff& stuff);
// Name, DXF name and application name of the source class (empty without
// one).
QxString qxProxySourceName(const QxProxyStuff& stuff);
QxString qxProxySourceDxfName(const QxProxyStuff& stuff);
QxString qxProxySourceAppName(const QxProxyStuff& stuff);
// The refusal of a clone: eNotAllowedForThisProxy with the object's id and
// the text: application - "class".
QxError qxProxyCloneRefused(const QxProxyStuff& stuff, QxDbObjectId id);
// Whether a write-block clone of a proxy without the cloning flag may go
// on in the mapping's context.
bool qxProxyWblockCloneAllowed(const QxProxyStuff& stuff, QxDbIdMapping& idMap);
