#include "runtime/core/QxError.h"

#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

namespace {

QxSmartPtr<QxErrorContext> attach(QxErrorContext* context)
{
  return QxSmartPtr<QxErrorContext>(context, kQxAttach);
}

QxErrorContext* newUserError(const QxString& message, QxErrorContext* previous)
{
  auto* context = new QxRxObjectImpl<QxUserErrorContext>(message);
  context->setPreviousError(previous);
  return context;
}

QxString nameOf(const QxRxClass* descriptor)
{
  return descriptor ? descriptor->name() : QxString(u"uninitialized class");
}

} // namespace

// ---- messages of result codes

QxString qxResultMessage(int code)
{
  if (const char16_t* text = qxResultTableText(code))
    return QxString(text);
  QxString unknown;
  unknown.format(u"Unknown message (code: %d)", code);
  return unknown;
}

QxString qxResultMessageV(int code, va_list args)
{
  const char16_t* text = qxResultTableText(code);
  if (!text)
    return qxResultMessage(code);
  QxString message;
  message.formatV(text, args);
  return message;
}

// ---- contexts

// Descriptions take the wording of the system services, which a host may
// replace; without services it is the table's.
QxString QxDefaultErrorContext::description() const
{
  return qxFormatResultMessage(code_);
}

QxResult QxDefaultErrorContext::code() const
{
  return code_;
}

QxFileExceptionContext::QxFileExceptionContext(QxResult code, const QxString& fileName, const QxString& text)
    : QxDefaultErrorContext(code), fileName_(fileName), text_(text)
{
}

QxString QxFileExceptionContext::description() const
{
  QxString text;
  text.format(u"%ls: \"%ls\". %ls", qxFormatResultMessage(code()).c_str(), fileName_.c_str(), text_.c_str());
  return text;
}

QxString QxUserErrorContext::description() const
{
  return message_;
}

QxResult QxUserErrorContext::code() const
{
  return eExtendedError;
}

QxError_NotThatKindOfClassContext::QxError_NotThatKindOfClassContext(const QxString& objectClassName,
                                                                     const QxString& requiredClassName)
    : objectClassName_(objectClassName), requiredClassName_(requiredClassName)
{
}

QxString QxError_NotThatKindOfClassContext::description() const
{
  QxString text;
  const QxString format = qxFormatResultMessage(853); // "Object of class %ls can't be cast to %ls."
  text.format(format.c_str(), objectClassName_.c_str(), requiredClassName_.c_str());
  return text;
}

QxResult QxError_NotThatKindOfClassContext::code() const
{
  return eNotThatKindOfClass;
}

// ---- QxError

QxError::QxError(QxResult code) : context_(attach(new QxRxObjectImpl<QxDefaultErrorContext>(code))) {}

QxError::QxError(const QxString& message) : context_(attach(newUserError(message, nullptr))) {}

QxError::QxError(const QxString& message, const QxError& previous)
    : context_(attach(newUserError(message, previous.context())))
{
}

QxError::QxError(QxResult code, const char* message)
    : QxError(QxString(QxAnsiString(message)), QxError(code))
{
}

QxError::QxError(QxErrorContext* context) : context_(context) {}

QxError::QxError(QxErrorContext* context, QxAttachTag) : context_(attach(context)) {}

QxError::QxError(const QxError& other) = default;

QxError& QxError::operator=(const QxError& other) = default;

QxError::~QxError() = default;

QxError QxError::fromFormat(QxResult code, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  try {
    QxError error = fromFormatV(code, format, args);
    va_end(args);
    return error;
  } catch (...) {
    va_end(args);
    throw;
  }
}

QxError QxError::fromFormatV(QxResult code, const char* format, va_list args)
{
  QxAnsiString text;
  text.formatV(format, args);
  return QxError(QxString(text), QxError(code));
}

QxResult QxError::code() const
{
  return context_->code();
}

QxString QxError::description() const
{
  QxString text = context_->description();
  for (const QxErrorContext* c = context_->previousError(); c; c = c->previousError()) {
    text += u"\n Previous error: ";
    text += c->description();
  }
  return text;
}

void QxError::setPreviousError(const QxError& previous)
{
  context_->setPreviousError(previous.context());
}

QxErrorContext* QxError::context() const
{
  return context_.get();
}

// ---- subclasses

QxError_NotThatKindOfClass::QxError_NotThatKindOfClass(const QxRxClass* objectClass, const QxRxClass* requiredClass)
    : QxError(new QxRxObjectImpl<QxError_NotThatKindOfClassContext>(nameOf(objectClass), nameOf(requiredClass)),
              kQxAttach)
{
}

QxError_InvalidIndex::QxError_InvalidIndex() : QxError(eInvalidIndex) {}

QxError_InvalidKey::QxError_InvalidKey() : QxError(eInvalidKey) {}

QxError_FileException::QxError_FileException(QxResult code, const QxString& fileName)
    : QxError_FileException(code, fileName, QxString())
{
}

QxError_FileException::QxError_FileException(QxResult code, const QxString& fileName, const QxString& text)
    : QxError(new QxRxObjectImpl<QxFileExceptionContext>(code, fileName, text), kQxAttach)
{
}

QxError_FileNotFound::QxError_FileNotFound(const QxString& fileName) : QxError_FileException(eFileNotFound, fileName)
{
}
