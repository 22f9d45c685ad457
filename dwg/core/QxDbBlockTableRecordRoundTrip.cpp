// Block data that files before AC1021 cannot hold: insert units in the
// "DesignCenter Data" of the "ACAD" extended data, scaling and explodable
// in the xrecord "Edit" of "AcDbBlockTableRecordData", and the space names
// of R12 files.
#include "dwg/core/QxDbBlockTableRecord.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSpaceBlock.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbIdBuffer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr int kFirstNewNameVersion = 17;
constexpr int kVersionLists = 22;
constexpr int kLastEditVersion = 25;
constexpr int kLastPlainDynamicVersion = 27;
constexpr std::uint32_t kXDataSizeLimit = 16384;
const char16_t* const kDesignCenter = u"DesignCenter Data";
const char16_t* const kBlockData = u"AcDbBlockTableRecordData";
const char16_t* const kEdit = u"Edit";

QxSmartPtr<QxResBuf> shortItem(int code, std::int16_t value)
{
  QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
  item->setInt16(value);
  return item;
}

QxSmartPtr<QxResBuf> textItem(int code, const char16_t* text)
{
  QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
  item->setString(QxString(text));
  return item;
}

// The buffer of `chain` with `code` and exactly `text`.
QxResBuf* findText(QxResBuf* chain, int code, const char16_t* text)
{
  for (QxResBuf* item = chain; item; item = item->next()) {
    if (item->restype() == code && item->getString() == text)
      return item;
  }
  return nullptr;
}

// The record's extension dictionary, made when missing (the record open
// for write).
QxDbDictionaryPtr extensionDictionary(QxDbBlockTableRecord* record, bool create)
{
  QxDbObjectImpl* r = record->impl();
  QxDbObjectId id = r->extensionDictionaryId();
  if ((id.isNull() || id.isErased()) && create) {
    if (record->objectId().isNull())
      throw QxError(eNoDatabase);
    record->requireOpenForWrite();
    QxDbDictionaryPtr made = QxDbDictionary::createObject();
    id = record->database()->addObject(made.get(), record->objectId());
    r->setExtensionDictionaryId(id);
  }
  if (id.isNull() || id.isErased())
    return QxDbDictionaryPtr();
  QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
  return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(object.get()));
}

void makeMarkers(QxDbBlockTableRecord* record)
{
  if (QxDbBlockBegin::desc())
    record->openBlockBegin(QxDb::kForRead);
  if (QxDbBlockEnd::desc())
    record->openBlockEnd(QxDb::kForRead);
}

bool isSpaceName(const QxString& name)
{
  return qxDbIsModelSpaceName(name, 33) || qxDbIsPaperSpaceName(name, 33);
}

// The true name data of a dynamic block: the XData of
// "AcDbDynamicBlockTrueName", else of "AcDbDynamicBlockTrueName2"; the
// name is its second buffer.
QxSmartPtr<QxResBuf> trueNameData(const QxDbObjectImpl* record)
{
  QxSmartPtr<QxResBuf> chain = record->getXData(QxString(u"AcDbDynamicBlockTrueName"), false);
  if (!chain)
    chain = record->getXData(QxString(u"AcDbDynamicBlockTrueName2"), false);
  return chain;
}

// Whether the record's extension dictionary marks a dynamic block
// definition.
bool isEnhancedBlock(const QxDbObjectImpl* record)
{
  const QxDbObjectId id = record->extensionDictionaryId();
  if (id.isNull() || id.isErased())
    return false;
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  return dictionary && dictionary->has(QxString(u"ACAD_ENHANCEDBLOCK"));
}

// Sets the true name kept in `chain` to `name` and stores the chain.
void storeTrueName(QxDbObjectImpl* record, QxResBuf* chain, const QxString& name)
{
  chain->next()->setString(name);
  record->replaceXData(chain, false, kXDataSizeLimit, false);
}

} // namespace

