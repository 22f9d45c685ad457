// Audit of the properties every entity shares: plot style, colour,
// linetype scale, linetype, layer and material.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"

namespace {

// Message numbers of the entity audit.
constexpr int kNotPositive = 539;
constexpr int kInvalid = 549;
constexpr int kSetToReal = 554;
constexpr int kSetToDefaultLayer = 559;
constexpr int kSetToDefaultLinetype = 560;
constexpr int kColorIndex = 573;
constexpr int kNotAColorIndex = 575;
constexpr int kNamedReal = 580;
constexpr int kLinetypeName = 585;
constexpr int kColorValue = 582;
constexpr int kLayerId = 583;
constexpr int kLinetypeId = 584;
constexpr int kPlotStyleNameId = 586;
constexpr int kColorSetToByLayer = 600;
constexpr int kPlotStyleSetToByLayer = 601;
constexpr int kMaterialId = 602;
constexpr int kMaterialSetToByLayer = 603;

// Whether `id` opens as a record of `dwgClassName`; kit errors thrown on
// the way count as no.
bool opensAs(QxDbObjectId id, const char16_t* dwgClassName)
{
  try {
    const QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return object && qxDbIsOfDwgClass(object.get(), dwgClassName);
  } catch (const QxError&) {
    return false;
  }
}

} // namespace

void QxDbEntityImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbObjectImpl::audit(object, auditInfo);
  const bool fix = auditInfo->fixErrors();
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  QxDbDatabase* db = database();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  auto idText = [](QxDbObjectId id) { return qxDbIdHandleText(id); };
  int count = 0;

  if (plotStyleNameType == QxDb::kPlotStyleNameById) {
    const QxDbObjectId id = plotStyleNameIdOrDefault();
    const QxDbDictionaryPtr dictionary = db ? qxDbOpenDictionary(db->getPlotStyleNameDictionaryId()) : QxDbDictionaryPtr();
    const bool valid = id.openObject(QxDb::kForRead) && dictionary && dictionary->has(id);
    if (!valid) {
      ++count;
      auditInfo->printError(subject.get(), message(kPlotStyleNameId, idText(id).c_str()), message(kInvalid),
                            message(kPlotStyleSetToByLayer));
      if (fix) {
        explicitFlags |= kQxEntPlotStyleSet;
        plotStyleNameType = QxDb::kPlotStyleNameByLayer;
        plotStyleNameIdField = QxDbObjectId();
      }
    }
  }

  if ((color >> 24) > QxCmEntityColor::kByColor) {
    const int index = QxCmEntityColor::colorIndex(color);
    if (index > QxCmEntityColor::kACIbyLayer) {
      auditInfo->errorsFound(1);
      auditInfo->printError(QxString(), message(kColorIndex, index), message(kNotAColorIndex),
                            message(kColorSetToByLayer));
      if (fix)
        auditInfo->errorsFixed(1);
      auditInfo->printError(subject.get(), message(kColorValue), QxString(), QxString());
      if (fix) {
        QxCmEntityColor::setColorIndex(&color, QxCmEntityColor::kACIbyLayer);
        colorId = QxDbObjectId();
      }
    }
  }

  if (!(linetypeScale > 0.0)) {
    ++count;
    auditInfo->printError(subject.get(), message(kNamedReal, u"LinetypeScale", linetypeScale), message(kNotPositive),
                          message(kSetToReal, 1.0));
    if (fix)
      linetypeScale = 1.0;
  }

  const QxDbObjectId linetype = linetypeId();
  if (!opensAs(linetype, u"AcDbLinetypeTableRecord")) {
    ++count;
    if (fix)
      setLinetypeId(db ? db->getLinetypeByLayerId() : QxDbObjectId());
    auditInfo->printError(subject.get(), message(kLinetypeId, idText(linetype).c_str()), message(kInvalid),
                          message(kSetToDefaultLinetype, u"ByLayer"));
  }

  const QxDbObjectId layer = resolvedLayerId();
  if (!opensAs(layer, u"AcDbLayerTableRecord")) {
    ++count;
    if (fix)
      setLayerId(db ? db->getLayerZeroId() : QxDbObjectId(), true);
    auditInfo->printError(subject.get(), message(kLayerId, idText(layer).c_str()), message(kInvalid),
                          message(kSetToDefaultLayer, u"0"));
  }

  const QxDbObjectId material = materialId();
  if (!material.isNull()) {
    const QxDbDictionaryPtr materials = db ? qxDbOpenDictionary(db->getMaterialDictionaryId()) : QxDbDictionaryPtr();
    const bool valid = opensAs(material, u"AcDbMaterial") && materials && materials->has(material);
    if (!valid) {
      ++count;
      auditInfo->printError(subject.get(), message(kMaterialId, idText(material).c_str()), message(kInvalid),
                            message(kMaterialSetToByLayer));
      if (fix) {
        materialIdField = db ? db->getMaterialByLayerId() : QxDbObjectId();
        setMaterialKind(0);
      }
    }
  }

  if (count != 0) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}

