#include "runtime/text/QxString.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxFormat.h"
#include "runtime/text/QxStringAlgorithms.h"
#include "runtime/text/QxStringConvert.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <new>

extern const char16_t kQxEmptyWideText[1] = {0};

namespace {

constinit QxStringRecord g_emptyRecord{-1, 0, 0, const_cast<char16_t*>(kQxEmptyWideText), nullptr};

constexpr int32_t kLocked = -1;
constexpr int32_t kNotOwned = -2;

bool isEmptyRecord(const QxStringRecord* r)
{
  return r == &g_emptyRecord;
}

int32_t countOf(const QxStringRecord* r)
{
  return r->refCount.load(std::memory_order_acquire);
}

bool isNotOwned(const QxStringRecord* r)
{
  return countOf(r) == kNotOwned;
}

// A record that this string alone may change in place.
bool isOwnOrLocked(const QxStringRecord* r)
{
  return !isEmptyRecord(r) && countOf(r) <= 1 && countOf(r) != kNotOwned;
}

// A record with count 1, the given room and length, and a terminator.
QxStringRecord* newRecord(int allocated, int length)
{
  if (allocated < 0 || length < 0 || length > allocated)
    throw QxError(eInvalidInput);
  void* memory = std::malloc(sizeof(QxStringRecord));
  if (!memory)
    throw QxError(eOutOfMemory);
  auto* buffer = static_cast<char16_t*>(std::malloc((static_cast<size_t>(allocated) + 1) * sizeof(char16_t)));
  if (!buffer) {
    std::free(memory);
    throw QxError(eOutOfMemory);
  }
  buffer[length] = 0;
  return new (memory) QxStringRecord{1, length, allocated, buffer, nullptr};
}

// A narrow-only record holding a block of a QxAnsiString.
QxStringRecord* newNarrowRecord(char* narrow)
{
  void* memory = std::malloc(sizeof(QxStringRecord));
  if (!memory)
    throw QxError(eOutOfMemory);
  return new (memory) QxStringRecord{1, 0, 0, nullptr, narrow};
}

bool pointsInto(const QxStringRecord* r, const char16_t* text)
{
  return r->buffer && text >= r->buffer && text <= r->buffer + r->allocated;
}

bool isWhiteSpace(char16_t ch)
{
  return (ch >= 0x09 && ch <= 0x0D) || ch == 0x20 || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
         (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
         ch == 0x3000;
}

// Simple case mapping of one UTF-16 unit; surrogates and mappings that
// leave the basic plane keep the unit.
locale_t unicodeLocale()
{
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char16_t toLowerUnit(char16_t ch)
{
  if (ch < 0x80)
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char16_t>(ch + 32) : ch;
  if ((ch >= 0xD800 && ch <= 0xDFFF) || !unicodeLocale())
    return ch;
  const wint_t mapped = towlower_l(ch, unicodeLocale());
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : ch;
}

char16_t toUpperUnit(char16_t ch)
{
  if (ch < 0x80)
    return (ch >= 'a' && ch <= 'z') ? static_cast<char16_t>(ch - 32) : ch;
  if ((ch >= 0xD800 && ch <= 0xDFFF) || !unicodeLocale())
    return ch;
  const wint_t mapped = towupper_l(ch, unicodeLocale());
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : ch;
}

template <class Fold>
int compareUnits(const char16_t* a, int lengthA, const char16_t* b, int lengthB, Fold fold)
{
  const int n = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 0; i < n; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

char16_t sameUnit(char16_t ch)
{
  return ch;
}

} // namespace

// ---- records --------------------------------------------------------------

QxStringRecord* QxString::emptyRecord()
{
  return &g_emptyRecord;
}

QxStringRecord* QxString::allocData(int length, bool keepEmpty)
{
  if (length < 0)
    throw QxError(eInvalidInput);
  if (length == 0 && !keepEmpty)
    return &g_emptyRecord;
  return newRecord(length, length);
}

int QxString::releaseRecord(QxStringRecord* record)
{
  if (isEmptyRecord(record) || isNotOwned(record))
    return countOf(record);
  const int32_t before = record->refCount.fetch_sub(1, std::memory_order_acq_rel);
  if (before <= 1) {
    if (record->narrow)
      QxAnsiString::releaseData(record->narrow);
    std::free(record->buffer);
    record->~QxStringRecord();
    std::free(record);
  }
  return before - 1;
}

void QxString::assignRecord(QxStringRecord* record)
{
  QxStringRecord* old = record_;
  record_ = record;
  releaseRecord(old);
}

void QxString::letGoOfRecord()
{
  record_ = &g_emptyRecord;
}

void QxString::dropNarrow()
{
  QxStringRecord* r = record_;
  if (r->narrow && !isEmptyRecord(r)) {
    char* narrow = r->narrow;
    r->narrow = nullptr;
    QxAnsiString::releaseData(narrow);
  }
}

void QxString::syncUnicode() const
{
  QxStringRecord* r = record_;
  if (r->buffer || !r->narrow)
    return;
  const std::u16string wide =
      qxNarrowToWide(QxAnsiString::dataCodePage(r->narrow), r->narrow, QxAnsiString::dataLength(r->narrow));
  const size_t units = wide.size() + 1;
  auto* buffer = static_cast<char16_t*>(std::malloc(units * sizeof(char16_t)));
  if (!buffer)
    throw QxError(eOutOfMemory);
  std::memcpy(buffer, wide.c_str(), units * sizeof(char16_t));
  r->length = r->allocated = static_cast<int32_t>(wide.size());
  r->buffer = buffer;
}

// ---- construction ---------------------------------------------------------

QxString::QxString() : record_(&g_emptyRecord) {}

QxString::QxString(const QxString& source) : record_(&g_emptyRecord)
{
  QxStringRecord* r = source.record_;
  if (countOf(r) >= 1) {
    r->refCount.fetch_add(1, std::memory_order_relaxed);
    record_ = r;
    return;
  }
  source.syncUnicode();
  if (r->length > 0) {
    record_ = newRecord(r->length, r->length);
    std::memcpy(record_->buffer, r->buffer, static_cast<size_t>(r->length) * sizeof(char16_t));
  }
}

QxString::QxString(QxString&& source) noexcept : record_(&g_emptyRecord)
{
  if (countOf(source.record_) >= 1) {
    record_ = source.record_;
    source.record_ = &g_emptyRecord;
  } else {
    try {
      QxString copy(source);
      std::swap(record_, copy.record_);
    } catch (const QxError&) {
      // Out of memory: the string stays empty.
    }
  }
}

QxString::QxString(const char16_t* text) : QxString(text, qxtext::textLength(text)) {}

QxString::QxString(const char16_t* text, int count) : record_(&g_emptyRecord)
{
  if (count < 0)
    throw QxError(eInvalidInput);
  if (count == 0 || !text)
    return;
  record_ = newRecord(count, count);
  std::memcpy(record_->buffer, text, static_cast<size_t>(count) * sizeof(char16_t));
}

QxString::QxString(char16_t fill, int count) : record_(&g_emptyRecord)
{
  if (count <= 0)
    return;
  record_ = newRecord(count, count);
  for (int i = 0; i < count; ++i)
    record_->buffer[i] = fill;
}

QxString::QxString(const char* ansi, QxCodePage codePage)
    : QxString(ansi, qxtext::textLength(ansi), codePage)
{
}

QxString::QxString(const char* ansi, int length, QxCodePage codePage) : record_(&g_emptyRecord)
{
  if (!ansi || length <= 0)
    return;
  QxAnsiString narrow(ansi, length, codePage);
  record_ = newNarrowRecord(narrow.data_);
  narrow.initEmpty();
}

QxString::QxString(const QxAnsiString& ansi) : record_(&g_emptyRecord)
{
  if (ansi.length() == 0)
    return;
  QxAnsiString narrow(ansi);
  record_ = newNarrowRecord(narrow.data_);
  narrow.initEmpty();
}

QxString::~QxString()
{
  releaseRecord(record_);
}

void QxString::release()
{
  if (isEmptyRecord(record_) || isNotOwned(record_))
    return;
  QxStringRecord* old = record_;
  record_ = &g_emptyRecord;
  releaseRecord(old);
}

// ---- reading --------------------------------------------------------------

int QxString::length() const
{
  syncUnicode();
  return record_->length;
}

const char16_t* QxString::c_str() const
{
  syncUnicode();
  return record_->buffer;
}

bool QxString::isEmpty() const
{
  const QxStringRecord* r = record_;
  return r->length == 0 && (!r->narrow || QxAnsiString::dataLength(r->narrow) == 0);
}

const char* QxString::ansiText() const
{
  QxStringRecord* r = record_;
  if (r->narrow)
    return r->narrow;
  if (length() == 0)
    return "";
  QxAnsiString narrow(*this, CP_SYSTEM);
  r->narrow = narrow.data_;
  narrow.initEmpty();
  return r->narrow;
}

int QxString::ansiLength() const
{
  const char* text = ansiText();
  return record_->narrow ? QxAnsiString::dataLength(text) : 0;
}

// ---- assignment -----------------------------------------------------------

QxString& QxString::operator=(const QxString& source)
{
  QxStringRecord* src = source.record_;
  if (record_ == src)
    return *this;
  if (isNotOwned(src))
    return assignCopy(src->length, src->buffer);
  if (isNotOwned(record_))
    letGoOfRecord();
  const bool locked = !isEmptyRecord(record_) && countOf(record_) == kLocked;
  if (!locked && countOf(src) >= 0) {
    src->refCount.fetch_add(1, std::memory_order_relaxed);
    assignRecord(src);
    return *this;
  }
  if (!src->buffer && src->narrow) {
    assignNarrowShared(src->narrow);
    return *this;
  }
  return assignCopy(src->length, src->buffer);
}

QxString& QxString::operator=(QxString&& source) noexcept
{
  QxStringRecord* src = source.record_;
  if (record_ == src)
    return *this;
  const bool locked = !isEmptyRecord(record_) && countOf(record_) == kLocked;
  if (!locked && countOf(src) >= 1) {
    source.record_ = &g_emptyRecord;
    if (isNotOwned(record_))
      letGoOfRecord();
    assignRecord(src);
    return *this;
  }
  try {
    *this = static_cast<const QxString&>(source);
  } catch (const QxError&) {
    // Out of memory: the string keeps its old text.
  }
  return *this;
}

void QxString::assignNarrowShared(char* narrow)
{
  if (QxAnsiString::dataLength(narrow) == 0) {
    assignRecord(&g_emptyRecord);
    return;
  }
  QxAnsiString copy = QxAnsiString::sharing(narrow);
  QxStringRecord* fresh = newNarrowRecord(copy.data_);
  copy.initEmpty();
  assignRecord(fresh);
}

QxString& QxString::assignWide(const char16_t* text)
{
  return assignCopy(qxtext::textLength(text), text);
}

QxString& QxString::assignCopy(int count, const char16_t* text)
{
  if (count < 0)
    throw QxError(eInvalidInput);
  if (!text)
    count = 0;
  QxStringRecord* r = record_;
  if (isNotOwned(r) && qxtext::textLength(text) == count) {
    // A literal is pointed at the new text; the caller keeps it alive.
    if (r->narrow) {
      QxAnsiString::releaseData(r->narrow);
      r->narrow = nullptr;
    }
    r->buffer = const_cast<char16_t*>(text ? text : kQxEmptyWideText);
    r->length = count;
    return *this;
  }
  if (count == 0) {
    if (isNotOwned(r))
      letGoOfRecord();
    else
      assignRecord(&g_emptyRecord);
    return *this;
  }
  if (pointsInto(r, text)) {
    const std::u16string copy(text, static_cast<size_t>(count));
    return assignCopy(count, copy.c_str());
  }
  allocBeforeWrite(count);
  dropNarrow();
  std::memcpy(record_->buffer, text, static_cast<size_t>(count) * sizeof(char16_t));
  record_->length = count;
  record_->buffer[count] = 0;
  return *this;
}

QxString& QxString::assignChar(char16_t ch)
{
  allocBeforeWrite(1);
  dropNarrow();
  record_->buffer[0] = ch;
  record_->buffer[1] = 0;
  record_->length = 1;
  return *this;
}

QxString& QxString::assignAnsi(const char* ansi)
{
  return *this = QxString(ansi, CP_SYSTEM);
}

QxString& QxString::assignAnsiString(const QxAnsiString& ansi)
{
  return *this = QxString(ansi);
}

// ---- concatenation and appending -----------------------------------------

QxString QxString::concatCopy(int count1, const char16_t* text1, int count2, const char16_t* text2)
{
  QxString result;
  const int total = count1 + count2;
  if (total == 0)
    return result;
  result.record_ = newRecord(total, total);
  std::memcpy(result.record_->buffer, text1, static_cast<size_t>(count1) * sizeof(char16_t));
  std::memcpy(result.record_->buffer + count1, text2, static_cast<size_t>(count2) * sizeof(char16_t));
  return result;
}

QxString QxString::concat(const QxString& a, const QxString& b)
{
  return concatCopy(a.length(), a.c_str(), b.length(), b.c_str());
}

QxString QxString::concatWide(const QxString& a, const char16_t* text)
{
  return concatCopy(a.length(), a.c_str(), qxtext::textLength(text), text);
}

QxString QxString::wideConcat(const char16_t* text, const QxString& a)
{
  return concatCopy(qxtext::textLength(text), text, a.length(), a.c_str());
}

QxString QxString::concatChar(const QxString& a, char16_t ch)
{
  return concatCopy(a.length(), a.c_str(), 1, &ch);
}

QxString& QxString::appendCount(int count, const char16_t* text)
{
  if (count <= 0 || !text)
    return *this;
  syncUnicode();
  QxStringRecord* r = record_;
  const int length = r->length;
  if (isOwnOrLocked(r) && r->allocated - length >= count) {
    std::memmove(r->buffer + length, text, static_cast<size_t>(count) * sizeof(char16_t));
    r->length = length + count;
    r->buffer[length + count] = 0;
    dropNarrow();
    return *this;
  }
  QxStringRecord* fresh = newRecord(length + count, length + count);
  std::memcpy(fresh->buffer, r->buffer, static_cast<size_t>(length) * sizeof(char16_t));
  std::memcpy(fresh->buffer + length, text, static_cast<size_t>(count) * sizeof(char16_t));
  assignRecord(fresh);
  return *this;
}

QxString& QxString::append(const QxString& text)
{
  return appendCount(text.length(), text.c_str());
}

QxString& QxString::appendChar(char16_t ch)
{
  return ch == 0 ? *this : appendCount(1, &ch);
}

QxString& QxString::appendWide(const char16_t* text)
{
  return appendCount(qxtext::textLength(text), text);
}

QxString& QxString::appendAnsi(const char* ansi)
{
  return append(QxString(ansi, CP_SYSTEM));
}

// ---- searching ------------------------------------------------------------

int QxString::find(char16_t ch) const
{
  return length() == 0 ? -1 : qxtext::findChar(c_str(), 0, ch);
}

int QxString::findFrom(char16_t ch, int start) const
{
  if (start < 0)
    start = 0;
  return start >= length() ? -1 : qxtext::findChar(c_str(), start, ch);
}

int QxString::findText(const char16_t* text) const
{
  return qxtext::findText(c_str(), 0, text);
}

int QxString::findTextFrom(const char16_t* text, int start) const
{
  if (start < 0)
    start = 0;
  return start > length() ? -1 : qxtext::findText(c_str(), start, text);
}

int QxString::findOneOf(const char16_t* set) const
{
  if (!set)
    return -1;
  const char16_t* text = c_str();
  for (int i = 0; text[i]; ++i)
    if (qxtext::inSet(set, text[i]))
      return i;
  return -1;
}

int QxString::reverseFind(char16_t ch) const
{
  return qxtext::reverseFindChar(c_str(), length() - 1, ch);
}

int QxString::reverseFindFrom(char16_t ch, int index) const
{
  if (index < 0)
    return -1;
  if (index >= length())
    index = length() - 1;
  return qxtext::reverseFindChar(c_str(), index, ch);
}

// ---- substrings -----------------------------------------------------------

namespace {

QxString substring(const QxString& source, const qxtext::Range& range)
{
  if (range.whole)
    return source;
  return QxString(source.c_str() + range.first, range.count);
}

} // namespace

QxString QxString::left(int count) const
{
  return substring(*this, qxtext::leftRange(length(), count));
}

QxString QxString::right(int count) const
{
  return substring(*this, qxtext::rightRange(length(), count));
}

QxString QxString::midCount(int first, int count) const
{
  return substring(*this, qxtext::midRange(length(), first, count));
}

QxString QxString::mid(int first) const
{
  return midCount(first, length() - (first < 0 ? 0 : first));
}

QxString QxString::spanExcluding(const char16_t* set) const
{
  const char16_t* text = c_str();
  int n = 0;
  while (text[n] && !(set && qxtext::inSet(set, text[n])))
    ++n;
  return left(n);
}

// ---- modifying ------------------------------------------------------------

void QxString::allocBeforeWrite(int length)
{
  if (isNotOwned(record_))
    letGoOfRecord();
  QxStringRecord* r = record_;
  if (countOf(r) > 1 || r->allocated < length || !r->buffer || (isEmptyRecord(r) && length > 0))
    assignRecord(allocData(length));
}

void QxString::copyBeforeWrite()
{
  QxStringRecord* r = record_;
  const bool notOwned = isNotOwned(r);
  syncUnicode();
  if (notOwned || countOf(r) > 1) {
    QxStringRecord* fresh = allocData(r->length);
    if (r->length > 0)
      std::memcpy(fresh->buffer, r->buffer, (static_cast<size_t>(r->length) + 1) * sizeof(char16_t));
    if (notOwned)
      record_ = fresh;
    else
      assignRecord(fresh);
    return;
  }
  dropNarrow();
}

void QxString::reserveExact(int length)
{
  QxStringRecord* r = record_;
  if (!isEmptyRecord(r) && r->allocated >= length)
    return;
  QxStringRecord* fresh = newRecord(length, r->length);
  std::memcpy(fresh->buffer, r->buffer, (static_cast<size_t>(r->length) + 1) * sizeof(char16_t));
  assignRecord(fresh);
}

void QxString::setAt(int index, char16_t ch)
{
  if (index < 0 || index >= length())
    throw QxError_InvalidIndex();
  copyBeforeWrite();
  record_->buffer[index] = ch;
}

int QxString::insertChar(int index, char16_t ch)
{
  return insertCount(index, 1, &ch);
}

int QxString::insertText(int index, const char16_t* text)
{
  const int count = qxtext::textLength(text);
  if (count == 0)
    return length();
  if (pointsInto(record_, text)) {
    const std::u16string copy(text, static_cast<size_t>(count));
    return insertCount(index, count, copy.c_str());
  }
  return insertCount(index, count, text);
}

int QxString::insertCount(int index, int count, const char16_t* text)
{
  copyBeforeWrite();
  const int length = record_->length;
  if (index < 0)
    index = 0;
  if (index > length)
    index = length;
  reserveExact(length + count);
  char16_t* buffer = record_->buffer;
  std::memmove(buffer + index + count, buffer + index, (static_cast<size_t>(length - index) + 1) * sizeof(char16_t));
  std::memcpy(buffer + index, text, static_cast<size_t>(count) * sizeof(char16_t));
  record_->length = length + count;
  return length + count;
}

int QxString::deleteChars(int index, int count)
{
  const int length = this->length();
  if (count <= 0)
    return length;
  if (index < 0)
    index = 0;
  if (index >= length)
    return length;
  if (count > length - index)
    count = length - index;
  copyBeforeWrite();
  char16_t* buffer = record_->buffer;
  std::memmove(buffer + index, buffer + index + count,
               (static_cast<size_t>(length - index - count) + 1) * sizeof(char16_t));
  record_->length = length - count;
  return length - count;
}

int QxString::removeChar(char16_t ch)
{
  const int length = this->length();
  const char16_t* text = c_str();
  int found = 0;
  for (int i = 0; i < length; ++i)
    found += text[i] == ch;
  if (found == 0)
    return 0;
  copyBeforeWrite();
  char16_t* buffer = record_->buffer;
  int out = 0;
  for (int i = 0; i < length; ++i)
    if (buffer[i] != ch)
      buffer[out++] = buffer[i];
  buffer[out] = 0;
  record_->length = out;
  return found;
}

int QxString::replaceChar(char16_t oldChar, char16_t newChar)
{
  if (oldChar == newChar)
    return 0;
  const int length = this->length();
  int replaced = 0;
  for (int i = 0; i < length; ++i) {
    if (record_->buffer[i] == oldChar) {
      if (replaced++ == 0)
        copyBeforeWrite();
      record_->buffer[i] = newChar;
    }
  }
  return replaced;
}

int QxString::replaceText(const char16_t* oldText, const char16_t* newText)
{
  const int oldLength = qxtext::textLength(oldText);
  if (oldLength == 0)
    return 0;
  const std::u16string pattern(oldText, static_cast<size_t>(oldLength));
  const std::u16string replacement(newText ? newText : u"");
  const int length = this->length();
  const std::vector<int> hits = qxtext::occurrences(c_str(), length, pattern.c_str(), oldLength);
  if (hits.empty())
    return 0;
  copyBeforeWrite();
  const int newLength = length + (static_cast<int>(replacement.size()) - oldLength) * static_cast<int>(hits.size());
  reserveExact(newLength);
  record_->length = qxtext::replaceAt(record_->buffer, length, hits, oldLength, replacement.c_str(),
                                      static_cast<int>(replacement.size()));
  return static_cast<int>(hits.size());
}

QxString& QxString::trimLeft()
{
  deleteChars(0, qxtext::leadingRun(c_str(), length(), isWhiteSpace));
  return *this;
}

QxString& QxString::trimRight()
{
  const int run = qxtext::trailingRun(c_str(), length(), isWhiteSpace);
  deleteChars(length() - run, run);
  return *this;
}

QxString& QxString::trimLeftChar(char16_t ch)
{
  deleteChars(0, qxtext::leadingRun(c_str(), length(), [ch](char16_t c) { return c == ch; }));
  return *this;
}

QxString& QxString::trimRightChar(char16_t ch)
{
  const int run = qxtext::trailingRun(c_str(), length(), [ch](char16_t c) { return c == ch; });
  deleteChars(length() - run, run);
  return *this;
}

QxString& QxString::trimLeftChars(const char16_t* set)
{
  if (!set || !set[0])
    return *this;
  deleteChars(0, qxtext::leadingRun(c_str(), length(), [set](char16_t c) { return qxtext::inSet(set, c); }));
  return *this;
}

QxString& QxString::trimRightChars(const char16_t* set)
{
  if (!set || !set[0])
    return *this;
  const int run = qxtext::trailingRun(c_str(), length(), [set](char16_t c) { return qxtext::inSet(set, c); });
  deleteChars(length() - run, run);
  return *this;
}

QxString& QxString::makeUpper()
{
  copyBeforeWrite();
  for (int i = 0, n = record_->length; i < n; ++i)
    record_->buffer[i] = toUpperUnit(record_->buffer[i]);
  return *this;
}

QxString& QxString::makeLower()
{
  copyBeforeWrite();
  for (int i = 0, n = record_->length; i < n; ++i)
    record_->buffer[i] = toLowerUnit(record_->buffer[i]);
  return *this;
}

QxString& QxString::makeEmpty()
{
  QxStringRecord* r = record_;
  if (r->length == 0 && !r->narrow)
    return *this;
  if (isNotOwned(r)) {
    r->buffer = const_cast<char16_t*>(kQxEmptyWideText);
    r->length = 0;
    if (r->narrow) {
      QxAnsiString::releaseData(r->narrow);
      r->narrow = nullptr;
    }
    return *this;
  }
  assignRecord(&g_emptyRecord);
  return *this;
}

// ---- comparing ------------------------------------------------------------

int QxString::compare(const QxString& other) const
{
  return compareUnits(c_str(), length(), other.c_str(), other.length(), sameUnit);
}

int QxString::compare(const char16_t* text) const
{
  return compareUnits(c_str(), length(), text ? text : u"", qxtext::textLength(text), sameUnit);
}

int QxString::compareNoCase(const QxString& other) const
{
  return compareUnits(c_str(), length(), other.c_str(), other.length(), toLowerUnit);
}

int QxString::compareNoCase(const char16_t* text) const
{
  return compareUnits(c_str(), length(), text ? text : u"", qxtext::textLength(text), toLowerUnit);
}

int QxString::compareAnsi(const char* text) const
{
  const int result = std::strcmp(ansiText(), text ? text : "");
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// ---- buffer access --------------------------------------------------------

char16_t* QxString::getBuffer(int minLength)
{
  if (minLength < 0)
    minLength = 0;
  QxStringRecord* r = record_;
  if (isNotOwned(r)) {
    QxStringRecord* fresh = newRecord(minLength > r->length ? minLength : r->length, r->length);
    std::memcpy(fresh->buffer, r->buffer, (static_cast<size_t>(r->length) + 1) * sizeof(char16_t));
    record_ = fresh;
    return fresh->buffer;
  }
  syncUnicode();
  dropNarrow();
  if (isOwnOrLocked(r) && r->allocated >= minLength)
    return r->buffer;
  QxStringRecord* fresh = newRecord(minLength > r->length ? minLength : r->length, r->length);
  std::memcpy(fresh->buffer, r->buffer, (static_cast<size_t>(r->length) + 1) * sizeof(char16_t));
  assignRecord(fresh);
  return fresh->buffer;
}

char16_t* QxString::getBufferSetLength(int length)
{
  if (length < 0)
    length = 0;
  char16_t* buffer = getBuffer(length);
  record_->length = length;
  buffer[length] = 0;
  return buffer;
}

void QxString::releaseBuffer(int newLength)
{
  copyBeforeWrite();
  QxStringRecord* r = record_;
  if (isEmptyRecord(r))
    return;
  if (newLength < 0) {
    newLength = 0;
    while (newLength < r->allocated && r->buffer[newLength])
      ++newLength;
  }
  if (newLength > r->allocated)
    newLength = r->allocated;
  r->length = newLength;
  r->buffer[newLength] = 0;
}

char16_t* QxString::lockBuffer()
{
  char16_t* buffer = getBuffer(0);
  record_->refCount.store(kLocked, std::memory_order_release);
  return buffer;
}

void QxString::unlockBuffer()
{
  if (!isEmptyRecord(record_) && countOf(record_) == kLocked)
    record_->refCount.store(1, std::memory_order_release);
}

// ---- formatting -----------------------------------------------------------

QxString& QxString::format(const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  try {
    formatV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

int QxString::estimateFormatLength(const char16_t* format, va_list args)
{
  return qxFormatEstimate(format, args);
}

QxString& QxString::formatV(const char16_t* format, va_list args)
{
  // The text is printed into a record of its own, so arguments that point
  // into this string stay valid while it is printed.
  QxString printed;
  const int length = qxFormatInto(format, args, [&printed](int capacity) {
    printed.assignRecord(newRecord(capacity, 0));
    return printed.record_->buffer;
  });
  printed.record_->length = length;
  if (length == 0)
    printed.release();
  return *this = std::move(printed);
}

QxLiteralString::~QxLiteralString()
{
  // A narrow copy cached by ansiText() is the only thing a literal owns.
  if (literal_.narrow)
    QxAnsiString::releaseData(literal_.narrow);
}
