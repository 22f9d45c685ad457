// Header-variable errors: their codes, the descriptions chosen from the
// limits, and the fields a catcher reads back.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxResBuf.h"

#include <gtest/gtest.h>

namespace {

class SysvarErrors : public testing::Test {
protected:
  void SetUp() override { QxResBuf::rxInit(); }
  void TearDown() override { QxResBuf::rxUninit(); }
};

TEST_F(SysvarErrors, DescriptionsFollowTheLimits)
{
  struct Case {
    const char* what;
    QxError error;
    const char16_t* text;
  };
  const Case cases[] = {
      {"unknown name", qxMakeUnknownSysvarError(u"NOSUCHVAR"), u"Unknown System Variable NOSUCHVAR"},
      {"no range", qxMakeInvalidSysvarError(u"DIMBLK"), u"Cannot set DIMBLK to that value."},
      {"two adjacent integers", qxMakeInvalidSysvarIntError(u"IMAGEHLT", 0, 1), u"Requires 0 or 1 only."},
      {"an integer range", qxMakeInvalidSysvarIntError(u"OLEFRAME", 0, 2), u"Requires an integer between 0 and 2."},
      {"negative integers", qxMakeInvalidSysvarIntError(u"X", -3, -2), u"Requires -3 or -2 only."},
      {"the full integer range", qxMakeInvalidSysvarIntError(u"X", INT32_MIN, INT32_MAX),
       u"Requires an integer between -2147483648 and 2147483647."},
      {"a real range", qxMakeInvalidSysvarRealError(u"DIMSCALE", 0.5, 10), u"Requires a real between 0.5 and 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error.code(), eInvalidInput);
    EXPECT_EQ(voText(c.error.description()), std::u16string(c.text));
  }
}

TEST_F(SysvarErrors, ContextWithoutUsableLimitsSaysInvalidInput)
{
  struct Case {
    const char* what;
    int lowerType;
    int upperType;
  };
  // No limits at all; a lower limit without an upper one; limits of a type
  // that is neither integer nor real.
  const Case cases[] = {{"none", 0, 0}, {"lower only", 5010, 0}, {"strings", 5005, 5005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxSmartPtr<QxResBuf> lower = c.lowerType ? QxResBuf::newRb(c.lowerType) : nullptr;
    QxSmartPtr<QxResBuf> upper = c.upperType ? QxResBuf::newRb(c.upperType) : nullptr;
    QxRxObjectImpl<QxInvalidSysvarValueErrCtx> context(u"X", lower.get(), upper.get());
    EXPECT_EQ(voText(context.description()), u"Invalid input");
  }
}

TEST_F(SysvarErrors, CatchersReadNameAndLimits)
{
  try {
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarIntError(u"IMAGEHLT", 0, 1));
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(voText(qxSysvarErrorVariableName(e)), u"IMAGEHLT");
    QxSmartPtr<QxResBuf> lower = e.lowerLimit();
    QxSmartPtr<QxResBuf> upper = e.upperLimit();
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(lower->restype(), 5010);
    EXPECT_EQ(lower->getInt32(), 0);
    EXPECT_EQ(upper->getInt32(), 1);
    // The accessor hands out its own reference; the context keeps one.
    EXPECT_EQ(lower->referenceCount(), 2);
  }
  try {
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarRealError(u"DIMSCALE", 0.5, 10));
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(e.lowerLimit()->restype(), 5001);
    EXPECT_EQ(e.upperLimit()->getDouble(), 10.0);
  }
  try {
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(u"DIMBLK"));
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(voText(qxSysvarErrorVariableName(e)), u"DIMBLK");
    EXPECT_FALSE(e.lowerLimit());
    EXPECT_FALSE(e.upperLimit());
  }
  try {
    throw QxError_UnknownSysvar(qxMakeUnknownSysvarError(u"NOSUCHVAR"));
  } catch (const QxError& e) {
    EXPECT_EQ(voText(qxSysvarErrorVariableName(e)), u"NOSUCHVAR");
  }
  EXPECT_TRUE(qxSysvarErrorVariableName(QxError(eInvalidInput)).isEmpty());
}

} // namespace
