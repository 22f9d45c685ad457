// The DWG and DXF forms of a visual style, the data it keeps for older
// file versions, and the in-use test that decides whether an unused
// anonymous style survives such a save.
#include "dwg/entities/QxDbVisualStyle.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecord.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbVisualStyleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxGiVariant.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

using Variant = QxStaticRxObject<QxGiVariant>;

constexpr int kCount = QxGiVisualStyle::kPropertyCount;
// Versions: R2004 and older keep no operation codes; R2007 is the last
// with the property form; R2010 the last without properties 28 to 57.
constexpr int kVersionAC1018 = 25;
constexpr int kVersionAC701a = 26;
constexpr int kVersionAC1021 = 27;
constexpr int kVersionAC1024 = 29;
constexpr int kVersionAC1500 = 22;
constexpr int kVersionAC1014 = 21;
// The last property of the face, edge and display groups.
constexpr int kLastGroupProperty = 27;
constexpr int kFirstExtraProperty = 28;
constexpr int kWireframe2dType = 4;

const char16_t* const kSubclass = u"AcDbVisualStyle";
const char16_t* const kSavedByMarker = u"AcDbSavedByObjectVersion";
const char16_t* const kRoundTrip = u"ACAD_XREC_ROUNDTRIP";

QxGiVariant::VariantType typeOf(int number) { return QxGiVisualStyle::propertyType(number); }

// ---- colours ---------------------------------------------------------------------

QxCmColor toCmColor(const QxGiVariant& value)
{
  QxCmColor color;
  try {
    color.setColor(value.colorValue().color());
  } catch (const QxError&) {
    color.setColorIndex(QxCmEntityColor::kACIbyLayer);
  }
  return color;
}

// False when the colour is none an entity colour can hold.
bool toVariant(const QxCmColor& color, QxGiVariant& out)
{
  QxCmEntityColor value;
  try {
    value.setColor(color.color());
  } catch (const QxError&) {
    return false;
  }
  out.setValue(value);
  return true;
}

// ---- DWG -------------------------------------------------------------------------

// How the forms up to R2007 file one value.
enum class DwgKind { kBL, kBD, kCMC, kBS, kRC, kB, kWholeBrightness, kEdgeStyleApply };

struct DwgRow {
  int number;
  DwgKind kind;
};

const DwgRow kDwgR2007[] = {
    {0, DwgKind::kBL},  {1, DwgKind::kBL},  {2, DwgKind::kBL},   {4, DwgKind::kBD},   {5, DwgKind::kBD},
    {6, DwgKind::kCMC}, {3, DwgKind::kBL},  {7, DwgKind::kBL},   {8, DwgKind::kBL},   {9, DwgKind::kCMC},
    {10, DwgKind::kCMC}, {11, DwgKind::kBL}, {13, DwgKind::kBD}, {14, DwgKind::kBL},  {15, DwgKind::kCMC},
    {16, DwgKind::kBD}, {17, DwgKind::kBS}, {18, DwgKind::kBS},  {19, DwgKind::kBL},  {20, DwgKind::kCMC},
    {21, DwgKind::kBS}, {22, DwgKind::kRC}, {23, DwgKind::kBS},  {24, DwgKind::kB},   {-1, DwgKind::kEdgeStyleApply},
    {12, DwgKind::kBS}, {25, DwgKind::kBL}, {26, DwgKind::kWholeBrightness}, {27, DwgKind::kBL},
};

std::int32_t wholeNumber(double value)
{
  if (!(std::fabs(value) < 2147483647.0))
    return 0;
  return static_cast<std::int32_t>(std::trunc(value));
}

