#include "dwg/io/QxBagFiler.h"

#include "dwg/core/QxDbFilterExpr.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS_CTOR(QxBagFiler, QxDbCommonDxfFilerImpl, [] { return QxRxObjectPtr(QxBagFiler::createObject()); })

namespace {

constexpr int kEndOfChain = -9999;
constexpr int kXDataStart = -3;

} // namespace

QxSmartPtr<QxBagFiler> QxBagFiler::createObject()
{
  if (!desc())
    throw QxError(eNotInitializedYet);
  return QxRxObjectImpl<QxBagFiler>::createObject();
}

QxBagFiler::QxBagFiler() = default;
QxBagFiler::~QxBagFiler() = default;

void QxBagFiler::initialise(QxResBuf* chain, int version, QxDbDatabase* database)
{
  head_ = QxSmartPtr<QxResBuf>(chain);
  current_ = chain;
  if (chain && chain->restype() == QxResBuf::kRtEntName)
    current_ = chain->next();
  untaken_ = true;
  version_ = version;
  database_ = database;
}

QxDbFilerType QxBagFiler::filerType() const { return kQxBagFiler; }
QxDbDatabase* QxBagFiler::database() const { return database_; }

int QxBagFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = 0;
  return version_;
}

int QxBagFiler::precision() const { return -1; }
void QxBagFiler::setPrecision(int) { throw QxError(eNotApplicable); }

QxResBuf* QxBagFiler::upcoming() const
{
  if (!current_)
    return nullptr;
  return untaken_ ? current_ : current_->next();
}

QxResBuf* QxBagFiler::take()
{
  QxResBuf* item = upcoming();
  if (item)
    current_ = item;
  untaken_ = false;
  return item;
}

int QxBagFiler::nextItem()
{
  QxResBuf* item = readResBuf();
  return item ? item->restype() : kEndOfChain;
}

QxResBuf* QxBagFiler::readResBuf() { return take(); }

void QxBagFiler::pushBackItem()
{
  // The current item comes again on the next read.
  if (current_)
    untaken_ = true;
}

void QxBagFiler::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  if (origin == kQxSeekFromStart && offset >= 0) {
    current_ = head_.get();
    untaken_ = true;
    for (std::int64_t i = 0; i < offset && current_ && current_->next(); ++i)
      current_ = current_->next();
    return;
  }
  if (origin == kQxSeekFromEnd && offset == 0) {
    current_ = head_ ? QxResBuf::last(head_.get()) : nullptr;
    untaken_ = false;
    return;
  }
  if (origin == kQxSeekFromStart || origin == kQxSeekFromEnd || origin == kQxSeekFromCurrent)
    throw QxError(eInvalidInput);
}

std::uint64_t QxBagFiler::tell() const
{
  std::uint64_t count = 0;
  for (QxResBuf* item = head_.get(); item && item != current_; item = item->next())
    ++count;
  return count;
}

bool QxBagFiler::atSubclassDataEnd()
{
  const QxResBuf* item = upcoming();
  if (!item)
    return true;
  const int code = item->restype();
  return code == 0 || code == 100 || code == 101 || code == 1001 || code == kXDataStart;
}

bool QxBagFiler::atEndOfObject()
{
  const QxResBuf* item = upcoming();
  return !item || item->restype() == 0;
}

bool QxBagFiler::atExtendedData()
{
  const QxResBuf* item = upcoming();
  if (!item)
    return false;
  if (item->restype() == kXDataStart) {
    take();
    return true;
  }
  return item->restype() == 1001;
}

bool QxBagFiler::atSubclassData(const QxString& className)
{
  const QxResBuf* item = upcoming();
  if (!item || item->restype() != 100 || item->getString() != className)
    return false;
  take();
  return true;
}

bool QxBagFiler::atEmbeddedObjectStart()
{
  const QxResBuf* item = upcoming();
  if (!item || item->restype() != 101)
    return false;
  take();
  return true;
}

// ---- reads: the current item's value ----------------------------------------

QxString QxBagFiler::readString() { return current_ ? current_->getString() : QxString(); }
bool QxBagFiler::readBool() { return current_ && current_->getInt32() != 0; }
std::int8_t QxBagFiler::readInt8() { return current_ ? current_->getInt8() : 0; }
std::int16_t QxBagFiler::readInt16() { return current_ ? current_->getInt16() : 0; }
std::int32_t QxBagFiler::readInt32() { return current_ ? current_->getInt32() : 0; }
std::int64_t QxBagFiler::readInt64() { return current_ ? current_->getInt64() : 0; }
std::uint8_t QxBagFiler::readUInt8() { return static_cast<std::uint8_t>(readInt8()); }
std::uint16_t QxBagFiler::readUInt16() { return static_cast<std::uint16_t>(readInt16()); }
std::uint32_t QxBagFiler::readUInt32() { return static_cast<std::uint32_t>(readInt32()); }
std::uint64_t QxBagFiler::readUInt64() { return static_cast<std::uint64_t>(readInt64()); }
QxDbHandle QxBagFiler::readHandle() { return current_ ? current_->getHandle() : QxDbHandle(); }

QxDbObjectId QxBagFiler::readObjectId()
{
  return current_ ? current_->getObjectId(database_) : QxDbObjectId();
}

double QxBagFiler::readAngle() { return readDouble(); }
double QxBagFiler::readDouble() { return current_ ? current_->getDouble() : 0.0; }

QxGePoint2d QxBagFiler::readPoint2d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGePoint2d(point.x, point.y);
}

QxGePoint3d QxBagFiler::readPoint3d() { return current_ ? current_->getPoint3d() : QxGePoint3d(); }

