#include "dwg/core/QxDbUndoObjFiler.h"

#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>

// ---- snapshot filer ---------------------------------------------------------

QxSmartPtr<QxDbUndoObjFiler> QxDbUndoObjFiler::create(QxDbDatabase* database)
{
  return QxRxObjectImpl<QxDbUndoObjFiler>::createObject(database);
}

QxDbUndoObjFiler::QxDbUndoObjFiler(QxDbDatabase* database) : database_(database) { items_.reserve(100); }

QxDbUndoObjFiler::~QxDbUndoObjFiler()
{
  for (Item& item : items_)
    freeItem(item);
}

void QxDbUndoObjFiler::freeItem(Item& item)
{
  delete item.text;
  item.text = nullptr;
}

QxDbFilerType QxDbUndoObjFiler::filerType() const { return kQxUndoFiler; }

QxDbDatabase* QxDbUndoObjFiler::database() const { return database_; }

int QxDbUndoObjFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = kQxDbFilerDefaultMaintenance;
  return kQxDbFilerDefaultVersion;
}

void QxDbUndoObjFiler::seek(std::int64_t offset, QxDbSeekOrigin origin)
{
  std::int64_t base = 0;
  if (origin == kQxSeekFromCurrent)
    base = cursor_;
  else if (origin == kQxSeekFromEnd)
    base = count_;
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(count_))
    throw QxError_InvalidIndex();
  cursor_ = static_cast<std::uint32_t>(target);
}

std::uint64_t QxDbUndoObjFiler::tell() const { return cursor_; }

void QxDbUndoObjFiler::setCursor(std::uint32_t cursor)
{
  if (cursor > count_)
    throw QxError_InvalidIndex();
  cursor_ = cursor;
}

const QxDbUndoObjFiler::Item& QxDbUndoObjFiler::at(std::uint32_t index) const
{
  if (index >= count_)
    throw QxError_InvalidIndex();
  return items_[index];
}

QxDbUndoItemType QxDbUndoObjFiler::itemType(std::uint32_t index) const
{
  return static_cast<QxDbUndoItemType>(at(index).type);
}

const QxDbUndoObjFiler::Item& QxDbUndoObjFiler::nextItem()
{
  const Item& item = at(cursor_);
  ++cursor_;
  return item;
}

QxDbUndoObjFiler::Item& QxDbUndoObjFiler::nextSlot(std::int32_t type)
{
  if (cursor_ < items_.size()) {
    freeItem(items_[cursor_]);
    items_[cursor_] = Item();
  } else {
    items_.emplace_back();
  }
  Item& item = items_[cursor_];
  item.type = type;
  ++cursor_;
  if (cursor_ > count_)
    count_ = cursor_;
  return item;
}

std::uint32_t QxDbUndoObjFiler::addPoint2d(double x, double y)
{
  points2d_.push_back(x);
  points2d_.push_back(y);
  return static_cast<std::uint32_t>(points2d_.size() / 2 - 1);
}

std::uint32_t QxDbUndoObjFiler::addPoint3d(double x, double y, double z)
{
  points3d_.push_back(x);
  points3d_.push_back(y);
  points3d_.push_back(z);
  return static_cast<std::uint32_t>(points3d_.size() / 3 - 1);
}

const double* QxDbUndoObjFiler::point2d(const Item& item) const
{
  const auto index = static_cast<std::uint64_t>(item.bits);
  if (item.bits < 0 || index >= points2d_.size() / 2)
    throw QxError_InvalidIndex();
  return &points2d_[index * 2];
}

const double* QxDbUndoObjFiler::point3d(const Item& item) const
{
  const auto index = static_cast<std::uint64_t>(item.bits);
  if (item.bits < 0 || index >= points3d_.size() / 3)
    throw QxError_InvalidIndex();
  return &points3d_[index * 3];
}

// ---- reads: the value of the item at the cursor, type not checked ----------

