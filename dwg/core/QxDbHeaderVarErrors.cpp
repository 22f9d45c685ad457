#include "dwg/core/QxDbHeaderVarErrors.h"

#include "dwg/core/QxResBuf.h"
#include "runtime/io/QxSystemServices.h"

#include <cstdarg>

namespace {

// The message of `code` filled with the arguments that follow, worded by
// the system services when the runtime runs.
QxString formattedMessage(int code, ...)
{
  va_list args;
  va_start(args, code);
  QxString text = qxFormatResultMessage(code, &args);
  va_end(args);
  return text;
}

QxError errorOn(QxErrorContext* context)
{
  QxError error(context);
  context->releaseReference();
  return error;
}

const QxInvalidSysvarValueErrCtx* invalidValueContext(const QxError& error)
{
  return dynamic_cast<const QxInvalidSysvarValueErrCtx*>(error.context());
}

} // namespace

QxString QxErrorContextUnknownSysvar::description() const
{
  return formattedMessage(696, name_.c_str());
}

QxResult QxErrorContextUnknownSysvar::code() const
{
  return eInvalidInput;
}

QxInvalidSysvarValueErrCtx::QxInvalidSysvarValueErrCtx(const QxString& name, QxResBuf* lower, QxResBuf* upper)
    : name_(name), lower_(lower), upper_(upper)
{
}

QxInvalidSysvarValueErrCtx::~QxInvalidSysvarValueErrCtx() = default;

QxResBuf* QxInvalidSysvarValueErrCtx::lowerLimit() const
{
  return lower_.get();
}

QxResBuf* QxInvalidSysvarValueErrCtx::upperLimit() const
{
  return upper_.get();
}

QxResult QxInvalidSysvarValueErrCtx::code() const
{
  return eInvalidInput;
}

QxString QxInvalidSysvarValueErrCtx::description() const
{
  if (!lower_ || !upper_)
    return qxFormatResultMessage(eInvalidInput);
  switch (qxDxfCodeType(lower_->restype())) {
  case kDxfInt8:
  case kDxfInt16:
  case kDxfInt32: {
    const std::int32_t lower = lower_->getInt32();
    const std::int32_t upper = upper_->getInt32();
    // Widened so that the limits of a full 32-bit range do not overflow.
    if (static_cast<std::int64_t>(upper) == static_cast<std::int64_t>(lower) + 1)
      return formattedMessage(862, lower, upper);
    return formattedMessage(860, lower, upper);
  }
  case kDxfReal:
  case kDxfAngle:
    return formattedMessage(861, lower_->getDouble(), upper_->getDouble());
  default:
    return qxFormatResultMessage(eInvalidInput);
  }
}

QxInvalidSysvarValueDefErrCtx::QxInvalidSysvarValueDefErrCtx(const QxString& name)
    : QxInvalidSysvarValueErrCtx(name, nullptr, nullptr)
{
}

QxString QxInvalidSysvarValueDefErrCtx::description() const
{
  return formattedMessage(881, variableName().c_str());
}

QxSmartPtr<QxResBuf> QxError_InvalidSysvarValue::lowerLimit() const
{
  const QxInvalidSysvarValueErrCtx* context = invalidValueContext(*this);
  return QxSmartPtr<QxResBuf>(context ? context->lowerLimit() : nullptr);
}

QxSmartPtr<QxResBuf> QxError_InvalidSysvarValue::upperLimit() const
{
  const QxInvalidSysvarValueErrCtx* context = invalidValueContext(*this);
  return QxSmartPtr<QxResBuf>(context ? context->upperLimit() : nullptr);
}

QxError qxMakeUnknownSysvarError(const QxString& name)
{
  return errorOn(new QxRxObjectImpl<QxErrorContextUnknownSysvar>(name));
}

QxError qxMakeInvalidSysvarError(const QxString& name)
{
  return errorOn(new QxRxObjectImpl<QxInvalidSysvarValueDefErrCtx>(name));
}

QxError qxMakeInvalidSysvarIntError(const QxString& name, int lower, int upper)
{
  QxSmartPtr<QxResBuf> low = QxResBuf::newRb(5010);
  QxSmartPtr<QxResBuf> high = QxResBuf::newRb(5010);
  low->setInt32(lower);
  high->setInt32(upper);
  return errorOn(new QxRxObjectImpl<QxInvalidSysvarValueErrCtx>(name, low.get(), high.get()));
}

QxError qxMakeInvalidSysvarRealError(const QxString& name, double lower, double upper)
{
  QxSmartPtr<QxResBuf> low = QxResBuf::newRb(5001);
  QxSmartPtr<QxResBuf> high = QxResBuf::newRb(5001);
  low->setDouble(lower);
  high->setDouble(upper);
  return errorOn(new QxRxObjectImpl<QxInvalidSysvarValueErrCtx>(name, low.get(), high.get()));
}

QxString qxSysvarErrorVariableName(const QxError& error)
{
  if (const QxInvalidSysvarValueErrCtx* context = invalidValueContext(error))
    return context->variableName();
  if (const auto* context = dynamic_cast<const QxErrorContextUnknownSysvar*>(error.context()))
    return context->variableName();
  return QxString();
}
