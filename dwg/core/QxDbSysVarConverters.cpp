#include "dwg/core/QxDbSysVarConverters.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseIdAccessors.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// ---- colour text ------------------------------------------------------------------------
// The colour text forms of the drawing kit: BYLAYER, BYBLOCK, "RGB:r,g,b",
// the seven colour names and the colour numbers.

// A decimal number of the whole text, or -1.
int decimalOf(const QxString& text, int first, int last)
{
  if (first >= last)
    return -1;
  int value = 0;
  for (int i = first; i < last; ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9' || value > 100000)
      return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

} // namespace

QxCmColor qxColorFromText(const QxString& given)
{
  QxString text = given;
  text.trimLeftChar(u'"');
  text.trimRightChar(u'"');
  text.makeUpper();
  QxCmColor color;
  if (text == u".") {
    color.setColorMethod(QxCmEntityColor::kNone);
    return color;
  }
  if (text == u"BYLAYER") {
    color.setColorMethod(QxCmEntityColor::kByLayer);
    return color;
  }
  if (text == u"BYBLOCK") {
    color.setColorMethod(QxCmEntityColor::kByBlock);
    return color;
  }
  const int comma = text.find(u',');
  const bool rgbPrefix = text.left(4) == u"RGB:";
  if (rgbPrefix || comma > 0) {
    const int start = rgbPrefix ? 4 : 0;
    const int first = text.findFrom(u',', start);
    const int second = first < 0 ? -1 : text.findFrom(u',', first + 1);
    if (first < 0 || second < 0 || text.findFrom(u',', second + 1) >= 0)
      throw QxError(eInvalidInput);
    const int red = decimalOf(text, start, first);
    const int green = decimalOf(text, first + 1, second);
    const int blue = decimalOf(text, second + 1, text.length());
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255)
      throw QxError(eInvalidInput);
    color.setRGB(std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
    return color;
  }
  static const char16_t* const kNames[] = {u"RED", u"YELLOW", u"GREEN", u"CYAN", u"BLUE", u"MAGENTA", u"WHITE"};
  for (int i = 0; i < 7; ++i) {
    if (text == kNames[i]) {
      color.setColorIndex(std::int16_t(i + 1));
      return color;
    }
  }
  const int index = decimalOf(text, 0, text.length());
  if (index < 0 || index > 256)
    throw QxError(eInvalidInput);
  color.setColorIndex(std::int16_t(index));
  return color;
}

QxString qxColorToText(const QxCmColor& color)
{
  char text[32] = "";
  switch (color.colorMethod()) {
  case QxCmEntityColor::kByLayer:
    return QxString(u"BYLAYER");
  case QxCmEntityColor::kByBlock:
    return QxString(u"BYBLOCK");
  case QxCmEntityColor::kNone:
    return QxString(u"NONE");
  case QxCmEntityColor::kByColor:
    std::snprintf(text, sizeof text, "RGB:%d,%d,%d", color.red(), color.green(), color.blue());
    return QxString(text);
  case QxCmEntityColor::kByACI:
  case QxCmEntityColor::kForeground:
    std::snprintf(text, sizeof text, "%d", color.colorIndex());
    return QxString(text);
  default:
    return QxString();
  }
}

namespace {

// ---- code pages -------------------------------------------------------------------------

// The code-page names of DWGCODEPAGE and SYSCODEPAGE, by number.
const char16_t* const kCodePageNames[] = {
    u"undefined", u"ascii",     u"iso8859-1", u"iso8859-2", u"iso8859-3", u"iso8859-4", u"iso8859-5",
    u"iso8859-6", u"iso8859-7", u"iso8859-8", u"iso8859-9", u"dos437",    u"dos850",    u"dos852",
    u"dos855",    u"dos857",    u"dos860",    u"dos861",    u"dos863",    u"dos864",    u"dos865",
    u"dos869",    u"dos932",    u"mac-roman", u"big5",      u"ksc5601",   u"johab",     u"dos866",
    u"ansi_1250", u"ansi_1251", u"ansi_1252", u"gb2312",    u"ansi_1253", u"ansi_1254", u"ansi_1255",
    u"ansi_1256", u"ansi_1257", u"ansi_874",  u"ansi_932",  u"ansi_936",  u"ansi_949",  u"ansi_950",
    u"ansi_1361", u"ansi_1200", u"ansi_1258", u"cnt"};
constexpr int kCodePageNameCount = int(sizeof kCodePageNames / sizeof kCodePageNames[0]);
static_assert(kCodePageNameCount == 46);

void setText(QxResBuf* value, const QxString& text)
{
  value->setRestype(5005);
  value->setString(text);
}

void setId(QxResBuf* value, const QxDbObjectId& id)
{
  value->setRestype(330);
  value->setObjectId(id);
}

// The entry step of the dictionary converters: direction 1 turns an
// entry's name into its id (empty text and `nullText` give the null id),
// direction 0 the id into the entry's key (`nullText` when the dictionary
// holds no such id).
void convertDictionaryEntry(const QxDbObjectId& dictionaryId, QxResBuf* value, int direction,
                            const char16_t* nullText)
{
  const QxString defaultName(nullText ? nullText : u"");
  qxDbConvertDictionaryEntryValue(dictionaryId, value, direction, nullText ? &defaultName : nullptr);
}

const char16_t* viewStyleNullText(QxDbDatabase* database)
{
  return database->getMEASUREMENT() == 1 ? u"Metric50" : u"Imperial24";
}

} // namespace

// ---- plain values -----------------------------------------------------------------------

void convertBoolean(QxDbDatabase*, QxResBuf* value, int direction)
{
  if (direction == 1) {
    const std::int16_t v = value->getInt16();
    if (std::uint16_t(v) > 1)
      throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(QxString(), 0, 1));
    value->setRestype(290);
    value->setBool(v != 0);
    return;
  }
  const bool on = value->getBool();
  value->setRestype(5003);
  value->setInt16(on ? 1 : 0);
}

