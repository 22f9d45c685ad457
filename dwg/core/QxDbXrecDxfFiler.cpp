#include "dwg/core/QxDbXrecDxfFiler.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbXrecord.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxDbXrecDxfFiler, QxDbDxfFiler)

QxSmartPtr<QxDbXrecDxfFiler> QxDbXrecDxfFiler::createObject(QxDbXrecord* xrecord, QxDbDatabase* database)
{
  if (!xrecord)
    throw QxError(eNullObjectPointer);
  return QxRxObjectImpl<QxDbXrecDxfFiler, QxDbXrecDxfFiler>::createObject(xrecord, database);
}

QxDbXrecDxfFiler::QxDbXrecDxfFiler(QxDbXrecord* xrecord, QxDbDatabase* database)
    : items_(xrecord->newIterator()), xrecord_(xrecord), database_(database), head_(QxResBuf::newRb(0)),
      last_(head_.get())
{
}

QxDbXrecDxfFiler::~QxDbXrecDxfFiler()
{
  try {
    flush();
  } catch (const QxError&) {
  }
}

void QxDbXrecDxfFiler::flush()
{
  if (!head_->next())
    return;
  // Cut the chain first: a failing append must not be retried by the
  // destructor with the same buffers.
  QxResBufPtr written(head_->next());
  head_->setNext(nullptr);
  last_ = head_.get();
  xrecord_->appendRbChain(written.get(), database_);
}

QxDbFilerType QxDbXrecDxfFiler::filerType() const { return kQxCopyFiler; }

QxDbDatabase* QxDbXrecDxfFiler::database() const { return database_; }

void QxDbXrecDxfFiler::seek(std::int64_t, QxDbSeekOrigin) { throw QxError(eNotApplicable); }

std::uint64_t QxDbXrecDxfFiler::tell() const { return 0; }

int QxDbXrecDxfFiler::precision() const { return -1; }

void QxDbXrecDxfFiler::setPrecision(int) {}

// ---- reading -------------------------------------------------------------------

bool QxDbXrecDxfFiler::atEndOfFile() const { return !pushedBack_ && items_->done(); }

int QxDbXrecDxfFiler::nextItem()
{
  if (pushedBack_) {
    pushedBack_ = false;
  } else {
    item_ = items_->getCurResbuf();
    if (!item_)
      item_ = QxResBuf::newRb(items_->restype());
    items_->next();
  }
  return item_->restype();
}

void QxDbXrecDxfFiler::pushBackItem()
{
  if (pushedBack_ || !item_)
    throw QxError(eNotApplicable);
  pushedBack_ = true;
}

namespace {
// The code of the next group without taking it; -1 at the end.
int peekCode(QxDbXrecDxfFiler& filer)
{
  if (filer.atEndOfFile())
    return -1;
  const int code = filer.nextItem();
  filer.pushBackItem();
  return code;
}
} // namespace

bool QxDbXrecDxfFiler::atSubclassDataEnd()
{
  const int code = peekCode(*this);
  return code == -1 || code == 0 || code == 100 || code == 101 || code == 1001;
}

bool QxDbXrecDxfFiler::atEndOfObject()
{
  const int code = peekCode(*this);
  return code == -1 || code == 0;
}

bool QxDbXrecDxfFiler::atExtendedData() { return peekCode(*this) == 1001; }

bool QxDbXrecDxfFiler::atSubclassData(const QxString& className)
{
  if (peekCode(*this) != 100)
    return false;
  nextItem();
  if (readString() == className)
    return true;
  pushBackItem();
  return false;
}

bool QxDbXrecDxfFiler::atEmbeddedObjectStart()
{
  if (peekCode(*this) != 101)
    return false;
  nextItem();
  if (readString() == u"Embedded Object")
    return true;
  pushBackItem();
  return false;
}

const QxResBuf& QxDbXrecDxfFiler::current() const
{
  if (!item_)
    throw QxError(eNotApplicable);
  return *item_;
}