bool QxDbUndoObjFiler::readBool() { return nextItem().bits != 0; }
std::int8_t QxDbUndoObjFiler::readInt8() { return static_cast<std::int8_t>(nextItem().bits); }
std::uint8_t QxDbUndoObjFiler::readUInt8() { return static_cast<std::uint8_t>(nextItem().bits); }
std::int16_t QxDbUndoObjFiler::readInt16() { return static_cast<std::int16_t>(nextItem().bits); }
std::int32_t QxDbUndoObjFiler::readInt32() { return static_cast<std::int32_t>(nextItem().bits); }
std::int64_t QxDbUndoObjFiler::readInt64() { return nextItem().bits; }
QxDbHandle QxDbUndoObjFiler::readDbHandle() { return QxDbHandle(static_cast<std::uint64_t>(nextItem().bits)); }

double QxDbUndoObjFiler::readDouble()
{
  double value = 0.0;
  const std::int64_t bits = nextItem().bits;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

namespace {
QxDbObjectId idFromBits(std::int64_t bits)
{
  return QxDbObjectId(reinterpret_cast<QxDbStub*>(static_cast<std::uintptr_t>(bits)));
}
std::int64_t bitsOfId(const QxDbObjectId& id)
{
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(id.stub()));
}
} // namespace

QxDbObjectId QxDbUndoObjFiler::readSoftOwnershipId() { return idFromBits(nextItem().bits); }
QxDbObjectId QxDbUndoObjFiler::readHardOwnershipId() { return idFromBits(nextItem().bits); }
QxDbObjectId QxDbUndoObjFiler::readHardPointerId() { return idFromBits(nextItem().bits); }
QxDbObjectId QxDbUndoObjFiler::readSoftPointerId() { return idFromBits(nextItem().bits); }

QxString QxDbUndoObjFiler::readString()
{
  const Item& item = nextItem();
  return item.text ? *item.text : QxString();
}

void QxDbUndoObjFiler::readBytes(void* destination, std::uint32_t count)
{
  const Item& item = nextItem();
  const auto offset = static_cast<std::uint64_t>(item.bits);
  if (count == 0)
    return;
  if (item.type != kQxItemBytes || count > item.length || offset + count > bytes_.size())
    throw QxError_InvalidIndex();
  std::memcpy(destination, bytes_.data() + offset, count);
}

QxGePoint2d QxDbUndoObjFiler::readPoint2d()
{
  const double* p = point2d(nextItem());
  return QxGePoint2d(p[0], p[1]);
}

QxGeVector2d QxDbUndoObjFiler::readVector2d()
{
  const double* p = point2d(nextItem());
  return QxGeVector2d(p[0], p[1]);
}

QxGePoint3d QxDbUndoObjFiler::readPoint3d()
{
  const double* p = point3d(nextItem());
  return QxGePoint3d(p[0], p[1], p[2]);
}

QxGeVector3d QxDbUndoObjFiler::readVector3d()
{
  const double* p = point3d(nextItem());
  return QxGeVector3d(p[0], p[1], p[2]);
}

QxGeScale3d QxDbUndoObjFiler::readScale3d()
{
  const double* p = point3d(nextItem());
  return QxGeScale3d{p[0], p[1], p[2]};
}

// ---- writes: one item each ----------------------------------------------------

void QxDbUndoObjFiler::writeBool(bool value) { nextSlot(kQxItemBool).bits = value ? 1 : 0; }
void QxDbUndoObjFiler::writeInt8(std::int8_t value) { nextSlot(kQxItemInt8).bits = value; }
void QxDbUndoObjFiler::writeUInt8(std::uint8_t value) { nextSlot(kQxItemUInt8).bits = value; }
void QxDbUndoObjFiler::writeInt16(std::int16_t value) { nextSlot(kQxItemInt16).bits = value; }
void QxDbUndoObjFiler::writeInt32(std::int32_t value) { nextSlot(kQxItemInt32).bits = value; }
void QxDbUndoObjFiler::writeInt64(std::int64_t value) { nextSlot(kQxItemInt64).bits = value; }

void QxDbUndoObjFiler::writeDbHandle(const QxDbHandle& handle)
{
  nextSlot(kQxItemHandle).bits = static_cast<std::int64_t>(handle.value());
}

void QxDbUndoObjFiler::writeDouble(double value)
{
  std::int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  nextSlot(kQxItemDouble).bits = bits;
}

