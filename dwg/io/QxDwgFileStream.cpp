#include "dwg/io/QxDwgFileStream.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/io/QxDwgStringStreamSize.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS(QxDwgFileStream, QxDwgStream)
QX_DEFINE_RX_MEMBERS(QxDwgFileSplitStream, QxDwgFileStream)
QX_DEFINE_RX_MEMBERS(QxDwgR21FileSplitStream, QxDwgFileSplitStream)
QX_DEFINE_RX_MEMBERS(QxDwgR24FileSplitStream, QxDwgR21FileSplitStream)

namespace {

// The first version with five size words of the string stream (R2010).
constexpr int kFirstVersionWithLongStringSizes = 28;

unsigned significantBytes(std::uint64_t value)
{
  unsigned n = 0;
  for (; value; value >>= 8)
    ++n;
  return n;
}

std::uint64_t handleOf(const QxDbObjectId& id) { return id.isNull() ? 0 : id.handle().value(); }

} // namespace

// ---- QxDwgFileStream ------------------------------------------------------

QxDwgFileStream::~QxDwgFileStream() = default;

QxDbFilerType QxDwgFileStream::filerType() const { return kQxFileFiler; }

int QxDwgFileStream::dwgVersion(int* maintenance) const { return QxDbFiler::dwgVersion(maintenance); }

QxDbFilerController* QxDwgFileStream::controller() const { return controller_; }

void QxDwgFileStream::setController(QxDbFilerController* controller) { controller_ = controller; }

bool QxDwgFileStream::recordsFullData() const { return true; }

void* QxDwgFileStream::readAddress() { throw QxError(eUnsupportedMethod); }

void QxDwgFileStream::writeAddress(const void*) { throw QxError(eUnsupportedMethod); }

QxDbObjectId QxDwgFileStream::idForHandle(std::uint64_t handle) const
{
  QxDbDatabase* db = database();
  if (handle == 0 || !db)
    return QxDbObjectId();
  return db->getObjectId(QxDbHandle(handle), false);
}

QxDbObjectId QxDwgFileStream::readObjectIdWithKind(QxDbReferenceKind* kind)
{
  QxDbHandle handle;
  const std::uint8_t code = static_cast<std::uint8_t>(readDbHandleWithCode(handle) >> 4);
  if (kind)
    *kind = static_cast<QxDbReferenceKind>(code & 3);
  return idForHandle(handle.value());
}

QxDbObjectId QxDwgFileStream::readRecorded(bool record)
{
  QxDbReferenceKind kind = kQxSoftPointerRef;
  const QxDbObjectId id = readObjectIdWithKind(&kind);
  if (record)
    addObjectReference(id, kind);
  return id;
}

QxDbObjectId QxDwgFileStream::readSoftOwnershipId() { return readRecorded(true); }
QxDbObjectId QxDwgFileStream::readHardOwnershipId() { return readRecorded(true); }
QxDbObjectId QxDwgFileStream::readHardPointerId() { return readRecorded(true); }
QxDbObjectId QxDwgFileStream::readSoftPointerId() { return readRecorded(false); }

// A file keeps handles, never in-memory identities.
void QxDwgFileStream::writeSoftOwnershipId(const QxDbObjectId& id)
{
  writeDbHandleWithCode(kQxDwgSoftOwnershipCode, handleOf(id));
}

void QxDwgFileStream::writeHardOwnershipId(const QxDbObjectId& id)
{
  writeDbHandleWithCode(kQxDwgHardOwnershipCode, handleOf(id));
}

void QxDwgFileStream::writeSoftPointerId(const QxDbObjectId& id)
{
  writeDbHandleWithCode(kQxDwgSoftPointerCode, handleOf(id));
}

void QxDwgFileStream::writeHardPointerId(const QxDbObjectId& id)
{
  writeDbHandleWithCode(kQxDwgHardPointerCode, handleOf(id));
}

void QxDwgFileStream::attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller)
{
  attachBitBuffer(buffer);
  controller_ = controller;
}

void QxDwgFileStream::attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller)
{
  attachForReading(bytes);
  controller_ = controller;
}

void QxDwgFileStream::openWriteBufferBound(QxBinaryData& bytes, QxDbFilerController* controller)
{
  openWriteBuffer(bytes);
  controller_ = controller;
}

void QxDwgFileStream::splitStream() {}

int QxDwgFileStream::readObjectType() { return static_cast<std::uint16_t>(readInt16()); }

void QxDwgFileStream::writeObjectType(int type) { writeInt16(static_cast<std::int16_t>(type)); }

// ---- QxDwgFileSplitStream -------------------------------------------------

QxDwgFileSplitStream::~QxDwgFileSplitStream() = default;

