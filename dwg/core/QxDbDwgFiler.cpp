#include "dwg/core/QxDbDwgFiler.h"

#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>

QX_DEFINE_RX_MEMBERS(QxDbDwgFiler, QxDbFiler)

QxDbDwgFiler::~QxDbDwgFiler() = default;

void* QxDbDwgFiler::readAddress()
{
  static_assert(sizeof(void*) == 8, "addresses are filed as 8 bytes");
  void* address = nullptr;
  readBytes(&address, sizeof address);
  return address;
}

void QxDbDwgFiler::writeAddress(const void* address)
{
  writeBytes(&address, sizeof address);
}

double QxDbDwgFiler::readThickness()
{
  return readDouble();
}

QxGeVector3d QxDbDwgFiler::readExtrusion()
{
  return readVector3d();
}

void QxDbDwgFiler::writeThickness(double value)
{
  writeDouble(value);
}

void QxDbDwgFiler::writeExtrusion(const QxGeVector3d& value)
{
  writeVector3d(value);
}

bool QxDbDwgFiler::collectsReferences() const
{
  return true;
}

void QxDbDwgFiler::addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  QxDbFilerController* owner = controller();
  if (!owner || id.isNull() || id.database() != owner->database())
    return;
  QxDbStub* stub = id.stub();
  if (kind == kQxHardPointerRef) {
    stub->setFlag(kQxStubHardReferenced);
    return;
  }
  if (kind != kQxSoftOwnershipRef && kind != kQxHardOwnershipRef)
    return;
  // Each owned object is queued once, erased ones never.
  if (stub->hasFlag(kQxStubErasedBits | kQxStubQueued))
    return;
  owner->queueReference(id, kind);
  stub->setFlag(kQxStubQueued);
}

bool QxDbDwgFiler::recordsFullData() const
{
  return false;
}

// ---- QxIdFiler ------------------------------------------------------------

namespace {
constexpr int kIdFilerMaintenance = 1;
} // namespace

QxIdFiler::~QxIdFiler() = default;

QxDbFilerType QxIdFiler::filerType() const
{
  return kQxIdFiler;
}

int QxIdFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = kIdFilerMaintenance;
  return kQxDbFilerDefaultVersion;
}

void QxIdFiler::seek(std::int64_t, QxDbSeekOrigin) {}

std::uint64_t QxIdFiler::tell() const
{
  return 0;
}

bool QxIdFiler::readBool()
{
  return false;
}

QxString QxIdFiler::readString()
{
  return QxString();
}

void QxIdFiler::readBytes(void* destination, std::uint32_t count)
{
  if (destination && count)
    std::memset(destination, 0, count);
}

std::int8_t QxIdFiler::readInt8()
{
  return 0;
}

std::uint8_t QxIdFiler::readUInt8()
{
  return 0;
}

std::int16_t QxIdFiler::readInt16()
{
  return 0;
}

std::int32_t QxIdFiler::readInt32()
{
  return 0;
}

std::int64_t QxIdFiler::readInt64()
{
  return 0;
}

double QxIdFiler::readDouble()
{
  return 0.0;
}

QxDbHandle QxIdFiler::readDbHandle()
{
  return QxDbHandle();
}

QxDbObjectId QxIdFiler::readSoftOwnershipId()
{
  return QxDbObjectId();
}

QxDbObjectId QxIdFiler::readHardOwnershipId()
{
  return QxDbObjectId();
}

QxDbObjectId QxIdFiler::readHardPointerId()
{
  return QxDbObjectId();
}

QxDbObjectId QxIdFiler::readSoftPointerId()
{
  return QxDbObjectId();
}

QxGePoint2d QxIdFiler::readPoint2d()
{
  return QxGePoint2d();
}

QxGePoint3d QxIdFiler::readPoint3d()
{
  return QxGePoint3d();
}

QxGeVector2d QxIdFiler::readVector2d()
{
  return QxGeVector2d();
}

QxGeVector3d QxIdFiler::readVector3d()
{
  return QxGeVector3d();
}

QxGeScale3d QxIdFiler::readScale3d()
{
  return QxGeScale3d{1.0, 1.0, 1.0};
}

void QxIdFiler::writeBool(bool) {}
void QxIdFiler::writeString(const QxString&) {}
void QxIdFiler::writeBytes(const void*, std::uint32_t) {}
void QxIdFiler::writeInt8(std::int8_t) {}
void QxIdFiler::writeUInt8(std::uint8_t) {}
void QxIdFiler::writeInt16(std::int16_t) {}
void QxIdFiler::writeInt32(std::int32_t) {}
void QxIdFiler::writeInt64(std::int64_t) {}
void QxIdFiler::writeDouble(double) {}
void QxIdFiler::writeDbHandle(const QxDbHandle&) {}
void QxIdFiler::writeSoftOwnershipId(const QxDbObjectId&) {}
void QxIdFiler::writeHardOwnershipId(const QxDbObjectId&) {}
void QxIdFiler::writeSoftPointerId(const QxDbObjectId&) {}
void QxIdFiler::writeHardPointerId(const QxDbObjectId&) {}
void QxIdFiler::writePoint2d(const QxGePoint2d&) {}
void QxIdFiler::writePoint3d(const QxGePoint3d&) {}
void QxIdFiler::writeVector2d(const QxGeVector2d&) {}
void QxIdFiler::writeVector3d(const QxGeVector3d&) {}
void QxIdFiler::writeScale3d(const QxGeScale3d&) {}