void QxDbUndoObjFiler::writeSoftOwnershipId(const QxDbObjectId& id) { nextSlot(kQxItemSoftOwnershipId).bits = bitsOfId(id); }
void QxDbUndoObjFiler::writeHardOwnershipId(const QxDbObjectId& id) { nextSlot(kQxItemHardOwnershipId).bits = bitsOfId(id); }
void QxDbUndoObjFiler::writeSoftPointerId(const QxDbObjectId& id) { nextSlot(kQxItemSoftPointerId).bits = bitsOfId(id); }
void QxDbUndoObjFiler::writeHardPointerId(const QxDbObjectId& id) { nextSlot(kQxItemHardPointerId).bits = bitsOfId(id); }

void QxDbUndoObjFiler::writeString(const QxString& value) { nextSlot(kQxItemString).text = new QxString(value); }

void QxDbUndoObjFiler::writeBytes(const void* source, std::uint32_t count)
{
  const std::size_t offset = bytes_.size();
  if (count)
    bytes_.insert(bytes_.end(), static_cast<const std::uint8_t*>(source),
                  static_cast<const std::uint8_t*>(source) + count);
  Item& item = nextSlot(kQxItemBytes);
  item.bits = static_cast<std::int64_t>(offset);
  item.length = count;
}

void QxDbUndoObjFiler::writePoint2d(const QxGePoint2d& value) { nextSlot(kQxItemPoint2d).bits = addPoint2d(value.x, value.y); }
void QxDbUndoObjFiler::writeVector2d(const QxGeVector2d& value) { nextSlot(kQxItemVector2d).bits = addPoint2d(value.x, value.y); }

void QxDbUndoObjFiler::writePoint3d(const QxGePoint3d& value)
{
  nextSlot(kQxItemPoint3d).bits = addPoint3d(value.x, value.y, value.z);
}

void QxDbUndoObjFiler::writeVector3d(const QxGeVector3d& value)
{
  nextSlot(kQxItemVector3d).bits = addPoint3d(value.x, value.y, value.z);
}

void QxDbUndoObjFiler::writeScale3d(const QxGeScale3d& value)
{
  nextSlot(kQxItemScale3d).bits = addPoint3d(value.sx, value.sy, value.sz);
}

// ---- item operations ----------------------------------------------------------

bool QxDbUndoObjFiler::itemEquals(std::uint32_t index, const QxDbUndoObjFiler& other, std::uint32_t otherIndex) const
{
  const Item& a = at(index);
  const Item& b = other.at(otherIndex);
  if (a.type != b.type)
    return false;
  switch (a.type) {
  case kQxItemString:
    return (a.text ? *a.text : QxString()) == (b.text ? *b.text : QxString());
  case kQxItemBytes: {
    if (a.length != b.length)
      return false;
    const auto ao = static_cast<std::size_t>(a.bits);
    const auto bo = static_cast<std::size_t>(b.bits);
    if (ao + a.length > bytes_.size() || bo + b.length > other.bytes_.size())
      throw QxError_InvalidIndex();
    return a.length == 0 || std::memcmp(bytes_.data() + ao, other.bytes_.data() + bo, a.length) == 0;
  }
  case kQxItemDouble: {
    double x = 0.0;
    double y = 0.0;
    std::memcpy(&x, &a.bits, sizeof x);
    std::memcpy(&y, &b.bits, sizeof y);
    return x == y;
  }
  case kQxItemPoint2d:
  case kQxItemVector2d: {
    const double* p = point2d(a);
    const double* q = other.point2d(b);
    return QxGePoint2d(p[0], p[1]).isEqualTo(QxGePoint2d(q[0], q[1]));
  }
  case kQxItemPoint3d:
  case kQxItemVector3d:
  case kQxItemScale3d: {
    const double* p = point3d(a);
    const double* q = other.point3d(b);
    return QxGePoint3d(p[0], p[1], p[2]).isEqualTo(QxGePoint3d(q[0], q[1], q[2]));
  }
  default:
    return a.bits == b.bits;
  }
}

void QxDbUndoObjFiler::reset()
{
  for (Item& item : items_)
    freeItem(item);
  items_.clear();
  points2d_.clear();
  points3d_.clear();
  bytes_.clear();
  cursor_ = 0;
  count_ = 0;
}