void dwgOutRow(QxDbDwgFiler* filer, const QxGiVisualStyle& style, const DwgRow& row)
{
  if (row.kind == DwgKind::kEdgeStyleApply) {
    filer->writeInt16(static_cast<std::int16_t>(style.edgeStyle().edgeStyleApply()));
    return;
  }
  const QxGiVariantPtr value = style.property(row.number);
  switch (row.kind) {
  case DwgKind::kBL: filer->writeInt32(value->intValue()); break;
  case DwgKind::kBD: filer->writeDouble(value->doubleValue()); break;
  case DwgKind::kCMC: toCmColor(*value).dwgOut(filer); break;
  case DwgKind::kBS: filer->writeInt16(static_cast<std::int16_t>(value->intValue())); break;
  case DwgKind::kRC: filer->writeUInt8(static_cast<std::uint8_t>(value->intValue())); break;
  case DwgKind::kB: filer->writeBool(value->booleanValue()); break;
  case DwgKind::kWholeBrightness: filer->writeInt32(wholeNumber(value->doubleValue())); break;
  case DwgKind::kEdgeStyleApply: break;
  }
}

void dwgInRow(QxDbDwgFiler* filer, QxDbVisualStyleImpl* s, const DwgRow& row)
{
  Variant value;
  switch (row.kind) {
  case DwgKind::kEdgeStyleApply: s->style.edgeStyle().setEdgeStyleApply(filer->readInt16()); return;
  case DwgKind::kBL: value.setValue(filer->readInt32()); break;
  case DwgKind::kBD: value.setValue(filer->readDouble()); break;
  case DwgKind::kCMC: {
    QxCmColor color;
    color.dwgIn(filer);
    if (!toVariant(color, value))
      return;
    break;
  }
  case DwgKind::kBS: value.setValue(std::int32_t(filer->readInt16())); break;
  case DwgKind::kRC: value.setValue(std::int32_t(filer->readUInt8())); break;
  case DwgKind::kB: value.setValue(filer->readBool()); break;
  case DwgKind::kWholeBrightness: value.setValue(double(filer->readInt32())); break;
  }
  s->put(row.number, value);
}

// The forms after R2007: each property by its type, then its operation.
void dwgOutProperty(QxDbDwgFiler* filer, const QxGiVisualStyle& style, int number)
{
  std::int32_t operation = 0;
  const QxGiVariantPtr value = style.property(number, &operation);
  switch (typeOf(number)) {
  case QxGiVariant::kBoolean: filer->writeBool(value->booleanValue()); break;
  case QxGiVariant::kInt: filer->writeInt32(value->intValue()); break;
  case QxGiVariant::kDouble: filer->writeDouble(value->doubleValue()); break;
  case QxGiVariant::kColor: toCmColor(*value).dwgOut(filer); break;
  default: filer->writeString(value->stringValue()); break;
  }
  filer->writeInt16(static_cast<std::int16_t>(operation));
}

void dwgInProperty(QxDbDwgFiler* filer, QxGiVisualStyle& style, int number)
{
  Variant value;
  bool valid = true;
  switch (typeOf(number)) {
  case QxGiVariant::kBoolean: value.setValue(filer->readBool()); break;
  case QxGiVariant::kInt: value.setValue(filer->readInt32()); break;
  case QxGiVariant::kDouble: value.setValue(filer->readDouble()); break;
  case QxGiVariant::kColor: {
    QxCmColor color;
    color.dwgIn(filer);
    valid = toVariant(color, value);
    break;
  }
  default: value.setValue(filer->readString()); break;
  }
  const std::int32_t operation = filer->readInt16();
  if (valid)
    style.setProperty(number, &value, operation);
  else
    style.setPropertyOperation(number, operation);
}

// ---- DXF -------------------------------------------------------------------------

// The property form (files up to R2010): group code and property. Colour
// groups stand for their base (63 base 1, ... 67 base 5).
struct DxfRow {
  int code;
  int number;
};
const DxfRow kDxfPropertyForm[] = {
    {71, 0},  {72, 1},  {73, 2},   {90, 3},   {40, 4},   {41, 5},   {63, 6},   {74, 7},   {91, 8},  {64, 9},
    {65, 10}, {75, 11}, {175, 12}, {42, 13},  {92, 14},  {66, 15},  {43, 16},  {76, 17},  {77, 18}, {78, 19},
    {67, 20}, {79, 21}, {170, 22}, {171, 23}, {290, 24}, {93, 25},  {44, 26},  {173, 27},
};

