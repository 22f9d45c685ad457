#include "dwg/io/QxDbDxfEntityReaders.h"

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDxfReadSupport.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

// Files of this version and older hold the release 12 form of entities.
constexpr int kLastR12Version = 16;

// Built-in classes the readers make.
constexpr unsigned kBlockReference = 7;
constexpr unsigned kMInsertBlock = 8;
constexpr unsigned k2dVertex = 10;
constexpr unsigned k3dPolylineVertex = 11;
constexpr unsigned kPolygonMeshVertex = 12;
constexpr unsigned kPolyFaceMeshVertex = 13;
constexpr unsigned kFaceRecord = 14;
constexpr unsigned k2dPolyline = 15;
constexpr unsigned k3dPolyline = 16;
constexpr unsigned kPolyFaceMesh = 29;
constexpr unsigned kPolygonMesh = 30;

// Polyline flags (group 70).
constexpr std::int16_t k3dPolylineFlag = 8;
constexpr std::int16_t kPolygonMeshFlag = 16;
constexpr std::int16_t kPolyFaceMeshFlag = 64;
// Vertex flags (group 70).
constexpr std::int16_t k3dVertexFlag = 32;
constexpr std::int16_t kMeshVertexFlag = 64;
constexpr std::int16_t kFaceFlag = 128;

// A subclass marker and the flags it stands for.
struct Marker {
  const char16_t* name;
  std::int16_t flags;
};

// The first marker of `markers` that is the next group, consumed; null
// when none is.
template <std::size_t N>
const Marker* takeMarker(QxDbDxfFiler* filer, const Marker (&markers)[N])
{
  for (const Marker& marker : markers)
    if (filer->atSubclassData(QxString(marker.name)))
      return &marker;
  return nullptr;
}

// The value of the last 70 group up to the end of the subclass data, else
// `flags`.
std::int16_t lastFlagsOfSubclass(QxDbDxfFiler* filer, std::int16_t flags)
{
  while (!filer->atSubclassDataEnd())
    if (filer->nextItem() == 70)
      flags = filer->readInt16();
  return flags;
}

// The value of the first 70 group before the record's extended data, else
// `flags`.
std::int16_t firstFlagsR12(QxDbDxfFiler* filer, std::int16_t flags)
{
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    if (filer->nextItem() == 70)
      return filer->readInt16();
  return flags;
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbDxfBase, QxDbEntity)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfDimension, QxDbDxfBase,
                          [] { return QxRxObjectPtr(new QxDbDxfDimension, kQxAttach); })
QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfInsert, QxDbDxfBase, [] { return QxRxObjectPtr(new QxDbDxfInsert, kQxAttach); })
QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfPolyline, QxDbDxfBase,
                          [] { return QxRxObjectPtr(new QxDbDxfPolyline, kQxAttach); })
QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfVertex, QxDbDxfBase, [] { return QxRxObjectPtr(new QxDbDxfVertex, kQxAttach); })

// ---- the shared reader -------------------------------------------------------

QxDbDxfBase::QxDbDxfBase() : QxDbEntity(new QxDbEntityImpl) {}

QxDbDxfBase::~QxDbDxfBase() = default;

void QxDbDxfBase::createBuiltIn(unsigned number, const char16_t* kitName)
{
  QxRxClass* rxClass = qxDbBuiltInClass(number);
  if (!rxClass)
    throw QxError(QxString(u"QxDb") + kitName + u"is not loaded");
  QxRxObjectPtr made = rxClass->create();
  auto* entity = dynamic_cast<QxDbEntity*>(made.get());
  if (!entity || !entity->classDescriptor() || !entity->classDescriptor()->isDerivedFrom(rxClass))
    qxDbThrowWrongClass(made.get(), rxClass);
  created_ = QxSmartPtr<QxDbEntity>(entity);
}

QxResult QxDbDxfBase::dxfIn(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  // Only a DXF loader counts lines that must survive the rewind.
  auto* loader = dynamic_cast<QxDbDxfLoader*>(filer->controller());
  const QxDxfRead::Mark start(filer, loader ? dynamic_cast<QxDbCommonDxfFilerImpl*>(filer) : nullptr);

  const QxResult read = filer->dwgVersion() <= kLastR12Version ? dxfInFields_R12(filer) : dxfInFields(filer);
  if (read != eOk)
    return read;
  if (!createEntity())
    return eBadDxfSequence;

  // The entity takes over the reader's id; the reader keeps none.
  QxDbObjectImpl* own = impl();
  if (own->stub()) {
    const int mode = own->openMode();
    objectId().bindObject(created_.get());
    created_->impl()->setOpenMode(mode);
  }

  start.rewind();
  return created_->dxfIn(filer);
}

