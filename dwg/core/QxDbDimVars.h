// QxDbDimVars: one value for each of the 78 dimension variables. Every
// dimension style record keeps one, and the database keeps one for the
// header's dimension variables. Fields and defaults come from
// QxDbHeaderVars.def; values travel by DIMSTYLE DXF group code as result
// buffers in the encoding of dimension-variable overrides.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbDatabase;
class QxResBuf;

class QxDbDimVars {
public:
  // The imperial values, the leading byte cleared.
  QxDbDimVars();

  // Every variable to the metric (true) or imperial (false) values; the
  // leading byte keeps its value.
  void setDefaults(bool metric);

  // A new buffer holding the variable of the DIMSTYLE group code: reals
  // 1040, integers, bools, colour indices and lineweights 1070, texts
  // 1000, ids 1005 (their handles); null for a code not in the set.
  QxSmartPtr<QxResBuf> getByDxfCode(int dxfCode) const;
  // Stores a value by DIMSTYLE group code; handles are looked up in
  // `database`, and codes 5, 6 and 7 name the arrowhead blocks of DIMBLK,
  // DIMBLK1 and DIMBLK2. Unknown codes are ignored. Throws 68 "Invalid
  // ResBuf" for a null buffer or one of a type the variable cannot take.
  void setByDxfCode(int dxfCode, const QxResBuf* value, QxDbDatabase* database);

  // The obsolete DIMFIT (from DIMATFIT and DIMTMOVE) and DIMUNIT (from
  // DIMLUNIT and DIMFRAC).
  int dimfit() const;
  void setDimfit(int value);
  int dimunit() const;
  void setDimunit(int value);

  // A byte ahead of the variables that construction clears and copying
  // carries; nothing reads it.
  std::uint8_t m_leadingByte = 0;
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) QX_HDR_CPP_##Type m_##Name;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
};

// The group codes of each value form {text, handle, real, int16, int32}:
// the extended-data set of dimension overrides, and the plain set of the
// header-variable conversion.
enum QxDbDimVarValueForm { kDimVarText = 0, kDimVarHandle, kDimVarReal, kDimVarInt16, kDimVarInt32 };
const int* qxDbDimVarXDataGroupCodes();
const int* qxDbDimVarPlainGroupCodes();

// One value in the encoding of dimension-variable overrides: reals 1040,
// integers, bools, colour indices and lineweights (cut to 16 bits) 1070,
// texts 1000, ids 1005 with their handles (the null handle for null).
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(double value);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int16_t value);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int8_t value);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(bool value);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int32_t lineweight);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxString& value);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxDbObjectId& id);
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxCmColor& color);
// Reads a buffer into a variable of the field's type through the buffer's
// accessors (68 "Invalid ResBuf" for a value they refuse): lineweights
// from 16 bits with sign, ids by handle in `database`, a colour from a
// colour buffer or from an int16/int32 index (outside 0..257: by block).
void qxDbDimVarRead(double& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(std::int16_t& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(std::int8_t& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(bool& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(std::int32_t& lineweight, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(QxString& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(QxDbObjectId& field, const QxResBuf& rb, QxDbDatabase* database);
void qxDbDimVarRead(QxCmColor& field, const QxResBuf& rb, QxDbDatabase* database);

// The obsolete DIMFIT and DIMUNIT and the variables they stand for.
int qxDbDimFitFromAtfitTmove(int dimatfit, int dimtmove);
int qxDbDimAtfitFromFit(int dimfit);
int qxDbDimTmoveFromFit(int dimfit);
int qxDbDimUnitFromLunitFrac(int dimlunit, int dimfrac);
int qxDbDimFracFromUnit(int dimunit);
int qxDbDimLunitFromUnit(int dimunit);

// The block of a standard arrowhead by name: the null id for "" and ".",
// else the block table record of that name, else of "_" + name, else the
// block the entity module makes for the name (null when it makes none or
// is not there). eNoDatabase without a database; the wrong-class error for
// a block table of another class.
QxDbObjectId qxDbArrowheadBlockId(const QxString& name, QxDbDatabase* database);
// The arrowhead name of a block: its name without a leading "_"; empty for
// the null id.
QxString qxDbArrowheadName(QxDbObjectId blockId);
// Whether the name, without an external-reference prefix (up to the last
// "|", then up to the last "$") and a leading "_", is one of the listed
// arrowheads "None", "Oblique", "ArchTick", "DotSmall", "Integral" and
// "Small" (case ignored).
bool qxDbIsListedArrowheadName(const QxString& name);

// The defaults that depend on the measurement system.
int qxDimDefaultAltPrecision(bool metric);     // DIMALTD, DIMALTTD
int qxDimDefaultPrecision(bool metric);        // DIMDEC, DIMTDEC
int qxDimDefaultDecimalSeparator(bool metric); // DIMDSEP
int qxDimDefaultMetricFlag(bool metric);       // DIMTAD, DIMTOFL
