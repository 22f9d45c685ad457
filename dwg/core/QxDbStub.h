// The id stub: the one record behind every object id of a database. It
// holds the object's handle, the object while it is in memory (with a
// reference), the owner's stub, the database and state bits. Stubs are
// made and freed by the database's stub factory and live as long as the
// database.
#pragma once

#include "dwg/core/QxDbHandle.h"

#include <atomic>
#include <cstdint>

class QxDbDatabase;
class QxRxObject;

// State bits of a stub.
enum QxDbStubFlag : std::uint32_t {
  kQxStubErased = 0x2,
  kQxStubAuditMark = 0x4,           // walker mark of the symbol table audit
  kQxStubLoadable = 0x8,            // the object can be loaded on demand
  kQxStubLongNameMark = 0x10,       // walker mark of the long-name collection
  kQxStubComposeMark = 0x20,        // composed once in this save
  kQxStubLayoutRestored = 0x40,     // a layout block whose layout was restored after a load
  kQxStubRedirected = 0x100,        // stands for a stub of another database
  kQxStubNoLock = 0x200,            // never needs the per-object lock
  kQxStubPinned = 0x400,            // object kept referenced for lock-free reads
  kQxStubDecomposed = 0x800,        // round-trip data restored once
  kQxStubQueued = 0x1000,           // on the loader's pending-reference list
  kQxStubHardReferenced = 0x2000,   // a hard pointer to it was read
  kQxStubBeingLoaded = 0x4000,      // its object is being read from the file
  kQxStubExtGeneral = 0x10000,      // extension kind present
  kQxStubExtRedirection = 0x20000,  // the redirection extension is present
  kQxStubDatabaseOwn = 0x80000,     // the database's own stub
  kQxStubSingleExtension = 0x800000,// the extensions field is the one extension
  kQxStubPermanentlyErased = 0x10000000,
  kQxStubPlaceholder = 0x20000000,  // the object held must be opened to load the real one
  kQxStubLoaded = 0x40000000,       // read from the file
  kQxStubUnresolved = 0x80000000u,  // the object held is not resolved yet
};

// Both erased bits: a stub is erased when either is set.
inline constexpr std::uint32_t kQxStubErasedBits = kQxStubErased | kQxStubPermanentlyErased;
// A held object that must be opened before its class is known.
inline constexpr std::uint32_t kQxStubPlaceholderBits = kQxStubPlaceholder | kQxStubUnresolved;

// One extension record of a stub. In a list there is one node per kind
// bit set, in bit order (kQxStubExtGeneral before kQxStubExtRedirection).
// The redirection extension's data is the target stub.
struct QxDbStubExtension {
  void* data = nullptr;
  QxDbStubExtension* next = nullptr;
};

struct QxDbStub {
  std::atomic<std::uint32_t> flags{0};
  QxDbStubExtension* extensions = nullptr;
  QxDbHandle handle;
  QxRxObject* object = nullptr; // a reference is held while set
  QxDbStub* owner = nullptr;
  QxDbDatabase* database = nullptr;

  std::uint32_t flagBits() const { return flags.load(std::memory_order_acquire); }
  bool hasFlag(std::uint32_t bits) const { return (flagBits() & bits) != 0; }
  void setFlag(std::uint32_t bits) { flags.fetch_or(bits, std::memory_order_acq_rel); }
  void clearFlag(std::uint32_t bits) { flags.fetch_and(~bits, std::memory_order_acq_rel); }
  void setFlag(std::uint32_t bits, bool on)
  {
    if (on)
      setFlag(bits);
    else
      clearFlag(bits);
  }
};

// The extension of kind `kindBit` (kQxStubExtGeneral or
// kQxStubExtRedirection), or null when the stub has none.
QxDbStubExtension* qxDbStubFindExtension(const QxDbStub* stub, std::uint32_t kindBit);

// Marks `stub` as having had its round-trip data restored; false when it
// was marked already, so that the restore runs once. No stub: true.
inline bool qxDbStubMarkDecomposed(QxDbStub* stub)
{
  return !stub || (stub->flags.fetch_or(kQxStubDecomposed, std::memory_order_acq_rel) & kQxStubDecomposed) == 0;
}

// The stub an id stands for: the stub itself unless redirected; the target
// of a redirection; null for a redirection without a target (or a null
// stub).
QxDbStub* qxDbStubResolve(QxDbStub* stub);

// Redirects `stub` to `target` (another database's stub), adding the
// redirection extension or replacing its target.
void qxDbStubSetRedirection(QxDbStub* stub, QxDbStub* target);

// Adds the extension of kind `kindBit` holding `data`, or replaces the
// data of the one present. A directly stored extension is first copied
// into an owned list node.
void qxDbStubSetAttachment(QxDbStub* stub, std::uint32_t kindBit, void* data);
// Removes the extension of kind `kindBit`; false when there is none. The
// remaining nodes stay in list form, since the direct form is never owned.
bool qxDbStubRemoveAttachment(QxDbStub* stub, std::uint32_t kindBit);

// The database of a stub; null for a null stub.
QxDbDatabase* qxDbStubDatabase(const QxDbStub* stub);

// Makes the stub hold `object` (a reference moves from the old object to
// the new one); null empties it.
void qxDbStubSetObject(QxDbStub* stub, QxRxObject* object);

// Lets go of the stub's object: when something else still holds the
// object, it forgets this stub; then the stub's reference is released.
void qxDbStubDropObject(QxDbStub* stub);

// Deletes the stub's extension records (none when the single extension is
// stored directly, as it is not owned).
void qxDbStubFreeExtensions(QxDbStub* stub);
