// QxString: the kit's string of UTF-16 code units. A string is one pointer
// to a reference-counted QxStringRecord; copies share the record and every
// modifying operation first makes the record its own (copy-on-write).
// A string made from 8-bit text keeps only that narrow copy until somebody
// reads its characters; a string read as 8-bit text caches the narrow copy.
//
// Indices and counts are 32-bit signed and count 16-bit units; searches
// return -1 when nothing is found; null text counts as empty text; negative
// counts and starts count as 0.
#pragma once

#include "runtime/text/QxCodePage.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>

class QxAnsiString;

// The zero character every empty string points at.
extern const char16_t kQxEmptyWideText[1];

struct QxStringRecord {
  // 1 or more: sharers; -1: locked (or the shared empty record);
  // -2: not owned (a literal's record).
  std::atomic<int32_t> refCount;
  int32_t length;     // units of text, terminator not counted
  int32_t allocated;  // units the buffer holds, terminator not counted
  char16_t* buffer;   // null while only the narrow copy exists
  char* narrow;       // text of the cached QxAnsiString, or null
};

class QxString {
public:
  QxString();
  QxString(const QxString& source);
  QxString(QxString&& source) noexcept;
  QxString(const char16_t* text);
  QxString(const char16_t* text, int count);
  QxString(char16_t fill, int count);
  // 8-bit text in a code page (the system code page by default); the wide
  // characters are built on first read.
  explicit QxString(const char* ansi, QxCodePage codePage = CP_SYSTEM);
  QxString(const char* ansi, int length, QxCodePage codePage);
  explicit QxString(const QxAnsiString& ansi);
  ~QxString();

  // Drops this string's reference and points it at the shared empty record
  // (a literal's record is kept).
  void release();
  // Record-level release; returns the remaining count.
  static int releaseRecord(QxStringRecord* record);

  // Reading.
  int length() const;
  const char16_t* c_str() const;
  char16_t charAt(int index) const { return c_str()[index]; }
  char16_t operator[](int index) const { return charAt(index); }
  bool isEmpty() const;
  // The text in 8-bit form: the cached narrow copy, built in the system code
  // page when there is none.
  const char* ansiText() const;
  int ansiLength() const;

  // Assignment.
  QxString& operator=(const QxString& source);
  QxString& operator=(QxString&& source) noexcept;
  QxString& operator=(const char16_t* text) { return assignWide(text); }
  QxString& operator=(char16_t ch) { return assignChar(ch); }
  QxString& assignWide(const char16_t* text);
  QxString& assignCopy(int count, const char16_t* text);
  QxString& assignChar(char16_t ch);
  QxString& assignAnsi(const char* ansi);
  QxString& assignAnsiString(const QxAnsiString& ansi);

  // Concatenation and appending.
  static QxString concat(const QxString& a, const QxString& b);
  static QxString concatWide(const QxString& a, const char16_t* text);
  static QxString wideConcat(const char16_t* text, const QxString& a);
  static QxString concatChar(const QxString& a, char16_t ch);
  QxString& appendCount(int count, const char16_t* text);
  QxString& append(const QxString& text);
  QxString& appendChar(char16_t ch);
  QxString& appendWide(const char16_t* text);
  QxString& appendAnsi(const char* ansi);
  QxString& operator+=(const QxString& text) { return append(text); }
  QxString& operator+=(const char16_t* text) { return appendWide(text); }
  QxString& operator+=(char16_t ch) { return appendChar(ch); }

  // Searching.
  int find(char16_t ch) const;
  int findFrom(char16_t ch, int start) const;
  int findText(const char16_t* text) const;
  int findTextFrom(const char16_t* text, int start) const;
  int findOneOf(const char16_t* set) const;
  int reverseFind(char16_t ch) const;
  int reverseFindFrom(char16_t ch, int index) const;

