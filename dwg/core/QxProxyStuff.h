// QxProxyStuff: what a proxy keeps of an object whose class has no
// implementation: the data its class wrote, its string data, the objects
// it refers to and the class it stands for. Proxy entities and proxy
// objects carry one in their implementation record.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDwgStream.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxDbEntityImpl;
class QxDbObject;
class QxRxClass;

// One object id the stored data refer to, with its reference kind (0 soft
// pointer, 1 hard pointer, 2 soft ownership, 3 hard ownership).
struct QxProxyReference {
  QxDbObjectId id;
  std::int32_t kind = 0;
};

using QxProxyReferenceArray = QxArray<QxProxyReference>;

class QxProxyStuff {
public:
  QxProxyStuff();
  virtual ~QxProxyStuff();
  QxProxyStuff(const QxProxyStuff&) = delete;
  QxProxyStuff& operator=(const QxProxyStuff&) = delete;

  // The record of the owning proxy entity; null for a proxy object (this
  // is how proxy code asks whether it stands for an entity).
  virtual QxDbEntityImpl* entityImpl() = 0;

  QxRxClass* source() const;
  void setSource(QxRxClass* rxClass);

  // Source version and maintenance release in one word: maintenance in the
  // high 16 bits, version in the low 16 bits.
  std::int32_t packedVersion() const;
  void setPackedVersion(std::int32_t packed);

  bool writeAsSource = false;
  // The stored data are DXF groups in binary form, not DWG object data.
  bool isDxfData = false;
  bool isWrapper = false;
  bool isZombie = false;
  QxRxObjectPtr sourceClass; // a QxRxClass, or null until known
  std::int16_t sourceVersion = 0;
  std::int32_t sourceMaintenance = 0;
  QxBitBuffer dataBits;
  QxBitBuffer stringBits;
  QxProxyReferenceArray references;
};

// The proxy record of `object`; null for anything but a proxy.
QxProxyStuff* qxProxyStuffOf(const QxDbObject* object);

// Gives `buffer` `bits` bits, its bytes cut or grown to match.
void qxSetBitLength(QxBitBuffer& buffer, std::uint64_t bits);
