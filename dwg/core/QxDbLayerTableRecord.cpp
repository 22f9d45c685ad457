// Layer records: classes, state, properties and their defaults.
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbIdMapping.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiTraits.h"

namespace {

constexpr unsigned kRecordClass = 51;

constexpr std::uint32_t kDrawLayerZero = 0x20000;
constexpr std::uint32_t kDrawFrozen = 0x40000;
constexpr std::uint32_t kDrawOff = 0x80000;
constexpr std::uint32_t kDrawPlottable = 0x100000;
constexpr std::uint32_t kDrawLocked = 0x200000;

QxDbLayerTableRecordImpl* writable(const QxDbLayerTableRecord* record)
{
  record->requireOpenForWrite();
  return QxDbLayerTableRecordImpl::of(record);
}

QxDbLayerTableRecordImpl* readable(const QxDbLayerTableRecord* record)
{
  record->requireOpenForRead();
  return QxDbLayerTableRecordImpl::of(record);
}

} // namespace

// ---- implementation -----------------------------------------------------------

QxDbLayerTableRecordImpl::QxDbLayerTableRecordImpl() = default;

QxDbLayerTableRecordImpl::~QxDbLayerTableRecordImpl() = default;

QxDbLayerTableRecordImpl* QxDbLayerTableRecordImpl::of(const QxDbLayerTableRecord* record)
{
  return static_cast<QxDbLayerTableRecordImpl*>(record->recordImpl());
}

void QxDbLayerTableRecordImpl::setFlag(std::uint8_t flag, bool on)
{
  const std::uint8_t flags = getFlags();
  setFlags(on ? static_cast<std::uint8_t>(flags | flag) : static_cast<std::uint8_t>(flags & ~flag));
}

bool QxDbLayerTableRecordImpl::isPlottable() const
{
  return plottable && name().compareNoCase(QxString(u"Defpoints")) != 0;
}

bool QxDbLayerTableRecordImpl::isLayerZeroName() const
{
  return name().compareNoCase(QxString(u"0")) == 0;
}

QxDbObjectId QxDbLayerTableRecordImpl::resolvedLinetypeId()
{
  if (linetypeId.isNull()) {
    if (QxDbDatabase* db = database())
      linetypeId = db->getLinetypeContinuousId();
  }
  return linetypeId;
}

QxDbObjectId QxDbLayerTableRecordImpl::resolvedMaterialId()
{
  if (materialIdField.isNull()) {
    if (QxDbDatabase* db = database())
      materialIdField = db->getMaterialGlobalId();
  }
  return materialIdField;
}

// ---- class ------------------------------------------------------------------

QxRxClass* QxDbLayerTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbLayerTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbLayerTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbLayerTableRecordPtr QxDbLayerTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbLayerTableRecord>(kRecordClass, "QxDbLayerTableRecord");
}

QxDbLayerTableRecord::QxDbLayerTableRecord() : QxDbSymbolTableRecord(new QxDbLayerTableRecordImpl) {}

QxDbLayerTableRecord::~QxDbLayerTableRecord() = default;

QxDbLayerTableRecordImpl* QxDbLayerTableRecord::layerImpl() const
{
  return QxDbLayerTableRecordImpl::of(this);
}

QxString QxDbLayerTableRecord::dxfSubclassName() const { return QxString(u"AcDbLayerTableRecord"); }

// ---- state ------------------------------------------------------------------

bool QxDbLayerTableRecord::isFrozen() const { return readable(this)->hasFlag(kQxLayerFrozen); }

void QxDbLayerTableRecord::setIsFrozen(bool frozen) { writable(this)->setFlag(kQxLayerFrozen, frozen); }

bool QxDbLayerTableRecord::isLocked() const { return readable(this)->hasFlag(kQxLayerLocked); }

void QxDbLayerTableRecord::setIsLocked(bool locked) { writable(this)->setFlag(kQxLayerLocked, locked); }

bool QxDbLayerTableRecord::isFrozenInNewViewports() const { return readable(this)->hasFlag(kQxLayerFrozenInNewVp); }

bool QxDbLayerTableRecord::isOff() const { return readable(this)->off; }

void QxDbLayerTableRecord::setIsOff(bool off) { writable(this)->off = off; }

bool QxDbLayerTableRecord::isInUse() const { return readable(this)->inUse; }

bool QxDbLayerTableRecord::isPlottable() const { return readable(this)->isPlottable(); }

void QxDbLayerTableRecord::setIsPlottable(bool plottable) { writable(this)->plottable = plottable; }

bool QxDbLayerTableRecord::isHidden() const
{
  const QxString& name = readable(this)->name();
  return !name.isEmpty() && name.c_str()[0] == u'*';
}

// The hidden form keeps its leading '*', which the public rename refuses:
// the new name is checked with the star allowed and stored through the
// table's name index.
void QxDbLayerTableRecord::setIsHidden(bool hidden)
{
  const QxString name = readable(this)->name();
  const bool starred = !name.isEmpty() && name.c_str()[0] == u'*';
  if (hidden == starred)
    return;
  const QxString renamed = hidden ? QxString(u"*") + name : QxString(name.c_str() + 1);
  refuseRenamingLayerZero(renamed);
  if (QxDbSymbolTableRecordImpl::validateName(renamed, true) != -1)
    throw QxError(eInvalidSymbolTableName);
  writable(this)->setNameWithTable(renamed);
}

// ---- properties ---------------------------------------------------------------

QxCmColor QxDbLayerTableRecord::color() const { return readable(this)->color; }

std::int16_t QxDbLayerTableRecord::colorIndex() const { return readable(this)->color.colorIndex(); }

