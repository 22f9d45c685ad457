// Text style records and their table: classes, properties, shape-file
// entries, erasing and audit.
#include "dwg/core/QxDbTextStyleTableImpl.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 52;
constexpr unsigned kRecordClass = 53;

constexpr std::uint8_t kDxfShapeFile = 0x01;
constexpr std::uint8_t kDxfVertical = 0x04;

constexpr int kLastHeight = 690;
constexpr int kNotPositive = 539;
constexpr int kScaleNotInRange = 691;
constexpr int kNotRange = 545;
constexpr int kTextSizeNotInRange = 692;
constexpr int kNotNonNegative = 540;
constexpr int kSetToReal = 554;

class TextStyleTableImpl : public QxDbSymbolTableImpl {
public:
  bool needsUniqueName(const QxDbSymbolTableRecord* record) const override
  {
    if (!record)
      return true;
    const auto* style = dynamic_cast<const QxDbTextStyleTableRecord*>(record);
    if (!style)
      throw QxError_NotThatKindOfClass(record->classDescriptor(), QxDbTextStyleTableRecord::desc());
    return !style->styleImpl()->isShapeFile();
  }
  TextStyleTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}
  QxString dxfTableName() const override { return QxString(u"STYLE"); }
};

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbTextStyleTable, kQxAttach); }
QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbTextStyleTableRecord, kQxAttach); }

QxDbTextStyleTableRecordImpl* writable(const QxDbTextStyleTableRecord* record)
{
  record->requireOpenForWrite();
  return QxDbTextStyleTableRecordImpl::of(record);
}

QxDbTextStyleTableRecordImpl* readable(const QxDbTextStyleTableRecord* record)
{
  record->requireOpenForRead();
  return QxDbTextStyleTableRecordImpl::of(record);
}

} // namespace

// ---- implementation ---------------------------------------------------------------

QxDbTextStyleTableRecordImpl::QxDbTextStyleTableRecordImpl() = default;

QxDbTextStyleTableRecordImpl::~QxDbTextStyleTableRecordImpl() = default;

QxDbTextStyleTableRecordImpl* QxDbTextStyleTableRecordImpl::of(const QxDbTextStyleTableRecord* record)
{
  return static_cast<QxDbTextStyleTableRecordImpl*>(record->recordImpl());
}

std::uint8_t QxDbTextStyleTableRecordImpl::getFlags() const
{
  std::uint8_t flags = QxDbSymbolTableRecordImpl::getFlags();
  if (isShapeFile())
    flags |= kDxfShapeFile;
  if (isVertical())
    flags |= kDxfVertical;
  return flags;
}

void QxDbTextStyleTableRecordImpl::setFlags(std::uint8_t flags)
{
  setShapeFlag((flags & kDxfShapeFile) != 0);
  setVertical((flags & kDxfVertical) != 0);
  QxDbSymbolTableRecordImpl::setFlags(static_cast<std::uint8_t>(flags & 0xFA));
}

QxString QxDbTextStyleTableRecordImpl::dxfName() const
{
  return isShapeFile() ? QxString() : QxDbSymbolTableRecordImpl::dxfName();
}

void QxDbTextStyleTableRecordImpl::resolveXrefBlock(const QxDbSymbolTable* blockTable)
{
  QxDbSymbolTableRecordImpl::resolveXrefBlock(blockTable);
  if (!xrefBlockId().isNull() || !isShapeFile())
    return;
  if (QxDbStub* stub = objectId().stub())
    stub->setFlag(kQxStubErased);
}

// ---- table ------------------------------------------------------------------

QxRxClass* QxDbTextStyleTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbTextStyleTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbTextStyleTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbTextStyleTable::rxInit()
{
  qxDbRegisterSymbolTableClasses(kTableClass, newTable, QxString(u"AcDbTextStyleTable"), kRecordClass, newRecord,
                                 QxString(u"AcDbTextStyleTableRecord"), QxString(u"STYLE"));
}