void QxDbDxfBase::noteGroup(QxDbDxfFiler* filer, int code)
{
  if (code == 71) {
    seenCounts_ = true;
  } else if (code == 70) {
    lastFlags_ = filer->readInt16();
    if (!seenFlags_)
      firstFlags_ = lastFlags_;
    seenFlags_ = seenCounts_ = true;
  }
}

void QxDbDxfBase::passOverSubclassData(QxDbDxfFiler* filer)
{
  while (!filer->atSubclassDataEnd())
    noteGroup(filer, filer->nextItem());
}

QxResult QxDbDxfBase::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  QxDbObjectImpl* own = impl();
  QxDbObjectId owner = ownerId();
  std::int16_t space = 0;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    if (code == 330)
      owner = filer->readObjectId();
    else if (code == 67)
      space = filer->readInt16();
    else
      noteGroup(filer, code);
  }
  QxDbDatabase* db = own->database();
  if (owner.isNull() && !isVertexReader() && db)
    owner = space != 0 ? db->getPaperSpaceId() : db->getModelSpaceId();
  if (own->stub() && !owner.isNull())
    setOwnerId(owner);
  if (filer->atSubclassData(QxString(u"AcDbEntity")))
    passOverSubclassData(filer);
  return eOk;
}

// ---- dimensions ----------------------------------------------------------------

QxResult QxDbDxfDimension::dxfInFields(QxDbDxfFiler* filer)
{
  QxDbDxfBase::dxfInFields(filer);
  if (filer->atSubclassData(QxString(u"AcDbDimension"))) {
    while (!filer->atSubclassDataEnd()) {
      if (filer->nextItem() == 70) {
        flags_ = filer->readInt16();
        break;
      }
    }
  } else if (seenFlags_) {
    // No class data marked: the release 12 rule.
    flags_ = firstFlags_;
  }
  return eOk;
}

QxResult QxDbDxfDimension::dxfInFields_R12(QxDbDxfFiler* filer)
{
  flags_ = firstFlagsR12(filer, flags_);
  return eOk;
}

bool QxDbDxfDimension::createEntity()
{
  struct Kind {
    unsigned number;
    const char16_t* kitName;
  };
  // By dimension type (the low four bits of group 70).
  static const Kind kKinds[] = {
      {21, u"QxDbRotatedDimension"},     {22, u"QxDbAlignedDimension"}, {24, u"QxDb2LineAngularDimension"},
      {26, u"QxDbDiametricDimension"},   {25, u"QxDbRadialDimension"},  {23, u"QxDb3PointAngularDimension"},
      {20, u"QxDbOrdinateDimension"},
  };
  flags_ = static_cast<std::int16_t>(flags_ & 15);
  if (static_cast<std::size_t>(flags_) >= sizeof kKinds / sizeof kKinds[0])
    return false;
  createBuiltIn(kKinds[flags_].number, kKinds[flags_].kitName);
  return true;
}

// ---- block references ------------------------------------------------------------

QxResult QxDbDxfInsert::dxfInFields(QxDbDxfFiler* filer)
{
  QxDbDxfBase::dxfInFields(filer);
  if (filer->atSubclassData(QxString(u"AcDbBlockReference")))
    flags_ = 0;
  else if (filer->atSubclassData(QxString(u"AcDbMInsertBlock")))
    flags_ = 1;
  else if (seenCounts_)
    flags_ = 1; // no class data marked: the release 12 rule
  return eOk;
}

QxResult QxDbDxfInsert::dxfInFields_R12(QxDbDxfFiler* filer)
{
  while (flags_ == 0 && !filer->atEndOfObject() && !filer->atExtendedData()) {
    const int code = filer->nextItem();
    if (code == 70 || code == 71)
      flags_ = 1;
  }
  return eOk;
}

bool QxDbDxfInsert::createEntity()
{
  if (flags_ != 0)
    createBuiltIn(kMInsertBlock, u"QxDbMInsertBlock");
  else
    createBuiltIn(kBlockReference, u"QxDbBlockReference");
  return true;
}

