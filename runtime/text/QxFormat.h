// The kit's printf-style formatting engine, for wide (UTF-16) and narrow
// formats. Conversions: d i u o x X c C s S p n e E f F g G a A and %%,
// with the flags "-+ 0#", widths and precisions (also "*"), and the size
// prefixes hh h l ll L q j z t I I32 I64 w (F and N are skipped).
//   wide format:   %s %ls %lS %ws: wide text; %S %hs %hS: narrow text
//   narrow format: %s %hs %hS: narrow text; %S %ls %lS %ws: wide text
// "%c" takes a character of the format's own width, "%C" one of the other.
// Narrow text printed into a wide format (and the reverse) is converted
// through the system code page. A null string prints "(null)". Numbers
// always use "." as decimal point. "%n" takes its argument and stores
// nothing.
#pragma once

#include <cstdarg>

// Upper bound of the length of a format's output, as the strings use it to
// size their buffer (at least as large as the real output for every
// conversion except "a" and "A"). Reads a copy of args.
int qxFormatEstimate(const char16_t* format, va_list args);
int qxFormatEstimate(const char* format, va_list args);

// Prints into out, which holds capacity characters including the
// terminator, and always terminates when capacity > 0. Returns the length
// of the complete output (terminator not counted): a result of capacity or
// more means the output was cut. Reads a copy of args.
int qxFormatPrint(char16_t* out, int capacity, const char16_t* format, va_list args);
int qxFormatPrint(char* out, int capacity, const char* format, va_list args);

// Prints a format into a buffer that reserve(capacity) provides (room for
// capacity characters and a terminator): sized by the estimate, and asked
// again with the exact size when the estimate falls short. Returns the
// length of the printed text.
template <class C, class Reserve>
int qxFormatInto(const C* format, va_list args, Reserve reserve)
{
  int capacity = qxFormatEstimate(format, args);
  for (;;) {
    const int needed = qxFormatPrint(reserve(capacity), capacity + 1, format, args);
    if (needed <= capacity)
      return needed;
    capacity = needed;
  }
}