void QxDbUndoObjFiler::removeRange(std::uint32_t start, std::uint32_t count)
{
  if (start > count_ || count > count_ - start)
    throw QxError_InvalidIndex();
  for (std::uint32_t i = start; i < start + count; ++i)
    freeItem(items_[i]);
  items_.erase(items_.begin() + start, items_.begin() + start + count);
  count_ -= count;
  if (cursor_ > count_)
    cursor_ = count_;
}

void QxDbUndoObjFiler::appendItemOf(const QxDbUndoObjFiler& source, std::uint32_t index)
{
  const Item& item = source.at(index);
  cursor_ = count_;
  switch (item.type) {
  case kQxItemString:
    writeString(item.text ? *item.text : QxString());
    break;
  case kQxItemBytes:
    if (static_cast<std::size_t>(item.bits) + item.length > source.bytes_.size())
      throw QxError_InvalidIndex();
    writeBytes(source.bytes_.data() + item.bits, item.length);
    break;
  case kQxItemPoint2d:
  case kQxItemVector2d: {
    const double* p = source.point2d(item);
    nextSlot(item.type).bits = addPoint2d(p[0], p[1]);
    break;
  }
  case kQxItemPoint3d:
  case kQxItemVector3d:
  case kQxItemScale3d: {
    const double* p = source.point3d(item);
    nextSlot(item.type).bits = addPoint3d(p[0], p[1], p[2]);
    break;
  }
  default:
    nextSlot(item.type).bits = item.bits;
    break;
  }
}

void QxDbUndoObjFiler::writeEncodedItem(std::uint32_t index, QxDbDwgFiler* filer) const
{
  const Item& item = at(index);
  filer->writeInt8(static_cast<std::int8_t>(item.type));
  switch (item.type) {
  case kQxItemBool:
    filer->writeBool(item.bits != 0);
    break;
  case kQxItemInt8:
    filer->writeInt8(static_cast<std::int8_t>(item.bits));
    break;
  case kQxItemUInt8:
    filer->writeUInt8(static_cast<std::uint8_t>(item.bits));
    break;
  case kQxItemInt16:
    filer->writeInt16(static_cast<std::int16_t>(item.bits));
    break;
  case kQxItemInt32:
    filer->writeInt32(static_cast<std::int32_t>(item.bits));
    break;
  case kQxItemInt64:
    filer->writeInt64(item.bits);
    break;
  case kQxItemSoftOwnershipId:
    filer->writeSoftOwnershipId(idFromBits(item.bits));
    break;
  case kQxItemHardOwnershipId:
    filer->writeHardOwnershipId(idFromBits(item.bits));
    break;
  case kQxItemSoftPointerId:
    filer->writeSoftPointerId(idFromBits(item.bits));
    break;
  case kQxItemHardPointerId:
    filer->writeHardPointerId(idFromBits(item.bits));
    break;
  case kQxItemString:
    filer->writeString(item.text ? *item.text : QxString());
    break;
  case kQxItemBytes:
    if (static_cast<std::size_t>(item.bits) + item.length > bytes_.size())
      throw QxError_InvalidIndex();
    filer->writeInt32(static_cast<std::int32_t>(item.length));
    filer->writeBytes(bytes_.data() + item.bits, item.length);
    break;
  case kQxItemDouble: {
    double value = 0.0;
    std::memcpy(&value, &item.bits, sizeof value);
    filer->writeDouble(value);
    break;
  }
  case kQxItemHandle:
    filer->writeDbHandle(QxDbHandle(static_cast<std::uint64_t>(item.bits)));
    break;
  case kQxItemPoint2d: {
    const double* p = point2d(item);
    filer->writePoint2d(QxGePoint2d(p[0], p[1]));
    break;
  }
  case kQxItemVector2d: {
    const double* p = point2d(item);
    filer->writeVector2d(QxGeVector2d(p[0], p[1]));
    break;
  }
  case kQxItemPoint3d: {
    const double* p = point3d(item);
    filer->writePoint3d(QxGePoint3d(p[0], p[1], p[2]));
    break;
  }
  case kQxItemVector3d: {
    const double* p = point3d(item);
    filer->writeVector3d(QxGeVector3d(p[0], p[1], p[2]));
    break;
  }
  case kQxItemScale3d: {
    const double* p = point3d(item);
    filer->writeScale3d(QxGeScale3d{p[0], p[1], p[2]});
    break;
  }
  default:
    throw QxError(eInvalidInput);
  }
}

