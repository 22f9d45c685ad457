#include "driver/lib/VoResultMessages.h"

#include "runtime/core/QxResult.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"


namespace vo {

const std::uint32_t ResultMessageCount = kQxResultTableSize;

namespace {

// Codes beyond the range of int have no text; they keep the value the
// "%d" of the unknown message shows.
int tableIndex(std::uint32_t code)
{
  return static_cast<int>(code);
}

} // namespace

const char16_t* ResultMessageTableText(std::uint32_t code)
{
  return code < ResultMessageCount ? qxResultTableText(tableIndex(code)) : nullptr;
}

QxString ResultMessageText(std::uint32_t code, va_list* args)
{
  return RxSystemServicesImpl::tableMessage(tableIndex(code), code < ResultMessageCount ? args : nullptr);
}

QxString ResultMessageFormat(std::uint32_t code, ...)
{
  va_list args;
  va_start(args, code);
  QxString text = ResultMessageText(code, &args);
  va_end(args);
  return text;
}

} // namespace vo