QxString QxDbXrecDxfFiler::readString() { return current().getString(); }
bool QxDbXrecDxfFiler::readBool() { return current().getBool(); }
std::int8_t QxDbXrecDxfFiler::readInt8() { return current().getInt8(); }
std::int16_t QxDbXrecDxfFiler::readInt16() { return current().getInt16(); }
std::int32_t QxDbXrecDxfFiler::readInt32() { return current().getInt32(); }
std::int64_t QxDbXrecDxfFiler::readInt64() { return current().getInt64(); }
std::uint8_t QxDbXrecDxfFiler::readUInt8() { return std::uint8_t(readInt8()); }
std::uint16_t QxDbXrecDxfFiler::readUInt16() { return std::uint16_t(readInt16()); }
std::uint32_t QxDbXrecDxfFiler::readUInt32() { return std::uint32_t(readInt32()); }
std::uint64_t QxDbXrecDxfFiler::readUInt64() { return std::uint64_t(readInt64()); }
QxDbHandle QxDbXrecDxfFiler::readHandle() { return current().getHandle(); }
QxDbObjectId QxDbXrecDxfFiler::readObjectId() { return current().getObjectId(database_); }
double QxDbXrecDxfFiler::readAngle() { return current().getDouble(); }
double QxDbXrecDxfFiler::readDouble() { return current().getDouble(); }

QxGePoint2d QxDbXrecDxfFiler::readPoint2d()
{
  const QxGePoint3d& p = current().getPoint3d();
  return {p.x, p.y};
}

QxGePoint3d QxDbXrecDxfFiler::readPoint3d() { return current().getPoint3d(); }

QxGeVector2d QxDbXrecDxfFiler::readVector2d()
{
  const QxGePoint3d& p = current().getPoint3d();
  return {p.x, p.y};
}

QxGeVector3d QxDbXrecDxfFiler::readVector3d()
{
  const QxGePoint3d& p = current().getPoint3d();
  return {p.x, p.y, p.z};
}

QxGeScale3d QxDbXrecDxfFiler::readScale3d()
{
  const QxGePoint3d& p = current().getPoint3d();
  return {p.x, p.y, p.z};
}

void QxDbXrecDxfFiler::readBinaryChunk(QxBinaryData& bytes) { bytes = current().getBinaryChunk(); }

// ---- writing -------------------------------------------------------------------

QxResBuf* QxDbXrecDxfFiler::append(int code)
{
  QxResBufPtr rb = QxResBuf::newRb(code);
  last_ = last_->setNext(rb.get());
  return last_;
}

void QxDbXrecDxfFiler::writeString(int code, const QxString& value) { append(code)->setString(value); }
void QxDbXrecDxfFiler::writeName(int code, const QxString& value) { append(code)->setString(value); }
void QxDbXrecDxfFiler::writeBool(int code, bool value) { append(code)->setBool(value); }
void QxDbXrecDxfFiler::writeInt8(int code, std::int8_t value) { append(code)->setInt8(value); }
void QxDbXrecDxfFiler::writeUInt8(int code, std::uint8_t value) { writeInt8(code, std::int8_t(value)); }
void QxDbXrecDxfFiler::writeInt16(int code, std::int16_t value) { append(code)->setInt16(value); }
void QxDbXrecDxfFiler::writeUInt16(int code, std::uint16_t value) { writeInt16(code, std::int16_t(value)); }
void QxDbXrecDxfFiler::writeInt32(int code, std::int32_t value) { append(code)->setInt32(value); }
void QxDbXrecDxfFiler::writeUInt32(int code, std::uint32_t value) { writeInt32(code, std::int32_t(value)); }
void QxDbXrecDxfFiler::writeInt64(int code, std::int64_t value) { append(code)->setInt64(value); }
void QxDbXrecDxfFiler::writeUInt64(int code, std::uint64_t value) { writeInt64(code, std::int64_t(value)); }
void QxDbXrecDxfFiler::writeHandle(int code, const QxDbHandle& handle) { append(code)->setHandle(handle); }
void QxDbXrecDxfFiler::writeObjectId(int code, const QxDbObjectId& id) { append(code)->setObjectId(id); }
void QxDbXrecDxfFiler::writeAngle(int code, double radians, int) { append(code)->setDouble(radians); }
void QxDbXrecDxfFiler::writeDouble(int code, double value, int) { append(code)->setDouble(value); }

