// The errors of header-variable code: an unknown variable name, and a
// refused value with or without the limits it must keep. Builders return a
// QxError on the right context; callers throw it as QxError_UnknownSysvar
// or QxError_InvalidSysvarValue.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/text/QxString.h"

class QxResBuf;

// "Unknown System Variable %ls" with the name; code 5.
class QxErrorContextUnknownSysvar : public QxErrorContext {
public:
  explicit QxErrorContextUnknownSysvar(const QxString& name) : name_(name) {}
  QxString description() const override;
  QxResult code() const override;
  const QxString& variableName() const { return name_; }

private:
  QxString name_;
};

// A refused value; code 5. The description names the limits when there
// are any (integer or real), else it is the text of code 5.
class QxInvalidSysvarValueErrCtx : public QxErrorContext {
public:
  // Takes a reference on each limit; either may be null.
  QxInvalidSysvarValueErrCtx(const QxString& name, QxResBuf* lower, QxResBuf* upper);
  ~QxInvalidSysvarValueErrCtx() override;
  QxString description() const override;
  QxResult code() const override;
  const QxString& variableName() const { return name_; }
  // The limits, without an added reference; null when absent.
  QxResBuf* lowerLimit() const;
  QxResBuf* upperLimit() const;

private:
  QxString name_;
  QxSmartPtr<QxResBuf> lower_;
  QxSmartPtr<QxResBuf> upper_;
};

// A refused value of a variable whose allowed values no range describes:
// "Cannot set %s to that value." with the name.
class QxInvalidSysvarValueDefErrCtx : public QxInvalidSysvarValueErrCtx {
public:
  explicit QxInvalidSysvarValueDefErrCtx(const QxString& name);
  QxString description() const override;
};

class QxError_UnknownSysvar : public QxError {
public:
  explicit QxError_UnknownSysvar(const QxError& error) : QxError(error) {}
};

class QxError_InvalidSysvarValue : public QxError {
public:
  explicit QxError_InvalidSysvarValue(const QxError& error) : QxError(error) {}
  // The limits with an added reference, or null.
  QxSmartPtr<QxResBuf> lowerLimit() const;
  QxSmartPtr<QxResBuf> upperLimit() const;
};

QxError qxMakeUnknownSysvarError(const QxString& name);
QxError qxMakeInvalidSysvarError(const QxString& name);
// Limits as result buffers of group code 5010.
QxError qxMakeInvalidSysvarIntError(const QxString& name, int lower, int upper);
// Limits as result buffers of group code 5001.
QxError qxMakeInvalidSysvarRealError(const QxString& name, double lower, double upper);

// The variable name an error of either kind carries; empty for other
// errors.
QxString qxSysvarErrorVariableName(const QxError& error);