QxDbObjectId QxDwgFileSplitStream::ownId() const { return QxDbObjectId(ownStub_); }

void QxDwgFileSplitStream::setOwnId(const QxDbObjectId& id) { ownStub_ = id.stub(); }

void QxDwgFileSplitStream::setSplitMode(bool split) { splitMode_ = split; }

QxDbObjectId QxDwgFileSplitStream::readObjectIdWithKind(QxDbReferenceKind* kind)
{
  QxDbHandle handle;
  const std::uint8_t code = static_cast<std::uint8_t>(referenceStream().readDbHandleWithCode(handle) >> 4);
  const std::uint64_t own = ownStub_ ? ownStub_->handle.value() : 0;
  const std::uint64_t value = handle.value();
  std::uint64_t target = 0;
  QxDbReferenceKind found = kQxSoftPointerRef;
  // A relative reference that leaves the handle range points nowhere.
  bool inRange = true;
  switch (code) {
  case kQxDwgSoftOwnershipCode:
    found = kQxSoftOwnershipRef;
    target = value;
    break;
  case kQxDwgHardOwnershipCode:
    found = kQxHardOwnershipRef;
    target = value;
    break;
  case kQxDwgSoftPointerCode:
    target = value;
    break;
  case kQxDwgHardPointerCode:
    found = kQxHardPointerRef;
    target = value;
    break;
  case kQxDwgNextHandleCode:
    inRange = own != UINT64_MAX;
    target = own + 1;
    break;
  case kQxDwgPreviousHandleCode:
    inRange = own != 0;
    target = own - 1;
    break;
  case kQxDwgPlusOffsetCode:
    inRange = !__builtin_add_overflow(own, value, &target);
    break;
  case kQxDwgMinusOffsetCode:
    inRange = value <= own;
    target = own - value;
    break;
  default:
    throw QxError(eDwgNeedsRecovery);
  }
  if (kind)
    *kind = found;
  const QxDbObjectId id = inRange ? idForHandle(target) : QxDbObjectId();
  if ((found == kQxSoftOwnershipRef || found == kQxHardOwnershipRef) && ownStub_ && !id.isNull() &&
      !id.stub()->owner && id.stub() != ownStub_)
    id.stub()->owner = ownStub_;
  return id;
}

QxDbObjectId QxDwgFileSplitStream::readSoftOwnershipId()
{
  const QxDbObjectId id = readObjectIdWithKind();
  addObjectReference(id, kQxHardOwnershipRef);
  return id;
}

QxDbObjectId QxDwgFileSplitStream::readHardOwnershipId()
{
  const QxDbObjectId id = readObjectIdWithKind();
  addObjectReference(id, kQxHardOwnershipRef);
  return id;
}

QxDbObjectId QxDwgFileSplitStream::readHardPointerId()
{
  const QxDbObjectId id = readObjectIdWithKind();
  addObjectReference(id, kQxHardPointerRef);
  return id;
}

QxDbObjectId QxDwgFileSplitStream::readSoftPointerId() { return readObjectIdWithKind(); }

void QxDwgFileSplitStream::writeSoftOwnershipId(const QxDbObjectId& id)
{
  referenceStream().writeDbHandleWithCode(kQxDwgSoftOwnershipCode, handleOf(id));
  if (!id.isNull())
    addObjectReference(id, kQxHardOwnershipRef);
}

void QxDwgFileSplitStream::writeHardOwnershipId(const QxDbObjectId& id)
{
  referenceStream().writeDbHandleWithCode(kQxDwgHardOwnershipCode, handleOf(id));
  if (!id.isNull())
    addObjectReference(id, kQxHardOwnershipRef);
}

void QxDwgFileSplitStream::writeSoftPointerId(const QxDbObjectId& id)
{
  referenceStream().writeDbHandleWithCode(kQxDwgSoftPointerCode, handleOf(id));
}

void QxDwgFileSplitStream::writeHardPointerId(const QxDbObjectId& id)
{
  referenceStream().writeDbHandleWithCode(kQxDwgHardPointerCode, handleOf(id));
}

void QxDwgFileSplitStream::writeRelativeReference(const QxDbObjectId& base, const QxDbObjectId& target)
{
  const std::uint64_t t = handleOf(target);
  const std::uint64_t o = handleOf(base);
  QxDwgFileStream& out = referenceStream();
  if (t == 0) {
    out.writeDbHandleWithCode(kQxDwgSoftPointerCode, 0);
  } else if (o != UINT64_MAX && t == o + 1) {
    out.writeDbHandleWithCode(kQxDwgNextHandleCode, 0);
  } else if (o != 0 && t == o - 1) {
    out.writeDbHandleWithCode(kQxDwgPreviousHandleCode, 0);
  } else {
    const bool above = t > o;
    const std::uint64_t difference = above ? t - o : o - t;
    // Equal byte counts keep the relative form.
    if (significantBytes(t) < significantBytes(difference))
      out.writeDbHandleWithCode(kQxDwgSoftPointerCode, t);
    else
      out.writeDbHandleWithCode(above ? kQxDwgPlusOffsetCode : kQxDwgMinusOffsetCode, difference);
  }
}

