#include "runtime/core/QxResult.h"

#include <array>

namespace {

struct ResultRow {
  const char* name;
  const char16_t* text;
};

constexpr std::array<ResultRow, kQxResultTableSize> buildTable()
{
  std::array<ResultRow, kQxResultTableSize> t{};
#define QX_RESULT_NAMED(code, name, text) t[code] = ResultRow{#name, text};
#define QX_RESULT_TEXT(code, text) t[code] = ResultRow{nullptr, text};
#include "runtime/core/QxResultCodes.def"
#undef QX_RESULT_NAMED
#undef QX_RESULT_TEXT
  return t;
}

constexpr std::array<ResultRow, kQxResultTableSize> kTable = buildTable();

} // namespace

const char16_t* qxResultTableText(int code)
{
  if (code < 0 || code >= kQxResultTableSize)
    return nullptr;
  return kTable[static_cast<std::size_t>(code)].text;
}

const char* qxResultName(int code)
{
  if (code < 0 || code >= kQxResultTableSize)
    return nullptr;
  return kTable[static_cast<std::size_t>(code)].name;
}
