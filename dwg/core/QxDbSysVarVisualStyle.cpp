#include "dwg/core/QxDbSysVarVisualStyle.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewportData.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxGiVariant.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

enum class Kind { Flag, Signed, SignedReal, SignedPercent, Gated, Int, Shadows, Rounded, Mapped, Material, Color, EdgeColor };
enum class Faces { None, WhenZero, WhenNotOne, WhenNotNone };

struct Row {
  const char16_t* name;
  Kind kind;
  int property;
  std::int32_t bits;
  int amount;
  int lower;
  int upper;
  Faces faces;
};

constexpr Row kRows[] = {
#define QX_VS_SYSVAR(Name, Kind_, Prop, Bits, Amount, Lo, Hi, Faces_)                                \
  {u## #Name, Kind::Kind_, Prop, Bits, Amount, Lo, Hi, Faces::Faces_},
#include "dwg/core/QxDbSysVarVisualStyle.def"
#undef QX_VS_SYSVAR
};

// The property values the mapped variables store for 0, 1, 2 (and 3).
struct ValueMap {
  int property;
  int values[4];
  int count;
};
constexpr ValueMap kMaps[] = {
    {0, {0, 2, 3, 0}, 3}, // VSFACESTYLE
    {1, {1, 2, 3, 0}, 3}, // VSLIGHTINGQUALITY
    {2, {1, 3, 4, 5}, 4}, // VSFACECOLORMODE
};

const ValueMap& mapOf(int property)
{
  for (const ValueMap& map : kMaps)
    if (map.property == property)
      return map;
  throw QxError(eInvalidInput);
}

const Row& rowOf(QxDbVsVar variable) { return kRows[static_cast<int>(variable)]; }

constexpr int kFaceStyle = 0;
constexpr int kFaceColorMode = 2;
constexpr int kEdgeModel = 7;
constexpr int kEdgeStyles = 8;
constexpr int kEdgeModifiers = 14;
constexpr int kEdgeColor = 15;
constexpr std::int32_t kObscuredEdges = 4;
constexpr std::int32_t kEdgeColorGiven = 8;

// ---- property access ----

std::int32_t intOf(const QxDbVisualStyle* style, int number) { return style->trait(number)->intValue(); }
double realOf(const QxDbVisualStyle* style, int number) { return style->trait(number)->doubleValue(); }
QxCmEntityColor colorOf(const QxDbVisualStyle* style, int number) { return style->trait(number)->colorValue(); }
bool flagOn(const QxDbVisualStyle* style, int number, std::int32_t bits)
{
  return (intOf(style, number) & bits) == bits;
}

void require(QxResult result)
{
  if (result != eOk)
    throw QxError(eInvalidInput);
}

void writeInt(QxDbVisualStyle* style, int number, std::int32_t value) { require(style->setTrait(number, value, 1)); }
void writeReal(QxDbVisualStyle* style, int number, double value) { require(style->setTrait(number, value, 1)); }
void writeColor(QxDbVisualStyle* style, int number, const QxCmColor& value)
{
  require(style->setTrait(number, &value, 1));
}
void writeFlag(QxDbVisualStyle* style, int number, std::int32_t bits, bool on)
{
  require(style->setTraitFlag(number, bits, on));
}

// Halves round up, as the variables show reals.
int rounded(double value) { return static_cast<int>(std::floor(value + 0.5)); }

bool isNoColor(const QxCmEntityColor& color)
{
  return color.colorMethod() == QxCmEntityColor::kNone;
}

QxString colorText(const QxCmEntityColor& color)
{
  if (isNoColor(color))
    return QxString(u"BYENTITY");
  QxCmColor full;
  full.setColor(color.color());
  return qxColorToText(full);
}

QxSmartPtr<QxResBuf> int16Buffer(int value)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5003);
  rb->setInt16(static_cast<std::int16_t>(value));
  return rb;
}

QxSmartPtr<QxResBuf> textBuffer(const QxString& value)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5005);
  rb->setString(value);
  return rb;
}

// ---- values ----

int readInteger(const Row& row, const QxDbVisualStyle* style)
{
  switch (row.kind) {
  case Kind::Flag:
    return flagOn(style, row.property, row.bits) ? 1 : 0;
  case Kind::Signed: {
    const int amount = intOf(style, row.amount);
    return flagOn(style, row.property, row.bits) ? amount : -amount;
  }
  case Kind::SignedReal:
  case Kind::SignedPercent: {
    const double scale = row.kind == Kind::SignedPercent ? 100.0 : 1.0;
    const int amount = rounded(realOf(style, row.amount) * scale);
    return flagOn(style, row.property, row.bits) ? amount : -amount;
  }
  case Kind::Gated:
    return flagOn(style, row.property, row.bits) ? intOf(style, row.amount) : 0;
  case Kind::Int:
    return intOf(style, row.property);
  case Kind::Shadows: {
    const int v = intOf(style, row.property);
    return v > 2 ? 2 : v;
  }
  case Kind::Rounded:
    return rounded(realOf(style, row.property));
  case Kind::Mapped: {
    const ValueMap& map = mapOf(row.property);
    const int v = intOf(style, row.property);
    for (int i = 1; i < map.count; ++i)
      if (map.values[i] == v)
        return i;
    return 0;
  }
  case Kind::Material: {
    const std::int32_t v = intOf(style, row.property);
    if ((v & 4) && !(v & 8))
      return 1;
    return (v & 4) && (v & 8) ? 2 : 0;
  }
  default:
    return 0;
  }
}