void QxDbXrecDxfFiler::writePoint2d(int code, const QxGePoint2d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.x, value.y, 0.0));
}

void QxDbXrecDxfFiler::writePoint3d(int code, const QxGePoint3d& value, int) { append(code)->setPoint3d(value); }

void QxDbXrecDxfFiler::writeVector2d(int code, const QxGeVector2d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.x, value.y, 0.0));
}

void QxDbXrecDxfFiler::writeVector3d(int code, const QxGeVector3d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.x, value.y, value.z));
}

void QxDbXrecDxfFiler::writeScale3d(int code, const QxGeScale3d& value, int)
{
  append(code)->setPoint3d(QxGePoint3d(value.sx, value.sy, value.sz));
}

void QxDbXrecDxfFiler::writeBinaryChunk(int code, const std::uint8_t* bytes, std::uint32_t count)
{
  QxBinaryData copy;
  copy.resize(count);
  for (std::uint32_t i = 0; i < count; ++i)
    copy[i] = bytes[i];
  append(code)->setBinaryChunk(copy);
}

// ---- result buffers --------------------------------------------------------------

QxResBufPtr QxDbXrecDxfFiler::readResBuf() { return qxDxfFilerReadResBuf(this); }

void QxDbXrecDxfFiler::writeResBuf(const QxResBuf& buffer) { qxDxfFilerWriteResBuf(this, buffer, database_); }

QxResBufPtr qxDxfFilerReadResBuf(QxDbDxfFiler* filer)
{
  const int code = filer->nextItem();
  QxResBufPtr rb = QxResBuf::newRb(code);
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle:
    rb->setString(filer->readString());
    break;
  case kDxfBool:
    rb->setBool(filer->readBool());
    break;
  case kDxfInt8:
    rb->setInt8(filer->readInt8());
    break;
  case kDxfInt16:
    rb->setInt16(filer->readInt16());
    break;
  case kDxfInt32:
    rb->setInt32(filer->readInt32());
    break;
  case kDxfInt64:
    rb->setInt64(filer->readInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    rb->setDouble(filer->readDouble());
    break;
  case kDxfPoint:
    rb->setPoint3d(filer->readPoint3d());
    break;
  case kDxfBinaryChunk: {
    QxBinaryData bytes;
    filer->readBinaryChunk(bytes);
    rb->setBinaryChunk(bytes);
    break;
  }
  case kDxfObjectId:
  case kDxfSoftPointerId:
  case kDxfHardPointerId:
  case kDxfSoftOwnershipId:
  case kDxfHardOwnershipId:
    rb->setObjectId(filer->readObjectId());
    break;
  case kDxfUnknown:
    break;
  }
  return rb;
}

void qxDxfFilerWriteResBuf(QxDbDxfFiler* filer, const QxResBuf& buffer, QxDbDatabase* database)
{
  const int code = buffer.restype();
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle:
    filer->writeString(code, buffer.getString());
    break;
  case kDxfBool:
    filer->writeBool(code, buffer.getBool());
    break;
  case kDxfInt8:
    filer->writeInt8(code, buffer.getInt8());
    break;
  case kDxfInt16:
    filer->writeInt16(code, buffer.getInt16());
    break;
  case kDxfInt32:
    filer->writeInt32(code, buffer.getInt32());
    break;
  case kDxfInt64:
    filer->writeInt64(code, buffer.getInt64());
    break;
  case kDxfReal:
    filer->writeDouble(code, buffer.getDouble());
    break;
  case kDxfAngle:
    filer->writeAngle(code, buffer.getDouble());
    break;
  case kDxfPoint:
    filer->writePoint3d(code, buffer.getPoint3d());
    break;
  case kDxfBinaryChunk:
    filer->writeBinaryChunkArray(code, buffer.getBinaryChunk());
    break;
  case kDxfObjectId:
  case kDxfSoftPointerId:
  case kDxfHardPointerId:
  case kDxfSoftOwnershipId:
  case kDxfHardOwnershipId:
    filer->writeObjectId(code, buffer.getObjectId(database));
    break;
  case kDxfUnknown:
    break;
  }
}