void QxDbBlockTableRecordImpl::writeEditXrecord(QxDbBlockTableRecord* record)
{
  if (explodable && blockScaling == 0)
    return;
  QxDbDictionaryPtr extension = extensionDictionary(record, true);
  QxDbObjectPtr dataObject = extension->getAt(QxString(kBlockData), QxDb::kForWrite);
  if (!dataObject) {
    QxDbDictionaryPtr made = QxDbDictionary::createObject();
    extension->setAt(QxString(kBlockData), made.get());
    dataObject = made;
  }
  auto* data = dynamic_cast<QxDbDictionary*>(dataObject.get());
  if (!data)
    throw QxError_NotThatKindOfClass(dataObject->classDescriptor(), QxDbDictionary::desc());
  QxDbObjectPtr editObject = data->getAt(QxString(kEdit), QxDb::kForWrite);
  if (!editObject) {
    QxDbXrecordPtr made = QxDbXrecord::createObject();
    data->setAt(QxString(kEdit), made.get());
    editObject = made;
  }
  auto* edit = dynamic_cast<QxDbXrecord*>(editObject.get());
  if (!edit)
    throw QxError_NotThatKindOfClass(editObject->classDescriptor(), QxDbXrecord::desc());
  QxSmartPtr<QxResBuf> items = shortItem(1070, blockScaling);
  items->setNext(shortItem(1070, explodable ? 1 : 0).get());
  edit->setFromRbChain(items.get());
}

void QxDbBlockTableRecordImpl::readEditXrecord(QxDbBlockTableRecord* record)
{
  QxDbDictionaryPtr extension = extensionDictionary(record, false);
  QxDbObjectPtr dataObject = extension ? extension->getAt(QxString(kBlockData), QxDb::kForWrite) : QxDbObjectPtr();
  auto* data = dynamic_cast<QxDbDictionary*>(dataObject.get());
  QxDbObjectPtr editObject = data ? data->getAt(QxString(kEdit), QxDb::kForWrite) : QxDbObjectPtr();
  auto* edit = dynamic_cast<QxDbXrecord*>(editObject.get());
  if (!edit)
    return;
  QxSmartPtr<QxResBuf> items = edit->rbChain();
  if (items) {
    blockScaling = static_cast<std::uint8_t>(items->getInt16());
    if (items->next())
      explodable = items->next()->getInt16() != 0;
  }
  edit->erase();
  data->remove(QxString(kEdit));
}

std::int16_t QxDbBlockTableRecordImpl::readInsertUnitsXData() const
{
  QxSmartPtr<QxResBuf> chain = getXData(QxString(u"ACAD"), false);
  const QxResBuf* item = chain ? findText(chain.get(), 1000, kDesignCenter) : nullptr;
  const QxResBuf* open = item ? item->next() : nullptr;
  const QxResBuf* version = open && open->restype() == 1002 ? open->next() : nullptr;
  const QxResBuf* units = version && version->restype() == 1070 ? version->next() : nullptr;
  return units && units->restype() == 1070 ? units->getInt16() : 0;
}

void QxDbBlockTableRecordImpl::writeInsertUnitsXData(QxDbBlockTableRecord* record)
{
  QxSmartPtr<QxResBuf> chain = getXData(QxString(u"ACAD"), false);
  QxResBuf* found = chain ? findText(chain.get(), 1000, kDesignCenter) : nullptr;
  if (found) {
    QxResBuf* units = found->next() && found->next()->next() ? found->next()->next()->next() : nullptr;
    if (units && units->restype() == 1070)
      units->setInt16(insertUnits);
  } else {
    if (!chain)
      chain = textItem(1001, u"ACAD");
    QxResBuf* tail = QxResBuf::last(chain.get());
    tail = tail->setNext(textItem(1000, kDesignCenter).get());
    tail = tail->setNext(textItem(1002, u"{").get());
    tail = tail->setNext(shortItem(1070, 1).get());
    tail = tail->setNext(shortItem(1070, insertUnits).get());
    tail->setNext(textItem(1002, u"}").get());
  }
  record->setXData(chain.get());
}

void QxDbBlockTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  QxDbSymbolTableRecordImpl::composeRoundTripData(object, format, version);
  auto* record = static_cast<QxDbBlockTableRecord*>(object);
  if (version < kFirstNewNameVersion && (format == 1 || format == 2) && isSpaceName(baseName_)) {
    record->erase();
    return;
  }
  makeMarkers(record);
  if (!hasFlag(kQxBlockAnonymous) && version >= kFirstNewNameVersion && version <= kLastEditVersion &&
      !isSpaceName(baseName_)) {
    writeEditXrecord(record);
    if (insertUnits != 0)
      writeInsertUnitsXData(record);
  }
  // Older files know no dynamic block definitions by name: the definition
  // goes out anonymous, its name kept in the true-name data.
  if (version <= kLastPlainDynamicVersion && !hasFlag(kQxBlockAnonymous) && layoutId.isNull() &&
      !qxDbIsModelSpaceName(baseName_, 33) && isEnhancedBlock(this)) {
    QxSmartPtr<QxResBuf> chain = trueNameData(this);
    // Without true-name data the name could not come back: it stays.
    if (chain && chain->next()) {
      if (chain->next()->getString() != baseName_)
        storeTrueName(this, chain.get(), baseName_);
      record->setName(QxString(u"*U"));
    }
  }
  // Older files mark an unloaded external reference by an id buffer.
  if (hasFlag(kQxBlockFromXref) && hasState(kQxBlockUnloaded) && version < kVersionLists) {
    QxDbDictionaryPtr extension = extensionDictionary(record, true);
    QxDbIdBufferPtr marker = QxDbIdBuffer::createObject();
    extension->setAt(QxString(u"ACAD_UNLOAD"), marker.get());
  }
  if (!hasFlag(kQxBlockFromXref) && !hasFlag(kQxBlockXrefOverlaid))
    QxEntityContainer::composeRoundTripData(format, version);
}

void QxDbBlockTableRecordImpl::restoreDynamicBlockName(const QxDbSymbolTable* blocks)
{
  QxSmartPtr<QxResBuf> chain = trueNameData(this);
  QxString trueName = chain && chain->next() ? chain->next()->getString() : QxString();
  // A name another record already has is not taken.
  if (!trueName.isEmpty() && blocks && blocks->has(trueName))
    trueName = QxString();
  if (trueName.isEmpty() || trueName[0] == u'*')
    return;
  if (hasFlag(kQxBlockAnonymous)) {
    setBlockName(trueName);
    setFlag(kQxBlockAnonymous, false);
    return;
  }
  if (isEnhancedBlock(this) && baseName_ != trueName)
    storeTrueName(this, chain.get(), baseName_);
}

void QxDbBlockTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  auto* record = static_cast<QxDbBlockTableRecord*>(object);
  const int version = qxDbFileVersion(database());
  makeMarkers(record);
  if (version < kFirstNewNameVersion) {
    if (!qxDbTakeNewSpaceName(record)) {
      QxString base = fullName();
      QxString full;
      if (!qxDbSplitBlockName(base, full, 33))
        setBlockName(QxString(u"*U"));
    }
  }
  if (version < kVersionLists) {
    QxDbDictionaryPtr extension = extensionDictionary(record, false);
    bool removed = false;
    for (const char16_t* key : {u"ACAD_BLKREFS", u"ACAD_UNLOAD"}) {
      if (!extension || !extension->has(QxString(key)))
        continue;
      const bool unload = QxString(key) == u"ACAD_UNLOAD";
      if (unload && !hasFlag(kQxBlockFromXref))
        continue;
      if (unload)
        setState(kQxBlockUnloaded, true);
      if (QxDbObjectPtr entry = extension->getAt(QxString(key), QxDb::kForWrite))
        entry->erase();
      extension->remove(QxString(key));
      removed = true;
    }
    if (removed && extension->numEntries() == 0)
      extension->erase();
  }
  if (version <= kLastEditVersion) {
    readEditXrecord(record);
    insertUnits = readInsertUnitsXData();
  }
  QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  if (!layoutId.isNull()) {
    QxDbObjectPtr layout = layoutId.openObject(QxDb::kForRead);
    if (!layout || !qxDbIsOfDwgClass(layout.get(), u"AcDbLayout"))
      layoutId = QxDbObjectId();
  }
}