void QxDbTextStyleTable::rxUninit() { qxDbUnregisterSymbolTableClasses(kTableClass, kRecordClass); }

QxDbTextStyleTable::QxDbTextStyleTable() : QxDbSymbolTable(new TextStyleTableImpl) {}

QxDbTextStyleTable::~QxDbTextStyleTable() = default;

QxDbObjectId QxDbTextStyleTable::add(QxDbSymbolTableRecord* record)
{
  auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(record);
  if (!style)
    throw QxError_NotThatKindOfClass(record ? record->classDescriptor() : nullptr, QxDbTextStyleTableRecord::desc());
  requireOpenForWrite();
  if (!style->styleImpl()->isShapeFile())
    return QxDbSymbolTable::add(record);
  const QxDbObjectId id = qxDbAdoptRecord(this, style);
  tableImpl()->items.append(id);
  return id;
}

// ---- record class -----------------------------------------------------------------

QxRxClass* QxDbTextStyleTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbTextStyleTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbTextStyleTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

QxDbTextStyleTableRecordPtr QxDbTextStyleTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbTextStyleTableRecord>(kRecordClass, "QxDbTextStyleTableRecord");
}

QxDbTextStyleTableRecord::QxDbTextStyleTableRecord() : QxDbSymbolTableRecord(new QxDbTextStyleTableRecordImpl) {}

QxDbTextStyleTableRecord::~QxDbTextStyleTableRecord() = default;

QxDbTextStyleTableRecordImpl* QxDbTextStyleTableRecord::styleImpl() const
{
  return QxDbTextStyleTableRecordImpl::of(this);
}

QxString QxDbTextStyleTableRecord::dxfSubclassName() const { return QxString(u"AcDbTextStyleTableRecord"); }

bool QxDbTextStyleTableRecord::mayBeUnnamedInDxf() const { return styleImpl()->isShapeFile(); }

// ---- properties ---------------------------------------------------------------

QxString QxDbTextStyleTableRecord::fileName() const { return readable(this)->fileName(); }

void QxDbTextStyleTableRecord::setFileName(const QxString& name)
{
  QxDbTextStyleTableRecordImpl* impl = writable(this);
  impl->setFileName(name);
  writeTrueTypeXData();
  impl->updateDependency(impl->fontDependency, impl->fontDependencyName());
}

QxString QxDbTextStyleTableRecord::bigFontFileName() const { return readable(this)->bigFontFileName(); }

void QxDbTextStyleTableRecord::setBigFontFileName(const QxString& name)
{
  QxDbTextStyleTableRecordImpl* impl = writable(this);
  impl->setBigFontFileName(name);
  impl->updateDependency(impl->bigFontDependency, impl->bigFontDependencyName());
}

void QxDbTextStyleTableRecord::font(QxString& typeface, bool& bold, bool& italic, int& charset,
                                    int& pitchAndFamily) const
{
  readable(this)->getFont(typeface, bold, italic, charset, pitchAndFamily);
}

void QxDbTextStyleTableRecord::setFont(const QxString& typeface, bool bold, bool italic, int charset,
                                       int pitchAndFamily)
{
  QxDbTextStyleTableRecordImpl* impl = writable(this);
  impl->setFont(typeface, bold, italic, charset, pitchAndFamily);
  impl->updateDependency(impl->fontDependency, impl->fontDependencyName());
  writeTrueTypeXData();
}

// The TrueType part as "ACAD" extended data: 1000 the typeface, 1071 the
// font bits; none while both are empty.
void QxDbTextStyleTableRecord::writeTrueTypeXData()
{
  const QxDbTextStyleTableRecordImpl* impl = styleImpl();
  QxSmartPtr<QxResBuf> chain = qxNewResBufString(1001, QxString(u"ACAD"));
  if (impl->faceName().isEmpty() && impl->fontDescriptor() == 0) {
    if (xData(QxString(u"ACAD")))
      setXData(chain.get());
    return;
  }
  QxSmartPtr<QxResBuf> bits = QxResBuf::newRb(1071);
  bits->setInt32(static_cast<std::int32_t>(impl->fontDescriptor()));
  chain->setNext(qxNewResBufString(1000, impl->faceName()).get())->setNext(bits.get());
  setXData(chain.get());
}

