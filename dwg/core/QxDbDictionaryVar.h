// QxDbDictionaryVar: a header variable kept outside the drawing's header,
// as text, in the dictionary "AcDbVariableDictionary" of the named objects
// dictionary under the variable's name (OLEFRAME, CANNOSCALE, MSLTSCALE
// ...). A missing dictionary or entry means the variable's default, which
// each user supplies.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

struct QxGePoint2d;

using QxDbDictionaryVarPtr = QxSmartPtr<class QxDbDictionaryVar>;

class QxDbDictionaryVar : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbDictionaryVar" (DXF name "DICTIONARYVAR");
  // eExtendedError when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();
  // A new variable: schema 0, empty value.
  static QxRxObjectPtr pseudoConstructor();

  static QxDbDictionaryVarPtr createObject();
  QxDbDictionaryVar();
  ~QxDbDictionaryVar() override;

  std::uint8_t schema() const;
  void setSchema(std::uint8_t schema);
  // The text as stored.
  QxString value() const;
  void setValue(const QxString& value);

  // Typed setters: the decimal digits, "1" / "0", fixed notation with six
  // decimals, and x and y in that notation joined by ";". Reals and points
  // whose magnitude reaches 1e100 (or that are no numbers) are refused
  // through raiseInvalidValue and nothing is stored.
  void setIntValue(std::int32_t value);
  void setBoolValue(bool value);
  void setRealValue(double value);
  void setPoint2dValue(const QxGePoint2d& value);
  // Typed getters. Integer, bool and real answer false for an empty text
  // (the bool getter then gives false, the others leave `value` alone);
  // the integer parse stops at the first character that is no digit. The
  // point getter answers true only when both numbers parse.
  bool getIntValue(std::int32_t& value) const;
  bool getBoolValue(bool& value) const;
  bool getRealValue(double& value) const;
  bool getPoint2dValue(QxGePoint2d& value) const;

  // Throws QxError_InvalidSysvarValue naming the variable (the key of this
  // object in the variable dictionary; empty when it is none of its
  // entries); eInvalidInput when the object is in no database.
  [[noreturn]] void raiseInvalidValue() const;

  // Schema (RC) and value (T) after the common data.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "DictionaryVariables", 280 schema, 1 value.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

// The variable `name` of `database`, opened in `mode`: null when it is
// missing and the mode is read; in write mode the variable dictionary and
// the entry are made when missing. An entry of another class throws the
// wrong-class error.
QxDbDictionaryVarPtr qxGetDictionaryVar(QxDbDatabase* database, const QxString& name, QxDb::OpenMode mode);

// Parses a real number at the start of `text`. False when none is there
// (the text stays); otherwise the text loses the number and the separator
// after it.
bool qxParseLeadingReal(QxString& text, double& value);
