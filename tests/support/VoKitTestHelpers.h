// Small helpers for tests of kit code.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <string>

// The result code `f` throws as a QxError, or -1 when it throws none.
template <class F>
int voThrownCode(F&& f)
{
  try {
    f();
  } catch (const QxError& e) {
    return e.code();
  }
  return -1;
}

// The text of a kit string, for comparisons in expectations.
inline std::u16string voText(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<std::size_t>(s.length()));
}

// What `f` prints on standard output.
template <class F>
std::string voPrinted(F&& f)
{
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}
