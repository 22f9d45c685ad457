#include "runtime/memory/QxStaticObjects.h"

#include "platform/QxPlatformThread.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The locale lock, constant-initialised: usable by code that runs before
// this unit's start-up. Re-entrant, so a switch may nest in another.
constinit std::recursive_mutex s_localeLock;

} // namespace

QxLocaleSwitch::QxLocaleSwitch(int category, const char* locale) : category_(category)
{
  s_localeLock.lock();
  // The name setlocale returns is overwritten by the next call: keep a copy.
  if (const char* current = std::setlocale(category, nullptr))
    previous_ = ::strdup(current);
  if (locale && previous_)
    switched_ = std::setlocale(category, locale) != nullptr;
}

QxLocaleSwitch::~QxLocaleSwitch()
{
  if (switched_)
    std::setlocale(category_, previous_);
  std::free(previous_);
  s_localeLock.unlock();
}

QxBrepRenderSettingsRecord& qxBrepRenderSettingsInit(QxBrepRenderSettingsRecord& record)
{
  record = {0, 0, 0, -1, -1, 500.0, 0};
  return record;
}

constinit QxBrepRenderSettingsRecord qxBrepRenderSettings{0, 0, 0, -1, -1, 500.0, 0};

namespace {

QxPsPlotStyleData plotStyleWithPolicy(std::int16_t policy)
{
  QxPsPlotStyleData data;
  data.colorPolicy = policy;
  return data;
}

} // namespace

const QxPsPlotStyleData kQxDefaultPlotStyles[2] = {plotStyleWithPolicy(0), plotStyleWithPolicy(1)};

const QxAnsiString kQxAcisRefText("ref");
const QxAnsiString kQxAcisHistoryBegin("Begin-of-ACIS-History-Data");
const QxAnsiString kQxAcisDataEnd("End-of-ACIS-data");
const QxAnsiString kQxAcisHistoryEnd("End-of-ACIS-History-Section");
const QxAnsiString kQxAsmDataEnd("End-of-ASM-data");
constinit const QxLiteralString kQxAcisEmptyName{u""};
