#include "dwg/core/QxDbClassesSection.h"

#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxProxyClass.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"

namespace {

bool hasR2004Fields(int version) { return version >= 24; }

bool isRegistered(const QxString& className)
{
  QxRxDictionary* classes = qxClassDictionaryPointer();
  return classes && classes->getAt(className);
}

} // namespace

void readClassesSection(QxDbDwgFiler* filer, std::uint64_t endPosition,
                        const std::function<void(const QxDbDwgClassRecord&)>& loader, QxDbDwgClassRecord* current)
{
  QxDbDwgClassRecord local;
  const int version = filer->dwgVersion();
  int last = 0x7FFF;
  if (hasR2004Fields(version)) {
    last = filer->readInt32();
    filer->readBool();
  }
  while (filer->tell() < endPosition) {
    QxDbDwgClassRecord& record = current ? *current : local;
    record = QxDbDwgClassRecord();
    record.number = std::uint16_t(filer->readInt16());
    record.proxyFlags = std::uint16_t(filer->readInt16());
    record.applicationName = filer->readString();
    record.className = filer->readString();
    record.dxfName = filer->readString();
    record.wasZombie = filer->readBool();
    record.itemClassId = std::uint16_t(filer->readInt16());
    if (hasR2004Fields(version)) {
      record.instanceCount = std::uint32_t(filer->readInt32());
      record.dwgVersion = std::uint32_t(filer->readInt32());
      record.maintenanceVersion = std::uint32_t(filer->readInt32());
      filer->readInt32();
      filer->readInt32();
    }
    loader(record);
    if (record.number == last)
      break;
  }
}

QxDbDwgClassRecord qxDbDwgClassRecordOf(const QxRxClass* rxClass, int number, int dwgVersion)
{
  if (!rxClass)
    throw QxError(eNullObjectPointer);
  QxDbDwgClassRecord record;
  record.number = number;
  record.proxyFlags = std::uint16_t(rxClass->proxyFlags());
  record.applicationName = rxClass->applicationName();
  if (QxAppNameChangeCallback rename = rxClass->applicationNameChangeCallback())
    rename(rxClass, record.applicationName, dwgVersion);
  record.className = rxClass->name();
  record.dxfName = rxClass->dxfName();
  const QxRxClass* entity = QxDbEntity::desc();
  record.itemClassId = entity && rxClass->isDerivedFrom(entity) ? kQxDwgEntityClassId : kQxDwgObjectClassId;
  record.instanceCount = 1;
  if (const auto* proxy = dynamic_cast<const QxProxyClass*>(rxClass)) {
    record.itemClassId = proxy->isEntityClass() ? kQxDwgEntityClassId : kQxDwgObjectClassId;
    record.instanceCount = proxy->instanceCount();
  }
  std::uint16_t maintenance = 0;
  record.dwgVersion = rxClass->classVersion(&maintenance);
  record.maintenanceVersion = maintenance;
  return record;
}

void writeClassesSection(QxDbDwgFiler* filer, const std::vector<QxDbDwgClassRecord>& classes)
{
  const int version = filer->dwgVersion();
  int last = int(classes.size()) + QxDbDwgClassList::kFirstNumber - 1;
  if (hasR2004Fields(version)) {
    while (last >= QxDbDwgClassList::kFirstNumber && classes[std::size_t(last - QxDbDwgClassList::kFirstNumber)].className.isEmpty())
      --last;
    filer->writeInt32(last);
    filer->writeBool(true);
  }
  for (int number = QxDbDwgClassList::kFirstNumber; number <= last; ++number) {
    const QxDbDwgClassRecord& record = classes[std::size_t(number - QxDbDwgClassList::kFirstNumber)];
    if (record.className.isEmpty())
      continue;
    filer->writeInt16(std::int16_t(number));
    auto flags = std::uint16_t(record.proxyFlags);
    if (version >= 20)
      flags &= 0x7FFF;
    filer->writeInt16(std::int16_t(flags));
    filer->writeString(record.applicationName);
    filer->writeString(record.className);
    filer->writeString(record.dxfName);
    filer->writeBool(!isRegistered(record.className));
    filer->writeInt16(std::int16_t(record.itemClassId));
    if (hasR2004Fields(version)) {
      filer->writeInt32(std::int32_t(record.instanceCount));
      filer->writeInt32(std::int32_t(record.dwgVersion));
      filer->writeInt32(std::int32_t(record.maintenanceVersion));
      filer->writeInt32(0);
      filer->writeInt32(0);
    }
  }
}

std::vector<QxDbDwgClassRecord> qxDbDwgClassRecords(const QxDbDwgClassList& classes, int dwgVersion)
{
  std::vector<QxDbDwgClassRecord> records(classes.size());
  for (std::uint32_t i = 0; i < classes.size(); ++i) {
    const auto* rxClass = dynamic_cast<const QxRxClass*>(classes.at(i).rxClass.get());
    if (rxClass)
      records[i] = qxDbDwgClassRecordOf(rxClass, int(i) + QxDbDwgClassList::kFirstNumber, dwgVersion);
  }
  return records;
}

QxSmartPtr<QxRxClass> qxDbClassOfRecord(const QxDbDwgClassRecord& record, bool keepInstanceCount,
                                        bool keepClassVersion)
{
  if (QxRxClass* known = qxDbRegisteredClass(record.className))
    return QxSmartPtr<QxRxClass>(known);
  QxSmartPtr<QxProxyClass> proxy = QxProxyClass::createObject();
  proxy->setClassName(record.className);
  proxy->setAppName(record.applicationName);
  proxy->setDxfName(record.dxfName);
  proxy->setProxyFlags(record.proxyFlags);
  proxy->setWasZombie(record.wasZombie);
  proxy->setItemClassId(record.itemClassId);
  if (keepInstanceCount)
    proxy->setInstanceCount(record.instanceCount);
  if (keepClassVersion)
    proxy->setClassVersion(std::uint16_t(record.dwgVersion), std::uint16_t(record.maintenanceVersion));
  return QxSmartPtr<QxRxClass>(proxy.get());
}
