// The kit's exception types. Every failure that cannot be returned as a
// result code is thrown as a QxError carrying one.
#pragma once

#include "runtime/core/QxResult.h"

#include <memory>

class QxErrorContext;

class QxError {
public:
  // An error of a result code.
  explicit QxError(QxResult code);
  QxError(const QxError&) = default;
  QxError& operator=(const QxError&) = default;
  virtual ~QxError();

  // The result code of this error (not of a previous one).
  QxResult code() const;

private:
  std::shared_ptr<const QxErrorContext> context_;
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