void QxDwgFileSplitStream::attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller)
{
  QxDwgFileStream::attachBitBufferBound(buffer, controller);
  writingSplit_ = false;
  if (splitMode_)
    handles_.attachBitBufferBound(buffer, controller);
}

void QxDwgFileSplitStream::attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller)
{
  QxDwgFileStream::attachBytesBound(bytes, controller);
  writingSplit_ = false;
  if (splitMode_)
    handles_.attachBytesBound(bytes, controller);
}

void QxDwgFileSplitStream::openWriteBufferBound(QxBinaryData& bytes, QxDbFilerController* controller)
{
  QxDwgFileStream::openWriteBufferBound(bytes, controller);
  writingSplit_ = false;
  splitMode_ = false;
}

void QxDwgFileSplitStream::openSplitWriting(QxBinaryData& bytes, QxDbFilerController* controller)
{
  QxDwgFileStream::openWriteBufferBound(bytes, controller);
  handleBytes_ = QxBinaryData();
  handles_.openWriteBufferBound(handleBytes_, controller);
  splitMode_ = true;
  writingSplit_ = true;
  reservedAt_ = -1;
}

void QxDwgFileSplitStream::reserveBitSize()
{
  reservedAt_ = static_cast<std::int64_t>(tellBits());
  writeRawLong(0);
}

void QxDwgFileSplitStream::splitStream()
{
  if (!splitMode_)
    return;
  const std::uint64_t bits = readRawLong();
  dataBitSize_ = bits;
  if (bitLength() >= bits)
    setBitLength(bits);
  // The handle stream lies inside the same bits; a size beyond them is
  // damaged data.
  if (bits > handles_.bitLength())
    throw QxError(eDwgObjectImproperlyRead);
  handles_.seek(static_cast<std::int64_t>(bits), kQxSeekFromStart);
}

void QxDwgFileSplitStream::closeWriteBuffer()
{
  if (!writingSplit_) {
    QxDwgFileStream::closeWriteBuffer();
    return;
  }
  const std::uint64_t end = tellBits();
  dataBitSize_ = end;
  if (reservedAt_ >= 0) {
    seek(reservedAt_, kQxSeekFromStart);
    writeRawLong(static_cast<std::uint32_t>(end));
    seek(static_cast<std::int64_t>(end), kQxSeekFromStart);
  }
  handles_.closeWriteBuffer();
  writeBytes(handleBytes_.data(), handleBytes_.length());
  handleBytes_ = QxBinaryData();
  writingSplit_ = false;
  reservedAt_ = -1;
  QxDwgFileStream::closeWriteBuffer();
}

QxDwgSplitPositions QxDwgFileSplitStream::savePositions() const
{
  QxDwgSplitPositions positions;
  positions.data = tellBits();
  positions.handles = handles_.tellBits();
  return positions;
}

void QxDwgFileSplitStream::restorePositions(const QxDwgSplitPositions& positions)
{
  seek(static_cast<std::int64_t>(positions.data), kQxSeekFromStart);
  if (splitMode_)
    handles_.seek(static_cast<std::int64_t>(positions.handles), kQxSeekFromStart);
}

// ---- QxDwgR21FileSplitStream ----------------------------------------------

QxDwgR21FileSplitStream::~QxDwgR21FileSplitStream() = default;

QxString QxDwgR21FileSplitStream::readString() { return strings_.readString(); }

void QxDwgR21FileSplitStream::writeString(const QxString& value) { strings_.writeString(value); }

void QxDwgR21FileSplitStream::attachBitBufferBound(QxBitBuffer* buffer, QxDbFilerController* controller)
{
  QxDwgFileSplitStream::attachBitBufferBound(buffer, controller);
  hasStrings_ = false;
  writingStrings_ = false;
  if (splitMode())
    strings_.attachBitBuffer(buffer);
}

void QxDwgR21FileSplitStream::attachBytesBound(QxBinaryData* bytes, QxDbFilerController* controller)
{
  QxDwgFileSplitStream::attachBytesBound(bytes, controller);
  hasStrings_ = false;
  writingStrings_ = false;
  if (splitMode())
    strings_.attachForReading(bytes);
}