bool isColorCode(int code) { return code >= 63 && code <= 67; }
bool isInt16Code(int code) { return (code >= 70 && code <= 79) || (code >= 170 && code <= 179); }
bool isInt32Code(int code) { return code >= 90 && code <= 99; }

const DxfRow* propertyFormRow(int code)
{
  for (const DxfRow& row : kDxfPropertyForm)
    if (row.code == code)
      return &row;
  return nullptr;
}

void dxfOutFormValue(QxDbDxfFiler* filer, const QxGiVisualStyle& style, const DxfRow& row)
{
  const QxGiVariantPtr value = style.property(row.number);
  if (isColorCode(row.code))
    toCmColor(*value).dxfOut(filer, row.code - 62);
  else if (isInt16Code(row.code))
    filer->writeInt16(row.code, static_cast<std::int16_t>(value->intValue()));
  else if (isInt32Code(row.code))
    filer->writeInt32(row.code, value->intValue());
  else if (row.code == 290)
    filer->writeBool(row.code, value->booleanValue());
  else
    filer->writeDouble(row.code, value->doubleValue());
}

// Reads the value of a property-form group whose code was just taken.
void dxfInFormValue(QxDbDxfFiler* filer, QxDbVisualStyleImpl* s, const DxfRow& row)
{
  Variant value;
  if (isColorCode(row.code)) {
    filer->pushBackItem();
    QxCmColor color;
    color.dxfIn(filer, row.code - 62);
    if (!toVariant(color, value))
      return;
  } else if (isInt16Code(row.code)) {
    value.setValue(std::int32_t(filer->readInt16()));
  } else if (isInt32Code(row.code)) {
    value.setValue(filer->readInt32());
  } else if (row.code == 290) {
    value.setValue(filer->readBool());
  } else {
    value.setValue(filer->readDouble());
  }
  s->put(row.number, value);
}

// The value of a property of the 58-property list in the group its type
// takes.
void dxfOutListValue(QxDbDxfFiler* filer, const QxGiVisualStyle& style, int number)
{
  const QxGiVariantPtr value = style.property(number);
  switch (typeOf(number)) {
  case QxGiVariant::kBoolean: filer->writeBool(290, value->booleanValue()); break;
  case QxGiVariant::kInt: filer->writeInt32(90, value->intValue()); break;
  case QxGiVariant::kDouble: filer->writeDouble(40, value->doubleValue()); break;
  case QxGiVariant::kColor: toCmColor(*value).dxfOut(filer, 0); break;
  default: filer->writeString(1, value->stringValue()); break;
  }
}

// Takes a 176 group after a property as its operation code (files after
// R2007); any other group is pushed back when `keepOther`, else dropped.
void dxfInOperation(QxDbDxfFiler* filer, QxGiVisualStyle& style, int number, bool keepOther)
{
  if (filer->dwgVersion() <= kVersionAC1021 || filer->atEndOfObject())
    return;
  if (filer->nextItem() == 176)
    style.setPropertyOperation(number, filer->readInt16());
  else if (keepOther)
    filer->pushBackItem();
}

// The 58-property list after 177 = 3.
void dxfInPropertyList(QxDbDxfFiler* filer, QxDbVisualStyle* object, QxDbVisualStyleImpl* s)
{
  int index = 0;
  int count = -1;
  while (!filer->atEndOfObject() && (count < 0 || index < count) && index < kCount) {
    const int code = filer->nextItem();
    Variant value;
    switch (code) {
    case 1: value.setValue(filer->readString()); break;
    case 40: value.setValue(filer->readDouble()); break;
    case 90: value.setValue(filer->readInt32()); break;
    case 290: value.setValue(filer->readBool()); break;
    case 62:
    case 420: {
      filer->pushBackItem();
      QxCmColor color;
      color.dxfIn(filer, 0);
      if (!toVariant(color, value))
        value.setValue(std::int32_t(0)); // a type no colour property takes
      break;
    }
    case 70: {
      count = filer->readInt16();
      if (count < 1 || count > kCount) {
        const QxString className(u"QxDbVisualStyle");
        throw qxMakeErrorWithId(eDwgObjectImproperlyRead, object->objectId(), &className);
      }
      continue;
    }
    case 291: s->internalUseOnly = filer->readBool(); continue;
    default: continue;
    }
    s->style.setProperty(index, &value, 1);
    dxfInOperation(filer, s->style, index, true);
    ++index;
  }
}

