#include "runtime/core/QxError.h"

class QxErrorContext {
public:
  explicit QxErrorContext(QxResult code) : code_(code) {}
  QxResult code() const { return code_; }

private:
  QxResult code_;
};

QxError::QxError(QxResult code) : context_(std::make_shared<const QxErrorContext>(code)) {}

QxError::~QxError() = default;

QxResult QxError::code() const
{
  return context_->code();
}

QxError_InvalidIndex::QxError_InvalidIndex() : QxError(eInvalidIndex) {}

QxError_InvalidKey::QxError_InvalidKey() : QxError(eInvalidKey) {}
