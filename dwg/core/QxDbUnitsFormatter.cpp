#include "dwg/core/QxDbUnitsFormatter.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxUnitsFormat.h"

#include <cmath>

namespace {
QxRxObjectPtr newBaseFormatter() { return QxRxObjectPtr(QxDbBaseUnitsFormatter::createObject()); }
} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbBaseUnitsFormatter, QxUnitsFormatter, newBaseFormatter)
QX_DEFINE_RX_MEMBERS(QxDbUnitsFormatter, QxDbBaseUnitsFormatter)

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// ---- colour texts ----

// An integer of optional sign and decimal digits, within [lower, upper].
int parseInteger(const QxString& piece, int lower, int upper)
{
  const int n = piece.length();
  int i = 0;
  bool negative = false;
  if (i < n && (piece[i] == u'+' || piece[i] == u'-'))
    negative = piece[i++] == u'-';
  if (i == n)
    throw QxError(eInvalidInput);
  long value = 0;
  for (; i < n; ++i) {
    const char16_t c = piece[i];
    if (c < u'0' || c > u'9')
      throw QxError(eInvalidInput);
    // Stops growing past the range, so long texts cannot overflow.
    if (value <= upper)
      value = value * 10 + (c - u'0');
  }
  if (negative)
    value = -value;
  if (value < lower || value > upper)
    throw QxError(eInvalidInput);
  return static_cast<int>(value);
}

// The well-formed groups at the start of `text`: a group is at most one
// sign, then digits, closed by a comma. Anything else ends the count.
int countGroups(const QxString& text)
{
  int groups = 0;
  int digits = 0;
  int signs = 0;
  for (int i = 0; i < text.length(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      ++digits;
    } else if (c == u'+' || c == u'-') {
      if (digits > 0 || signs > 0)
        break;
      ++signs;
    } else if (c == u',' && digits > 0) {
      ++groups;
      digits = 0;
      signs = 0;
    } else {
      break;
    }
  }
  return groups;
}

// The text with its quotes at both ends removed, in upper case.
QxString normalised(const QxString& text)
{
  QxString t(text);
  t.trimLeftChar(u'"');
  t.trimRightChar(u'"');
  t.makeUpper();
  return t;
}

// A true colour from "RGB:r,g,b" or "r,g,b": false when the text is in
// neither form; eInvalidInput when it is but is malformed (then `color`
// is left as it was).
bool parseTrueColor(const QxString& text, QxCmColor& color)
{
  const bool prefixed = text.left(4) == QxString(u"RGB:");
  const QxString body = prefixed ? text.mid(4) : text;
  const int groups = countGroups(body);
  if (!prefixed && groups < 2)
    return false;
  if (groups != 2)
    throw QxError(eInvalidInput);
  const int first = body.find(u',');
  const int second = body.findFrom(u',', first + 1);
  const int red = parseInteger(body.left(first), 0, 255);
  const int green = parseInteger(body.midCount(first + 1, second - first - 1), 0, 255);
  const int blue = parseInteger(body.mid(second + 1), 0, 255);
  color.setRGB(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue));
  return true;
}

} // namespace

// ---- base formatter ----

QxSmartPtr<QxDbBaseUnitsFormatter> QxDbBaseUnitsFormatter::createObject()
{
  return QxRxObjectImpl<QxDbBaseUnitsFormatter, QxDbBaseUnitsFormatter>::createObject();
}

QxString QxDbBaseUnitsFormatter::colorToText(const QxCmEntityColor&) { throw QxError(eNotImplementedYet); }

std::shared_ptr<QxCmColor> QxDbBaseUnitsFormatter::textToColor(const QxString& text)
{
  auto color = std::make_shared<QxCmColor>(QxCmEntityColor::kByColor);
  parseTrueColor(normalised(text), *color);
  return color;
}

QxString QxDbBaseUnitsFormatter::distanceToText(double value) { return formatLinear(value, 2, 4, 0, false); }

