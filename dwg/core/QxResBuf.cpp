#include "dwg/core/QxResBuf.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <array>
#include <cstring>
#include <new>

// ---- value types of group codes ----

namespace {

struct CodeRange {
  int first;
  int last;
  QxDxfValueType type;
};

constexpr CodeRange kCodeRanges[] = {
#define QX_DXF_CODE_TYPE(first, last, type) {first, last, type},
#include "dwg/core/QxResBufCodeTypes.def"
#undef QX_DXF_CODE_TYPE
};

// The three code ranges that have value types, each a byte table.
template <int First, int Last>
constexpr std::array<std::uint8_t, Last - First + 1> codeTable()
{
  std::array<std::uint8_t, Last - First + 1> table{};
  for (const CodeRange& range : kCodeRanges)
    for (int code = range.first; code <= range.last; ++code)
      if (code >= First && code <= Last)
        table[std::size_t(code - First)] = std::uint8_t(range.type);
  return table;
}

constexpr auto kDxfCodes = codeTable<-6, 479>();
constexpr auto kXDataCodes = codeTable<999, 1071>();
constexpr auto kResBufCodes = codeTable<5000, 5020>();

template <class Table>
QxDxfValueType lookUp(const Table& table, int first, int code)
{
  const int at = code - first;
  if (at < 0 || at >= int(table.size()))
    return kDxfUnknown;
  return QxDxfValueType(table[std::size_t(at)]);
}

} // namespace

QxDxfValueType qxDxfCodeType(int groupCode)
{
  if (groupCode < 999)
    return lookUp(kDxfCodes, -6, groupCode);
  if (groupCode < 5000)
    return lookUp(kXDataCodes, 999, groupCode);
  return lookUp(kResBufCodes, 5000, groupCode);
}

// ---- the buffer ----

namespace {

QxRxObjectPtr createResBuf()
{
  return QxRxObjectImpl<QxResBuf, QxRxObject>::createObject();
}

bool isIdCode(int restype)
{
  return restype == QxResBuf::kRtObjectId || restype == -1 || restype == -2;
}

bool isTextType(QxDxfValueType type)
{
  return type == kDxfName || type == kDxfString || type == kDxfLayerName || type == kDxfHandle;
}

bool isIdType(QxDxfValueType type)
{
  return type >= kDxfObjectId && type <= kDxfHardOwnershipId;
}

std::int64_t signExtend16(std::uint64_t bits)
{
  return std::int16_t(std::uint16_t(bits));
}

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxResBuf, QxRxObject, createResBuf)

// The value kinds share one cell; these name its readings.
#define QX_RB_STRING (*std::launder(reinterpret_cast<QxString*>(cell_)))
#define QX_RB_BYTES (*std::launder(reinterpret_cast<QxBinaryData*>(cell_)))
#define QX_RB_OBJECT (*std::launder(reinterpret_cast<QxRxObjectPtr*>(cell_)))
#define QX_RB_POINTER(Type) (*std::launder(reinterpret_cast<Type**>(cell_)))

static_assert(sizeof(QxString) <= 8 && sizeof(QxBinaryData) <= 8 && sizeof(QxRxObjectPtr) <= 8 &&
              sizeof(QxDbObjectId) <= 8);

QxResBuf::QxResBuf() = default;

QxSmartPtr<QxResBuf> QxResBuf::newRb(int restype)
{
  if (!desc())
    throw QxError(eNotInitializedYet);
  QxSmartPtr<QxResBuf> buffer = QxRxObjectImpl<QxResBuf>::createObject();
  buffer->setRestype(restype);
  return buffer;
}

QxResBuf* QxResBuf::last(QxResBuf* chain)
{
  if (!chain)
    throw QxError(eNullObjectPointer);
  while (QxResBuf* following = chain->next())
    chain = following;
  return chain;
}

