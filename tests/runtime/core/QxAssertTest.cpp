#include "runtime/core/QxAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_reports;

void recordingHandler(const char* expression, const char* fileName, int line)
{
  g_reports.push_back(std::string(expression) + "|" + fileName + "|" + std::to_string(line));
}

void otherHandler(const char*, const char*, int)
{
}

TEST(AssertHook, HandlerReceivesReportsUntilReplaced)
{
  g_reports.clear();
  const QxAssertFunc before = qxSetAssertHandler(recordingHandler);
  qxAssert("x > 0", "file.cpp", 12);
  qxAssert(nullptr, nullptr, 3);
  int value = 1;
  QX_ASSERT(value == 1);
  QX_ASSERT(value == 2);
  const int failedLine = __LINE__ - 1;
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0], "x > 0|file.cpp|12");
  EXPECT_EQ(g_reports[1], "||3");
  EXPECT_EQ(g_reports[2], std::string("value == 2|") + __FILE__ + "|" + std::to_string(failedLine));

  EXPECT_EQ(qxSetAssertHandler(otherHandler), recordingHandler);
  // Null installs the default, which reports nowhere; the previous handler
  // comes back.
  EXPECT_EQ(qxSetAssertHandler(nullptr), otherHandler);
  qxAssert("ignored", "file.cpp", 1);
  EXPECT_EQ(g_reports.size(), 3u);
  const QxAssertFunc defaultHandler = qxSetAssertHandler(before);
  EXPECT_NE(defaultHandler, nullptr);
  EXPECT_NE(defaultHandler, recordingHandler);
}

} // namespace
