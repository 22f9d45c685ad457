#include "dwg/core/QxProxyStuff.h"

#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxRxClass.h"

QxProxyStuff::QxProxyStuff() = default;
QxProxyStuff::~QxProxyStuff() = default;

QxRxClass* QxProxyStuff::source() const { return static_cast<QxRxClass*>(sourceClass.get()); }

void QxProxyStuff::setSource(QxRxClass* rxClass) { sourceClass = QxRxObjectPtr(rxClass); }

std::int32_t QxProxyStuff::packedVersion() const
{
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(sourceMaintenance) << 16) |
                                   static_cast<std::uint16_t>(sourceVersion));
}

void QxProxyStuff::setPackedVersion(std::int32_t packed)
{
  const auto word = static_cast<std::uint32_t>(packed);
  sourceVersion = static_cast<std::int16_t>(word & 0xFFFF);
  sourceMaintenance = static_cast<std::int32_t>(word >> 16);
}

QxProxyStuff* qxProxyStuffOf(const QxDbObject* object)
{
  return object ? dynamic_cast<QxProxyStuff*>(object->impl()) : nullptr;
}

void qxSetBitLength(QxBitBuffer& buffer, std::uint64_t bits)
{
  buffer.bitCount = bits;
  buffer.bytes.resize(static_cast<std::uint32_t>((bits + 7) / 8));
}
