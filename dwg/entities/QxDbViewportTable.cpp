// The viewport table: registration, the active viewport, adding records
// with shared names, and the round trip of the viewports' newer settings
// through DWG files of AC1014 to AC1018.
#include "dwg/entities/QxDbViewportTable.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/entities/QxDbViewportTableRecordImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cstdio>
#include <vector>

namespace {

constexpr unsigned kTableClass = 64;
constexpr unsigned kRecordClass = 65;
constexpr int kFirstRoundTrip = 21; // AC1014
constexpr int kLastRoundTrip = 25;  // AC1018

class ViewportTableImpl : public QxDbSymbolTableImpl {
public:
  ViewportTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"VPORT"); }
  bool needsUniqueName(const QxDbSymbolTableRecord*) const override { return false; }
  void composeRoundTripData(QxDbSymbolTable* table, int format, int version) override;
  void decomposeRoundTripData(QxDbSymbolTable* table, QxAuditInfo* auditInfo) override;
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbViewportTable, kQxAttach); }

// The records of the table in order, erased ones skipped, opened for
// write; another kind of record throws QxError_NotThatKindOfClass.
std::vector<QxDbViewportTableRecordPtr> viewportRecords(const QxDbSymbolTable* table)
{
  std::vector<QxDbViewportTableRecordPtr> records;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbObjectPtr object = it->getRecordId().openObject(QxDb::kForWrite);
    if (!object)
      continue;
    auto* record = dynamic_cast<QxDbViewportTableRecord*>(object.get());
    if (!record)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbViewportTableRecord::desc());
    records.emplace_back(record);
  }
  return records;
}

bool opens(QxDbObjectId id) { return !id.isNull() && id.openObject(QxDb::kForRead) != nullptr; }

// The round-trip fields of a viewport record in the order they are
// written; each is read back from one value item.
enum class Field { Background, VisualStyle, GridDisplay, GridMajor, Lighting, LightingType, Brightness, Contrast, Sun };

struct FieldRow {
  Field field;
  const char16_t* name;
  int code;
};

const FieldRow kFields[] = {
    {Field::Background, u"BACKGROUND", 330},     {Field::VisualStyle, u"VISUALSTYLE", 340},
    {Field::GridDisplay, u"GRIDDISPLAY", 70},    {Field::GridMajor, u"GRIDMAJOR", 70},
    {Field::Lighting, u"DEFAULTLIGHTING", 280},  {Field::LightingType, u"DEFAULTLIGHTINGTYPE", 70},
    {Field::Brightness, u"BRIGHTNESS", 141},     {Field::Contrast, u"CONTRAST", 142},
    {Field::Sun, u"SUNID", 360},
};

} // namespace

// ---- helpers -------------------------------------------------------------------------------

QxString qxViewportRoundTripKeyPrefix(const QxDbViewportTableRecord* record)
{
  const QxDbViewportTableRecordImpl* r = qxViewportRecordImpl(record);
  char text[512];
  std::snprintf(text, sizeof text, "VTR_%04.3f_%04.3f_%04.3f_%04.3f_", r->lowerLeftCorner.x, r->lowerLeftCorner.y,
                r->upperRightCorner.x, r->upperRightCorner.y);
  for (char* c = text; *c; ++c) {
    if (*c == ',')
      *c = '.';
  }
  return QxString(text);
}

QxResBufPtr qxNewObjectIdResBuf(int code, QxDbObjectId id)
{
  QxResBufPtr item = QxResBuf::newRb(code);
  item->setObjectId(id);
  return item;
}

QxResBufPtr qxNewInt8ResBuf(int code, std::int8_t value)
{
  QxResBufPtr item = QxResBuf::newRb(code);
  item->setInt8(value);
  return item;
}

QxResBufPtr qxNewDoubleResBuf(int code, double value)
{
  QxResBufPtr item = QxResBuf::newRb(code);
  item->setDouble(value);
  return item;
}

// ---- class ----------------------------------------------------------------------------------

QxRxClass* QxDbViewportTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbViewportTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbViewportTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbAbstractViewTable::queryProtocol(asked);
}

void QxDbViewportTable::rxInit()
{
  if (qxDbBuiltInClass(kTableClass))
    throw QxError(eExtendedError);
  qxDbRegisterTableClass(kTableClass, newTable, QxString(u"AcDbViewportTable"));
  try {
    QxDbViewportTableRecord::rxInit();
  } catch (...) {
    qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kTableClass);
    throw;
  }
}

void QxDbViewportTable::rxUninit()
{
  if (!qxDbBuiltInClass(kTableClass))
    throw QxError(eNotInitializedYet);
  QxDbViewportTableRecord::rxUninit();
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kTableClass);
}

QxDbViewportTable::QxDbViewportTable() : QxDbAbstractViewTable(new ViewportTableImpl) {}

QxDbViewportTable::~QxDbViewportTable() = default;

// ---- active viewport --------------------------------------------------------------------

QxDbObjectId QxDbViewportTable::getActiveViewportId() const
{
  requireOpenForRead();
  for (QxDbSymbolTableIteratorPtr it = newIterator(); !it->done(); it->step()) {
    const QxDbObjectId id = it->getRecordId();
    if (QxDbSymbolTableImpl::keyOf(id).compareNoCase(u"*Active") == 0)
      return id;
  }
  return QxDbObjectId();
}

