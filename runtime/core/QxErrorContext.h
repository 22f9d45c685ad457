// Error contexts: what a QxError carries. Contexts are counted kit
// objects, immutable once built except for the link to a previous error.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

class QxErrorContext : public QxRxObject {
public:
  virtual QxString description() const = 0;
  virtual QxResult code() const = 0;

  // The context of the error that led to this one, or null (no reference
  // added).
  QxErrorContext* previousError() const { return previous_.get(); }
  void setPreviousError(QxErrorContext* previous) { previous_ = previous; }

private:
  QxSmartPtr<QxErrorContext> previous_;
};

// The error of a result code: its message, unformatted.
class QxDefaultErrorContext : public QxErrorContext {
public:
  explicit QxDefaultErrorContext(QxResult code) : code_(code) {}
  QxString description() const override;
  QxResult code() const override;

private:
  QxResult code_;
};

// A file failure: "<message of the code>: \"<file name>\". <text>".
class QxFileExceptionContext : public QxDefaultErrorContext {
public:
  QxFileExceptionContext(QxResult code, const QxString& fileName, const QxString& text);
  QxString description() const override;

private:
  QxString fileName_;
  QxString text_;
};

// A message-only error; its code is 313.
class QxUserErrorContext : public QxErrorContext {
public:
  explicit QxUserErrorContext(const QxString& message) : message_(message) {}
  QxString description() const override;
  QxResult code() const override;

private:
  QxString message_;
};

// A failed cast; its code is 63.
class QxError_NotThatKindOfClassContext : public QxErrorContext {
public:
  QxError_NotThatKindOfClassContext(const QxString& objectClassName, const QxString& requiredClassName);
  QxString description() const override;
  QxResult code() const override;

private:
  QxString objectClassName_;
  QxString requiredClassName_;
};