QxResBuf::~QxResBuf()
{
  destroyValue();
  // Walk forward while each buffer is held by this walk alone; taking a
  // buffer's link before releasing it leaves its destructor nothing to do.
  QxResBuf* current = next_.qxStoreNull();
  while (current) {
    if (current->referenceCount() != 1) {
      current->releaseReference();
      break;
    }
    QxResBuf* following = current->next_.qxStoreNull();
    current->releaseReference();
    current = following;
  }
}

QxResBuf::Storage QxResBuf::storageOf(int restype)
{
  if (isIdCode(restype))
    return Storage::kId;
  switch (restype) {
  case kRtPickSet:
    return Storage::kSelectionSet;
  case kRtResBuf:
    return Storage::kNestedChain;
  case kRtColor:
    return Storage::kColor;
  default:
    break;
  }
  const QxDxfValueType type = qxDxfCodeType(restype);
  if (isTextType(type))
    return Storage::kString;
  if (type == kDxfPoint)
    return Storage::kPoint;
  if (type == kDxfBinaryChunk)
    return Storage::kBinary;
  return Storage::kCell;
}

void QxResBuf::createValue()
{
  std::memset(cell_, 0, sizeof cell_);
  switch (storage_) {
  case Storage::kCell:
  case Storage::kId:
    break;
  case Storage::kSelectionSet:
  case Storage::kNestedChain:
    new (cell_) QxRxObjectPtr();
    break;
  case Storage::kColor:
    QX_RB_POINTER(QxCmColor) = new QxCmColor();
    break;
  case Storage::kString:
    new (cell_) QxString();
    break;
  case Storage::kPoint:
    QX_RB_POINTER(QxGePoint3d) = new QxGePoint3d();
    break;
  case Storage::kBinary:
    new (cell_) QxBinaryData();
    break;
  }
}

void QxResBuf::destroyValue()
{
  switch (storage_) {
  case Storage::kCell:
  case Storage::kId:
    break;
  case Storage::kSelectionSet:
  case Storage::kNestedChain:
    QX_RB_OBJECT.~QxRxObjectPtr();
    break;
  case Storage::kColor:
    delete QX_RB_POINTER(QxCmColor);
    break;
  case Storage::kString:
    QX_RB_STRING.~QxString();
    break;
  case Storage::kPoint:
    delete QX_RB_POINTER(QxGePoint3d);
    break;
  case Storage::kBinary:
    QX_RB_BYTES.~QxBinaryData();
    break;
  }
  std::memset(cell_, 0, sizeof cell_);
  storage_ = Storage::kCell;
}

void QxResBuf::setRestype(int restype)
{
  const Storage storage = storageOf(restype);
  if (storage != storage_) {
    destroyValue();
    storage_ = storage;
    try {
      createValue();
    } catch (...) {
      storage_ = Storage::kCell;
      std::memset(cell_, 0, sizeof cell_);
      restype_ = kRtNone;
      throw;
    }
  }
  restype_ = restype;
}

QxResBuf* QxResBuf::setNext(QxResBuf* next)
{
  next_ = next;
  return next;
}

QxResBuf* QxResBuf::insert(QxResBuf* chain)
{
  if (!chain)
    throw QxError(eNullObjectPointer);
  QxResBufPtr former = next_;
  next_ = chain;
  last(chain)->setNext(former.get());
  return chain;
}

QxDxfValueType QxResBuf::valueType() const
{
  return qxDxfCodeType(restype_);
}

std::uint64_t QxResBuf::cellBits() const
{
  std::uint64_t bits;
  std::memcpy(&bits, cell_, sizeof bits);
  return bits;
}

void QxResBuf::setCellBits(std::uint64_t bits)
{
  std::memcpy(cell_, &bits, sizeof bits);
}

void QxResBuf::requireType(bool accepted) const
{
  if (!accepted)
    throw QxError(eInvalidResBuf);
}

