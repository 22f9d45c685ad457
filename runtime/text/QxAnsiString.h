// QxAnsiString: the kit's reference-counted string of 8-bit characters.
// Every string remembers the code page its bytes are in (0: undefined), so
// that it can later be turned into wide text correctly. Copies share one
// block (header and text); every modifying operation first makes the block
// its own. Indices and counts are 32-bit signed; searches return -1 when
// nothing is found; null text counts as empty text.
#pragma once

#include <cstdarg>
#include <cstdint>

class QxString;
struct QxAnsiStringHeader;
enum QxCodePageId : int;

class QxAnsiString {
public:
  QxAnsiString();
  QxAnsiString(const QxAnsiString& source);
  QxAnsiString(QxAnsiString&& source) noexcept;
  QxAnsiString(const char* text);
  QxAnsiString(const char* text, int length);
  QxAnsiString(const char* text, QxCodePageId codePage);
  QxAnsiString(const char* text, int length, QxCodePageId codePage);
  QxAnsiString(char fill, int count);
  // The text of a wide string in the given code page; shares the wide
  // string's cached narrow copy when the code pages allow it.
  QxAnsiString(const QxString& source, QxCodePageId codePage);
  ~QxAnsiString();

  // Points the string at the shared empty record (without releasing).
  void initEmpty();

  // Reading.
  int length() const;
  bool isEmpty() const { return length() == 0; }
  const char* c_str() const { return data_; }
  char charAt(int index) const { return data_[index]; }
  char operator[](int index) const { return data_[index]; }

  // Assignment.
  QxAnsiString& operator=(const QxAnsiString& source);
  QxAnsiString& operator=(QxAnsiString&& source) noexcept;
  QxAnsiString& operator=(const char* text) { return assignText(text); }
  QxAnsiString& operator=(const QxString& source) { return assignString(source); }
  QxAnsiString& assignCopy(int count, const char* bytes);
  QxAnsiString& assignText(const char* text);
  QxAnsiString& assignChar(char ch);
  QxAnsiString& assignString(const QxString& source);

  // Concatenation (new strings, code page 0) and appending.
  static QxAnsiString concat(const QxAnsiString& a, const QxAnsiString& b);
  static QxAnsiString concatChar(const QxAnsiString& a, char ch);
  static QxAnsiString concatText(const QxAnsiString& a, const char* text);
  static QxAnsiString textConcat(const char* text, const QxAnsiString& a);
  QxAnsiString& appendCount(int count, const char* bytes);
  QxAnsiString& append(const QxAnsiString& text);
  QxAnsiString& appendText(const char* text);
  QxAnsiString& appendChar(char ch);
  QxAnsiString& operator+=(const QxAnsiString& text) { return append(text); }
  QxAnsiString& operator+=(const char* text) { return appendText(text); }
  QxAnsiString& operator+=(char ch) { return appendChar(ch); }

  // Searching (byte searches stop at the first zero byte).
  int find(char ch) const;
  int findFrom(char ch, int start) const;
  int findText(const char* text) const;
  int findTextFrom(const char* text, int start) const;
  int reverseFind(char ch) const;

  // Substrings.
  QxAnsiString left(int count) const;
  QxAnsiString right(int count) const;
  QxAnsiString mid(int first) const;
  QxAnsiString midCount(int first, int count) const;

  // Modifying.
  void setAt(int index, char ch);
  int insertChar(int index, char ch);
  int deleteChars(int index, int count);
  int removeChar(char ch);
  int replaceChar(char oldChar, char newChar);
  int replaceText(const char* oldText, const char* newText);
  QxAnsiString& trimLeft();
  QxAnsiString& trimRight();
  QxAnsiString& trimRightChar(char ch);
  QxAnsiString& makeUpper();
  QxAnsiString& makeLower();
  QxAnsiString& makeEmpty();

  // Code page of the bytes; shared by every string sharing the block.
  void setCodePage(QxCodePageId codePage);
  QxCodePageId codePage() const;

  // Direct access to the buffer.
  char* getBuffer(int minLength);
  char* getBufferSetLength(int length);
  void releaseBuffer(int newLength = -1);
  char* lockBuffer();
  void unlockBuffer();

  // printf-style formatting: in a narrow format "%s" is narrow text and
  // "%S" wide text.
  QxAnsiString& format(const char* format, ...);
  QxAnsiString& formatV(const char* format, va_list args);
  static int estimateFormatLength(const char* format, va_list args);

  // Byte-wise comparison.
  bool operator==(const QxAnsiString& other) const;
  bool operator==(const char* text) const;

private:
  friend class QxString;
  friend class QxLiteralString;
  struct Adopt {};
  // Takes over a block without counting it.
  QxAnsiString(Adopt, char* data) : data_(data) {}
  // A new reference to a block (a copy of the text when it is locked).
  static QxAnsiString sharing(char* data);
  QxAnsiStringHeader* header() const;
  static QxAnsiStringHeader* headerOf(const char* data);
  static char* allocData(int length);
  static char* newBlock(int allocated, int length, int codePage);
  static void releaseData(char* data);
  static int dataLength(const char* data);
  static QxCodePageId dataCodePage(const char* data);
  // Hands the block over to the caller and leaves the string empty.
  char* detach();
  static QxAnsiString concatCopy(int count1, const char* text1, int count2, const char* text2);
  void copyBeforeWrite();
  void releaseToEmpty();
  bool isShared() const;

  char* data_;
};

inline QxAnsiString operator+(const QxAnsiString& a, const QxAnsiString& b) { return QxAnsiString::concat(a, b); }
inline QxAnsiString operator+(const QxAnsiString& a, const char* b) { return QxAnsiString::concatText(a, b); }
inline QxAnsiString operator+(const char* a, const QxAnsiString& b) { return QxAnsiString::textConcat(a, b); }
inline QxAnsiString operator+(const QxAnsiString& a, char b) { return QxAnsiString::concatChar(a, b); }
