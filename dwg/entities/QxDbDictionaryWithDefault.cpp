#include "dwg/entities/QxDbDictionaryWithDefault.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionaryImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxClassSlot.h"

class QxDbDictionaryWithDefaultImpl : public QxDbDictionaryImpl {
public:
  QxDbObjectId defaultId;
};

namespace {

QxRxClass* g_dictionaryWithDefaultClass = nullptr;

const char16_t* const kSubclass = u"AcDbDictionaryWithDefault";

QxDbDictionaryWithDefaultImpl* implOf(const QxDbDictionaryWithDefault* dictionary)
{
  return static_cast<QxDbDictionaryWithDefaultImpl*>(dictionary->impl());
}

} // namespace

QxRxClass* QxDbDictionaryWithDefault::desc() { return g_dictionaryWithDefaultClass; }

QxRxClass* QxDbDictionaryWithDefault::classDescriptor() const { return g_dictionaryWithDefaultClass; }

QxRxObject* QxDbDictionaryWithDefault::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_dictionaryWithDefaultClass))
    return answer;
  return QxDbDictionary::queryProtocol(asked);
}

void QxDbDictionaryWithDefault::rxInit()
{
  qxDbRegisterDbxClass(g_dictionaryWithDefaultClass, QxString(kSubclass), QxDbDictionary::desc(), pseudoConstructor, 22, 42, 0x8000, u"ACDBDICTIONARYWDFLT", 0x180);
}

void QxDbDictionaryWithDefault::rxUninit() { qxRemoveClassBody(g_dictionaryWithDefaultClass); }

QxRxObjectPtr QxDbDictionaryWithDefault::pseudoConstructor()
{
  return QxRxObjectPtr(QxDbDictionaryWithDefaultPtr(new QxDbDictionaryWithDefault, kQxAttach));
}

QxDbDictionaryWithDefaultPtr QxDbDictionaryWithDefault::createObject()
{
  return qxCreateRegistered<QxDbDictionaryWithDefault>(g_dictionaryWithDefaultClass);
}

QxDbDictionaryWithDefault::QxDbDictionaryWithDefault() : QxDbDictionary(new QxDbDictionaryWithDefaultImpl)
{
  impl()->setFlag(kQxObjClassVersion, true);
}

QxDbDictionaryWithDefault::~QxDbDictionaryWithDefault() = default;

QxDbObjectId QxDbDictionaryWithDefault::defaultId() const { return implOf(this)->defaultId; }

void QxDbDictionaryWithDefault::setDefaultId(QxDbObjectId id) { implOf(this)->defaultId = id; }

QxResult QxDbDictionaryWithDefault::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult dictionary = QxDbDictionary::dwgInFields(filer);
  if (dictionary != eOk)
    return dictionary;
  implOf(this)->defaultId = filer->readHardPointerId();
  return eOk;
}

void QxDbDictionaryWithDefault::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbDictionary::dwgOutFields(filer);
  filer->writeHardPointerId(implOf(this)->defaultId);
}

QxResult QxDbDictionaryWithDefault::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult dictionary = QxDbDictionary::dxfInFields(filer);
  if (dictionary != eOk)
    return dictionary;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextItem() == 340)
      implOf(this)->defaultId = filer->readObjectId();
  }
  return eOk;
}

void QxDbDictionaryWithDefault::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbDictionary::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeObjectId(340, implOf(this)->defaultId);
}

QxDbObjectId qxPlotStyleNameIdByIndex(std::uint32_t index, QxDbDatabase* database)
{
  if (!database)
    return QxDbObjectId();
  const QxDbObjectId dictionaryId = database->getPlotStyleNameDictionaryId(false);
  if (dictionaryId.isNull())
    return QxDbObjectId();
  const auto dictionary = qxDbOpenOrThrow<QxDbDictionaryWithDefault>(dictionaryId);
  const QxDbDictionaryImpl* d = dictionary->dictImpl();
  if (index < dictionary->numEntries() && index < d->items.length())
    return d->item(index).id;
  return dictionary->defaultId();
}