// ---- polylines -------------------------------------------------------------------

QxResult QxDbDxfPolyline::dxfInFields(QxDbDxfFiler* filer)
{
  static const Marker kMarkers[] = {
      {u"AcDb2dPolyline", 0},
      {u"AcDb3dPolyline", k3dPolylineFlag},
      {u"AcDbPolyFaceMesh", kPolyFaceMeshFlag},
      {u"AcDbPolygonMesh", kPolygonMeshFlag},
  };
  QxDbDxfBase::dxfInFields(filer);
  if (const Marker* marker = takeMarker(filer, kMarkers))
    flags_ = marker->flags;
  else
    flags_ = lastFlagsOfSubclass(filer, seenFlags_ ? lastFlags_ : flags_);
  setVertexClass(filer);
  return eOk;
}

QxResult QxDbDxfPolyline::dxfInFields_R12(QxDbDxfFiler* filer)
{
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    if (filer->nextItem() == 70)
      flags_ = filer->readInt16();
  setVertexClass(filer);
  return eOk;
}

void QxDbDxfPolyline::setVertexClass(QxDbDxfFiler* filer) const
{
  auto* loader = dynamic_cast<QxDbDxfLoader*>(filer->controller());
  if (!loader)
    return;
  QxRxClass* vertexClass;
  // Polyface meshes mix vertices and face records: the vertex reader
  // tells them apart.
  if (flags_ & kPolyFaceMeshFlag)
    vertexClass = QxDbDxfVertex::desc();
  else if (flags_ & kPolygonMeshFlag)
    vertexClass = qxDbBuiltInClass(kPolygonMeshVertex);
  else if (flags_ & k3dPolylineFlag)
    vertexClass = qxDbBuiltInClass(k3dPolylineVertex);
  else
    vertexClass = qxDbBuiltInClass(k2dVertex);
  loader->setDxfNameClass(QxString(u"VERTEX"), vertexClass);
}

bool QxDbDxfPolyline::createEntity()
{
  if (flags_ & kPolyFaceMeshFlag)
    createBuiltIn(kPolyFaceMesh, u"QxDbPolyFaceMesh");
  else if (flags_ & kPolygonMeshFlag)
    createBuiltIn(kPolygonMesh, u"QxDbPolygonMesh");
  else if (flags_ & k3dPolylineFlag)
    createBuiltIn(k3dPolyline, u"QxDb3dPolyline");
  else
    createBuiltIn(k2dPolyline, u"QxDb2dPolyline");
  return true;
}

// ---- vertices ----------------------------------------------------------------------

QxResult QxDbDxfVertex::dxfInFields(QxDbDxfFiler* filer)
{
  static const Marker kMarkers[] = {
      {u"AcDbPolygonMeshVertex", kMeshVertexFlag},
      {u"AcDbPolyFaceMeshVertex", kFaceFlag | kMeshVertexFlag},
      {u"AcDb3dPolylineVertex", k3dVertexFlag},
      {u"AcDbFaceRecord", kFaceFlag},
      {u"AcDb2dVertex", 0},
  };
  QxDbDxfBase::dxfInFields(filer);
  if (filer->atSubclassData(QxString(u"AcDbVertex")))
    passOverSubclassData(filer);
  if (const Marker* marker = takeMarker(filer, kMarkers))
    flags_ = marker->flags;
  else
    flags_ = lastFlagsOfSubclass(filer, seenFlags_ ? firstFlags_ : flags_);
  return eOk;
}

QxResult QxDbDxfVertex::dxfInFields_R12(QxDbDxfFiler* filer)
{
  flags_ = firstFlagsR12(filer, flags_);
  return eOk;
}

bool QxDbDxfVertex::createEntity()
{
  if (flags_ & kFaceFlag) {
    if (flags_ & kMeshVertexFlag)
      createBuiltIn(kPolyFaceMeshVertex, u"QxDbPolyFaceMeshVertex");
    else
      createBuiltIn(kFaceRecord, u"QxDbFaceRecord");
  } else if (flags_ & kMeshVertexFlag) {
    createBuiltIn(kPolygonMeshVertex, u"QxDbPolygonMeshVertex");
  } else if (flags_ & k3dVertexFlag) {
    createBuiltIn(k3dPolylineVertex, u"QxDb3dPolylineVertex");
  } else {
    createBuiltIn(k2dVertex, u"QxDb2dVertex");
  }
  return true;
}