QxGeVector2d QxBagFiler::readVector2d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeVector2d(point.x, point.y);
}

QxGeVector3d QxBagFiler::readVector3d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeVector3d(point.x, point.y, point.z);
}

QxGeScale3d QxBagFiler::readScale3d()
{
  const QxGePoint3d point = readPoint3d();
  return QxGeScale3d(point.x, point.y, point.z);
}

void QxBagFiler::readBinaryChunk(QxBinaryData& bytes)
{
  if (current_)
    bytes = current_->getBinaryChunk();
}

// ---- writes: new items after the current one ---------------------------------

QxResBuf* QxBagFiler::append(int code)
{
  QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
  if (current_ && !untaken_) {
    current_->insert(item.get());
  } else if (current_) {
    // Before an untaken item: the new one goes in front of it.
    QxResBuf* before = nullptr;
    for (QxResBuf* at = head_.get(); at && at != current_; at = at->next())
      before = at;
    item->setNext(current_);
    if (before)
      before->setNext(item.get());
    else
      head_ = item;
  } else if (!head_) {
    head_ = item;
  } else {
    QxResBuf::last(head_.get())->setNext(item.get());
  }
  current_ = item.get();
  untaken_ = false;
  return current_;
}

void QxBagFiler::writeResBuf(const QxResBuf* buffer)
{
  if (!buffer)
    throw QxError(eNullObjectPointer);
  append(buffer->restype())->copyContentsFrom(buffer);
}

void QxBagFiler::writeXDataStart() { append(kXDataStart); }
void QxBagFiler::writeString(int code, const QxString& value) { writeName(code, value); }

void QxBagFiler::writeName(int code, const QxString& value)
{
  // Handle groups keep the handle the text names.
  QxResBuf* item = append(code);
  if (qxDxfCodeType(code) == kDxfHandle)
    item->setHandle(QxDbHandle::fromHexString(value));
  else
    item->setString(value);
}

void QxBagFiler::writeBool(int code, bool value) { append(code)->setBool(value); }
void QxBagFiler::writeInt8(int code, std::int8_t value) { append(code)->setInt8(value); }
void QxBagFiler::writeUInt8(int code, std::uint8_t value) { append(code)->setInt8(static_cast<std::int8_t>(value)); }
void QxBagFiler::writeInt16(int code, std::int16_t value) { append(code)->setInt16(value); }

void QxBagFiler::writeUInt16(int code, std::uint16_t value)
{
  append(code)->setInt16(static_cast<std::int16_t>(value));
}

void QxBagFiler::writeInt32(int code, std::int32_t value) { append(code)->setInt32(value); }

void QxBagFiler::writeUInt32(int code, std::uint32_t value)
{
  append(code)->setInt32(static_cast<std::int32_t>(value));
}

void QxBagFiler::writeInt64(int code, std::int64_t value) { append(code)->setInt64(value); }

void QxBagFiler::writeUInt64(int code, std::uint64_t value)
{
  append(code)->setInt64(static_cast<std::int64_t>(value));
}

void QxBagFiler::writeHandle(int code, const QxDbHandle& handle) { append(code)->setHandle(handle); }
void QxBagFiler::writeObjectId(int code, const QxDbObjectId& id) { append(code)->setObjectId(id); }
void QxBagFiler::writeAngle(int code, double radians, int) { writeDouble(code, radians, -1); }
void QxBagFiler::writeDouble(int code, double value, int) { append(code)->setDouble(value); }

void QxBagFiler::writePoint2d(int code, const QxGePoint2d& value, int)
{
  append(code)->setPoint2d(value);
}

void QxBagFiler::writePoint3d(int code, const QxGePoint3d& value, int) { append(code)->setPoint3d(value); }

void QxBagFiler::writeVector2d(int code, const QxGeVector2d& value, int)
{
  append(code)->setPoint2d(QxGePoint2d(value.x, value.y));
}

void QxBagFiler::writeVector3d(int code, const QxGeVector3d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.x, value.y, value.z));
}

void QxBagFiler::writeScale3d(int code, const QxGeScale3d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.sx, value.sy, value.sz));
}

void QxBagFiler::writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  QxBinaryData copy;
  copy.resize(count);
  for (std::uint32_t i = 0; i < count; ++i)
    copy.at(i) = bytes[i];
  append(code)->setBinaryChunk(copy);
}

// ---- an object's groups as a chain -------------------------------------------

QxSmartPtr<QxResBuf> qxDxfGroupsOf(const QxDbObject* object, const QxString& appPattern)
{
  if (!object)
    throw QxError(eNullObjectPointer);
  QxSmartPtr<QxBagFiler> bag = QxBagFiler::createObject();
  bag->initialise(nullptr, 33, object->database());
  bag->writeObjectId(QxResBuf::kRtEntName, object->objectId());
  const QxRxClass* filedAs = object->dxfClass();
  bag->writeName(0, filedAs ? filedAs->dxfName() : QxString());
  object->dxfOutFields(bag.get());
  if (appPattern.isEmpty())
    return bag->chain();
  // A plain name matches itself only, case ignored.
  bool started = false;
  bool copying = false;
  QxSmartPtr<QxResBuf> all = object->xData();
  for (QxResBuf* item = all.get(); item; item = item->next()) {
    if (item->restype() == 1001) {
      copying = qxWildcardMatch(item->getString(), appPattern);
      if (copying && !started) {
        bag->writeXDataStart();
        started = true;
      }
    }
    if (copying)
      bag->writeResBuf(item);
  }
  return bag->chain();
}