// Replaces the type without running its configuration.
void storeTypeOnly(QxDbVisualStyleImpl* s, std::int32_t type)
{
  QxGiVisualStyleDataContainer saved;
  saved.copyFrom(s->style);
  const std::int32_t apply = s->style.edgeStyle().edgeStyleApply();
  s->style.setType(type);
  for (int n = 0; n < kCount; ++n) {
    std::int32_t operation = 0;
    const QxGiVariantPtr value = saved.property(n, &operation);
    s->style.setProperty(n, value.get(), operation);
  }
  s->style.edgeStyle().setEdgeStyleApply(apply);
}

// ---- round trip ------------------------------------------------------------------

QxString numbered(const char16_t* prefix, int number, const char16_t* suffix = u"")
{
  QxString text(prefix);
  text += QxString(std::to_string(number).c_str());
  text += QxString(suffix);
  return text;
}

void appendExtraValue(QxDbRbChainBuilder& items, const QxGiVisualStyle& style, int number)
{
  std::int32_t operation = 0;
  const QxGiVariantPtr value = style.property(number, &operation);
  if (typeOf(number) == QxGiVariant::kColor) {
    const QxCmEntityColor color = value->colorValue();
    items.text(102, numbered(u"RTVSPost2010Prop", number, u"ColorIndex"));
    items.add(90)->setInt32(color.colorIndex());
    items.text(102, numbered(u"RTVSPost2010Prop", number, u"ColorRGB"));
    const std::uint32_t rgb = color.colorMethod() == QxCmEntityColor::kByColor ? (color.color() & 0xFFFFFFu)
                                                                               : 0xFF000000u;
    items.add(90)->setInt32(static_cast<std::int32_t>(rgb));
  } else {
    items.text(102, numbered(u"RTVSPost2010Prop", number));
    switch (typeOf(number)) {
    case QxGiVariant::kBoolean: items.int8(280, value->booleanValue() ? 1 : 0); break;
    case QxGiVariant::kInt: items.add(90)->setInt32(value->intValue()); break;
    case QxGiVariant::kDouble: items.real(140, value->doubleValue()); break;
    default: items.text(1, value->stringValue()); break;
    }
  }
  items.text(102, numbered(u"RTVSPost2010PropOp", number));
  items.int16(70, operation);
}

// The decimal number at `text[at]`, to its end or to the first non-digit
// (whose position goes to `end`); -1 without digits. Large numbers stop
// at a bound above every property number.
int numberAt(const QxString& text, int at, int& end)
{
  int value = -1;
  end = at;
  while (end < text.length() && text[end] >= u'0' && text[end] <= u'9') {
    value = (value < 0 ? 0 : value) * 10 + (text[end] - u'0');
    if (value > 100000)
      value = 100000;
    ++end;
  }
  return value;
}

bool startsWith(const QxString& text, const char16_t* prefix, int& length)
{
  length = 0;
  while (prefix[length]) {
    if (length >= text.length() || text[length] != prefix[length])
      return false;
    ++length;
  }
  return true;
}

