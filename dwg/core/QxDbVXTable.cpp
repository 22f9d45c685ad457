// The viewport-entity table and its headers.
#include "dwg/core/QxDbVXTable.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/entities/QxDbViewport.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 70;
constexpr unsigned kRecordClass = 71;
constexpr std::uint8_t kOnBit = 0x1;
constexpr int kVersionAC1018 = 25;

class VXTableImpl : public QxDbSymbolTableImpl {
public:
  bool needsUniqueName(const QxDbSymbolTableRecord*) const override { return false; }
  // Files from AC1018 on keep no viewport-entity table: the headers erase
  // themselves and the table goes after them.
  void composeRoundTripData(QxDbSymbolTable* table, int format, int version) override
  {
    if (format != 0 || version < kVersionAC1018)
      return;
    QxDbSymbolTableImpl::composeRoundTripData(table, format, version);
    if (!table->isErased())
      table->erase();
  }

  QxDbObjectId firstHeaderId;
};

class VXRecordImpl : public QxDbSymbolTableRecordImpl {
public:
  // Saved headers are rebuilt from the viewports (qxDbUpdateVXTable).
  void composeRoundTripData(QxDbSymbolTableRecord* object, int, int) override
  {
    if (!object->isErased())
      object->erase();
  }
  // A header read from a DWG file carries its viewport's on state.
  void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo) override
  {
    QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
    const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(object->database());
    if (!db || db->isReadingDxf || object->isErased())
      return;
    const QxDbObjectId viewportId = static_cast<QxDbVXTableRecord*>(object)->viewportId();
    QxDbObjectPtr opened = viewportId.isNull() ? QxDbObjectPtr() : viewportId.openObject(QxDb::kForWrite);
    // A damaged file may point anywhere: such a header is left alone.
    auto* viewport = dynamic_cast<QxDbViewport*>(opened.get());
    if (!viewport)
      return;
    if (getFlags() & kOnBit)
      viewport->setOn();
    else
      viewport->setOff();
  }
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbVXTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbVXTableRecord, kQxAttach); }

} // namespace

// ---- table --------------------------------------------------------------------

QxRxClass* QxDbVXTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbVXTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbVXTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbVXTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbVXTable"), kRecordClass, newRecord, QxString(u"AcDbVXTableRecord"),
                                 QxString(u"VX_TABLE_RECORD"));
}

void QxDbVXTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbVXTable::QxDbVXTable() : QxDbSymbolTable(new VXTableImpl) {}

QxDbVXTable::~QxDbVXTable() = default;

QxDbVXTableRecordPtr QxDbVXTable::createRecord()
{
  QxDbObjectPtr object = qxDbCreateBuiltInObject(kRecordClass, QxDbVXTableRecord::desc(), "QxDbVXTableRecord");
  return QxDbVXTableRecordPtr(static_cast<QxDbVXTableRecord*>(object.get()));
}

QxDbObjectId QxDbVXTable::add(QxDbSymbolTableRecord* record)
{
  requireOpenForWrite();
  if (!record)
    throw QxError(eNullObjectPointer);
  QxDbSymbolTableImpl* t = tableImpl();
  if (t->items.length() == 1) {
    record->setName(QxString(u"1"));
    return QxDbSymbolTable::add(record);
  }
  const QxDbObjectId id = qxDbAdoptRecord(this, record);
  t->appendItem(id);
  return id;
}

QxDbObjectId QxDbVXTable::firstHeaderId() const
{
  requireOpenForRead();
  return static_cast<const VXTableImpl*>(tableImpl())->firstHeaderId;
}

void QxDbVXTable::setFirstHeaderId(QxDbObjectId id)
{
  requireOpenForWrite();
  static_cast<VXTableImpl*>(tableImpl())->firstHeaderId = id;
}

// ---- record -------------------------------------------------------------------

QxRxClass* QxDbVXTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbVXTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbVXTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbVXTableRecord::QxDbVXTableRecord() : QxDbSymbolTableRecord(new VXRecordImpl) {}

QxDbVXTableRecord::~QxDbVXTableRecord() = default;

void QxDbVXTableRecord::setName(const QxString& name)
{
  requireOpenForWrite();
  recordImpl()->setNameRaw(name);
}

QxDbObjectId QxDbVXTableRecord::viewportId() const
{
  requireOpenForRead();
  return viewportId_;
}

void QxDbVXTableRecord::setViewportId(QxDbObjectId id)
{
  requireOpenForWrite();
  viewportId_ = id;
}

QxDbObjectId QxDbVXTableRecord::nextId() const
{
  requireOpenForRead();
  return nextId_;
}

void QxDbVXTableRecord::setNextId(QxDbObjectId id)
{
  requireOpenForWrite();
  nextId_ = id;
}

bool QxDbVXTableRecord::isOn() const
{
  requireOpenForRead();
  return (recordImpl()->getFlags() & kOnBit) != 0;
}

void QxDbVXTableRecord::setIsOn(bool on)
{
  requireOpenForWrite();
  QxDbSymbolTableRecordImpl* r = recordImpl();
  const std::uint8_t flags = r->getFlags();
  r->setFlags(on ? static_cast<std::uint8_t>(flags | kOnBit) : static_cast<std::uint8_t>(flags & ~kOnBit));
}

QxResult QxDbVXTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbSymbolTableRecordImpl* r = recordImpl();
  const std::uint8_t flags = r->getFlags();
  r->setFlags(filer->readBool() ? static_cast<std::uint8_t>(flags | kOnBit) : static_cast<std::uint8_t>(flags & ~kOnBit));
  viewportId_ = filer->readSoftPointerId();
  nextId_ = filer->readHardPointerId();
  return eOk;
}

void QxDbVXTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  filer->writeBool((recordImpl()->getFlags() & kOnBit) != 0);
  filer->writeSoftPointerId(viewportId_);
  filer->writeHardPointerId(nextId_);
}

QxResult QxDbVXTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (filer->atSubclassData(dxfSubclassName()))
    qxDbReadRecordNameAndFlags(this, filer, true);
  return eOk;
}

void QxDbVXTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  filer->writeBool(290, (recordImpl()->getFlags() & kOnBit) != 0);
  filer->writeObjectId(338, viewportId_);
  filer->writeObjectId(348, nextId_);
}

QxString QxDbVXTableRecord::dxfSubclassName() const { return QxString(u"AcDbVXTableRecord"); }

bool QxDbVXTableRecord::mayBeUnnamedInDxf() const { return true; }
