#include "dwg/core/QxDbFieldList.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <map>
#include <vector>
#include "runtime/core/QxRxClassSlot.h"

class QxDbFieldListImpl : public QxDbObjectImpl {
public:
  std::vector<QxDbObjectId> fieldIds;
  // Position of each id of fieldIds.
  std::map<QxDbObjectId, std::int32_t> fieldIndex;
  // Filed in DWG only; not interpreted.
  bool flag = false;

  void clear()
  {
    fieldIds.clear();
    fieldIndex.clear();
  }
  void append(QxDbObjectId id)
  {
    fieldIndex[id] = static_cast<std::int32_t>(fieldIds.size());
    fieldIds.push_back(id);
  }
};

namespace {

QxRxClass* g_fieldListClass = nullptr;

QxRxObjectPtr newFieldList() { return QxRxObjectPtr(QxDbFieldList::createObject()); }

} // namespace

QxRxClass* QxDbFieldList::desc() { return g_fieldListClass; }
QxRxClass* QxDbFieldList::classDescriptor() const { return g_fieldListClass; }

QxRxObject* QxDbFieldList::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_fieldListClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbFieldList::rxInit()
{
  qxDbRegisterDbxClass(g_fieldListClass, QxString(u"AcDbFieldList"), QxDbObject::desc(), newFieldList, 25, 0, 1152, u"FIELDLIST", 384);
}

void QxDbFieldList::rxUninit() { qxRemoveRegisteredClass(g_fieldListClass); }

QxDbFieldListPtr QxDbFieldList::createObject() { return QxDbFieldListPtr(new QxDbFieldList, kQxAttach); }

QxDbFieldList::QxDbFieldList() : QxDbObject(new QxDbFieldListImpl) {}

QxDbFieldList::~QxDbFieldList() = default;

QxDbFieldListImpl* QxDbFieldList::listImpl() const { return static_cast<QxDbFieldListImpl*>(impl()); }

void QxDbFieldList::addField(QxDbObjectId fieldId)
{
  QxDbFieldListImpl* list = listImpl();
  requireOpenForRead();
  if (list->fieldIndex.count(fieldId))
    return;
  requireOpenForWrite();
  list->append(fieldId);
}

QxResult QxDbFieldList::removeFieldById(QxDbObjectId fieldId)
{
  QxDbFieldListImpl* list = listImpl();
  requireOpenForRead();
  const auto found = list->fieldIndex.find(fieldId);
  if (found == list->fieldIndex.end())
    return eOk;
  requireOpenForWrite();
  const std::size_t position = static_cast<std::size_t>(found->second);
  list->fieldIndex.erase(found);
  list->fieldIds.erase(list->fieldIds.begin() + static_cast<std::ptrdiff_t>(position));
  for (std::size_t i = position; i < list->fieldIds.size(); ++i)
    list->fieldIndex[list->fieldIds[i]] = static_cast<std::int32_t>(i);
  return eOk;
}

std::uint32_t QxDbFieldList::numFields() const
{
  requireOpenForRead();
  return static_cast<std::uint32_t>(listImpl()->fieldIds.size());
}

QxDbObjectId QxDbFieldList::fieldAt(std::uint32_t index) const
{
  requireOpenForRead();
  const std::vector<QxDbObjectId>& ids = listImpl()->fieldIds;
  if (index >= ids.size())
    throw QxError(eInvalidIndex);
  return ids[index];
}

QxResult QxDbFieldList::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbFieldListImpl* list = listImpl();
  list->clear();
  const std::int32_t count = filer->readInt32();
  list->flag = filer->readBool();
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    if (!id.isNull() && !list->fieldIndex.count(id))
      list->append(id);
  }
  return eOk;
}

void QxDbFieldList::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  const QxDbFieldListImpl* list = listImpl();
  filer->writeInt32(static_cast<std::int32_t>(list->fieldIds.size()));
  filer->writeBool(list->flag);
  for (const QxDbObjectId& id : list->fieldIds)
    filer->writeSoftPointerId(id);
}