// Applies the "RTVS" items of the chain; true when the walk used the whole
// chain.
bool applyRoundTripItems(QxGiVisualStyle& style, const QxResBuf* item)
{
  while (item) {
    if (item->restype() != 102)
      return false;
    const QxString marker = item->getString();
    int length = 0;
    if (!startsWith(marker, u"RTVSP", length))
      return false;
    const QxResBuf* value = item->next();
    int end = 0;
    bool operationMarker = false;
    int number = -1;
    if (startsWith(marker, u"RTVSPropertyOp", length)) {
      number = numberAt(marker, length, end);
      if (number < 0 || end != marker.length())
        return false;
      if (number >= kCount) {
        item = value ? value->next() : nullptr;
        continue;
      }
      operationMarker = true;
    } else if (startsWith(marker, u"RTVSPost2010PropOp", length)) {
      number = numberAt(marker, length, end);
      if (number < 0 || number >= kCount || end != marker.length())
        return false;
      operationMarker = true;
    } else if (startsWith(marker, u"RTVSPost2010Prop", length)) {
      number = numberAt(marker, length, end);
      if (number < 0 || number >= kCount)
        return false;
    } else {
      return false;
    }
    if (!value)
      return false;
    if (operationMarker) {
      if (value->restype() != 70)
        return false;
      style.setPropertyOperation(number, value->getInt16());
      item = value->next();
      continue;
    }
    const QxString suffix = marker.mid(end);
    const bool plain = suffix.isEmpty();
    switch (value->restype()) {
    case 1:
      if (!plain)
        return false;
      style.setProperty(number, value->getString(), 1);
      break;
    case 140:
      if (!plain)
        return false;
      style.setProperty(number, value->getDouble(), 1);
      break;
    case 280:
      if (!plain)
        return false;
      style.setProperty(number, value->getInt16() != 0, 1);
      break;
    case 90:
      if (typeOf(number) == QxGiVariant::kInt && plain) {
        style.setProperty(number, value->getInt32(), 1);
      } else if (suffix == u"ColorIndex") {
        QxCmEntityColor color;
        try {
          color.setColorIndex(value->getInt32());
          style.setProperty(number, color, 1);
        } catch (const QxError&) {
        }
      } else if (suffix == u"ColorRGB") {
        const auto packed = static_cast<std::uint32_t>(value->getInt32());
        if ((packed >> 24) == 0)
          style.setProperty(number, QxCmEntityColor(std::uint8_t(packed >> 16), std::uint8_t(packed >> 8),
                                                    std::uint8_t(packed)),
                            1);
      } else {
        return false;
      }
      break;
    default: return false;
    }
    item = value->next();
  }
  return true;
}

bool isSavedByMarker(const QxResBuf* item)
{
  return item->restype() == 1000 && item->getString() == QxString(kSavedByMarker);
}

bool styleNameIsAnonymous(const QxDbVisualStyle* style)
{
  try {
    const QxString name = style->name();
    return !name.isEmpty() && name[0] == u'*';
  } catch (const QxError&) {
    return false;
  }
}

// ---- in-use test -----------------------------------------------------------------

bool tableRefersTo(QxDbObjectId tableId, QxDbObjectId style)
{
  QxDbObjectPtr object = tableId.openObject();
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return false;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbSymbolTableRecordPtr record = it->getRecord();
    auto* view = dynamic_cast<QxDbAbstractViewTableRecord*>(record.get());
    if (view && view->visualStyleId() == style)
      return true;
  }
  return false;
}

bool layoutRefersTo(QxDbLayout* layout, QxDbObjectId style)
{
  if (layout->shadePlotId() == style)
    return true;
  QxDbObjectPtr object = layout->getBlockTableRecordId().openObject();
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (!block)
    return false;
  for (QxSmartPtr<QxDbObjectIterator> it = block->newIterator(); !it->done(); it->step()) {
    QxSmartPtr<QxDbEntity> entity = it->entity();
    auto* viewport = dynamic_cast<QxDbViewport*>(entity.get());
    if (viewport && (viewport->visualStyleId() == style || viewport->shadePlotId() == style))
      return true;
  }
  return false;
}

} // namespace

