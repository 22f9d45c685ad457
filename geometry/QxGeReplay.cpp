#include "geometry/QxGeReplay.h"

bool qxReplayIsEnabled(const char16_t*, const char16_t*)
{
  return false;
}