void QxDbEntityImpl::setLinetypeByNameForFiling(const QxString& name, QxAuditInfo* auditInfo)
{
  QxDbDatabase* db = database();
  if (!db)
    throw QxError(eNoDatabase);
  QxDbObjectId id = qxDbLookUpRecord(db->getLinetypeTableId(), name);
  if (id.isNull()) {
    id = db->getLinetypeByLayerId();
    if (auditInfo) {
      auditInfo->errorsFound(1);
      auditInfo->errorsFixed(1);
      QxDbHostAppServices* host = db->appServices();
      const QxDbObjectPtr entity = objectId().isNull() ? QxDbObjectPtr() : objectId().openObject(QxDb::kForRead, true);
      auditInfo->printError(entity.get(), qxDbAuditMessage(host, kLinetypeName, name.c_str()),
                            qxDbAuditMessage(host, kInvalid), qxDbAuditMessage(host, kSetToDefaultLinetype, u"ByLayer"));
    }
  }
  setLinetypeId(id);
}

namespace {

// The report and repair shared by the colour-index checks.
bool auditIndex(int index, QxAuditInfo* auditInfo, QxDbHostAppServices* host, const QxString& name)
{
  if (index >= 0 && index <= QxCmEntityColor::kACIbyLayer)
    return true;
  auditInfo->errorsFound(1);
  if (host)
    auditInfo->printError(name, qxDbAuditMessage(host, kColorIndex, index), qxDbAuditMessage(host, kNotAColorIndex),
                          qxDbAuditMessage(host, kColorSetToByLayer));
  if (auditInfo->fixErrors())
    auditInfo->errorsFixed(1);
  return false;
}

} // namespace

bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host)
{
  if (!color.isByACI() || auditIndex(color.colorIndex(), auditInfo, host, QxString()))
    return true;
  if (auditInfo->fixErrors())
    color.setColorMethod(QxCmEntityColor::kByLayer);
  return false;
}

namespace {

// The report name of a colour check: the object's description, then ": "
// and the caller's item text when there is one.
QxString colorItemName(const QxDbObject* object, const QxString& item)
{
  QxString name = object ? qxDbObjectDescription(object) : QxString();
  if (!item.isEmpty())
    name += u": " + item;
  return name;
}

QxString messageItem(QxDbHostAppServices* host, int messageId, const char16_t* argument)
{
  return messageId != 0 ? qxDbAuditMessage(host, messageId, argument ? argument : u"") : QxString();
}

} // namespace

bool qxAuditColorIndex(std::int16_t& index, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, int messageId, const char16_t* argument)
{
  if (auditIndex(index, auditInfo, host, colorItemName(object, messageItem(host, messageId, argument))))
    return true;
  if (auditInfo->fixErrors())
    index = QxCmEntityColor::kACIbyLayer;
  return false;
}

bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, int messageId, const char16_t* argument)
{
  return qxAuditColorIndex(color, auditInfo, host, object, messageItem(host, messageId, argument));
}

bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, const QxString& item)
{
  if (!color.isByACI() || auditIndex(color.colorIndex(), auditInfo, host, colorItemName(object, item)))
    return true;
  if (auditInfo->fixErrors())
    color.setColorMethod(QxCmEntityColor::kByLayer);
  return false;
}
