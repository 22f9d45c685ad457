// Static objects of the kit that several drawing areas share: records with
// fixed start values, schema tables, text constants and the locale lock.
// Each lives from start-up to exit.
#pragma once

#include "runtime/gi/QxCmEntityColor.h"

#include <clocale>
#include <cstdint>

class QxAnsiString;
class QxLiteralString;

// The process locale is one for all threads: code that needs another
// locale for a moment switches it under one lock. The switch holds the
// lock, sets one category and puts the previous locale back at its end.
class QxLocaleSwitch {
public:
  QxLocaleSwitch(int category, const char* locale);
  ~QxLocaleSwitch();
  QxLocaleSwitch(const QxLocaleSwitch&) = delete;
  QxLocaleSwitch& operator=(const QxLocaleSwitch&) = delete;

  // Whether the requested locale was set (the previous one stays otherwise).
  bool isSwitched() const { return switched_; }

private:
  int category_;
  char* previous_ = nullptr;  // copy of the name to restore, heap-owned
  bool switched_ = false;
};

// The schema table of the solid-model transmit files.
namespace WQPS {

struct SchemaRow {
  int versionNumber;
  const char* schemaName;
  const char* schemaVersion;
  std::int16_t major;
  std::int16_t minor;
};

inline constexpr SchemaRow kSchemaTable[] = {
    {4, "SCH_900000_9008", "9008", 9, 0},
    {4, "SCH_901297_9008", "9008", 9, 0},
    {10, "SCH_1200000_12006", "12006", 12, 0},
};

// The version number of the first row whose major and minor both match;
// 0 when none does.
constexpr int schemaVersionNumber(std::int16_t major, std::int16_t minor)
{
  for (const SchemaRow& row : kSchemaTable)
    if (row.major == major && row.minor == minor)
      return row.versionNumber;
  return 0;
}

} // namespace WQPS

// The schema version numbers the solids readers write and expect.
inline constexpr int kQxPsSchemaVersion900 = WQPS::schemaVersionNumber(9, 0);
inline constexpr int kQxPsSchemaVersion1200 = WQPS::schemaVersionNumber(12, 0);

// The brep renderer's own settings record.
struct QxBrepRenderSettingsRecord {
  std::uint64_t value1;
  std::uint64_t value2;
  std::int32_t value3;
  std::int32_t value4;
  std::int32_t value5;
  double deviation;
  std::int32_t value6;
};

// Sets the record's start values {0, 0, 0, -1, -1, 500.0, 0}; returns it.
QxBrepRenderSettingsRecord& qxBrepRenderSettingsInit(QxBrepRenderSettingsRecord& record);

// The process's brep renderer settings, at their start values.
extern QxBrepRenderSettingsRecord qxBrepRenderSettings;

// A plot style's output settings, copied whole.
struct QxPsPlotStyleData {
  QxCmEntityColor colour{255, 255, 255};
  std::int16_t colorPolicy = 0;
  bool adaptiveLinetype = false;
  std::int16_t screen = 100;
  std::int16_t physicalPenNumber = -1;
  std::int16_t virtualPenNumber = -1;
  std::int16_t linetype = 31;
  std::int16_t fillStyle = 73;
  std::int16_t endStyle = 4;
  std::int16_t joinStyle = 5;
  double linePatternSize = 0.0;
  double lineweight = -1.0;
};

// The two default plot styles of the drawing contexts: colour policy 0 and 1,
// every other field at its default.
extern const QxPsPlotStyleData kQxDefaultPlotStyles[2];

// Markers of the solid-model text files and the reader's empty name.
extern const QxAnsiString kQxAcisRefText;
extern const QxAnsiString kQxAcisHistoryBegin;
extern const QxAnsiString kQxAcisDataEnd;
extern const QxAnsiString kQxAcisHistoryEnd;
extern const QxAnsiString kQxAsmDataEnd;
extern const QxLiteralString kQxAcisEmptyName;
