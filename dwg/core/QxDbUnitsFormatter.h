// Units formatters: values to the text a user would type or see, and back.
// The base formatter works with fixed defaults (decimal distances with four
// places, whole degrees); the formatter of a database takes the drawing's
// units, precisions, zero suppression, angle base and direction and its
// current user coordinate system, and gives colours their text forms.
#pragma once

#include "runtime/text/QxString.h"
#include "runtime/text/QxUnitsFormatter.h"

#include <memory>

class QxCmColor;
class QxCmEntityColor;
class QxDbDatabase;
class QxResBuf;
struct QxGePoint3d;

class QxDbBaseUnitsFormatter : public QxUnitsFormatter {
  QX_DECLARE_RX_MEMBERS(QxDbBaseUnitsFormatter);

public:
  static QxSmartPtr<QxDbBaseUnitsFormatter> createObject();

  // Throws eNotImplementedYet: only a database's formatter names colours.
  virtual QxString colorToText(const QxCmEntityColor& color);
  // A new colour read from `text`. The base takes only true colours
  // ("RGB:r,g,b" or "r,g,b"); any other text leaves the colour a true
  // colour without value.
  virtual std::shared_ptr<QxCmColor> textToColor(const QxString& text);
  // Decimal, four places.
  virtual QxString distanceToText(double value);
  // eInvalidInput for text that is no distance.
  virtual double textToDistance(const QxString& text);
  // Whole degrees of the angle reduced to one turn.
  virtual QxString angleToText(double radians);
  // Radians; eInvalidInput for text that is no angle.
  virtual double textToAngle(const QxString& text);

protected:
  QxDbBaseUnitsFormatter() = default;
};

// The interface a database's formatter adds: angles and points between the
// world and the drawing's user coordinate system.
class QxDbUnitsFormatter : public QxDbBaseUnitsFormatter {
  QX_DECLARE_RX_MEMBERS(QxDbUnitsFormatter);

public:
  virtual double worldAngleToUser(double angle) = 0;
  virtual double userAngleToWorld(double angle) = 0;
  virtual QxString pointToText(const QxGePoint3d& point) = 0;
  virtual QxGePoint3d textToPoint(const QxString& text) = 0;
  virtual QxGePoint3d worldToUcs(const QxGePoint3d& point) = 0;
  virtual QxGePoint3d ucsToWorld(const QxGePoint3d& point) = 0;

protected:
  QxDbUnitsFormatter() = default;
};

// The formatter bound to one database (null: the fixed defaults). Settings
// are read from the database at every call.
class QxDbUnitsFormatterImpl : public QxDbUnitsFormatter {
public:
  explicit QxDbUnitsFormatterImpl(QxDbDatabase* database = nullptr) : database_(database) {}

  QxDbDatabase* database() const { return database_; }
  void setDatabase(QxDbDatabase* database) { database_ = database; }

  // "BYLAYER", "BYBLOCK", "RGB:r,g,b", the colour index in decimal, "NONE";
  // empty for other methods.
  QxString colorToText(const QxCmEntityColor& color) override;
  // Quotes around the text and letter case do not matter: "." is None,
  // "BYLAYER" and "BYBLOCK" themselves, "RGB:r,g,b" or "r,g,b" a true
  // colour (0..255 each), "RED" .. "WHITE" the indexes 1..7, else the
  // number before the first comma is the index (0..256). eInvalidInput for
  // a malformed true colour or a number out of range.
  std::shared_ptr<QxCmColor> textToColor(const QxString& text) override;
  // LUNITS, LUPREC, DIMZIN and UNITMODE.
  QxString distanceToText(double value) override;
  // AUNITS, AUPREC, DIMZIN and UNITMODE; ANGBASE and ANGDIR are not applied.
  QxString angleToText(double radians) override;
  // Subtracts ANGBASE and turns the sign when ANGDIR is set; no reduction
  // to one turn. userAngleToWorld undoes it.
  double worldAngleToUser(double angle) override;
  double userAngleToWorld(double angle) override;
  // "x,y,z", each a distance text.
  QxString pointToText(const QxGePoint3d& point) override;
  // Up to three comma-separated distances (missing ones are 0, more are
  // ignored).
  QxGePoint3d textToPoint(const QxString& text) override;
  // Through the current UCS (origin, X and Y directions, Z their cross
  // product). A UCS without volume leaves points as they are.
  QxGePoint3d worldToUcs(const QxGePoint3d& point) override;
  QxGePoint3d ucsToWorld(const QxGePoint3d& point) override;

private:
  QxDbDatabase* database_;
};

// The text form of a header variable's value in `value` (its getter's
// buffer), by the buffer's code: integers in decimal, booleans "ON" or
// "OFF", reals as decimals with four places, points and angles in the
// drawing's units, strings as they are, colours as colorToText; empty for
// other codes.
QxString qxDbSysVarValueText(QxDbDatabase* database, const QxResBuf* value);
