#include "dwg/core/QxDbDimVars.h"

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

namespace {

const int kXDataCodes[] = {1000, 1005, 1040, 1070, 1090};
const int kPlainCodes[] = {1, 340, 40, 70, 90};

// A new buffer of the extended-data code of a value form.
QxSmartPtr<QxResBuf> newValue(QxDbDimVarValueForm form)
{
  return QxResBuf::newRb(kXDataCodes[form]);
}

} // namespace

// Reading a variable into a buffer, by the field's type. The only 32-bit
// integers of the set are the lineweights, which travel cut to 16 bits.
QxSmartPtr<QxResBuf> qxDbDimVarResBuf(double value)
{
  QxSmartPtr<QxResBuf> rb = newValue(kDimVarReal);
  rb->setDouble(value);
  return rb;
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int16_t value)
{
  QxSmartPtr<QxResBuf> rb = newValue(kDimVarInt16);
  rb->setInt16(value);
  return rb;
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int8_t value)
{
  return qxDbDimVarResBuf(static_cast<std::int16_t>(value));
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(bool value)
{
  return qxDbDimVarResBuf(static_cast<std::int16_t>(value ? 1 : 0));
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(std::int32_t lineweight)
{
  return qxDbDimVarResBuf(static_cast<std::int16_t>(lineweight));
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxString& value)
{
  QxSmartPtr<QxResBuf> rb = newValue(kDimVarText);
  rb->setString(value);
  return rb;
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxDbObjectId& id)
{
  QxSmartPtr<QxResBuf> rb = newValue(kDimVarHandle);
  rb->setHandle(id.isNull() ? QxDbHandle() : id.handle());
  return rb;
}

QxSmartPtr<QxResBuf> qxDbDimVarResBuf(const QxCmColor& color)
{
  return qxDbDimVarResBuf(color.colorIndex());
}

// Storing a buffer into a variable, by the field's type; the buffer's
// accessors refuse what they cannot read with 68 "Invalid ResBuf".
void qxDbDimVarRead(double& field, const QxResBuf& rb, QxDbDatabase*)
{
  field = rb.getDouble();
}

void qxDbDimVarRead(std::int16_t& field, const QxResBuf& rb, QxDbDatabase*)
{
  field = rb.getInt16();
}

void qxDbDimVarRead(std::int8_t& field, const QxResBuf& rb, QxDbDatabase*)
{
  field = rb.getInt8();
}

void qxDbDimVarRead(bool& field, const QxResBuf& rb, QxDbDatabase*)
{
  field = rb.getBool();
}

void qxDbDimVarRead(std::int32_t& lineweight, const QxResBuf& rb, QxDbDatabase*)
{
  lineweight = rb.getInt16();
}

void qxDbDimVarRead(QxString& field, const QxResBuf& rb, QxDbDatabase*)
{
  field = rb.getString();
}

void qxDbDimVarRead(QxDbObjectId& field, const QxResBuf& rb, QxDbDatabase* database)
{
  field = rb.getObjectId(database);
}

// A colour buffer gives its colour; an integer buffer the colour of its
// index, where an index outside 0..257 means by block.
void qxDbDimVarRead(QxCmColor& field, const QxResBuf& rb, QxDbDatabase*)
{
  if (rb.restype() == QxResBuf::kRtColor) {
    field = rb.getColor();
    return;
  }
  const QxDxfValueType type = qxDxfCodeType(rb.restype());
  if (type != kDxfInt16 && type != kDxfInt32)
    throw QxError(eInvalidResBuf);
  const std::int32_t index = rb.getInt32();
  QxCmColor color;
  color.setColorIndex(static_cast<std::int16_t>(index < 0 || index > 257 ? 0 : index));
  field = color;
}

QxSmartPtr<QxResBuf> QxDbDimVars::getByDxfCode(int dxfCode) const
{
  switch (dxfCode) {
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  case Dxf:                                                                    \
    return qxDbDimVarResBuf(m_##Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  default:
    return nullptr;
  }
}

void QxDbDimVars::setByDxfCode(int dxfCode, const QxResBuf* value, QxDbDatabase* database)
{
  if (!value)
    throw QxError(eInvalidResBuf);
  switch (dxfCode) {
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  case Dxf:                                                                    \
    qxDbDimVarRead(m_##Name, *value, database);                                         \
    return;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  case 5:
    m_DIMBLK = qxDbArrowheadBlockId(value->getString(), database);
    return;
  case 6:
    m_DIMBLK1 = qxDbArrowheadBlockId(value->getString(), database);
    return;
  case 7:
    m_DIMBLK2 = qxDbArrowheadBlockId(value->getString(), database);
    return;
  default:
    return;
  }
}

int QxDbDimVars::dimfit() const
{
  return qxDbDimFitFromAtfitTmove(m_DIMATFIT, m_DIMTMOVE);
}

void QxDbDimVars::setDimfit(int value)
{
  m_DIMTMOVE = static_cast<std::int16_t>(qxDbDimTmoveFromFit(value));
  m_DIMATFIT = static_cast<std::int16_t>(qxDbDimAtfitFromFit(value));
}

int QxDbDimVars::dimunit() const
{
  return qxDbDimUnitFromLunitFrac(m_DIMLUNIT, m_DIMFRAC);
}

void QxDbDimVars::setDimunit(int value)
{
  m_DIMFRAC = static_cast<std::int16_t>(qxDbDimFracFromUnit(value));
  m_DIMLUNIT = static_cast<std::int16_t>(qxDbDimLunitFromUnit(value));
}

const int* qxDbDimVarXDataGroupCodes()
{
  return kXDataCodes;
}

const int* qxDbDimVarPlainGroupCodes()
{
  return kPlainCodes;
}

// The tables compare unsigned, so negative values count as too large.
int qxDbDimFitFromAtfitTmove(int dimatfit, int dimtmove)
{
  static const int kTable[] = {0, 1, 2, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  if (static_cast<unsigned>(dimatfit) > 3 || static_cast<unsigned>(dimtmove) > 2)
    return 3;
  return kTable[dimtmove * 4 + dimatfit];
}

int qxDbDimAtfitFromFit(int dimfit)
{
  static const int kTable[] = {0, 1, 2, 3, 3, 3};
  return static_cast<unsigned>(dimfit) > 5 ? 3 : kTable[dimfit];
}

int qxDbDimTmoveFromFit(int dimfit)
{
  static const int kTable[] = {0, 0, 0, 0, 1, 2};
  return static_cast<unsigned>(dimfit) > 5 ? 0 : kTable[dimfit];
}

int qxDbDimUnitFromLunitFrac(int dimlunit, int dimfrac)
{
  static const int kTable[] = {1, 2, 3, 4, 5, 8, 1, 2, 3, 4, 5, 8, 1, 2, 3, 6, 7, 8};
  if (dimlunit < 1 || dimlunit > 6 || static_cast<unsigned>(dimfrac) > 2)
    return 2;
  return kTable[dimfrac * 6 + dimlunit - 1];
}

int qxDbDimFracFromUnit(int dimunit)
{
  static const int kTable[] = {0, 0, 0, 0, 0, 2, 2, 0};
  return dimunit < 1 || dimunit > 8 ? 2 : kTable[dimunit - 1];
}

int qxDbDimLunitFromUnit(int dimunit)
{
  static const int kTable[] = {1, 2, 3, 4, 5, 4, 5, 6};
  return dimunit < 1 || dimunit > 8 ? 2 : kTable[dimunit - 1];
}

int qxDimDefaultAltPrecision(bool metric)
{
  return metric ? 3 : 2;
}

int qxDimDefaultPrecision(bool metric)
{
  return metric ? 2 : 4;
}

int qxDimDefaultDecimalSeparator(bool metric)
{
  return metric ? ',' : '.';
}

int qxDimDefaultMetricFlag(bool metric)
{
  return metric ? 1 : 0;
}