void QxResBuf::copyContentsFrom(const QxRxObject* other)
{
  const auto* source = dynamic_cast<const QxResBuf*>(other);
  if (!source)
    throw QxError(eNotThatKindOfClass);
  if (source == this)
    return;
  const int restype = source->restype_;
  switch (restype) {
  case kRtNone:
  case 5014:
  case 5016:
  case 5017:
  case 5018:
  case 5019:
  case 5021:
    setRestype(restype);
    return;
  default:
    break;
  }
  if (storageOf(restype) == Storage::kCell && qxDxfCodeType(restype) == kDxfUnknown)
    throw QxError(eInvalidGroupCode);
  setRestype(restype);
  switch (storage_) {
  case Storage::kId:
  case Storage::kCell:
    std::memcpy(cell_, source->cell_, sizeof cell_);
    break;
  case Storage::kSelectionSet:
  case Storage::kNestedChain:
    QX_RB_OBJECT = *std::launder(reinterpret_cast<const QxRxObjectPtr*>(source->cell_));
    break;
  case Storage::kColor:
    *QX_RB_POINTER(QxCmColor) = source->getColor();
    break;
  case Storage::kString:
    QX_RB_STRING = source->getString();
    break;
  case Storage::kPoint:
    *QX_RB_POINTER(QxGePoint3d) = source->getPoint3d();
    break;
  case Storage::kBinary:
    QX_RB_BYTES = source->getBinaryChunk();
    break;
  }
}

// ---- getters ----

bool QxResBuf::getBool() const
{
  switch (valueType()) {
  case kDxfBool:
    return std::uint8_t(cellBits()) != 0;
  case kDxfInt16:
    return std::uint16_t(cellBits()) != 0;
  case kDxfInt32:
    return std::uint32_t(cellBits()) != 0;
  default:
    throw QxError(eInvalidResBuf);
  }
}

std::int8_t QxResBuf::getInt8() const
{
  const QxDxfValueType type = valueType();
  requireType(type == kDxfInt8 || type == kDxfInt16 || type == kDxfInt32);
  return std::int8_t(std::uint8_t(cellBits()));
}

std::int16_t QxResBuf::getInt16() const
{
  switch (valueType()) {
  case kDxfBool:
    return std::uint8_t(cellBits()) != 0 ? 1 : 0;
  case kDxfInt8:
  case kDxfInt16:
  case kDxfInt32:
    return std::int16_t(std::uint16_t(cellBits()));
  default:
    throw QxError(eInvalidResBuf);
  }
}

std::int32_t QxResBuf::getInt32() const
{
  // The widths of getInt64 less the 64-bit values.
  requireType(valueType() != kDxfInt64);
  return std::int32_t(getInt64());
}

std::int64_t QxResBuf::getInt64() const
{
  switch (valueType()) {
  case kDxfInt8:
  case kDxfInt16:
    return signExtend16(cellBits());
  case kDxfInt32:
    return std::int32_t(std::uint32_t(cellBits()));
  case kDxfInt64:
    return std::int64_t(cellBits());
  default:
    throw QxError(eInvalidResBuf);
  }
}

double QxResBuf::getDouble() const
{
  const QxDxfValueType type = valueType();
  requireType(type == kDxfReal || type == kDxfAngle);
  double value;
  std::memcpy(&value, cell_, sizeof value);
  return value;
}

const QxGePoint3d& QxResBuf::getPoint3d() const
{
  if (storage_ != Storage::kPoint)
    throw QxError(eInvalidGroupCode);
  return **std::launder(reinterpret_cast<QxGePoint3d* const*>(cell_));
}

const QxBinaryData& QxResBuf::getBinaryChunk() const
{
  if (storage_ != Storage::kBinary)
    throw QxError(eInvalidGroupCode);
  return *std::launder(reinterpret_cast<const QxBinaryData*>(cell_));
}

QxString QxResBuf::getString() const
{
  requireType(storage_ == Storage::kString);
  return *std::launder(reinterpret_cast<const QxString*>(cell_));
}