void convertInt8(QxDbDatabase*, QxResBuf* value, int direction)
{
  if (direction == 1) {
    const std::int16_t v = value->getInt16();
    value->setRestype(280);
    value->setInt8(static_cast<std::int8_t>(v & 0xFF));
    return;
  }
  const std::uint8_t v = static_cast<std::uint8_t>(value->getInt8());
  value->setRestype(5003);
  value->setInt16(v);
}

void convertColor(QxDbDatabase*, QxResBuf* value, int direction)
{
  if (direction == 1) {
    const QxString text = value->getString();
    value->setRestype(5011);
    value->setColor(qxColorFromText(text));
    return;
  }
  const QxCmColor color = value->getColor();
  setText(value, qxColorToText(color));
}

const char16_t* qxDbCodePageName(int number)
{
  return number >= 0 && number < kCodePageNameCount ? kCodePageNames[number] : nullptr;
}

int qxDbCodePageNumber(const QxString& text)
{
  QxString name = text;
  name.makeLower();
  for (int i = kCodePageNameCount - 1; i >= 0; --i) {
    if (name.compare(kCodePageNames[i]) == 0)
      return i;
  }
  return 0;
}

void convertCodePage(QxDbDatabase*, QxResBuf* value, int direction)
{
  if (direction == 1) {
    const int number = qxDbCodePageNumber(value->getString());
    value->setRestype(5003);
    value->setInt16(std::int16_t(number));
    return;
  }
  const std::uint16_t number = static_cast<std::uint16_t>(value->getInt16());
  if (number >= kCodePageNameCount)
    throw QxError(eInvalidInput);
  QxString name(kCodePageNames[number]);
  name.makeUpper();
  setText(value, name);
}

void convertDecimalSeparator(QxDbDatabase*, QxResBuf* value, int direction)
{
  if (direction == 1) {
    const QxString text = value->getString();
    if (text.length() != 1 || text[0] == 0)
      throw QxError(eInvalidInput);
    value->setRestype(5003);
    value->setInt16(static_cast<std::int16_t>(text[0]));
    return;
  }
  const char16_t code = static_cast<char16_t>(value->getInt16());
  setText(value, code == 0 ? QxString() : QxString(code, 1));
}

// ---- symbol table records ---------------------------------------------------------------

void convertSymbolTableName(const QxDbObjectId& tableId, QxResBuf* value, int direction, const char16_t* nullText)
{
  if (direction == 1) {
    QxSmartPtr<QxDbSymbolTable> table = qxDbOpenOrThrow<QxDbSymbolTable>(tableId);
    const QxString name = value->getString();
    QxDbObjectId id;
    if (!nullText || name.compare(nullText) != 0) {
      id = table->getAt(name);
      if (id.isNull() || id.isErased())
        throw QxError(eInvalidInput);
    }
    setId(value, id);
    return;
  }
  const QxDbObjectId id = value->getObjectId(tableId.database());
  QxString text;
  if (id.isNull()) {
    if (nullText)
      text = nullText;
  } else if (QxSmartPtr<QxDbObject> object = id.openObject(QxDb::kForRead, true)) {
    if (auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get()))
      text = record->getName();
  }
  setText(value, text);
}