void QxDbLayerTableRecord::setColor(const QxCmColor& color)
{
  switch (color.colorMethod()) {
  case QxCmEntityColor::kByLayer:
  case QxCmEntityColor::kByBlock:
  case QxCmEntityColor::kByIndex16:
  case QxCmEntityColor::kByDgnIndex:
    throw QxError(eInvalidInput);
  case QxCmEntityColor::kByACI:
    if (color.colorIndex() < 1 || color.colorIndex() > 255)
      throw QxError(eInvalidInput);
    break;
  default:
    break;
  }
  writable(this)->color = color;
}

void QxDbLayerTableRecord::setColorIndex(std::int16_t index)
{
  if (index < 1 || index > 255)
    throw QxError(eInvalidInput);
  QxCmColor color;
  color.setColorIndex(index);
  writable(this)->color = color;
}

QxDbObjectId QxDbLayerTableRecord::linetypeObjectId() const { return readable(this)->resolvedLinetypeId(); }

void QxDbLayerTableRecord::setLinetypeObjectId(QxDbObjectId id)
{
  QxDbLayerTableRecordImpl* impl = writable(this);
  if (!impl->database() && !id.isNull())
    impl->setDatabase(id.database());
  impl->linetypeId = id;
}

int QxDbLayerTableRecord::lineWeight() const { return qxDbLineWeightFromCode(readable(this)->lineWeightIndex); }

void QxDbLayerTableRecord::setLineWeight(int lineWeight)
{
  writable(this)->lineWeightIndex = qxDbLineWeightCode(lineWeight);
}

QxDbObjectId QxDbLayerTableRecord::plotStyleNameId() const { return readable(this)->plotStyleId; }

void QxDbLayerTableRecord::setPlotStyleName(QxDbObjectId id) { writable(this)->plotStyleId = id; }

QxString QxDbLayerTableRecord::plotStyleName() const
{
  const QxDbLayerTableRecordImpl* impl = readable(this);
  return qxPlotStyleNameText(database(), impl->plotStyleId, impl->color.colorIndex());
}

QxResult QxDbLayerTableRecord::setPlotStyleName(const QxString& name)
{
  QxDbLayerTableRecordImpl* impl = writable(this);
  QxDbObjectId id;
  const QxResult result = qxPlotStylePlaceholderId(database(), name, id);
  if (!id.isNull())
    impl->plotStyleId = id;
  return result;
}

QxDbObjectId QxDbLayerTableRecord::materialId() const { return readable(this)->resolvedMaterialId(); }

void QxDbLayerTableRecord::setMaterialId(QxDbObjectId id) { writable(this)->materialIdField = id; }

// ---- name and erasing -------------------------------------------------------------

void QxDbLayerTableRecord::refuseRenamingLayerZero(const QxString& name) const
{
  QxDbDatabase* db = database();
  if (db && isDatabaseResident() && objectId() == db->getLayerZeroId() && name != QxString(u"0"))
    throw QxError(eInvalidInput);
}

void QxDbLayerTableRecord::setName(const QxString& name)
{
  refuseRenamingLayerZero(name);
  QxDbSymbolTableRecord::setName(name);
}

QxResult QxDbLayerTableRecord::doErase(bool erasing)
{
  if (erasing) {
    QxDbDatabase* db = database();
    if (layerImpl()->name() == QxString(u"0") || (db && objectId() == db->getCLAYER()))
      return eCannotBeErasedByCaller;
  }
  return QxDbSymbolTableRecord::doErase(erasing);
}

// ---- drawing ------------------------------------------------------------------

std::uint32_t QxDbLayerTableRecord::subSetAttributes(QxGiDrawableTraits* traits) const
{
  if (!traits || !QxGiLayerTraits::desc())
    return 0;
  QxRxObjectPtr layerTraits(traits->queryProtocol(QxGiLayerTraits::desc()), kQxAttach);
  if (!layerTraits)
    return 0;
  // The layer traits interface has no setters yet; the flags tell the
  // graphics what it needs of the layer's state.
  const QxDbLayerTableRecordImpl* impl = readable(this);
  std::uint32_t bits = 0;
  if (impl->isLayerZeroName())
    bits |= kDrawLayerZero;
  if (impl->hasFlag(kQxLayerFrozen))
    bits |= kDrawFrozen;
  if (impl->off)
    bits |= kDrawOff;
  if (impl->isPlottable())
    bits |= kDrawPlottable;
  if (impl->hasFlag(kQxLayerLocked))
    bits |= kDrawLocked;
  return bits;
}

void QxDbLayerTableRecordImpl::addClonedAndMarkResolved(QxDbIdPair& pair, QxDbSymbolTable* table,
                                                        QxDbIdMapping& idMap, QxDbSymbolTableRecord* record)
{
  auto* mapping = dynamic_cast<QxDbIdMappingImpl*>(&idMap);
  const QxDbDatabase* destination = idMap.destinationDatabase();
  if (!mapping || !destination) {
    QxDbSymbolTableRecordImpl::addClonedAndMarkResolved(pair, table, idMap, record);
    return;
  }
  // The rule holds for this add only; the run's rule comes back even when
  // the add fails.
  struct RestoreRule {
    QxDbIdMappingImpl* mapping;
    QxDb::DuplicateRecordCloning previous;
    ~RestoreRule() { mapping->duplicates = previous; }
  } restore{mapping, mapping->duplicates};
  mapping->duplicates = destination->getVISRETAIN() ? QxDb::kDuplicateIgnore : QxDb::kDuplicateReplace;
  QxDbSymbolTableRecordImpl::addClonedAndMarkResolved(pair, table, idMap, record);
}