void QxDwgR21FileSplitStream::openSplitWriting(QxBinaryData& bytes, QxDbFilerController* controller)
{
  QxDwgFileSplitStream::openSplitWriting(bytes, controller);
  stringBytes_ = QxBinaryData();
  strings_.openWriteBuffer(stringBytes_);
  hasStrings_ = false;
  writingStrings_ = true;
}

std::uint64_t QxDwgR21FileSplitStream::readStringStreamSize(std::uint64_t& end)
{
  std::uint64_t size = 0;
  if (!qxReadStringStreamSize(*this, end, dwgVersion() >= kFirstVersionWithLongStringSizes, size))
    throw QxError(eDwgObjectImproperlyRead);
  return size;
}

void QxDwgR21FileSplitStream::splitStream()
{
  if (!splitMode())
    return;
  const std::uint64_t bits = readRawLong();
  setDataBitSize(bits);
  splitAt(bits);
}

void QxDwgR21FileSplitStream::splitAt(std::uint64_t bits)
{
  const std::uint64_t resume = tellBits();
  if (bits > handleStream().bitLength() || bits > bitLength())
    throw QxError(eDwgObjectImproperlyRead);
  std::uint64_t sizeStart = bits;
  const std::uint64_t size = readStringStreamSize(sizeStart);
  if (size > sizeStart || sizeStart - size < resume)
    throw QxError(eDwgObjectImproperlyRead);
  hasStrings_ = size != 0;
  strings_.setBitLength(sizeStart);
  strings_.seek(static_cast<std::int64_t>(sizeStart - size), kQxSeekFromStart);
  setBitLength(sizeStart - size);
  seek(static_cast<std::int64_t>(resume), kQxSeekFromStart);
  handleStream().seek(static_cast<std::int64_t>(bits), kQxSeekFromStart);
}

void QxDwgR21FileSplitStream::appendStringStream(const QxBitBuffer& buffer)
{
  const std::uint64_t size = buffer.bitCount;
  if (size == 0) {
    writeBool(false);
    return;
  }
  const bool longSizes = dwgVersion() >= kFirstVersionWithLongStringSizes;
  if (!longSizes && size > 0x7FFFFFFF)
    throw QxError(eDataTooLarge);
  copyBitsIn(buffer);
  qxWriteStringStreamSize(*this, size, longSizes);
}

void QxDwgR21FileSplitStream::closeWriteBuffer()
{
  if (writingStrings_) {
    QxBitBuffer text;
    text.bitCount = strings_.tellBits();
    strings_.closeWriteBuffer();
    text.bytes = stringBytes_;
    appendStringStream(text);
    stringBytes_ = QxBinaryData();
    writingStrings_ = false;
  }
  QxDwgFileSplitStream::closeWriteBuffer();
}

QxDwgSplitPositions QxDwgR21FileSplitStream::savePositions() const
{
  QxDwgSplitPositions positions = QxDwgFileSplitStream::savePositions();
  positions.strings = hasStrings_ || writingStrings_ ? static_cast<std::int64_t>(strings_.tellBits()) : -1;
  return positions;
}

void QxDwgR21FileSplitStream::restorePositions(const QxDwgSplitPositions& positions)
{
  QxDwgFileSplitStream::restorePositions(positions);
  if (positions.strings >= 0)
    strings_.seek(positions.strings, kQxSeekFromStart);
}

// ---- QxDwgR24FileSplitStream ----------------------------------------------

namespace {

constexpr int kOneByteTypeBase = 0x1F0;
constexpr int kTwoByteTypeStart = 0x2F0;

} // namespace

QxDwgR24FileSplitStream::~QxDwgR24FileSplitStream() = default;

int QxDwgR24FileSplitStream::readObjectType()
{
  switch (readBitPair()) {
  case 0:
    return readRawChar();
  case 1:
    return readRawChar() + kOneByteTypeBase;
  default:
    return readRawShort();
  }
}

void QxDwgR24FileSplitStream::writeObjectType(int type)
{
  const std::uint16_t code = static_cast<std::uint16_t>(type);
  // One byte holds the code itself only below 0x100; 0x100 to 0x1EF take
  // the two-byte form like the high codes.
  if (code < 0x100) {
    writeBitPair(0);
    writeRawChar(static_cast<std::uint8_t>(code));
  } else if (code >= kOneByteTypeBase && code < kTwoByteTypeStart) {
    writeBitPair(1);
    writeRawChar(static_cast<std::uint8_t>(code - kOneByteTypeBase));
  } else {
    writeBitPair(2);
    writeRawShort(code);
  }
}

void QxDwgR24FileSplitStream::splitStream()
{
  if (splitMode())
    splitAt(dataBitSize());
}