bool qxDbIsVisualStyleInUse(QxDbDatabase* database, QxDbObjectId style)
{
  if (!database || style.isNull())
    return false;
  if (tableRefersTo(database->getViewportTableId(), style) || tableRefersTo(database->getViewTableId(), style))
    return true;
  QxDbDictionaryPtr layouts = qxDbOpenDictionary(database->getLayoutDictionaryId());
  if (!layouts)
    return false;
  for (QxDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done(); it->next()) {
    QxDbObjectPtr object = it->getObject();
    auto* layout = dynamic_cast<QxDbLayout*>(object.get());
    if (layout && layoutRefersTo(layout, style))
      return true;
  }
  return false;
}

// ---- DWG -------------------------------------------------------------------------

QxResult QxDbVisualStyle::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbVisualStyleImpl* s = visualStyleImpl();
  const int version = filer->dwgVersion();
  s->description = filer->readString();
  storeTypeOnly(s, filer->readInt32());
  if (version <= kVersionAC1021) {
    for (const DwgRow& row : kDwgR2007)
      dwgInRow(filer, s, row);
    if (version == kVersionAC1021)
      s->reservedDouble = filer->readDouble();
    s->internalUseOnly = filer->readBool();
    return eOk;
  }
  s->propertyFormatVersion = filer->readInt16();
  if (version > kVersionAC1024)
    ++s->propertyFormatVersion;
  s->internalUseOnly = filer->readBool();
  const int last = version > kVersionAC1024 ? kCount - 1 : kLastGroupProperty;
  for (int n = 0; n <= last; ++n)
    dwgInProperty(filer, s->style, n);
  return eOk;
}

void QxDbVisualStyle::dwgOutFields(QxDbDwgFiler* filer) const
{
  const QxDbVisualStyleImpl* s = static_cast<const QxDbVisualStyleImpl*>(requireOpenForRead());
  QxDbObject::dwgOutFields(filer);
  const int version = filer->dwgVersion();
  filer->writeString(s->description);
  filer->writeInt32(s->style.type());
  if (version <= kVersionAC1021) {
    for (const DwgRow& row : kDwgR2007)
      dwgOutRow(filer, s->style, row);
    if (version == kVersionAC1021)
      filer->writeDouble(s->reservedDouble);
    filer->writeBool(s->internalUseOnly);
    return;
  }
  filer->writeInt16(2);
  filer->writeBool(s->internalUseOnly);
  const int last = version > kVersionAC1024 ? kCount - 1 : kLastGroupProperty;
  for (int n = 0; n <= last; ++n)
    dwgOutProperty(filer, s->style, n);
}

// ---- DXF -------------------------------------------------------------------------

QxResult QxDbVisualStyle::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbVisualStyleImpl* s = visualStyleImpl();
  while (!filer->atEndOfObject()) {
    const int code = filer->nextItem();
    if (const DxfRow* row = propertyFormRow(code)) {
      dxfInFormValue(filer, s, *row);
      dxfInOperation(filer, s->style, row->number, false);
      continue;
    }
    switch (code) {
    case 2: s->description = filer->readString(); break;
    case 70: storeTypeOnly(s, filer->readInt16()); break;
    case 62: {
      filer->pushBackItem();
      QxCmColor dropped;
      dropped.dxfIn(filer, 0);
      break;
    }
    case 174: s->style.edgeStyle().setEdgeStyleApply(filer->readInt16()); break;
    case 45: s->reservedDouble = filer->readDouble(); break;
    case 291: s->internalUseOnly = filer->readBool(); break;
    case 177: {
      const std::int16_t format = filer->readInt16();
      s->propertyFormatVersion = format;
      if (format == 3)
        dxfInPropertyList(filer, this, s);
      else
        s->propertyFormatVersion = static_cast<std::int16_t>(format + 1);
      break;
    }
    default: break;
    }
  }
  return eOk;
}