void QxDbUndoObjFiler::insertFromStream(std::uint32_t index, QxDbDwgFiler* filer)
{
  if (index > count_)
    throw QxError_InvalidIndex();
  // The item is read at the end, then moved into place.
  const std::uint32_t cursor = cursor_;
  cursor_ = count_;
  const std::int8_t type = filer->readInt8();
  switch (type) {
  case kQxItemBool:
    writeBool(filer->readBool());
    break;
  case kQxItemInt8:
    writeInt8(filer->readInt8());
    break;
  case kQxItemUInt8:
    writeUInt8(filer->readUInt8());
    break;
  case kQxItemInt16:
    writeInt16(filer->readInt16());
    break;
  case kQxItemInt32:
    writeInt32(filer->readInt32());
    break;
  case kQxItemInt64:
    writeInt64(filer->readInt64());
    break;
  case kQxItemSoftOwnershipId:
    writeSoftOwnershipId(filer->readSoftOwnershipId());
    break;
  case kQxItemHardOwnershipId:
    writeHardOwnershipId(filer->readHardOwnershipId());
    break;
  case kQxItemSoftPointerId:
    writeSoftPointerId(filer->readSoftPointerId());
    break;
  case kQxItemHardPointerId:
    writeHardPointerId(filer->readHardPointerId());
    break;
  case kQxItemString:
    writeString(filer->readString());
    break;
  case kQxItemBytes: {
    const std::int32_t length = filer->readInt32();
    if (length < 0)
      throw QxError(eInvalidInput);
    std::vector<std::uint8_t> run(static_cast<std::size_t>(length));
    filer->readBytes(run.data(), static_cast<std::uint32_t>(length));
    writeBytes(run.data(), static_cast<std::uint32_t>(length));
    break;
  }
  case kQxItemDouble:
    writeDouble(filer->readDouble());
    break;
  case kQxItemHandle:
    writeDbHandle(filer->readDbHandle());
    break;
  case kQxItemPoint2d:
    writePoint2d(filer->readPoint2d());
    break;
  case kQxItemPoint3d:
    writePoint3d(filer->readPoint3d());
    break;
  case kQxItemVector2d:
    writeVector2d(filer->readVector2d());
    break;
  case kQxItemVector3d:
    writeVector3d(filer->readVector3d());
    break;
  case kQxItemScale3d:
    writeScale3d(filer->readScale3d());
    break;
  default:
    cursor_ = cursor;
    throw QxError(eInvalidInput);
  }
  Item item = items_[count_ - 1];
  items_.erase(items_.begin() + (count_ - 1));
  items_.insert(items_.begin() + index, item);
  cursor_ = cursor >= index ? cursor + 1 : cursor;
}

// ---- difference records -------------------------------------------------------

QxDbDiffAlgoFiler::QxDbDiffAlgoFiler(const QxDbUndoObjFiler* old, QxDbDwgFiler* out)
    : probe_(QxDbUndoObjFiler::create(old->database())), pending_(QxDbUndoObjFiler::create(old->database())),
      old_(old), out_(out)
{
}

QxDbDiffAlgoFiler::~QxDbDiffAlgoFiler() = default;

QxDbFilerType QxDbDiffAlgoFiler::filerType() const { return kQxUndoFiler; }
QxDbDatabase* QxDbDiffAlgoFiler::database() const { return old_->database(); }
int QxDbDiffAlgoFiler::dwgVersion(int* maintenance) const { return old_->dwgVersion(maintenance); }

std::int32_t QxDbDiffAlgoFiler::oldCount() const { return static_cast<std::int32_t>(old_->itemCount()); }

// Every write lands in the probe first; take() compares it.
#define QX_DIFF_WRITE(Name, Type)                                                                                      \
  void QxDbDiffAlgoFiler::Name(Type value)                                                                             \
  {                                                                                                                    \
    probe_->reset();                                                                                                   \
    probe_->Name(value);                                                                                               \
    take();                                                                                                            \
  }
