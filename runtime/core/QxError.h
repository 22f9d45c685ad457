// The kit's exception types. Every failure that cannot be returned as a
// result code is thrown as a QxError holding a counted error context: the
// code, the description and the error that led to it, if any.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdarg>

class QxErrorContext;
class QxRxClass;
class QxString;

class QxError {
public:
  // An error of a result code.
  explicit QxError(QxResult code);
  // A message-only error (code 313).
  explicit QxError(const QxString& message);
  // A message over a previous error.
  QxError(const QxString& message, const QxError& previous);
  // An 8-bit message over the error of `code`; the error's code is 313.
  QxError(QxResult code, const char* message);
  // An error over the context `context` (a reference is taken).
  explicit QxError(QxErrorContext* context);
  QxError(const QxError& other);
  QxError& operator=(const QxError& other);
  virtual ~QxError();

  // An 8-bit printf-style message over the error of `code`.
  static QxError fromFormat(QxResult code, const char* format, ...);
  static QxError fromFormatV(QxResult code, const char* format, va_list args);

  // The result code of this error (not of a previous one).
  QxResult code() const;
  // This error's description, then "\n Previous error: " and the
  // description of each error down the chain.
  QxString description() const;
  // Links `previous` as the error that led to this one.
  void setPreviousError(const QxError& previous);
  QxErrorContext* context() const;

protected:
  // Takes over the reference the caller holds on `context`.
  QxError(QxErrorContext* context, QxAttachTag);

private:
  QxSmartPtr<QxErrorContext> context_;
};

// A failed cast: the object's class cannot be used as the required class.
class QxError_NotThatKindOfClass : public QxError {
public:
  QxError_NotThatKindOfClass(const QxRxClass* objectClass, const QxRxClass* requiredClass);
};

// An index outside an array (code 28).
class QxError_InvalidIndex : public QxError {
public:
  QxError_InvalidIndex();
};

// A key that a lookup requires and does not find (code 38).
class QxError_InvalidKey : public QxError {
public:
  QxError_InvalidKey();
};

// A file failure: code, file name and an optional text.
class QxError_FileException : public QxError {
public:
  QxError_FileException(QxResult code, const QxString& fileName);
  QxError_FileException(QxResult code, const QxString& fileName, const QxString& text);
};

// A missing file (code 57).
class QxError_FileNotFound : public QxError_FileException {
public:
  explicit QxError_FileNotFound(const QxString& fileName);
};

// The message of a result code: the table's text unformatted (placeholders
// kept), or "Unknown message (code: <code>)" for a code without one.
QxString qxResultMessage(int code);
// The message used as a printf-style format with `args`.
QxString qxResultMessageV(int code, va_list args);