void QxDbVisualStyle::dxfOutFields(QxDbDxfFiler* filer) const
{
  const QxDbVisualStyleImpl* s = static_cast<const QxDbVisualStyleImpl*>(requireOpenForRead());
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeString(2, s->description);
  filer->writeInt16(70, static_cast<std::int16_t>(s->style.type()));
  const int version = filer->dwgVersion();
  const QxGiVisualStyle& style = s->style;
  if (version > kVersionAC1024) {
    filer->writeInt16(177, 3);
    filer->writeBool(291, s->internalUseOnly);
    filer->writeInt16(70, kCount);
    for (int n = 0; n < kCount; ++n) {
      dxfOutListValue(filer, style, n);
      filer->writeInt16(176, static_cast<std::int16_t>(style.propertyOperation(n)));
    }
    return;
  }
  const bool withOperations = version > kVersionAC1021;
  if (withOperations) {
    filer->writeInt16(177, 2);
    filer->writeBool(291, s->internalUseOnly);
  }
  for (const DxfRow& row : kDxfPropertyForm) {
    if (row.number == 6) {
      QxCmColor fixed;
      fixed.setColorIndex(5);
      fixed.dxfOut(filer, 0);
    }
    dxfOutFormValue(filer, style, row);
    if (withOperations)
      filer->writeInt16(176, static_cast<std::int16_t>(style.propertyOperation(row.number)));
    if (row.number == 24 && !withOperations)
      filer->writeInt16(174, static_cast<std::int16_t>(style.edgeStyle().edgeStyleApply()));
  }
  if (!withOperations) {
    filer->writeBool(291, s->internalUseOnly);
    filer->writeDouble(45, s->reservedDouble);
  }
}

// ---- round trip ------------------------------------------------------------------

void QxDbVisualStyleImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  auto* self = static_cast<QxDbVisualStyle*>(object);
  QxDbDatabase* db = object->database();
  if (style.type() == QxGiVisualStyle::kCustom && styleNameIsAnonymous(self) &&
      !qxDbIsVisualStyleInUse(db, object->objectId())) {
    object->erase();
    return;
  }
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  if (version < kVersionAC701a) {
    QxSmartPtr<QxResBuf> marker = QxResBuf::newRb(1000);
    marker->setString(QxString(kSavedByMarker));
    QxSmartPtr<QxResBuf> zero = QxResBuf::newRb(1070);
    zero->setInt16(0);
    marker->setNext(zero.get());
    qxAppendAcadXData(object, marker);
  }
  const bool keeps = qxDbKeepsRoundTripData(db);
  if (keeps && version >= kVersionAC1500 && version <= kVersionAC1024) {
    QxDbRbChainBuilder items;
    if (version < 28)
      for (int n = 0; n < kCount; ++n) {
        items.text(102, numbered(u"RTVSPropertyOp", n));
        items.int16(70, style.propertyOperation(n));
      }
    for (int n = kFirstExtraProperty; n < kCount; ++n)
      appendExtraValue(items, style, n);
    QxDbXrecordPtr xrecord = object->xrecordByName(QxString(kRoundTrip));
    xrecord->setFromRbChain(items.head(), db);
  }
  // Files of R14 and older have no visual styles. Without the host's
  // round-trip setting the style goes; a DWG save keeps it as it is, and
  // no conversion service is available for other formats either.
  if (version <= kVersionAC1014 && !keeps)
    object->erase();
}

void QxDbVisualStyleImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  if (QxSmartPtr<QxResBuf> chain = getXData(QxString(u"ACAD"), false)) {
    QxResBuf* before = chain.get();
    while (before->next() && !isSavedByMarker(before->next()))
      before = before->next();
    if (QxResBuf* marker = before->next()) {
      QxSmartPtr<QxResBuf> after(marker->next() ? marker->next()->next() : nullptr);
      before->setNext(after.get());
      replaceXData(chain.get(), false, 16384, false);
    }
  }
  if (style.type() == kWireframe2dType) {
    Variant on;
    on.setValue(true);
    put(28, on);
    Variant off;
    off.setValue(false);
    put(30, off);
  }
  QxDbRoundTripData data(object);
  if (!data.valid())
    return;
  if (!applyRoundTripItems(style, data.head()))
    return;
  while (data.head())
    data.unlink(nullptr, data.head());
  data.finish();
}