double QxDbBaseUnitsFormatter::textToDistance(const QxString& text) { return unformatLinear(text); }

QxString QxDbBaseUnitsFormatter::angleToText(double radians)
{
  double turns = std::fmod(radians / kTwoPi, 1.0);
  if (turns < 0)
    turns += 1.0;
  if (!(turns < 1.0)) // a tiny negative fraction rounds up to a whole turn
    turns = 0.0;
  return formatAngle(turns * kTwoPi, 0, 0, 0, false);
}

double QxDbBaseUnitsFormatter::textToAngle(const QxString& text) { return unformatAngle(text, false); }

// ---- the database's formatter ----

QxString QxDbUnitsFormatterImpl::colorToText(const QxCmEntityColor& color)
{
  QxString text;
  switch (color.colorMethod()) {
  case QxCmEntityColor::kByLayer:
    return QxString(u"BYLAYER");
  case QxCmEntityColor::kByBlock:
    return QxString(u"BYBLOCK");
  case QxCmEntityColor::kByColor:
    return text.format(u"RGB:%d,%d,%d", color.red(), color.green(), color.blue());
  case QxCmEntityColor::kByACI:
  case QxCmEntityColor::kForeground:
    return text.format(u"%d", color.colorIndex());
  case QxCmEntityColor::kNone:
    return QxString(u"NONE");
  default:
    return QxString();
  }
}

std::shared_ptr<QxCmColor> QxDbUnitsFormatterImpl::textToColor(const QxString& text)
{
  static const char16_t* const kNames[] = {u"RED", u"YELLOW", u"GREEN", u"CYAN", u"BLUE", u"MAGENTA", u"WHITE"};
  const QxString t = normalised(text);
  auto color = std::make_shared<QxCmColor>();
  if (t == QxString(u".")) {
    color->setColorMethod(QxCmEntityColor::kNone);
  } else if (t == QxString(u"BYLAYER")) {
    color->setColorMethod(QxCmEntityColor::kByLayer);
  } else if (t == QxString(u"BYBLOCK")) {
    color->setColorMethod(QxCmEntityColor::kByBlock);
  } else if (!parseTrueColor(t, *color)) {
    int index = -1;
    for (int i = 0; i < 7; ++i)
      if (t == QxString(kNames[i]))
        index = i + 1;
    if (index < 0) {
      const int comma = t.find(u',');
      index = parseInteger(comma < 0 ? t : t.left(comma), 0, 256);
    }
    color->setColorIndex(static_cast<std::int16_t>(index));
  }
  return color;
}

QxString QxDbUnitsFormatterImpl::distanceToText(double value)
{
  if (!database_)
    return formatLinear(value, 2, 4, 0, false);
  return formatLinear(value, database_->getLUNITS(), database_->getLUPREC(),
                      static_cast<std::uint8_t>(database_->getDIMZIN()), database_->getUNITMODE() != 0);
}

QxString QxDbUnitsFormatterImpl::angleToText(double radians)
{
  if (!database_)
    return formatAngle(radians, 0, 0, 0, false);
  return formatAngle(radians, database_->getAUNITS(), database_->getAUPREC(),
                     static_cast<std::uint8_t>(database_->getDIMZIN()), database_->getUNITMODE() != 0);
}

double QxDbUnitsFormatterImpl::worldAngleToUser(double angle)
{
  if (!database_)
    return angle;
  const double a = angle - database_->getANGBASE();
  return database_->getANGDIR() ? -a : a;
}

double QxDbUnitsFormatterImpl::userAngleToWorld(double angle)
{
  if (!database_)
    return angle;
  return database_->getANGBASE() + (database_->getANGDIR() ? -angle : angle);
}

QxString QxDbUnitsFormatterImpl::pointToText(const QxGePoint3d& point)
{
  return distanceToText(point.x) + u"," + distanceToText(point.y) + u"," + distanceToText(point.z);
}