void convertBlockName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getBlockTableId(), value, direction, u".");
  if (direction != 0)
    return;
  // Arrowhead blocks are named with a leading underscore users do not type.
  const QxString name = value->getString();
  if (name.length() > 1 && name[0] == u'_' && name[1] != u'_')
    value->setString(name.mid(1));
}

void convertDimStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getDimStyleTableId(), value, direction);
}

void convertLayerName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getLayerTableId(), value, direction);
}

void convertLinetypeName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getLinetypeTableId(), value, direction);
}

void convertTextStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getTextStyleTableId(), value, direction);
}

void convertUcsName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertSymbolTableName(database->getUCSTableId(), value, direction, u".");
}

// ---- dictionary entries -----------------------------------------------------------------

void convertMaterialName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getMaterialDictionaryId(true), value, direction, nullptr);
}

void convertMLeaderStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getMLeaderStyleDictionaryId(true), value, direction, u"Standard");
}

void convertTableStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getTableStyleDictionaryId(true), value, direction, u"Standard");
}

void convertDetailViewStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getDetailViewStyleDictionaryId(true), value, direction,
                         viewStyleNullText(database));
}

void convertSectionViewStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getSectionViewStyleDictionaryId(true), value, direction,
                         viewStyleNullText(database));
}

void convertVisualStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  convertDictionaryEntry(database->getVisualStyleDictionaryId(true), value, direction, nullptr);
}

void convertMlineStyleName(QxDbDatabase* database, QxResBuf* value, int direction)
{
  if (direction == 1) {
    QxSmartPtr<QxDbDictionary> dictionary =
        qxDbOpenOrThrow<QxDbDictionary>(database->getMLineStyleDictionaryId(true));
    setId(value, dictionary->getIdAt(value->getString()));
    return;
  }
  // The style's name is the key it is filed under in the multiline style
  // dictionary; an object that is not a multiline style has none.
  const QxDbObjectId id = value->getObjectId(database);
  QxSmartPtr<QxDbObject> style = id.openObjectOrThrow(QxDb::kForRead);
  QxRxClass* styleClass = QxDbMlineStyle::desc();
  if (!styleClass || !style->classDescriptor()->isDerivedFrom(styleClass))
    throw QxError_NotThatKindOfClass(style->classDescriptor(), styleClass);
  QxSmartPtr<QxDbDictionary> dictionary =
      qxDbOpenOrThrow<QxDbDictionary>(style->ownerId(), QxDb::kForRead, true);
  setText(value, dictionary->nameAt(id));
}

// ---- which entry gets which ---------------------------------------------------------------

QxSysVarConvertFnPtr qxDbSysVarConverterOf(const char* name, int resbufCode)
{
  struct Named {
    const char* name;
    QxSysVarConvertFnPtr converter;
  };
  static const Named kNamed[] = {
      {"DIMBLK", &convertBlockName},
      {"DIMBLK1", &convertBlockName},
      {"DIMBLK2", &convertBlockName},
      {"DIMLDRBLK", &convertBlockName},
      {"DIMTXSTY", &convertTextStyleName},
      {"TEXTSTYLE", &convertTextStyleName},
      {"DIMLTYPE", &convertLinetypeName},
      {"DIMLTEX1", &convertLinetypeName},
      {"DIMLTEX2", &convertLinetypeName},
      {"CELTYPE", &convertLinetypeName},
      {"CLAYER", &convertLayerName},
      {"DIMSTYLE", &convertDimStyleName},
      {"CMLSTYLE", &convertMlineStyleName},
      {"PUCSBASE", &convertUcsName},
      {"UCSBASE", &convertUcsName},
      {"CTABLESTYLE", &convertTableStyleName},
      {"CMLEADERSTYLE", &convertMLeaderStyleName},
      {"INTERFEREOBJVS", &convertVisualStyleName},
      {"INTERFEREVPVS", &convertVisualStyleName},
      {"DRAGVS", &convertVisualStyleName},
      {"CMATERIAL", &convertMaterialName},
      {"CVIEWDETAILSTYLE", &convertDetailViewStyleName},
      {"CVIEWSECTIONSTYLE", &convertSectionViewStyleName},
      {"DIMDSEP", &convertDecimalSeparator},
      {"DWGCODEPAGE", &convertCodePage},
  };
  for (const Named& row : kNamed) {
    if (std::strcmp(row.name, name) == 0)
      return row.converter;
  }
  switch (resbufCode) {
  case 290:
    return &convertBoolean;
  case 280:
    return &convertInt8;
  case 5011:
    return &convertColor;
  default:
    return nullptr;
  }
}
