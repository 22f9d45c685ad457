// The audit of a layer record: its colour, linetype, plot style and material.
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbMaterial.h"
#include "runtime/core/QxError.h"

namespace {

constexpr int kColorIndex = 573;
constexpr int kColorMethod = 574;
constexpr int kNotOneTo255 = 576;
constexpr int kNotAMethod = 577;
constexpr int kSetToIndex = 555;
constexpr int kSetToByACI = 572;
constexpr int kInvalid = 549;
constexpr int kLinetypeId = 584;
constexpr int kSetToDefaultLinetype = 560;
constexpr int kPlotStyleNameId = 586;
constexpr int kSetToNull = 565;
constexpr int kMaterialId = 602;
constexpr int kSetToGlobal = 604;
constexpr std::int16_t kDefaultLayerColor = 7;

// The linetype record an id opens as; null when it does not open as one.
QxDbLinetypeTableRecordPtr openLinetype(QxDbObjectId id)
{
  try {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxDbLinetypeTableRecordPtr(dynamic_cast<QxDbLinetypeTableRecord*>(object.get()));
  } catch (const QxError&) {
    return nullptr;
  }
}

bool plotStyleIsListed(QxDbDatabase* db, QxDbObjectId id)
{
  if (!id.openObject(QxDb::kForRead) || !db)
    return false;
  QxDbObjectPtr object = db->getPlotStyleNameDictionaryId().openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  return dictionary && dictionary->has(id);
}

// A material opens as one and, unless erased, is listed in the drawing's
// material dictionary.
bool materialIsValid(QxDbDatabase* db, QxDbObjectId id)
{
  QxDbObjectPtr object;
  try {
    object = id.openObject(QxDb::kForRead, true);
  } catch (const QxError&) {
    return false;
  }
  if (!dynamic_cast<QxDbMaterial*>(object.get()))
    return false;
  if (id.isErased())
    return true;
  QxDbObjectPtr materials = db ? db->getMaterialDictionaryId().openObject(QxDb::kForRead) : QxDbObjectPtr();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(materials.get());
  return dictionary && dictionary->has(id);
}

} // namespace

void QxDbLayerTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  QxDbLayerTableRecordImpl* impl = layerImpl();
  QxDbDatabase* db = database();
  int count = 0;

  // A layer's colour is a true colour or a colour index 1..255.
  const std::uint8_t method = impl->color.colorMethod();
  const int index = impl->color.colorIndex();
  const bool badIndex = method == QxCmEntityColor::kByACI && (index < 1 || index > 255);
  const bool badMethod = method != QxCmEntityColor::kByColor && method != QxCmEntityColor::kByACI;
  if (badIndex)
    auditInfo->printError(subject.get(), message(kColorIndex, index), message(kNotOneTo255),
                          message(kSetToIndex, int(kDefaultLayerColor)));
  else if (badMethod)
    auditInfo->printError(subject.get(), message(kColorMethod, int(method)), message(kNotAMethod),
                          message(kSetToByACI));
  if (badIndex || badMethod) {
    ++count;
    if (fix)
      impl->color.setColorIndex(kDefaultLayerColor);
  }

  const QxDbObjectId linetype = impl->resolvedLinetypeId();
  QxDbLinetypeTableRecordPtr record = openLinetype(linetype);
  const bool special = db && (linetype == db->getLinetypeByLayerId() || linetype == db->getLinetypeByBlockId());
  if (special || !record || (!impl->hasFlag(kQxSymDependent) && record->isDependent())) {
    ++count;
    auditInfo->printError(subject.get(), message(kLinetypeId, qxDbIdHandleText(linetype).c_str()),
                          message(kInvalid), message(kSetToDefaultLinetype, u"Continuous"));
    if (fix)
      impl->linetypeId = db ? db->getLinetypeContinuousId() : QxDbObjectId();
  }

  if (!impl->plotStyleId.isNull() && !plotStyleIsListed(db, impl->plotStyleId)) {
    ++count;
    auditInfo->printError(subject.get(), message(kPlotStyleNameId, qxDbIdHandleText(impl->plotStyleId).c_str()),
                          message(kInvalid), message(kSetToNull));
    if (fix)
      impl->plotStyleId = QxDbObjectId();
  }

  const QxDbObjectId material = impl->resolvedMaterialId();
  if (!material.isNull() && !materialIsValid(db, material)) {
    ++count;
    const QxDbObjectId global = db ? db->getMaterialGlobalId() : QxDbObjectId();
    auditInfo->printError(subject.get(), message(kMaterialId, qxDbIdHandleText(material).c_str()),
                          message(kInvalid), message(global.isNull() ? kSetToNull : kSetToGlobal));
    if (fix)
      impl->materialIdField = global;
  }

  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