QxString readText(const Row& row, const QxDbVisualStyle* style)
{
  if (row.kind == Kind::EdgeColor && !flagOn(style, kEdgeModifiers, kEdgeColorGiven))
    return QxString(u"BYENTITY");
  return colorText(colorOf(style, row.property));
}

bool isColorRow(const Row& row) { return row.kind == Kind::Color || row.kind == Kind::EdgeColor; }

QxSmartPtr<QxResBuf> readValue(const Row& row, const QxDbVisualStyle* style)
{
  return isColorRow(row) ? textBuffer(readText(row, style)) : int16Buffer(readInteger(row, style));
}

[[noreturn]] void refuse(const Row& row)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(QxString(row.name)));
}

[[noreturn]] void refuseOutside(const Row& row)
{
  throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(QxString(row.name), row.lower, row.upper));
}

// VSEDGES and VSFACESTYLE: neither changes while the other reads 0.
void checkEdgesAndFaces(const Row& row, QxDbDatabase* database)
{
  QxDbVsVar other;
  if (row.property == kEdgeModel && row.kind == Kind::Int)
    other = QxDbVsVar::VSFACESTYLE;
  else if (row.property == kFaceStyle && row.kind == Kind::Mapped)
    other = QxDbVsVar::VSEDGES;
  else
    return;
  if (readInteger(rowOf(other), qxDbActiveVisualStyle(database).get()) == 0)
    refuse(row);
}

void writeInteger(const Row& row, QxDbVisualStyle* style, int v)
{
  switch (row.kind) {
  case Kind::Flag:
    writeFlag(style, row.property, row.bits, v != 0);
    break;
  case Kind::Signed:
    writeFlag(style, row.property, row.bits, v > 0);
    writeInt(style, row.amount, std::abs(v));
    break;
  case Kind::SignedReal:
  case Kind::SignedPercent:
    writeFlag(style, row.property, row.bits, v > 0);
    writeReal(style, row.amount, row.kind == Kind::SignedPercent ? std::abs(v) / 100.0 : double(std::abs(v)));
    break;
  case Kind::Gated:
    writeFlag(style, row.property, row.bits, v > 0);
    writeInt(style, row.amount, v);
    break;
  case Kind::Int:
  case Kind::Shadows:
    writeInt(style, row.property, v);
    break;
  case Kind::Rounded:
    writeReal(style, row.property, double(v));
    break;
  case Kind::Mapped:
    writeInt(style, row.property, mapOf(row.property).values[v]);
    break;
  case Kind::Material:
    writeFlag(style, row.property, 4, v >= 1);
    writeFlag(style, row.property, 8, v == 2);
    break;
  default:
    break;
  }
}

void storeInteger(const Row& row, QxDbDatabase* database, const QxResBuf* value)
{
  const int v = value->getInt16();
  checkEdgesAndFaces(row, database);
  if (v < row.lower || v > row.upper)
    refuseOutside(row);
  QxSmartPtr<QxDbVisualStyle> style = qxDbActiveVisualStyleForChange(database);
  writeInteger(row, style.get(), v);
  switch (row.faces) {
  case Faces::WhenZero:
    qxDbMatchFacesToObscuredEdges(style.get(), v == 0);
    break;
  case Faces::WhenNotOne:
    qxDbMatchFacesToObscuredEdges(style.get(), v != 1);
    break;
  default:
    break;
  }
}

void storeColor(const Row& row, QxDbDatabase* database, const QxResBuf* value)
{
  const QxCmColor color = qxDbVisualStyleColorFromText(value->getString(), QxString(row.name));
  QxSmartPtr<QxDbVisualStyle> style = qxDbActiveVisualStyleForChange(database);
  const bool none = color.colorMethod() == QxCmEntityColor::kNone || color.colorIndex() == 257;
  if (row.kind == Kind::EdgeColor)
    writeFlag(style.get(), kEdgeModifiers, kEdgeColorGiven, !none);
  writeColor(style.get(), row.property, color);
  if (row.faces == Faces::WhenNotNone)
    qxDbMatchFacesToObscuredEdges(style.get(), !none);
}

QxSmartPtr<QxDbVisualStyle> asVisualStyle(QxSmartPtr<QxDbObject> object)
{
  if (!object)
    return QxSmartPtr<QxDbVisualStyle>();
  auto* style = dynamic_cast<QxDbVisualStyle*>(object.get());
  if (!style)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbVisualStyle::desc());
  return QxSmartPtr<QxDbVisualStyle>(style);
}

