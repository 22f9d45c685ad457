#include "dwg/core/QxDbDxfFiler.h"

#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <cmath>

QX_DEFINE_RX_MEMBERS(QxDbDxfFiler, QxDbFiler)

QxDbDxfFiler::~QxDbDxfFiler() = default;

void QxDbDxfFiler::writeXDataStart() {}

bool QxDbDxfFiler::writesDefaults() const
{
  return false;
}

void QxDbDxfFiler::copyItem(QxDbDxfFiler* source)
{
  const int code = source->nextItem();
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
  case kDxfLayerName:
  case kDxfHandle:
    writeString(code, source->readString());
    break;
  case kDxfBool:
    writeBool(code, source->readBool());
    break;
  case kDxfInt8:
    writeInt8(code, source->readInt8());
    break;
  case kDxfInt16:
    writeInt16(code, source->readInt16());
    break;
  case kDxfInt32:
    writeInt32(code, source->readInt32());
    break;
  case kDxfInt64:
    writeInt64(code, source->readInt64());
    break;
  case kDxfReal:
    writeDouble(code, source->readDouble());
    break;
  case kDxfAngle:
    writeAngle(code, source->readAngle());
    break;
  case kDxfPoint:
    writePoint3d(code, source->readPoint3d());
    break;
  case kDxfBinaryChunk: {
    QxBinaryData bytes;
    source->readBinaryChunk(bytes);
    writeBinaryChunkArray(code, bytes);
    break;
  }
  case kDxfObjectId:
  case kDxfSoftPointerId:
  case kDxfHardPointerId:
  case kDxfSoftOwnershipId:
  case kDxfHardOwnershipId:
    writeObjectId(code, source->readObjectId());
    break;
  case kDxfUnknown:
    break;
  }
}

void QxDbDxfFiler::writeSubclassMarker(const QxString& className)
{
  writeName(100, className);
}

void QxDbDxfFiler::writeEmbeddedObjectStart()
{
  writeString(101, QxString(u"Embedded Object"));
}

void QxDbDxfFiler::writeBinaryChunkArray(int code, const QxBinaryData& bytes)
{
  writeBinaryChunk(code, bytes.data(), bytes.length());
}

void QxDbDxfFiler::writeStringUnlessDefault(int code, const QxString& value)
{
  if (writesDefaults() || !value.isEmpty())
    writeString(code, value);
}

void QxDbDxfFiler::writeBoolUnlessDefault(int code, bool value, bool defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeBool(code, value);
}

void QxDbDxfFiler::writeInt8UnlessDefault(int code, std::int8_t value, std::int8_t defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeInt8(code, value);
}

void QxDbDxfFiler::writeUInt8UnlessDefault(int code, std::uint8_t value, std::uint8_t defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeUInt8(code, value);
}

void QxDbDxfFiler::writeInt16UnlessDefault(int code, std::int16_t value, std::int16_t defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeInt16(code, value);
}

void QxDbDxfFiler::writeUInt16UnlessDefault(int code, std::uint16_t value, std::uint16_t defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeUInt16(code, value);
}

void QxDbDxfFiler::writeInt32UnlessDefault(int code, std::int32_t value, std::int32_t defaultValue)
{
  if (writesDefaults() || value != defaultValue)
    writeInt32(code, value);
}

void QxDbDxfFiler::writeDoubleUnlessDefault(int code, double value, double defaultValue, int precision)
{
  if (writesDefaults() || value != defaultValue)
    writeDouble(code, value, precision);
}

void QxDbDxfFiler::writeAngleUnlessDefault(int code, double value, double defaultValue, int precision)
{
  if (writesDefaults() || value != defaultValue)
    writeAngle(code, value, precision);
}

void QxDbDxfFiler::writeObjectIdUnlessDefault(int code, const QxDbObjectId& id)
{
  if (writesDefaults() || !id.isNull())
    writeObjectId(code, id);
}

namespace {
constexpr double kDefaultPointTolerance = 1e-10;
}

void QxDbDxfFiler::writePoint2dUnlessDefault(int code, const QxGePoint2d& value,
                                              const QxGePoint2d& defaultValue, int precision)
{
  if (writesDefaults() || value.distanceTo(defaultValue) > kDefaultPointTolerance)
    writePoint2d(code, value, precision);
}

void QxDbDxfFiler::writePoint3dUnlessDefault(int code, const QxGePoint3d& value,
                                              const QxGePoint3d& defaultValue, int precision)
{
  if (writesDefaults() || value.distanceTo(defaultValue) > kDefaultPointTolerance)
    writePoint3d(code, value, precision);
}

void QxDbDxfFiler::writeVector3dUnlessDefault(int code, const QxGeVector3d& value,
                                               const QxGeVector3d& defaultValue, int precision)
{
  const bool same = std::fabs(value.x - defaultValue.x) <= kDefaultPointTolerance &&
                    std::fabs(value.y - defaultValue.y) <= kDefaultPointTolerance &&
                    std::fabs(value.z - defaultValue.z) <= kDefaultPointTolerance;
  if (writesDefaults() || !same)
    writeVector3d(code, value, precision);
}
