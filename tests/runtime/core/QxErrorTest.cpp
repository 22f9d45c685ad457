#include "runtime/core/QxError.h"

#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QxString message(int code, ...)
{
  va_list args;
  va_start(args, code);
  QxString m = qxResultMessageV(code, args);
  va_end(args);
  return m;
}

} // namespace

TEST(QxErrorDescriptions, OfEveryBuilder)
{
  QxRxClass* named = qxNewRxClass(QxString(u"QxDbLine"), QxRxObject::desc());
  struct Case {
    const char* what;
    QxError error;
    int code;
    std::u16string description;
  } cases[] = {
      {"code", QxError(eInvalidIndex), 28, u"Invalid index"},
      {"invalid index", QxError_InvalidIndex(), 28, u"Invalid index"},
      {"invalid key", QxError_InvalidKey(), 38, u"Invalid key"},
      {"message", QxError(QxString(u"Something broke")), 313, u"Something broke"},
      {"code and narrow message", QxError(eInvalidInput, "bad thing"), 313,
       u"bad thing\n Previous error: Invalid input"},
      {"code and format", QxError::fromFormat(eInvalidInput, "deg=%d of %s", 3, "curve"), 313,
       u"deg=3 of curve\n Previous error: Invalid input"},
      {"not that kind of class", QxError_NotThatKindOfClass(named, nullptr), 63,
       u"Object of class QxDbLine can't be cast to uninitialized class."},
      {"file not found", QxError_FileNotFound(QxString(u"a.dwg")), 57, u"File not found: \"a.dwg\". "},
      {"file exception", QxError_FileException(eFileNotFound, QxString(u"b.dwg"), QxString(u"locked")), 57,
       u"File not found: \"b.dwg\". locked"},
      {"code without text", QxError(static_cast<QxResult>(904)), 904, u"Unknown message (code: 904)"},
      {"code 449", QxError(static_cast<QxResult>(449)), 449, u"Unknown message (code: 449)"},
      {"placeholders kept", QxError(static_cast<QxResult>(500)), 500, u"Layout%d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(voText(c.error.description()), c.description);
  }
  qxDeleteRxClass(named);
}

TEST(QxErrorDescriptions, KindsCanBeCaughtAsTheirBase)
{
  EXPECT_THROW(throw QxError_FileNotFound(QxString(u"x")), QxError_FileException);
  EXPECT_THROW(throw QxError_InvalidIndex(), QxError);
  EXPECT_THROW(throw QxError_NotThatKindOfClass(nullptr, nullptr), QxError);
}

TEST(QxErrorChain, PreviousErrorsAreListedInOrder)
{
  QxError a(QxString(u"A failed"));
  QxError b(QxString(u"B failed"));
  QxError c(eInvalidInput);
  b.setPreviousError(c);
  a.setPreviousError(b);
  EXPECT_EQ(voText(a.description()), u"A failed\n Previous error: B failed\n Previous error: Invalid input");
  EXPECT_EQ(a.code(), 313);

  // Replacing the previous error drops the old link.
  a.setPreviousError(QxError_FileNotFound(QxString(u"f")));
  EXPECT_EQ(voText(a.description()), u"A failed\n Previous error: File not found: \"f\". ");

  QxError over(QxString(u"outer"), QxError(eOutOfMemory));
  EXPECT_EQ(voText(over.description()), u"outer\n Previous error: Out of memory");
}

TEST(QxErrorChain, CopiesShareTheContext)
{
  QxError* first = new QxError(QxString(u"shared"));
  QxError second = *first;
  EXPECT_EQ(first->context(), second.context());
  EXPECT_EQ(second.context()->referenceCount(), 2);
  delete first;
  EXPECT_EQ(second.context()->referenceCount(), 1);
  EXPECT_EQ(voText(second.description()), u"shared");

  QxError third(eOk);
  third = second;
  EXPECT_EQ(third.context(), second.context());
  third = third;
  EXPECT_EQ(voText(third.description()), u"shared");
}

TEST(QxResultMessages, FormattedOnlyWithArguments)
{
  EXPECT_EQ(voText(qxResultMessage(eInvalidInput)), u"Invalid input");
  EXPECT_EQ(voText(qxResultMessage(500)), u"Layout%d");
  EXPECT_EQ(voText(message(500, 3)), u"Layout3");
  EXPECT_EQ(voText(message(904)), u"Unknown message (code: 904)");
  EXPECT_EQ(voText(qxResultMessage(-1)), u"Unknown message (code: -1)");
}

TEST(QxErrorDescriptions, NullNarrowMessageCountsAsEmpty)
{
  QxError e(eInvalidInput, static_cast<const char*>(nullptr));
  EXPECT_EQ(e.code(), eExtendedError);
  EXPECT_EQ(voText(e.description()), u"\n Previous error: Invalid input");
}

namespace {

// Services whose host words the messages of its own.
class HostWording : public QxStaticRxObject<RxSystemServicesImpl> {
public:
  QxString formatMessage(int code, va_list* argList) override
  {
    if (code == eFileNotFound)
      return QxString(u"No such drawing");
    if (code == 853)
      return QxString(u"%ls is no %ls");
    return RxSystemServicesImpl::formatMessage(code, argList);
  }
};

} // namespace

TEST(QxErrorDescriptions, HostServicesWordTheMessages)
{
  HostWording services;
  qxSetSystemServices(&services);
  EXPECT_EQ(voText(QxError(eFileNotFound).description()), u"No such drawing");
  EXPECT_EQ(voText(QxError_FileNotFound(QxString(u"a.dwg")).description()), u"No such drawing: \"a.dwg\". ");
  EXPECT_EQ(voText(QxError_NotThatKindOfClass(nullptr, nullptr).description()),
            u"uninitialized class is no uninitialized class");
  EXPECT_EQ(voText(QxError(eInvalidInput).description()), u"Invalid input");
  qxSetSystemServices(nullptr);
  EXPECT_EQ(voText(QxError(eFileNotFound).description()), u"File not found");
}