QxDbDictionaryPtr visualStyleDictionary(QxDbDatabase* database, QxDb::OpenMode mode)
{
  return qxDbOpenOrThrow<QxDbDictionary>(database->getVisualStyleDictionaryId(true), mode);
}

// A copy of the type-4 style ("2dWireframe") shows shaded faces with
// edges of their own colour.
void adaptWireframeCopy(QxDbVisualStyle* copy)
{
  writeInt(copy, kFaceStyle, 2);
  writeFlag(copy, kEdgeModifiers, kEdgeColorGiven, true);
  const QxCmEntityColor edge = colorOf(copy, kEdgeColor);
  if (isNoColor(edge) || (edge.colorMethod() == QxCmEntityColor::kByACI && edge.colorIndex() == 257))
    writeColor(copy, kEdgeColor, QxCmColor(QxCmEntityColor::kForeground));
  writeInt(copy, 21, 5);
}

} // namespace

QxSmartPtr<QxResBuf> qxDbGetVisualStyleVar(QxDbDatabase* database, QxDbVsVar variable)
{
  return readValue(rowOf(variable), qxDbActiveVisualStyle(database).get());
}

void qxDbStoreVisualStyleVar(QxDbDatabase* database, QxDbVsVar variable, const QxResBuf* value)
{
  const Row& row = rowOf(variable);
  if (isColorRow(row))
    storeColor(row, database, value);
  else
    storeInteger(row, database, value);
}

QxSmartPtr<QxDbVisualStyle> qxDbActiveVisualStyle(QxDbDatabase* database)
{
  const QxSmartPtr<QxDbObject> viewport = qxDbActiveViewport(database);
  const QxDbObjectId styleId = qxDbViewportData(viewport.get())->viewportVisualStyleId(viewport.get());
  QxSmartPtr<QxDbVisualStyle> style = asVisualStyle(styleId.openObject(QxDb::kForRead));
  if (style)
    return style;
  const QxDbDictionaryPtr dictionary = visualStyleDictionary(database, QxDb::kForRead);
  style = asVisualStyle(dictionary->getIdAt(QxString(u"2dWireframe")).openObject(QxDb::kForRead));
  if (!style)
    throw QxError(eNullObjectPointer);
  return style;
}

QxSmartPtr<QxDbVisualStyle> qxDbActiveVisualStyleForChange(QxDbDatabase* database)
{
  QxSmartPtr<QxDbVisualStyle> style = qxDbActiveVisualStyle(database);
  const QxString name = style->name();
  if (!name.isEmpty() && name[0] == u'*') {
    style->upgradeOpen();
    return style;
  }
  const QxSmartPtr<QxDbObject> viewport = qxDbActiveViewport(database);
  const QxSmartPtr<QxDbAbstractViewportData> data = qxDbViewportData(viewport.get());
  const QxRxObjectPtr made = style->cloneObject();
  auto* madeObject = dynamic_cast<QxDbObject*>(made.get());
  if (!madeObject)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbVisualStyle::desc());
  QxSmartPtr<QxDbVisualStyle> copy = asVisualStyle(QxSmartPtr<QxDbObject>(madeObject));
  style = nullptr;
  QxDbDictionaryPtr dictionary = visualStyleDictionary(database, QxDb::kForWrite);
  if (!viewport->isWriteEnabled())
    viewport->upgradeOpen();
  const QxDbObjectId copyId = dictionary->setAt(QxString(u"*"), copy.get());
  data->attachVisualStyle(viewport.get(), copyId);
  copy->setDescription(QxString(u"*"));
  const std::int32_t type = copy->type();
  copy->setType(10);
  if (type == 4)
    adaptWireframeCopy(copy.get());
  return copy;
}

QxCmColor qxDbVisualStyleColorFromText(const QxString& text, const QxString& name)
{
  QxString plain = text;
  plain.trimLeftChar(u'"');
  plain.trimRightChar(u'"');
  plain.makeUpper();
  if (plain == u"BYENTITY" || plain == u"257")
    return QxCmColor(QxCmEntityColor::kNone);
  if (plain == u"BYLAYER" || plain == u"256")
    return QxCmColor(QxCmEntityColor::kByLayer);
  QxCmColor color;
  try {
    color = qxColorFromText(text);
  } catch (const QxError&) {
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
  }
  if (color.isByLayer())
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name));
  return color;
}

void qxDbMatchFacesToObscuredEdges(QxDbVisualStyle* style, bool flag)
{
  if (flag) {
    if (intOf(style, kFaceStyle) == 0)
      writeInt(style, kFaceStyle, 1);
    if (intOf(style, kFaceColorMode) == 0)
      writeInt(style, kFaceColorMode, 2);
    return;
  }
  if (!flagOn(style, kEdgeStyles, kObscuredEdges))
    return;
  if (intOf(style, kFaceStyle) == 1 && intOf(style, kEdgeModel) != 0)
    writeInt(style, kFaceStyle, 0);
  if (intOf(style, kFaceColorMode) == 2)
    writeInt(style, kFaceColorMode, 1);
}