void QxDbTextStyleTableRecord::readTrueTypeXData()
{
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  QxSmartPtr<QxResBuf> chain = xData(QxString(u"ACAD"));
  if (!chain)
    return;
  QxString face = impl->faceName();
  std::uint32_t bits = impl->fontDescriptor();
  for (const QxResBuf* rb = chain->next(); rb; rb = rb->next()) {
    if (rb->restype() == 1000)
      face = rb->getString();
    else if (rb->restype() == 1071)
      bits = static_cast<std::uint32_t>(rb->getInt32());
  }
  impl->setFaceAndDescriptor(face, bits);
  if (!face.isEmpty())
    impl->setShxFont(false);
}

double QxDbTextStyleTableRecord::textSize() const { return readable(this)->textSize(); }

void QxDbTextStyleTableRecord::setTextSize(double height) { writable(this)->QxGiTextStyle::setTextSize(height); }

double QxDbTextStyleTableRecord::xScale() const { return readable(this)->xScale(); }

void QxDbTextStyleTableRecord::setXScale(double factor) { writable(this)->QxGiTextStyle::setXScale(factor); }

double QxDbTextStyleTableRecord::obliqueAngle() const { return readable(this)->obliqueAngle(); }

void QxDbTextStyleTableRecord::setObliqueAngle(double angle) { writable(this)->QxGiTextStyle::setObliqueAngle(angle); }

double QxDbTextStyleTableRecord::priorSize() const { return readable(this)->priorSize; }

void QxDbTextStyleTableRecord::setPriorSize(double height)
{
  if (!(height > 0.0))
    throw QxError(eInvalidInput);
  writable(this)->priorSize = height;
}

bool QxDbTextStyleTableRecord::isShapeFile() const { return readable(this)->isShapeFile(); }

void QxDbTextStyleTableRecord::setShapeFile(bool shapeFile) { writable(this)->setShapeFlag(shapeFile); }

bool QxDbTextStyleTableRecord::isVertical() const { return readable(this)->isVertical(); }

void QxDbTextStyleTableRecord::setVertical(bool vertical) { writable(this)->QxGiTextStyle::setVertical(vertical); }

bool QxDbTextStyleTableRecord::isBackward() const { return readable(this)->isBackward(); }

void QxDbTextStyleTableRecord::setBackward(bool backward) { writable(this)->QxGiTextStyle::setBackward(backward); }

bool QxDbTextStyleTableRecord::isUpsideDown() const { return readable(this)->isUpsideDown(); }

void QxDbTextStyleTableRecord::setUpsideDown(bool upsideDown)
{
  writable(this)->QxGiTextStyle::setUpsideDown(upsideDown);
}

void QxDbTextStyleTableRecord::resetToDefaults(bool metric)
{
  QxDbTextStyleTableRecordImpl* impl = writable(this);
  impl->QxGiTextStyle::setTextSize(0.0);
  impl->QxGiTextStyle::setObliqueAngle(0.0);
  impl->QxGiTextStyle::setXScale(1.0);
  impl->QxGiTextStyle::setBackward(false);
  impl->QxGiTextStyle::setUpsideDown(false);
  impl->priorSize = metric ? 2.5 : 0.2;
}

void QxDbTextStyleTableRecord::setName(const QxString& name)
{
  if (!readable(this)->isShapeFile()) {
    QxDbSymbolTableRecord::setName(name);
    return;
  }
  writable(this)->setNameRaw(name);
}