QX_DIFF_WRITE(writeBool, bool)
QX_DIFF_WRITE(writeString, const QxString&)
QX_DIFF_WRITE(writeInt8, std::int8_t)
QX_DIFF_WRITE(writeUInt8, std::uint8_t)
QX_DIFF_WRITE(writeInt16, std::int16_t)
QX_DIFF_WRITE(writeInt32, std::int32_t)
QX_DIFF_WRITE(writeInt64, std::int64_t)
QX_DIFF_WRITE(writeDouble, double)
QX_DIFF_WRITE(writeDbHandle, const QxDbHandle&)
QX_DIFF_WRITE(writeSoftOwnershipId, const QxDbObjectId&)
QX_DIFF_WRITE(writeHardOwnershipId, const QxDbObjectId&)
QX_DIFF_WRITE(writeSoftPointerId, const QxDbObjectId&)
QX_DIFF_WRITE(writeHardPointerId, const QxDbObjectId&)
QX_DIFF_WRITE(writePoint2d, const QxGePoint2d&)
QX_DIFF_WRITE(writePoint3d, const QxGePoint3d&)
QX_DIFF_WRITE(writeVector2d, const QxGeVector2d&)
QX_DIFF_WRITE(writeVector3d, const QxGeVector3d&)
QX_DIFF_WRITE(writeScale3d, const QxGeScale3d&)
#undef QX_DIFF_WRITE

void QxDbDiffAlgoFiler::writeBytes(const void* source, std::uint32_t count)
{
  if (oldDone_ == oldCount())
    return;
  // Byte runs are never compared directly: they join the window.
  pending_->setCursor(pending_->itemCount());
  pending_->writeBytes(source, count);
  resynchronise();
}

void QxDbDiffAlgoFiler::take()
{
  if (oldDone_ == oldCount())
    return; // the old state is complete; surplus items stay behind it
  if (pending_->itemCount() > 0) {
    pending_->appendItemOf(*probe_, 0);
    resynchronise();
    return;
  }
  if (oldCursor_ < oldCount() && old_->itemEquals(static_cast<std::uint32_t>(oldCursor_), *probe_, 0)) {
    if (runLength_ == 0)
      runStart_ = windowStart_;
    ++oldDone_;
    ++oldCursor_;
    ++runLength_;
    ++windowStart_;
    ++newestIndex_;
    return;
  }
  flushRun();
  ++oldCursor_;
  pending_->appendItemOf(*probe_, 0);
}

void QxDbDiffAlgoFiler::flushRun()
{
  if (runLength_ == 0)
    return;
  const std::int32_t gap = lastDone_ == -1 ? runStart_ : runStart_ - lastDone_ - 1;
  if (gap == 1) {
    out_->writeInt8(kQxDiffRemoveOne);
    out_->writeInt32(lastDone_ + 1);
  } else if (gap > 1) {
    out_->writeInt8(kQxDiffRemoveMany);
    out_->writeInt32(gap);
    out_->writeInt32(lastDone_ + 1);
  }
  lastDone_ = runStart_ + runLength_ - 1;
  runLength_ = 0;
  runStart_ = -1;
}

void QxDbDiffAlgoFiler::emitOld(std::int32_t start, std::int32_t count)
{
  if (count == 1) {
    out_->writeInt8(kQxDiffInsertOne);
    out_->writeInt32(lastDone_ + 1);
  } else if (count > 1) {
    out_->writeInt8(kQxDiffInsertMany);
    out_->writeInt32(count);
    out_->writeInt32(lastDone_ + 1);
  }
  for (std::int32_t k = 0; k < count; ++k)
    old_->writeEncodedItem(static_cast<std::uint32_t>(start + k), out_);
  oldDone_ = oldCursor_ = start + count;
}