QxGePoint3d QxDbUnitsFormatterImpl::textToPoint(const QxString& text)
{
  double coordinates[3] = {0, 0, 0};
  QxString rest = text;
  for (int i = 0; i < 3 && !rest.isEmpty(); ++i) {
    const int comma = rest.find(u',');
    const QxString piece = comma < 0 ? rest : rest.left(comma);
    rest = comma < 0 ? QxString() : rest.mid(comma + 1);
    coordinates[i] = textToDistance(piece);
  }
  return QxGePoint3d(coordinates[0], coordinates[1], coordinates[2]);
}

namespace {

// The matrix of the current UCS, or false when there is no database.
bool ucsMatrix(QxDbDatabase* database, QxGeMatrix3d& matrix)
{
  if (!database)
    return false;
  const QxGePoint3d origin = database->getUCSORG();
  const QxGeVector3d x = database->getUCSXDIR().asVector();
  const QxGeVector3d y = database->getUCSYDIR().asVector();
  matrix.setCoordSystem(origin, x, y, x.crossProduct(y));
  return true;
}

} // namespace

QxGePoint3d QxDbUnitsFormatterImpl::ucsToWorld(const QxGePoint3d& point)
{
  QxGeMatrix3d ucs;
  if (!ucsMatrix(database_, ucs))
    return point;
  return ucs * point;
}

QxGePoint3d QxDbUnitsFormatterImpl::worldToUcs(const QxGePoint3d& point)
{
  QxGeMatrix3d ucs;
  QxGeMatrix3d inverse;
  if (!ucsMatrix(database_, ucs) || !ucs.invertInto(inverse, 1e-300))
    return point;
  return inverse * point;
}

// ---- header variable values as text ----

QxString qxDbSysVarValueText(QxDbDatabase* database, const QxResBuf* value)
{
  QxString text;
  if (!value)
    return text;
  QxDbUnitsFormatterImpl fallback(database);
  QxDbUnitsFormatterImpl& formatter = database ? database->unitsFormatter() : fallback;
  const int lunits = database ? database->getLUNITS() : 2;
  const int luprec = database ? database->getLUPREC() : 4;
  const int aunits = database ? database->getAUNITS() : 0;
  const int auprec = database ? database->getAUPREC() : 0;
  const bool unitMode = database && database->getUNITMODE() != 0;
  switch (value->restype()) {
  case 160:
    return text.format(u"%lld", static_cast<long long>(value->getInt64()));
  case 280:
  case 5003:
  case 5010:
    return text.format(u"%d", static_cast<int>(value->getInt32()));
  case 290:
    return QxString(value->getBool() ? u"ON" : u"OFF");
  case 5001:
    return formatLinear(value->getDouble(), 2, 4, 0, false);
  case 5002:
  case 5009: {
    const QxGePoint3d& p = value->getPoint3d();
    text = formatLinear(p.x, lunits, luprec, 0, unitMode) + u"," + formatLinear(p.y, lunits, luprec, 0, unitMode);
    if (value->restype() == 5009)
      text += QxString(u",") + formatLinear(p.z, lunits, luprec, 0, unitMode);
    return text;
  }
  case 5004:
    return formatAngle(formatter.worldAngleToUser(value->getDouble()), aunits, auprec, 1, unitMode);
  case 5008:
    return formatAngle(value->getDouble(), aunits, auprec, 1, unitMode);
  case 5005:
    return value->getString();
  case 5011: {
    QxCmEntityColor color;
    color.setColor(value->getColor().color());
    return formatter.colorToText(color);
  }
  default:
    return text;
  }
}

// ---- the database's own formatter ----

QxDbUnitsFormatterImpl& QxDbDatabase::unitsFormatter()
{
  QxRxObjectPtr& held = dbImpl_->unitsFormatter;
  if (!held)
    held = QxRxObjectImpl<QxDbUnitsFormatterImpl, QxRxObject>::createObject(this);
  return *static_cast<QxDbUnitsFormatterImpl*>(held.get());
}
