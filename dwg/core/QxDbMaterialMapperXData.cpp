#include "dwg/core/QxDbMaterialMapperXData.h"

#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

namespace {

constexpr int kAppName = 1001;
constexpr int kInt16 = 1070;
constexpr int kWorldPosition = 1011;

// Appends a buffer of `code` after `tail` and answers it.
QxResBuf* append(QxResBuf* tail, int code)
{
  QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
  return tail->setNext(buffer.get());
}

QxResBuf* appendInt16(QxResBuf* tail, std::int32_t value)
{
  QxResBuf* buffer = append(tail, kInt16);
  buffer->setInt16(std::int16_t(value));
  return buffer;
}

QxResBuf* appendPoint(QxResBuf* tail, const QxGePoint3d& point)
{
  QxResBuf* buffer = append(tail, kWorldPosition);
  buffer->setPoint3d(point);
  return buffer;
}

QxSmartPtr<QxResBuf> startChain(const char16_t* appName)
{
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(kAppName);
  head->setString(QxString(appName));
  return head;
}

// The buffer after `buffer` when it has `code`; null otherwise.
const QxResBuf* nextOf(const QxResBuf* buffer, int code)
{
  const QxResBuf* next = buffer ? buffer->next() : nullptr;
  return next && next->restype() == code ? next : nullptr;
}

} // namespace

QxSmartPtr<QxResBuf> qxMaterialMapperXData(const QxGiMapper& mapper)
{
  QxSmartPtr<QxResBuf> head = startChain(u"ACAD_MATERIAL_MAPPER");
  QxResBuf* tail = appendInt16(head.get(), mapper.projection());
  tail = appendInt16(tail, mapper.uTiling());
  tail = appendInt16(tail, mapper.autoTransform());
  QxGePoint3d origin;
  QxGeVector3d x, y, z;
  mapper.transform().getCoordSystem(origin, x, y, z);
  tail = appendPoint(tail, origin);
  tail = appendPoint(tail, origin + x);
  tail = appendPoint(tail, origin + y);
  appendPoint(tail, origin + z);
  return head;
}

QxSmartPtr<QxResBuf> qxMaterialMapperXData2(const QxGiMapper& mapper)
{
  if (mapper.uTiling() == mapper.vTiling())
    return nullptr;
  QxSmartPtr<QxResBuf> head = startChain(u"ACAD_MATERIAL_MAPPER_2");
  appendInt16(appendInt16(head.get(), mapper.uTiling()), mapper.vTiling());
  return head;
}

std::optional<QxGiMapper> qxMaterialMapperFromXData(const QxResBuf* chain)
{
  if (!chain)
    return std::nullopt;
  QxGiMapper mapper;
  const QxResBuf* projection = nextOf(chain, kInt16);
  const QxResBuf* tiling = nextOf(projection, kInt16);
  const QxResBuf* autoTransform = nextOf(tiling, kInt16);
  if (!autoTransform)
    return std::nullopt;
  mapper.setProjection(std::uint8_t(projection->getInt16()));
  mapper.setUTiling(tiling->getInt16());
  mapper.setVTiling(tiling->getInt16());
  mapper.setAutoTransform(autoTransform->getInt16());

  // Further 16-bit values before the points are passed over.
  const QxResBuf* buffer = autoTransform;
  while (buffer->next() && buffer->next()->restype() == kInt16)
    buffer = buffer->next();
  QxGePoint3d points[4];
  for (QxGePoint3d& point : points) {
    buffer = nextOf(buffer, kWorldPosition);
    if (!buffer)
      return std::nullopt;
    point = buffer->getPoint3d();
  }
  QxGeMatrix3d transform;
  transform.setCoordSystem(points[0], points[1] - points[0], points[2] - points[0], points[3] - points[0]);
  mapper.setTransform(transform);
  return mapper;
}

void qxTilingFromXData2(QxGiMapper* mapper, const QxResBuf* chain)
{
  if (!mapper || !chain)
    return;
  const QxResBuf* u = nextOf(chain, kInt16);
  if (!u)
    return;
  mapper->setUTiling(u->getInt16());
  if (const QxResBuf* v = nextOf(u, kInt16))
    mapper->setVTiling(v->getInt16());
}