void QxDbDiffAlgoFiler::resynchronise()
{
  for (;;) {
    if (oldDone_ == oldCount())
      return;
    const auto pendingCount = static_cast<std::int32_t>(pending_->itemCount());
    if (pendingCount == 1) {
      // Only after a byte run met a closed window.
      if (oldCursor_ < oldCount() && old_->itemEquals(static_cast<std::uint32_t>(oldCursor_), *pending_, 0)) {
        if (runLength_ == 0)
          runStart_ = windowStart_;
        ++runLength_;
        pending_->reset();
        ++oldDone_;
        ++oldCursor_;
        ++windowStart_;
        ++newestIndex_;
      } else {
        flushRun();
        ++oldCursor_;
      }
      return;
    }
    ++newestIndex_;
    const auto newest = static_cast<std::uint32_t>(pendingCount - 1);

    // Backward search: an old item passed over earlier matches the newest.
    for (std::int32_t i = oldDone_; i < oldCursor_ && i < oldCount(); ++i) {
      if (!old_->itemEquals(static_cast<std::uint32_t>(i), *pending_, newest))
        continue;
      emitOld(oldDone_, i - oldDone_);
      ++runLength_;
      runStart_ = newestIndex_;
      windowStart_ += pendingCount;
      newestIndex_ = windowStart_;
      pending_->reset();
      oldDone_ = oldCursor_ = i + 1;
      return;
    }

    // Forward scan of the window against the old items from oldCursor on.
    bool restart = false;
    for (std::int32_t j = windowStart_; j <= newestIndex_; ++j) {
      if (oldCursor_ >= oldCount())
        break;
      const auto slot = static_cast<std::uint32_t>(j - windowStart_);
      if (slot >= pending_->itemCount())
        break;
      if (old_->itemEquals(static_cast<std::uint32_t>(oldCursor_), *pending_, slot)) {
        if (runLength_ == 0) {
          emitOld(oldDone_, oldCursor_ - oldDone_);
          runStart_ = j;
        }
        ++oldDone_;
        ++oldCursor_;
        ++runLength_;
      } else if (runLength_ != 0) {
        flushRun();
        pending_->removeRange(0, slot);
        windowStart_ = j;
        pending_->setCursor(pending_->itemCount());
        if (pending_->itemCount() >= 2) {
          --newestIndex_;
          restart = true;
        }
        break;
      }
    }
    if (restart)
      continue;
    if (runLength_ == 0) {
      ++oldCursor_; // passed over for now; a candidate of later searches
    } else {
      pending_->reset();
      windowStart_ = newestIndex_ = runStart_ + runLength_;
    }
    return;
  }
}

void QxDbDiffAlgoFiler::finish()
{
  flushRun();
  emitOld(oldDone_, oldCount() - oldDone_);
  out_->writeInt8(kQxDiffEnd);
}

void qxDbApplyDifference(QxDbUndoObjFiler* current, QxDbDwgFiler* source)
{
  std::int64_t shift = 0;
  for (;;) {
    const std::int8_t opcode = source->readInt8();
    if (opcode == kQxDiffEnd)
      break;
    std::int32_t count = 1;
    std::int32_t position = 0;
    if (opcode == kQxDiffInsertOne || opcode == kQxDiffRemoveOne) {
      position = source->readInt32();
    } else if (opcode == kQxDiffInsertMany || opcode == kQxDiffRemoveMany) {
      count = source->readInt32();
      position = source->readInt32();
    } else {
      throw QxError(eInvalidInput);
    }
    const std::int64_t target = position + shift;
    if (count < 0 || target < 0 || target > current->itemCount())
      throw QxError_InvalidIndex();
    if (opcode == kQxDiffInsertOne || opcode == kQxDiffInsertMany) {
      for (std::int32_t k = 0; k < count; ++k)
        current->insertFromStream(static_cast<std::uint32_t>(target + k), source);
      shift += count;
    } else {
      current->removeRange(static_cast<std::uint32_t>(target), static_cast<std::uint32_t>(count));
      shift -= count;
    }
  }
  current->setCursor(0);
}

void qxDbUndoFileOut(const QxDbObject* object, QxDbDwgFiler* filer) { object->dwgOut(filer); }

void qxDbUndoFileIn(QxDbObject* object, QxDbDwgFiler* filer)
{
  const QxResult result = object->dwgIn(filer);
  if (result != eOk)
    throw QxError(result);
}

QxDbUndoObjFilerPtr qxDbCaptureObject(const QxDbObject* object, QxDbDatabase* database)
{
  QxDbUndoObjFilerPtr snapshot = QxDbUndoObjFiler::create(database);
  qxDbUndoFileOut(object, snapshot.get());
  snapshot->setCursor(0);
  return snapshot;
}
