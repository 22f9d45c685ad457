// Small operations many kit classes share: memory release, string
// equality, and the destructor steps of database classes that live outside
// the runtime.
#pragma once

#include <cstddef>

class QxRxObject;
class QxString;

// Releases memory of the platform's run-time heap (malloc/realloc).
void qxFree(void* block);

// A heap block with its size.
struct QxMemoryBlock {
  void* data = nullptr;
  std::size_t size = 0;
};

// Frees the block when there is one and empties the record.
void qxFreeBlock(QxMemoryBlock& block);

// True when the two strings compare equal.
bool qxIsEqual(const QxString& a, const QxString& b);
// True when every code unit up to and including the terminator matches;
// null text counts as empty.
bool qxIsEqualText(const QxString& a, const char16_t* text);

// The destructor steps of the database object base and of the database's
// drawing context belong to the database. It installs them here; the
// runtime's forwarders call them (and do nothing while none is installed).
using QxDestroyStep = void (*)(QxRxObject* object);
void qxSetDbObjectDestroyStep(QxDestroyStep step);
void qxSetDrawingContextDestroyStep(QxDestroyStep step);
void qxDbObjectDestroyForward(QxRxObject* object);
void qxDestroyDrawingContext(QxRxObject* object);
