// Dimension-variable overrides: a dimension, leader or tolerance may
// override any dimension variable for itself. The overrides live in the
// object's "ACAD" extended data as a list behind the marker "DSTYLE":
//   1001 "ACAD", 1000 "DSTYLE", 1002 "{",
//   1070 <DIMSTYLE group code>, <value>, ... (newest pair first),
//   1002 "}", then the application's other items.
// Values: reals 1040, integers, bools, colour indices and lineweights
// 1070, texts 1000, ids 1005 (their handles).
//
// A getter resolves a variable as: the override, else the object's
// dimension style, else the first dimension style of the database, else
// the built-in default of the database's measurement system.
#pragma once

#include "dwg/core/QxDbDimVars.h"

#include <cstdint>

class QxDbObject;

// The setter argument and getter result of a variable, by the type of its
// field in QxDbDimVars: bytes and bools travel as unsigned bytes into the
// setters, int8 variables come back as unsigned bytes.
template <class Field> struct QxDimOverrideTypes {
  using Arg = Field;
  using Value = Field;
};
template <> struct QxDimOverrideTypes<bool> {
  using Arg = std::uint8_t;
  using Value = bool;
};
template <> struct QxDimOverrideTypes<std::int8_t> {
  using Arg = std::uint8_t;
  using Value = std::uint8_t;
};
#define QX_DIM_OVERRIDE_ARG(Name) QxDimOverrideTypes<decltype(QxDbDimVars::m_##Name)>::Arg
#define QX_DIM_OVERRIDE_VALUE(Name) QxDimOverrideTypes<decltype(QxDbDimVars::m_##Name)>::Value

// The 1002 "{" item that opens the override list in an "ACAD" chain, or
// null.
QxResBuf* qxDbFindDimVarList(QxResBuf* chain);
// The value item of the pair for `dxfCode` in the list that starts at
// `open` (the 1002 "{" item); null when the walk meets the list's end, a
// 1002 item, an item that is not a 1070 code or a code without value.
QxResBuf* qxDbFindDimVarPair(QxResBuf* open, int dxfCode);

// A copy of the stored override value of one variable, or null.
QxSmartPtr<QxResBuf> qxDbGetDimVarOverride(const QxDbObject* object, int dxfCode);
QxSmartPtr<QxResBuf> qxDbGetDimVarOverride(int dxfCode, const QxDbObject* object);
// Stores or replaces the override of `dxfCode`; `value` becomes part of
// the list. The object must be open for write. A new pair goes first in
// the list; a replaced one keeps its place.
void qxDbSetDimVarOverride(QxDbObject* object, int dxfCode, QxResBuf* value);
// Removes the pair of `dxfCode` when there is one. 69 "Bad Dxf sequence"
// when the walk meets an item that is neither a 1070 code nor the "}".
void qxDbRemoveDimVarOverride(QxDbObject* object, int dxfCode);

// The resolved value: the object's override, else the value of the style
// `styleId`, else of the first style of the object's database; null
// without a database. 21 "Null object Id" for an empty dimension style
// table, QxError_NotThatKindOfClass for a first record of another class.
QxSmartPtr<QxResBuf> qxDbGetDimVarValue(QxDbObjectId styleId, int dxfCode, const QxDbObject* object);
// The same without the override step, in `database`.
QxSmartPtr<QxResBuf> qxDbGetDimStyleValue(QxDbObjectId styleId, int dxfCode, QxDbDatabase* database);
// The arrowhead block of DIMBLK, DIMBLK1 or DIMBLK2 (342, 343, 344): the
// handle override, else a block named by an override of the code less
// 337, else the style's block; the null id when none resolves.
QxDbObjectId qxDbGetDimBlockOverride(QxDbObjectId styleId, const QxDbObject* object, int dxfCode);

// Checks of refused values: QxError_InvalidSysvarValue naming `name`
// ("Cannot set %s to that value.").
// A null id passes when `allowNull`; another id must be a record of the
// symbol table `tableId`.
void qxDbValidateSymbolId(const QxString& name, QxDbDatabase* database, QxDbObjectId id, QxDbObjectId tableId,
                          bool allowNull);
// A standard lineweight, or -1, -2 and -3 unless `forbidSpecial`.
void qxDbValidateLineWeight(const QxString& name, QxDbDatabase* database, int value, bool forbidSpecial = false);

// Reads a stored override value of `dxfCode` with the accessor of the
// variable's type (68 "Invalid ResBuf" for a value it refuses; ids looked
// up in `database`) and checks it as the variable's setter does; values of
// codes that name no variable pass.
void qxDbCheckDimVarOverrideValue(QxDbObject* object, int dxfCode, const QxResBuf& value, QxDbDatabase* database);

// The per-variable setters (qxDbSetDimadec ... qxDbSetDimaltmzs): with
// `validate`, and unless the object is being restored by undo, the value
// is checked as the variable's setter on a dimension style checks it
// (QxError_InvalidSysvarValue naming "Dimadec" and so on); then the
// override is stored. The arrowhead setters first drop a by-name pair (5,
// 6, 7).
#define QX_DIM_OVERRIDE(Name, tail)                                                                \
  void qxDbSetDim##tail(QxDbObject* object, const QX_DIM_OVERRIDE_ARG(Name) & value, bool validate);
#include "dwg/core/QxDbDimVarOverride.def"
#undef QX_DIM_OVERRIDE

// Whether the object overrides the variable.
bool qxDbHasDimatfitOverride(const QxDbObject* object);
bool qxDbHasDimclrdOverride(const QxDbObject* object);
bool qxDbHasDimclrtOverride(const QxDbObject* object);
bool qxDbHasDimgapOverride(const QxDbObject* object);
bool qxDbHasDimldrblkOverride(const QxDbObject* object);
bool qxDbHasDimscaleOverride(const QxDbObject* object);
bool qxDbHasDimsoxdOverride(const QxDbObject* object);
bool qxDbHasDimtixOverride(const QxDbObject* object);
bool qxDbHasDimtmoveOverride(const QxDbObject* object);
bool qxDbHasDimtoflOverride(const QxDbObject* object);
bool qxDbHasDimtxstyOverride(const QxDbObject* object);
bool qxDbHasDimtxtOverride(const QxDbObject* object);

// The part of dimensions, leaders and tolerances that names their
// dimension style. The getters (dimadec ... dimaltmzs) take the object
// itself and resolve as described at the top; a stored value of a type
// the variable cannot take throws 68 "Invalid ResBuf". When nothing
// resolves the host services hear 312 and the default of the database's
// measurement system is returned.
class DimStyleRef {
public:
  // The dimension style record; may be null.
  QxDbObjectId dimStyleId;

#define QX_DIM_OVERRIDE(Name, tail) QX_DIM_OVERRIDE_VALUE(Name) dim##tail(const QxDbObject* object) const;
#include "dwg/core/QxDbDimVarOverride.def"
#undef QX_DIM_OVERRIDE
};
