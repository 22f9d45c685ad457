// The check of one header variable during an audit: the variable's name,
// its value, where it is stored and what to store when repairing. A check
// that finds the value invalid reports it through the audit information
// (the name text, the value text, its own validation text and the text of
// the repair value), counts one error found and, when the audit fixes
// errors, counts one fixed and stores the repair value. No check lets an
// error escape.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxAuditInfo;
class QxDbDatabase;
class QxDbHostAppServices;
class QxDbObject;
class QxDbSymbolTable;
class QxRxClass;

template <class T>
class QxHeaderVarCheck {
public:
  QxString name;
  QxDbDatabase* database = nullptr;
  T value{};
  QxAuditInfo* auditInfo = nullptr;
  QxString nameText;
  QxString valueText;
  T* storage = nullptr;
  T defaultValue{};

  // Fills the record for the variable `name` stored at `variable` (its
  // value copied), with the repair value. Reports name `owner` and the
  // bare variable name, or without an owner the database header and
  // "System Variable "name"". Kinds: 8-, 16- and 32-bit integers,
  // transparencies, reals, object ids, colours, 2D and 3D points, texts.
  void init(QxDbDatabase* database, const QxString& name, T* variable, const T& defaultValue,
            QxAuditInfo* auditInfo, const QxDbObject* owner = nullptr);

  // Counts, prints and, when fixing, stores the repair value.
  void reportAndRepair(const QxString& validation, const QxString& defaultText);

  // Each answers whether the value was valid. They exist for the value
  // kinds their variables have: 8-bit (checkBool, checkInt8Range), 16-bit
  // (checkInt16Range, checkUInt16Range, checkNonZero, checkPointMode),
  // 32-bit (checkInt32Range, checkLineweight), reals, colours,
  // transparencies and object ids.
  bool checkBool();
  bool checkInt8Range(int lower, int upper);
  bool checkInt16Range(int lower, int upper);
  bool checkUInt16Range(int lower, int upper);
  bool checkNonZero();
  // 0-4, 32-36, 64-68, 96-100.
  bool checkPointMode();
  bool checkInt32Range(int lower, int upper);
  bool checkLineweight(bool allowByValues);
  // Bounds widened by 1e-10.
  bool checkRealRange(double lower, double upper);
  bool checkRealRangeExact(double lower, double upper);
  bool checkRealAtLeast(double lower);
  bool checkRealAbove(double lower);
  bool checkRealPositive();
  bool checkColorNotNone();
  // The method byte is not 3.
  bool checkTransparency();
  // Ids: a record of the table, or an entry of the dictionary, that opens
  // as an object of the class the variable names; null only where said.
  // Without a database (neither given nor the id's) the value is invalid.
  bool checkLayer(bool allowNull);
  bool checkLinetype(bool allowNull);
  bool checkDimStyle();
  bool checkTextStyle(bool allowNull);
  bool checkUcs();
  // An entry of "ACAD_MLINESTYLE"; repaired to the entry "Standard".
  bool checkMlineStyle();
  bool checkMleaderStyle();
  bool checkTableStyle();
  bool checkMaterial();
  bool checkDetailViewStyle();
  bool checkSectionViewStyle();
  bool checkVisualStyle();
};

// The checks exist for the value kinds named with them.
template <> bool QxHeaderVarCheck<std::int8_t>::checkBool();
template <> bool QxHeaderVarCheck<std::int8_t>::checkInt8Range(int lower, int upper);
template <> bool QxHeaderVarCheck<std::int16_t>::checkInt16Range(int lower, int upper);
template <> bool QxHeaderVarCheck<std::int16_t>::checkUInt16Range(int lower, int upper);
template <> bool QxHeaderVarCheck<std::int16_t>::checkNonZero();
template <> bool QxHeaderVarCheck<std::int16_t>::checkPointMode();
template <> bool QxHeaderVarCheck<std::int32_t>::checkInt32Range(int lower, int upper);
template <> bool QxHeaderVarCheck<std::int32_t>::checkLineweight(bool allowByValues);
template <> bool QxHeaderVarCheck<double>::checkRealRange(double lower, double upper);
template <> bool QxHeaderVarCheck<double>::checkRealRangeExact(double lower, double upper);
template <> bool QxHeaderVarCheck<double>::checkRealAtLeast(double lower);
template <> bool QxHeaderVarCheck<double>::checkRealAbove(double lower);
template <> bool QxHeaderVarCheck<double>::checkRealPositive();
template <> bool QxHeaderVarCheck<QxCmColor>::checkColorNotNone();
template <> bool QxHeaderVarCheck<std::uint32_t>::checkTransparency();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkLayer(bool allowNull);
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkLinetype(bool allowNull);
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkDimStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkTextStyle(bool allowNull);
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkUcs();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkMlineStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkMleaderStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkTableStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkMaterial();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkDetailViewStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkSectionViewStyle();
template <> bool QxHeaderVarCheck<QxDbObjectId>::checkVisualStyle();

// The header audit of `database`: the header variables in their order,
// the current named plot style, the orthographic UCS references, DIMLFAC,
// the dimension variables and the variable dictionary. Repair values are
// the defaults of the drawing's measurement (imperial for 0).
// eMissingSymbolTable when the database has no block table.
void qxDbAuditHeader(QxDbDatabase* database, QxAuditInfo* auditInfo);

// The audit of the standard objects. With audit information its fix
// setting decides and every finding is counted and printed; without one
// `fix` decides and nothing is printed.
// The root dictionaries: the named objects dictionary, "ACAD_GROUP",
// "ACAD_MLINESTYLE" with its "Standard" entry (and CMLSTYLE), plot
// settings and plot style names.
void qxDbAuditRootObjects(QxDbDatabase* database, QxAuditInfo* info, bool fix);
// The standard records: linetypes ByBlock, ByLayer and Continuous, text
// style "Standard" (also TEXTSTYLE and DIMTXSTY when not set), the standard
// dimension style (and DIMSTYLE), the viewport "*Active", layer "0"; the
// registered application, view and UCS tables are opened too.
void qxDbAuditDefaultRecords(QxDbDatabase* database, QxAuditInfo* info, bool fix);
// Both, records first; eMissingSymbolTable without a block table.
void qxDbAuditStandardObjects(QxDbDatabase* database, QxAuditInfo* info, bool fix);
// The symbol table at `tableId` opened for write when it is of
// `tableClass`. Otherwise the finding is reported ("Missing Symbol Table");
// without fixing eMissingSymbolTable is thrown, with fixing a new table is
// added to the database and its id stored in `tableId`.
QxSmartPtr<QxDbSymbolTable> qxAuditOpenSymbolTable(QxDbDatabase* database, QxAuditInfo* info, bool fix,
                                                   QxDbHostAppServices* host, QxDbObjectId& tableId,
                                                   const QxRxClass* tableClass);
// Reports the missing linetype `name` against `table` and, when fixing,
// adds it with `description` and answers its id (else the null id).
QxDbObjectId qxAuditCreateLinetype(QxAuditInfo* info, bool fix, QxDbHostAppServices* host, QxDbSymbolTable* table,
                                   const QxString& name, const QxString& description);