QxDbHandle QxResBuf::getHandle() const
{
  if (storage_ == Storage::kId) {
    QxDbObjectId id;
    std::memcpy(&id, cell_, sizeof id);
    return id.handle();
  }
  const QxDxfValueType type = valueType();
  if (type == kDxfString || type == kDxfLayerName || type == kDxfHandle)
    return QxDbHandle::fromHexString(getString());
  requireType(isIdType(type));
  return QxDbHandle(cellBits());
}

QxDbObjectId QxResBuf::getObjectId(QxDbDatabase* database) const
{
  if (storage_ == Storage::kId) {
    QxDbObjectId id;
    std::memcpy(&id, cell_, sizeof id);
    return id;
  }
  const QxDbHandle handle = getHandle();
  if (!database)
    throw QxError(eNoDatabase);
  return database->getObjectId(handle, false);
}

const QxCmColor& QxResBuf::getColor() const
{
  requireType(storage_ == Storage::kColor);
  return **std::launder(reinterpret_cast<QxCmColor* const*>(cell_));
}

// ---- setters ----

void QxResBuf::setBool(bool value)
{
  requireType(valueType() == kDxfBool);
  setCellBits(value ? 1 : 0);
}

void QxResBuf::setInt8(std::int8_t value)
{
  requireType(valueType() == kDxfInt8);
  setCellBits(std::uint16_t(std::int16_t(value)));
}

void QxResBuf::setInt16(std::int16_t value)
{
  requireType(valueType() == kDxfInt16);
  setCellBits(std::uint16_t(value));
}

void QxResBuf::setInt32(std::int32_t value)
{
  requireType(valueType() == kDxfInt32);
  setCellBits(std::uint32_t(value));
}

void QxResBuf::setInt64(std::int64_t value)
{
  requireType(valueType() == kDxfInt64);
  setCellBits(std::uint64_t(value));
}

void QxResBuf::setDouble(double value)
{
  const QxDxfValueType type = valueType();
  requireType(type == kDxfReal || type == kDxfAngle);
  std::memcpy(cell_, &value, sizeof value);
}

void QxResBuf::setPoint3d(const QxGePoint3d& value)
{
  requireType(storage_ == Storage::kPoint);
  *QX_RB_POINTER(QxGePoint3d) = value;
}

void QxResBuf::setPoint2d(const QxGePoint2d& value)
{
  requireType(storage_ == Storage::kPoint);
  QxGePoint3d& point = *QX_RB_POINTER(QxGePoint3d);
  point.x = value.x;
  point.y = value.y;
}

void QxResBuf::setBinaryChunk(const QxBinaryData& bytes)
{
  requireType(storage_ == Storage::kBinary);
  QX_RB_BYTES = bytes;
}

void QxResBuf::setString(const QxString& value)
{
  requireType(storage_ == Storage::kString);
  QX_RB_STRING = value;
}

void QxResBuf::setHandle(const QxDbHandle& handle)
{
  const QxDxfValueType type = valueType();
  if (storage_ == Storage::kString && (type == kDxfLayerName || type == kDxfHandle)) {
    QX_RB_STRING = handle.toHexString();
    return;
  }
  // The codes that hold an id keep it: a handle alone cannot stand in.
  requireType(storage_ == Storage::kCell && isIdType(type));
  setCellBits(handle.value());
}

void QxResBuf::setObjectId(const QxDbObjectId& id)
{
  if (storage_ == Storage::kId) {
    std::memcpy(cell_, &id, sizeof id);
    return;
  }
  setHandle(id.handle());
}

void QxResBuf::setColor(const QxCmColor& color)
{
  requireType(storage_ == Storage::kColor);
  *QX_RB_POINTER(QxCmColor) = color;
}

void qxNewStringResBuf(QxResBufPtr& result, int groupCode, const QxString& text)
{
  QxResBufPtr buffer = QxResBuf::newRb(groupCode);
  buffer->setString(text);
  result = buffer;
}