void QxDbViewportTable::setActiveViewport(QxDbObjectId recordId)
{
  if (getActiveViewportId() == recordId)
    return;
  QxDbSymbolTableImpl* t = tableImpl();
  if (recordId.isNull() || t->findIdIndex(recordId) < 0)
    throw QxError(eKeyNotFound);
  QxDbObjectPtr object = recordId.openObjectOrThrow(QxDb::kForWrite);
  if (!dynamic_cast<QxDbViewportTableRecord*>(object.get()))
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbViewportTableRecord::desc());
  requireOpenForWrite();
  t->moveToFront(recordId);
}

QxDbObjectId QxDbViewportTable::add(QxDbSymbolTableRecord* record)
{
  if (!record)
    throw QxError(eNullObjectPointer);
  if (!dynamic_cast<QxDbViewportTableRecord*>(record))
    throw QxError_NotThatKindOfClass(record->classDescriptor(), QxDbViewportTableRecord::desc());
  if (!database())
    throw QxError(eNoDatabase);
  requireOpenForWrite();
  QxDbSymbolTableImpl* t = tableImpl();
  const QxString name = record->recordImpl()->name();
  if (name.isEmpty())
    throw QxError(eEmptyRecordName);
  std::uint32_t position = 0;
  t->QxBaseDictionaryImpl::find(name, position);
  // Before the records of the same name.
  while (position > 0 &&
         QxDbSymbolTableImpl::keyOf(t->items.getAt(t->sortedIndex.getAt(position - 1))).compareNoCase(name) == 0)
    --position;
  const QxDbObjectId id = qxDbAdoptRecord(this, record);
  return t->items.getAt(t->insertItem(id, position));
}

// ---- round trip -----------------------------------------------------------------------------

void ViewportTableImpl::composeRoundTripData(QxDbSymbolTable* table, int format, int version)
{
  QxDbSymbolTableImpl::composeRoundTripData(table, format, version);
  if (version < kFirstRoundTrip || version > kLastRoundTrip || !qxDbKeepsRoundTripData(table->database()))
    return;
  QxDbRbChainBuilder items;
  std::vector<QxString> prefixes;
  for (const QxDbViewportTableRecordPtr& record : viewportRecords(table)) {
    const QxString prefix = qxViewportRoundTripKeyPrefix(record.get());
    bool seen = false;
    for (const QxString& earlier : prefixes)
      seen = seen || earlier == prefix;
    if (seen)
      continue;
    prefixes.push_back(prefix);
    const QxDbViewportTableRecordImpl* r = qxViewportRecordImpl(record.get());
    auto key = [&](const char16_t* name) { items.text(102, prefix + name); };
    if (opens(r->backgroundId)) {
      key(u"BACKGROUND");
      items.id(330, r->backgroundId);
    }
    if (opens(r->visualStyleId)) {
      key(u"VISUALSTYLE");
      items.id(340, r->visualStyleId);
    }
    key(u"GRIDDISPLAY");
    items.int16(70, r->gridDisplay);
    key(u"GRIDMAJOR");
    items.int16(70, r->setting16);
    key(u"DEFAULTLIGHTING");
    items.int8(280, r->useDefaultLights ? 1 : 0);
    key(u"DEFAULTLIGHTINGTYPE");
    items.int16(70, r->defaultLightingType);
    key(u"BRIGHTNESS");
    items.real(141, r->brightness);
    key(u"CONTRAST");
    items.real(142, r->contrast);
    if (opens(r->sunId)) {
      key(u"SUNID");
      items.id(360, r->sunId);
      qxDbAdoptOwned(r->sunId, qxDbRoundTripXrecordId(table));
    }
  }
  qxDbAppendRoundTripItems(table, items.head());
}

void ViewportTableImpl::decomposeRoundTripData(QxDbSymbolTable* table, QxAuditInfo* auditInfo)
{
  QxDbSymbolTableImpl::decomposeRoundTripData(table, auditInfo);
  QxDbRoundTripData data(table);
  if (!data.valid())
    return;
  QxDbDatabase* db = table->database();
  for (const QxDbViewportTableRecordPtr& record : viewportRecords(table)) {
    QxDbViewportTableRecordImpl* r = qxViewportRecordImpl(record.get());
    const QxString prefix = qxViewportRoundTripKeyPrefix(record.get());
    for (const FieldRow& row : kFields) {
      const QxString key = prefix + row.name;
      QxResBuf* before = nullptr;
      QxResBuf* marker = data.head();
      while (marker && !(marker->restype() == 102 && marker->getString() == key)) {
        before = marker;
        marker = marker->next();
      }
      if (!marker)
        continue;
      QxResBuf* value = data.unlink(before, marker);
      if (!value || value->restype() != row.code)
        continue;
      switch (row.field) {
      case Field::Background:
        r->backgroundId = value->getObjectId(db);
        break;
      case Field::VisualStyle:
        r->visualStyleId = value->getObjectId(db);
        break;
      case Field::GridDisplay:
        r->gridDisplay = value->getInt16();
        break;
      case Field::GridMajor:
        r->setting16 = value->getInt16();
        break;
      case Field::Lighting:
        r->useDefaultLights = value->getInt8() != 0;
        break;
      case Field::LightingType:
        r->defaultLightingType = static_cast<std::uint8_t>(value->getInt16());
        break;
      case Field::Brightness:
        r->brightness = value->getDouble();
        break;
      case Field::Contrast:
        r->contrast = value->getDouble();
        break;
      case Field::Sun:
        r->sunId = value->getObjectId(db);
        qxDbAdoptOwned(r->sunId, record->objectId());
        break;
      }
      data.unlink(before, value);
    }
  }
  data.finish();
}
