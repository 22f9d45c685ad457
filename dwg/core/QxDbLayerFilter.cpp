#include "dwg/core/QxDbLayerFilter.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbLayerIndex.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <vector>
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbLayerFilter";

QxRxClass* g_layerFilterClass = nullptr;

QxRxObjectPtr newLayerFilter() { return QxRxObjectPtr(new QxDbLayerFilter, kQxAttach); }

} // namespace

class QxDbLayerFilterImpl : public QxDbObjectImpl {
public:
  std::vector<QxString> names;
};

namespace {

QxDbLayerFilterImpl* filterImpl(const QxDbLayerFilter* filter)
{
  return static_cast<QxDbLayerFilterImpl*>(filter->impl());
}

} // namespace

QxRxClass* QxDbLayerFilter::desc() { return g_layerFilterClass; }
QxRxClass* QxDbLayerFilter::classDescriptor() const { return g_layerFilterClass; }

QxRxObject* QxDbLayerFilter::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_layerFilterClass))
    return answer;
  return QxDbFilter::queryProtocol(asked);
}

void QxDbLayerFilter::rxInit()
{
  qxDbRegisterDbxClass(g_layerFilterClass, QxString(kSubclass), QxDbFilter::desc(), newLayerFilter, 20, 0, 0x8000, u"LAYER_FILTER", 384);
}

void QxDbLayerFilter::rxUninit() { qxRemoveRegisteredClass(g_layerFilterClass); }

QxDbLayerFilterPtr QxDbLayerFilter::createObject() { return qxCreateRegistered<QxDbLayerFilter>(g_layerFilterClass); }

QxDbLayerFilter::QxDbLayerFilter() : QxDbFilter(new QxDbLayerFilterImpl) {}

QxDbLayerFilter::~QxDbLayerFilter() = default;

QxRxClass* QxDbLayerFilter::indexClass() const { return QxDbLayerIndex::desc(); }

bool QxDbLayerFilter::isValid(QxDbDatabase* database) const
{
  requireOpenForRead();
  QxDbDatabase* db = database ? database : this->database();
  if (!db)
    return false;
  QxDbObjectPtr opened = db->getLayerTableId().openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(opened.get());
  if (!table)
    throw QxError(eNotThatKindOfClass);
  for (const QxString& name : filterImpl(this)->names)
    if (!table->has(name))
      return false;
  return true;
}

int QxDbLayerFilter::layerCount() const
{
  requireOpenForRead();
  return static_cast<int>(filterImpl(this)->names.size());
}

QxString QxDbLayerFilter::getAt(int index) const
{
  requireOpenForRead();
  const std::vector<QxString>& names = filterImpl(this)->names;
  if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    throw QxError(eInvalidIndex);
  return names[static_cast<std::size_t>(index)];
}

void QxDbLayerFilter::add(const QxString& name)
{
  requireOpenForWrite();
  filterImpl(this)->names.push_back(name);
}

QxResult QxDbLayerFilter::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbFilter::dwgInFields(filer);
  if (base != eOk)
    return base;
  std::vector<QxString>& names = filterImpl(this)->names;
  names.clear();
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  // Names are appended as read: a damaged count fails at the end of the
  // data instead of sizing a huge list.
  for (std::int32_t i = 0; i < count; ++i)
    names.push_back(filer->readString());
  return eOk;
}

void QxDbLayerFilter::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbFilter::dwgOutFields(filer);
  const std::vector<QxString>& names = filterImpl(this)->names;
  filer->writeInt32(static_cast<std::int32_t>(names.size()));
  for (const QxString& name : names)
    filer->writeString(name);
}

QxResult QxDbLayerFilter::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = dxfInFilterFields(filer);
  if (base != eOk || !filer->atSubclassData(QxString(kSubclass)))
    return base;
  while (!filer->atEndOfObject()) {
    if (filer->nextItem() == 8)
      add(filer->readString());
  }
  return eOk;
}

void QxDbLayerFilter::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbFilter::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  for (const QxString& name : filterImpl(this)->names)
    filer->writeString(8, name);
}
