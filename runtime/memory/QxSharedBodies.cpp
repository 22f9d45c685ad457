#include "runtime/memory/QxSharedBodies.h"

#include "runtime/text/QxString.h"

#include <cstdlib>

namespace {
QxDestroyStep g_dbObjectStep = nullptr;
QxDestroyStep g_drawingContextStep = nullptr;
} // namespace

void qxFree(void* block)
{
  std::free(block);
}

void qxFreeBlock(QxMemoryBlock& block)
{
  if (block.data)
    std::free(block.data);
  block.data = nullptr;
  block.size = 0;
}

bool qxIsEqual(const QxString& a, const QxString& b)
{
  return a.compare(b) == 0;
}

bool qxIsEqualText(const QxString& a, const char16_t* text)
{
  if (!text)
    text = u"";
  const char16_t* own = a.c_str();
  for (int i = 0;; ++i) {
    if (own[i] != text[i])
      return false;
    if (own[i] == 0)
      return true;
  }
}

void qxSetDbObjectDestroyStep(QxDestroyStep step)
{
  g_dbObjectStep = step;
}

void qxSetDrawingContextDestroyStep(QxDestroyStep step)
{
  g_drawingContextStep = step;
}

void qxDbObjectDestroyForward(QxRxObject* object)
{
  if (g_dbObjectStep)
    g_dbObjectStep(object);
}

void qxDestroyDrawingContext(QxRxObject* object)
{
  if (g_drawingContextStep)
    g_drawingContextStep(object);
}