QxResult QxDbTextStyleTableRecord::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  if (erasing && db) {
    const QxDbObjectId id = objectId();
    if (id == db->getTEXTSTYLE())
      return eCannotBeErasedByCaller;
    QxDbObjectPtr object = db->getTextStyleTableId().openObject(QxDb::kForRead);
    if (auto* table = dynamic_cast<QxDbSymbolTable*>(object.get())) {
      const auto& items = table->tableImpl()->items;
      if (items.length() > 0 && items.getAt(0) == id)
        return eCannotBeErasedByCaller;
    }
  }
  const QxResult result = QxDbSymbolTableRecord::doErase(erasing);
  // Only a style that leaves or comes back touches the dependency list.
  if (result == eOk && db) {
    if (erasing)
      styleImpl()->unregisterDependencies();
    else
      styleImpl()->refreshDependencies(false);
  }
  return result;
}

// ---- audit --------------------------------------------------------------------

void QxDbTextStyleTableRecord::audit(QxDbAuditInfo* auditInfo)
{
  QxDbSymbolTableRecord::audit(auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(this);
  const QxDbObjectPtr subject = qxDbAuditSubject(this);
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  int count = 0;
  if (!(impl->priorSize > 0.0)) {
    ++count;
    QxDbDatabase* db = database();
    const double value = db && db->getMEASUREMENT() == 1 ? 2.5 : 0.2;
    auditInfo->printError(subject.get(), message(kLastHeight, impl->priorSize), message(kNotPositive),
                          message(kSetToReal, value));
    if (fix)
      impl->priorSize = value;
  }
  const double width = impl->xScale();
  if (width < 0.01 || width > 100.0) {
    ++count;
    auditInfo->printError(subject.get(), message(kScaleNotInRange, width), message(kNotRange, 0.01, 100.0),
                          message(kSetToReal, 1.0));
    if (fix)
      impl->QxGiTextStyle::setXScale(1.0);
  }
  const double size = impl->textSize();
  if (size < 0.0 || (size > 0.0 && size <= 1e-10)) {
    ++count;
    auditInfo->printError(subject.get(), message(kTextSizeNotInRange, size), message(kNotNonNegative),
                          message(kSetToReal, 0.0));
    if (fix)
      impl->QxGiTextStyle::setTextSize(0.0);
  }
  if (count) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}

// ---- helpers ------------------------------------------------------------------

void qxFillGiTextStyle(const QxDbTextStyleTableRecord* record, QxGiTextStyle& out)
{
  if (!record) {
    out.loadFont(nullptr);
    return;
  }
  QxDbTextStyleTableRecordImpl* impl = readable(record);
  impl->loadFont(nullptr);
  out = *impl;
}

void qxFillGiTextStyle(QxDbObjectId styleId, QxGiTextStyle& out)
{
  QxDbObjectPtr object = styleId.openObject(QxDb::kForRead);
  if (auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(object.get()))
    qxFillGiTextStyle(style, out);
}

QxGiTextStyle qxGiTextStyleOf(QxDbObjectId styleId)
{
  QxGiTextStyle style;
  qxFillGiTextStyle(styleId, style);
  return style;
}

QxSmartPtr<QxResBuf> qxNewResBufString(int code, const QxString& text)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(code);
  rb->setString(text);
  return rb;
}

void QxDbTextStyleTableRecord::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  auto* table = dynamic_cast<QxDbSymbolTable*>(owner);
  if (!table || !isShapeFile()) {
    QxDbSymbolTableRecord::appendToOwner(pair, owner, idMap);
    return;
  }
  if (!isWriteEnabled())
    upgradeOpen();
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  const QxDbObjectId xrefBlock = idMap.xrefBlockId();
  if (!xrefBlock.isNull() && idMap.cloneContext() == QxDb::kCloneXrefAttach) {
    impl->setXrefBlockIdRaw(xrefBlock);
    impl->setFlags(static_cast<std::uint8_t>(impl->getFlags() | kQxSymDependent));
    impl->setNameRaw(QxString(u"SHAPE|REF"));
    impl->addClonedAndMarkResolved(pair, table, idMap, this);
    return;
  }
  impl->setNameRaw(QxString());
  table->add(this);
  impl->invalidateOwnerOrder();
}
