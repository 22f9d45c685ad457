// The hook through which the kit reports failed assertions. The kit goes
// on after reporting; the handler decides what the user sees.
#pragma once

// Receives the failed expression, the source file name and the line.
using QxAssertFunc = void (*)(const char* expression, const char* fileName, int line);

// Installs a handler and returns the previous one; null installs the
// default, which does nothing.
QxAssertFunc qxSetAssertHandler(QxAssertFunc handler);

// Reports a failed assertion to the installed handler.
void qxAssert(const char* expression, const char* fileName, int line);

// Checks a condition and reports it when it does not hold.
#define QX_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : qxAssert(#condition, __FILE__, __LINE__))
