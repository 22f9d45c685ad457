#include "dwg/core/QxDbHeaderVars.h"

#include "dwg/core/QxDbHeaderVarInfo.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/io/QxSystemServices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

// The value a default column stands for, in the field's type.
#define QX_HDR_VALUE_Real(v) (v)
#define QX_HDR_VALUE_Bool(v) (v)
#define QX_HDR_VALUE_Int8(v) static_cast<std::int8_t>(v)
#define QX_HDR_VALUE_Int16(v) static_cast<std::int16_t>(v)
#define QX_HDR_VALUE_Int32(v) static_cast<std::int32_t>(v)
#define QX_HDR_VALUE_Int64(v) static_cast<std::int64_t>(v)
#define QX_HDR_VALUE_Point2d(v) (v)
#define QX_HDR_VALUE_Point3d(v) (v)
#define QX_HDR_VALUE_ObjectId(v) QxDbObjectId()
#define QX_HDR_VALUE_String(v) QxString(v)
#define QX_HDR_VALUE_Color(v) QxCmColor(QxCmEntityColor::v)
#define QX_HDR_VALUE_TimeStamp(v) QxTimeStamp()
#define QX_HDR_VALUE_Transparency(v) QxHeaderVarTransparency(v)
#define QX_HDR_VALUE_AnnoScale(v) QxRxObjectPtr()

// A new GUID in braces, through the system services when the runtime runs.
QxString newBracedGuid()
{
  if (QxRxSystemServices* services = qxSystemServices())
    return services->createGuidString();
  return QxString(u"{") + qxNewGuidTextPlain() + u"}";
}

} // namespace

QxDbDimVars::QxDbDimVars()
{
  setDefaults(false);
}

void QxDbDimVars::setDefaults(bool metric)
{
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  m_##Name = metric ? QX_HDR_VALUE_##Type(Metric) : QX_HDR_VALUE_##Type(Imperial);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
}

QxDbHeaderVars::QxDbHeaderVars()
{
  setDefaults(0);
  m_DWGCODEPAGE = 0;
}

void QxDbHeaderVars::setDefaults(int measurement)
{
  const bool metric = measurement != 0;
  dimVars.setDefaults(metric);
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  m_##Name = metric ? QX_HDR_VALUE_##Type(Metric) : QX_HDR_VALUE_##Type(Imperial);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
  m_FINGERPRINTGUID = newBracedGuid();
  // Set once more last, as the reset always has.
  m_CENTERMARKEXE = true;
}

QxDbAppVars::QxDbAppVars()
{
#define QX_APP_VAR(Name, Type, Default, Check, Lo, Hi, Rb) m_##Name = QX_HDR_VALUE_##Type(Default);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR
}

// ---- the entries by name ----

namespace {

const QxHeaderVarInfo kEntries[] = {
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  {#Name, QxHeaderVarType::Type, QxHeaderVarBlock::Header, 0, QxHeaderVarCheckKind::Check, Lo, Hi, Undo, Dxf, Rb},
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  {#Name, QxHeaderVarType::Type, QxHeaderVarBlock::Dimension, 0, QxHeaderVarCheckKind::Check, Lo, Hi, Undo, Dxf, Rb},
#define QX_APP_VAR(Name, Type, Default, Check, Lo, Hi, Rb) \
  {#Name, QxHeaderVarType::Type, QxHeaderVarBlock::Application, 0, QxHeaderVarCheckKind::Check, Lo, Hi, 0, -1, Rb},
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
#undef QX_APP_VAR
};

constexpr int kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));
static_assert(kEntryCount == kQxHeaderVarCount + kQxDimVarCount + kQxAppVarCount, "header variable table size");

// ASCII comparison without regard to case.
int compareNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b) {
    const int ca = std::toupper(static_cast<unsigned char>(*a));
    const int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0)
      return ca - cb;
  }
}

// Position of entry i within its block.
std::int16_t indexInBlock(int i)
{
  if (i >= kQxHeaderVarCount + kQxDimVarCount)
    return static_cast<std::int16_t>(i - kQxHeaderVarCount - kQxDimVarCount);
  return static_cast<std::int16_t>(i >= kQxHeaderVarCount ? i - kQxHeaderVarCount : i);
}

// The table with each entry's index filled in, and the entries sorted by
// name for lookup.
struct Index {
  std::array<QxHeaderVarInfo, kEntryCount> entries;
  std::array<const QxHeaderVarInfo*, kEntryCount> byName;

  Index()
  {
    for (int i = 0; i < kEntryCount; ++i) {
      entries[i] = kEntries[i];
      entries[i].index = indexInBlock(i);
      byName[i] = &entries[i];
    }
    std::sort(byName.begin(), byName.end(),
              [](const QxHeaderVarInfo* a, const QxHeaderVarInfo* b) { return compareNoCase(a->name, b->name) < 0; });
  }
};

const Index& index()
{
  static const Index instance;
  return instance;
}

// Variable names are ASCII; a name that is longer than any or holds other
// characters matches nothing.
constexpr int kMaxName = 32;

template <class Char>
const QxHeaderVarInfo* find(const Char* name)
{
  if (!name)
    return nullptr;
  char key[kMaxName + 1];
  int n = 0;
  for (; name[n]; ++n) {
    const auto c = static_cast<std::uint32_t>(name[n]);
    if (n == kMaxName || c > 0x7F)
      return nullptr;
    key[n] = static_cast<char>(c);
  }
  key[n] = 0;
  const auto& byName = index().byName;
  auto it = std::lower_bound(byName.begin(), byName.end(), key,
                             [](const QxHeaderVarInfo* e, const char* k) { return compareNoCase(e->name, k) < 0; });
  if (it == byName.end() || compareNoCase((*it)->name, key) != 0)
    return nullptr;
  return *it;
}

} // namespace

const QxHeaderVarInfo* qxHeaderVarTable()
{
  return index().entries.data();
}

int qxHeaderVarTableSize()
{
  return kEntryCount;
}

const QxHeaderVarInfo* qxHeaderVarFind(const char* name)
{
  return find(name);
}

const QxHeaderVarInfo* qxHeaderVarFind(const char16_t* name)
{
  return find(name);
}

bool qxHeaderVarIsLineweight(double value)
{
  static const int kWeights[] = {-3, -2, -1, 0,  5,  9,  13, 15, 18,  20,  25,  30,  35, 40,
                                 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  return std::find(std::begin(kWeights), std::end(kWeights), value) != std::end(kWeights);
}

bool qxHeaderVarNumberAccepted(const QxHeaderVarInfo& info, double value)
{
  switch (info.check) {
  case QxHeaderVarCheckKind::Range:
    return value >= info.lower && value <= info.upper;
  case QxHeaderVarCheckKind::NonNegative:
    return value >= 0.0;
  case QxHeaderVarCheckKind::Positive:
    return value > 0.0;
  case QxHeaderVarCheckKind::Lineweight:
    return qxHeaderVarIsLineweight(value);
  default:
    return true;
  }
}