  // Substrings.
  QxString left(int count) const;
  QxString right(int count) const;
  QxString midCount(int first, int count) const;
  QxString mid(int first) const;
  QxString spanExcluding(const char16_t* set) const;

  // Modifying.
  void setAt(int index, char16_t ch);
  int insertChar(int index, char16_t ch);
  int insertText(int index, const char16_t* text);
  int deleteChars(int index, int count);
  int removeChar(char16_t ch);
  int replaceChar(char16_t oldChar, char16_t newChar);
  int replaceText(const char16_t* oldText, const char16_t* newText);
  QxString& trimLeft();
  QxString& trimRight();
  QxString& trimLeftChar(char16_t ch);
  QxString& trimRightChar(char16_t ch);
  QxString& trimLeftChars(const char16_t* set);
  QxString& trimRightChars(const char16_t* set);
  QxString& makeUpper();
  QxString& makeLower();
  QxString& makeEmpty();

  // Comparing: -1, 0 or 1.
  int compare(const QxString& other) const;
  int compare(const char16_t* text) const;
  int compareNoCase(const QxString& other) const;
  int compareNoCase(const char16_t* text) const;
  int compareAnsi(const char* text) const;

  bool operator==(const QxString& other) const { return compare(other) == 0; }
  bool operator==(const char16_t* text) const { return compare(text) == 0; }
  bool operator<(const QxString& other) const { return compare(other) < 0; }

  // Direct access to the buffer.
  char16_t* getBuffer(int minLength);
  char16_t* getBufferSetLength(int length);
  void releaseBuffer(int newLength = -1);
  char16_t* lockBuffer();
  void unlockBuffer();

  // printf-style formatting: in a wide format "%s" and "%ls" are wide text,
  // "%S" and "%hs" narrow text.
  QxString& format(const char16_t* format, ...);
  QxString& formatV(const char16_t* format, va_list args);
  static int estimateFormatLength(const char16_t* format, va_list args);

  // Low-level operations that other parts of the kit build on.
  static QxStringRecord* allocData(int length, bool keepEmpty = false);
  void allocBeforeWrite(int length);
  void copyBeforeWrite();
  static QxString concatCopy(int count1, const char16_t* text1, int count2, const char16_t* text2);
  void syncUnicode() const;
  QxStringRecord* record() const { return record_; }
  static QxStringRecord* emptyRecord();

protected:
  constexpr explicit QxString(QxStringRecord* record) : record_(record) {}

private:
  void assignRecord(QxStringRecord* record);
  void letGoOfRecord();
  void becomeOwned();
  void assignNarrowShared(char* narrow);
  void dropNarrow();
  void reserveExact(int length);
  int insertCount(int index, int count, const char16_t* text);

  mutable QxStringRecord* record_;
};

// A string constant over constant text: needs no allocation and is never
// freed. Modifying it gives it an ordinary record of its own.
class QxLiteralString : public QxString {
public:
  constexpr explicit QxLiteralString(const char16_t* text)
      : QxString(&literal_),
        literal_{-2, lengthOf(text), 0, const_cast<char16_t*>(text ? text : kQxEmptyWideText), nullptr}
  {
  }
  QxLiteralString(const QxLiteralString&) = delete;
  ~QxLiteralString();
  using QxString::operator=;
  QxLiteralString& operator=(const QxLiteralString& source)
  {
    QxString::operator=(source);
    return *this;
  }

private:
  static constexpr int32_t lengthOf(const char16_t* text)
  {
    int32_t n = 0;
    if (text)
      while (text[n])
        ++n;
    return n;
  }

  QxStringRecord literal_;
};

inline QxString operator+(const QxString& a, const QxString& b) { return QxString::concat(a, b); }
inline QxString operator+(const QxString& a, const char16_t* b) { return QxString::concatWide(a, b); }
inline QxString operator+(const char16_t* a, const QxString& b) { return QxString::wideConcat(a, b); }
inline QxString operator+(const QxString& a, char16_t b) { return QxString::concatChar(a, b); }
