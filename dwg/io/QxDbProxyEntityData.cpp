#include "dwg/io/QxDbProxyEntityData.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

QxRxClass* g_proxyEntityDataClass = nullptr;

QxRxObjectPtr newProxyEntityData() { return QxRxObjectPtr(new QxDbProxyEntityData, kQxAttach); }

// Groups 41 to 56 hold the matrix row by row; 50 and up are written as
// angles.
constexpr int kFirstGroup = 41;
constexpr int kFirstAngleGroup = 50;

} // namespace

QxRxClass* QxDbProxyEntityData::desc() { return g_proxyEntityDataClass; }
QxRxClass* QxDbProxyEntityData::classDescriptor() const { return g_proxyEntityDataClass; }

QxRxObject* QxDbProxyEntityData::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_proxyEntityDataClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbProxyEntityData::rxInit()
{
  if (g_proxyEntityDataClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"ACDB_PROXY_ENTITY_DATA");
  const QxString application(u"AutoCAD 2000");
  g_proxyEntityDataClass = qxNewRxClass(QxString(u"AcDbProxyEntityData"), QxDbObject::desc(), newProxyEntityData, 23,
                                        0, 0, &dxfName, &application, nullptr, 384);
}

void QxDbProxyEntityData::rxUninit() { qxRemoveClassBody(g_proxyEntityDataClass); }

QxDbProxyEntityDataPtr QxDbProxyEntityData::createObject()
{
  if (!g_proxyEntityDataClass)
    throw QxError(eNotInitializedYet);
  return QxDbProxyEntityDataPtr(new QxDbProxyEntityData, kQxAttach);
}

QxDbProxyEntityData::QxDbProxyEntityData() = default;
QxDbProxyEntityData::~QxDbProxyEntityData() = default;

QxGeMatrix3d QxDbProxyEntityData::matrix() const
{
  requireOpenForRead();
  return matrix_;
}

void QxDbProxyEntityData::setMatrix(const QxGeMatrix3d& matrix)
{
  requireOpenForWrite();
  matrix_ = matrix;
}

QxResult QxDbProxyEntityData::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  for (auto& row : matrix_.entry)
    for (double& value : row)
      value = filer->readDouble();
  return eOk;
}

void QxDbProxyEntityData::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  for (const auto& row : matrix_.entry)
    for (double value : row)
      filer->writeDouble(value);
}

QxResult QxDbProxyEntityData::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(u"AcDbProxyEntityData")))
    return eOk;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    if (code < kFirstGroup || code >= kFirstGroup + 16)
      continue;
    const int at = code - kFirstGroup;
    matrix_.entry[at / 4][at % 4] = code >= kFirstAngleGroup ? filer->readAngle() : filer->readDouble();
  }
  return eOk;
}

void QxDbProxyEntityData::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(u"AcDbProxyEntityData"));
  for (int at = 0; at < 16; ++at) {
    const int code = kFirstGroup + at;
    const double value = matrix_.entry[at / 4][at % 4];
    if (code >= kFirstAngleGroup)
      filer->writeAngle(code, value);
    else
      filer->writeDouble(code, value);
  }
}

void qxApplyProxyEntityData(QxDbEntity* entity)
{
  if (!entity || dynamic_cast<QxDbProxyEntity*>(entity))
    return;
  const QxDbObjectId dictionaryId = entity->extensionDictionary();
  if (dictionaryId.isNull())
    return;
  QxDbObjectPtr opened = dictionaryId.openObject(QxDb::kForWrite);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
  if (!dictionary)
    return;
  const QxString key(u"ACAD_PROXY_DATA");
  if (!dictionary->has(key))
    return;
  QxDbObjectPtr stored = dictionary->getAt(key, QxDb::kForWrite);
  auto* data = dynamic_cast<QxDbProxyEntityData*>(stored.get());
  if (!data)
    throw QxError(eNotThatKindOfClass);
  entity->transformBy(data->matrix());
  data->erase();
  stored = nullptr;
  const bool empty = dictionary->numEntries() == 0;
  opened = nullptr;
  if (empty)
    entity->releaseExtensionDictionary();
}
