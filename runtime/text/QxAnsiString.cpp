#include "runtime/text/QxAnsiString.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxFormat.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxStringAlgorithms.h"
#include "runtime/text/QxStringConvert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

struct QxAnsiStringHeader {
  std::atomic<int32_t> refCount;  // 1 or more: sharers; -1: locked or the shared empty record
  int32_t length;
  int32_t allocated;
  int32_t codePage;
};
static_assert(sizeof(QxAnsiStringHeader) == 16);

namespace {

struct EmptyBlock {
  QxAnsiStringHeader header;
  char text[4];
};

constinit EmptyBlock g_emptyBlock{{-1, 0, 0, 0}, {0, 0, 0, 0}};

char* emptyData()
{
  return g_emptyBlock.text;
}

bool isEmptyData(const char* data)
{
  return data == g_emptyBlock.text;
}

bool isAsciiSpace(char ch)
{
  return ch == ' ';
}

} // namespace

// ---- blocks ---------------------------------------------------------------

QxAnsiStringHeader* QxAnsiString::headerOf(const char* data)
{
  return reinterpret_cast<QxAnsiStringHeader*>(const_cast<char*>(data) - sizeof(QxAnsiStringHeader));
}

QxAnsiStringHeader* QxAnsiString::header() const
{
  return headerOf(data_);
}

char* QxAnsiString::newBlock(int allocated, int length, int codePage)
{
  if (allocated < 0 || length < 0 || length > allocated)
    throw QxError(eInvalidInput);
  void* memory = std::malloc(sizeof(QxAnsiStringHeader) + static_cast<size_t>(allocated) + 1);
  if (!memory)
    throw QxError(eOutOfMemory);
  auto* h = new (memory) QxAnsiStringHeader{1, length, allocated, codePage};
  char* data = reinterpret_cast<char*>(h + 1);
  data[length] = 0;
  return data;
}

char* QxAnsiString::allocData(int length)
{
  if (length == 0)
    return emptyData();
  return newBlock(length, length, 0);
}

void QxAnsiString::releaseData(char* data)
{
  if (isEmptyData(data))
    return;
  QxAnsiStringHeader* h = headerOf(data);
  if (h->refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
    h->~QxAnsiStringHeader();
    std::free(h);
  }
}

int QxAnsiString::dataLength(const char* data)
{
  return headerOf(data)->length;
}

QxCodePage QxAnsiString::dataCodePage(const char* data)
{
  return static_cast<QxCodePage>(headerOf(data)->codePage);
}

char* QxAnsiString::detach()
{
  char* data = data_;
  data_ = emptyData();
  return data;
}

QxAnsiString QxAnsiString::sharing(char* data)
{
  QxAnsiString view(Adopt{}, data);
  QxAnsiString copy(view);
  view.data_ = emptyData();
  return copy;
}

bool QxAnsiString::isShared() const
{
  return header()->refCount.load(std::memory_order_acquire) > 1;
}

void QxAnsiString::releaseToEmpty()
{
  char* old = data_;
  data_ = emptyData();
  releaseData(old);
}

void QxAnsiString::copyBeforeWrite()
{
  if (!isShared())
    return;
  QxAnsiStringHeader* h = header();
  char* copy = newBlock(h->length, h->length, h->codePage);
  std::memcpy(copy, data_, static_cast<size_t>(h->length) + 1);
  releaseData(data_);
  data_ = copy;
}

// ---- construction ---------------------------------------------------------

QxAnsiString::QxAnsiString() : data_(emptyData()) {}

void QxAnsiString::initEmpty()
{
  data_ = emptyData();
}

QxAnsiString::QxAnsiString(const QxAnsiString& source) : data_(emptyData())
{
  QxAnsiStringHeader* h = source.header();
  if (h->refCount.load(std::memory_order_acquire) >= 1) {
    h->refCount.fetch_add(1, std::memory_order_relaxed);
    data_ = source.data_;
  } else {
    const int n = static_cast<int>(std::strlen(source.data_));
    if (n > 0) {
      data_ = allocData(n);
      std::memcpy(data_, source.data_, static_cast<size_t>(n));
    }
  }
}

QxAnsiString::QxAnsiString(QxAnsiString&& source) noexcept : data_(source.data_)
{
  source.data_ = emptyData();
}

QxAnsiString::QxAnsiString(const char* text) : QxAnsiString(text, qxtext::textLength(text)) {}

QxAnsiString::QxAnsiString(const char* text, int length) : data_(emptyData())
{
  if (!text || length == 0)
    return;
  data_ = allocData(length);
  std::memcpy(data_, text, static_cast<size_t>(length));
}

QxAnsiString::QxAnsiString(const char* text, QxCodePage codePage)
    : QxAnsiString(text, qxtext::textLength(text), codePage)
{
}

QxAnsiString::QxAnsiString(const char* text, int length, QxCodePage codePage) : QxAnsiString(text, length)
{
  if (!isEmptyData(data_))
    header()->codePage = codePage;
}

QxAnsiString::QxAnsiString(char fill, int count) : data_(emptyData())
{
  if (count <= 0)
    return;
  data_ = allocData(count);
  std::memset(data_, fill, static_cast<size_t>(count));
}

QxAnsiString::QxAnsiString(const QxString& source, QxCodePage codePage) : data_(emptyData())
{
  const QxStringRecord* record = source.record();
  if (record->narrow) {
    const int narrowPage = dataCodePage(record->narrow);
    if (narrowPage == codePage || narrowPage == 0 || codePage == 0) {
      *this = sharing(record->narrow);
      return;
    }
  }
  const std::string bytes = qxWideToNarrow(codePage, source.c_str(), source.length());
  if (!bytes.empty()) {
    data_ = allocData(static_cast<int>(bytes.size()));
    std::memcpy(data_, bytes.data(), bytes.size());
  }
  setCodePage(codePage);
}

QxAnsiString::~QxAnsiString()
{
  releaseData(data_);
}

int QxAnsiString::length() const
{
  return header()->length;
}

// ---- assignment -----------------------------------------------------------

QxAnsiString& QxAnsiString::operator=(const QxAnsiString& source)
{
  if (data_ == source.data_)
    return *this;
  const bool locked = !isEmptyData(data_) && header()->refCount.load(std::memory_order_acquire) < 0;
  if (locked || source.header()->refCount.load(std::memory_order_acquire) < 0)
    return assignCopy(source.length(), source.data_);
  source.header()->refCount.fetch_add(1, std::memory_order_relaxed);
  char* old = data_;
  data_ = source.data_;
  releaseData(old);
  return *this;
}

QxAnsiString& QxAnsiString::operator=(QxAnsiString&& source) noexcept
{
  if (data_ == source.data_)
    return *this;
  const bool locked = !isEmptyData(data_) && header()->refCount.load(std::memory_order_acquire) < 0;
  if (locked) {
    try {
      assignCopy(source.length(), source.data_);
    } catch (const QxError&) {
      // Out of memory: the string keeps its old text.
    }
    return *this;
  }
  char* old = data_;
  data_ = source.data_;
  source.data_ = emptyData();
  releaseData(old);
  return *this;
}

QxAnsiString& QxAnsiString::assignCopy(int count, const char* bytes)
{
  if (!bytes || count < 0)
    count = 0;
  QxAnsiStringHeader* h = header();
  if (isShared() || h->allocated < count || isEmptyData(data_)) {
    if (count == 0) {
      releaseToEmpty();
      return *this;
    }
    char* fresh = newBlock(count, count, 0);
    std::memcpy(fresh, bytes, static_cast<size_t>(count));
    releaseData(data_);
    data_ = fresh;
    return *this;
  }
  std::memmove(data_, bytes, static_cast<size_t>(count));
  h->length = count;
  data_[count] = 0;
  return *this;
}

QxAnsiString& QxAnsiString::assignText(const char* text)
{
  return assignCopy(qxtext::textLength(text), text);
}

QxAnsiString& QxAnsiString::assignChar(char ch)
{
  return assignCopy(1, &ch);
}

QxAnsiString& QxAnsiString::assignString(const QxString& source)
{
  const QxStringRecord* record = source.record();
  if (record->narrow)
    return *this = sharing(record->narrow);
  const std::string bytes = qxWideToNarrow(CP_SYSTEM, source.c_str(), source.length());
  return assignCopy(static_cast<int>(bytes.size()), bytes.data());
}

// ---- concatenation and appending -----------------------------------------

QxAnsiString QxAnsiString::concatCopy(int count1, const char* text1, int count2, const char* text2)
{
  const int total = count1 + count2;
  if (total == 0)
    return QxAnsiString();
  QxAnsiString result(Adopt{}, allocData(total));
  std::memcpy(result.data_, text1, static_cast<size_t>(count1));
  std::memcpy(result.data_ + count1, text2, static_cast<size_t>(count2));
  return result;
}

QxAnsiString QxAnsiString::concat(const QxAnsiString& a, const QxAnsiString& b)
{
  return concatCopy(a.length(), a.data_, b.length(), b.data_);
}

QxAnsiString QxAnsiString::concatChar(const QxAnsiString& a, char ch)
{
  return concatCopy(a.length(), a.data_, 1, &ch);
}

QxAnsiString QxAnsiString::concatText(const QxAnsiString& a, const char* text)
{
  return concatCopy(a.length(), a.data_, qxtext::textLength(text), text);
}

QxAnsiString QxAnsiString::textConcat(const char* text, const QxAnsiString& a)
{
  return concatCopy(qxtext::textLength(text), text, a.length(), a.data_);
}

QxAnsiString& QxAnsiString::appendCount(int count, const char* bytes)
{
  if (count <= 0 || !bytes)
    return *this;
  QxAnsiStringHeader* h = header();
  const int length = h->length;
  if (!isShared() && !isEmptyData(data_) && h->allocated - length >= count) {
    std::memmove(data_ + length, bytes, static_cast<size_t>(count));
    h->length = length + count;
    data_[length + count] = 0;
    return *this;
  }
  char* fresh = newBlock(length + count, length + count, 0);
  std::memcpy(fresh, data_, static_cast<size_t>(length));
  std::memcpy(fresh + length, bytes, static_cast<size_t>(count));
  releaseData(data_);
  data_ = fresh;
  return *this;
}

QxAnsiString& QxAnsiString::append(const QxAnsiString& text)
{
  return appendCount(text.length(), text.data_);
}

QxAnsiString& QxAnsiString::appendText(const char* text)
{
  return appendCount(qxtext::textLength(text), text);
}

QxAnsiString& QxAnsiString::appendChar(char ch)
{
  QxAnsiStringHeader* h = header();
  const int length = h->length;
  if (!isShared() && !isEmptyData(data_) && length < h->allocated) {
    data_[length] = ch;
    data_[length + 1] = 0;
    h->length = length + 1;
    return *this;
  }
  char* fresh = newBlock(length + 1, length + 1, h->codePage);
  std::memcpy(fresh, data_, static_cast<size_t>(length));
  fresh[length] = ch;
  releaseData(data_);
  data_ = fresh;
  return *this;
}

// ---- searching ------------------------------------------------------------

int QxAnsiString::find(char ch) const
{
  return length() == 0 ? -1 : qxtext::findChar(data_, 0, ch);
}

int QxAnsiString::findFrom(char ch, int start) const
{
  if (start < 0)
    start = 0;
  return start >= length() ? -1 : qxtext::findChar(data_, start, ch);
}

int QxAnsiString::findText(const char* text) const
{
  return qxtext::findText(data_, 0, text);
}

int QxAnsiString::findTextFrom(const char* text, int start) const
{
  if (start < 0)
    start = 0;
  return start > length() ? -1 : qxtext::findText(data_, start, text);
}

int QxAnsiString::reverseFind(char ch) const
{
  return qxtext::reverseFindChar(data_, length() - 1, ch);
}

// ---- substrings -----------------------------------------------------------

namespace {

QxAnsiString substring(const QxAnsiString& source, const qxtext::Range& range)
{
  if (range.whole)
    return source;
  QxAnsiString result(source.c_str() + range.first, range.count);
  if (range.count > 0)
    result.setCodePage(source.codePage());
  return result;
}

} // namespace

QxAnsiString QxAnsiString::left(int count) const
{
  return substring(*this, qxtext::leftRange(length(), count));
}

QxAnsiString QxAnsiString::right(int count) const
{
  return substring(*this, qxtext::rightRange(length(), count));
}

QxAnsiString QxAnsiString::mid(int first) const
{
  return midCount(first, length() - (first < 0 ? 0 : first));
}

QxAnsiString QxAnsiString::midCount(int first, int count) const
{
  return substring(*this, qxtext::midRange(length(), first, count));
}

// ---- modifying ------------------------------------------------------------

void QxAnsiString::setAt(int index, char ch)
{
  if (index < 0 || index >= length())
    throw QxError_InvalidIndex();
  copyBeforeWrite();
  data_[index] = ch;
}

int QxAnsiString::insertChar(int index, char ch)
{
  copyBeforeWrite();
  QxAnsiStringHeader* h = header();
  const int length = h->length;
  if (index < 0)
    index = 0;
  if (index > length)
    index = length;
  if (isEmptyData(data_) || h->allocated < length + 1) {
    char* fresh = newBlock(length + 1, length, h->codePage);
    std::memcpy(fresh, data_, static_cast<size_t>(length) + 1);
    releaseData(data_);
    data_ = fresh;
    h = header();
  }
  std::memmove(data_ + index + 1, data_ + index, static_cast<size_t>(length - index) + 1);
  data_[index] = ch;
  h->length = length + 1;
  return length + 1;
}

int QxAnsiString::deleteChars(int index, int count)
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
  std::memmove(data_ + index, data_ + index + count, static_cast<size_t>(length - index - count) + 1);
  header()->length = length - count;
  return length - count;
}

int QxAnsiString::removeChar(char ch)
{
  const int length = this->length();
  int found = 0;
  for (int i = 0; i < length; ++i)
    found += data_[i] == ch;
  if (found == 0)
    return 0;
  copyBeforeWrite();
  int out = 0;
  for (int i = 0; i < length; ++i)
    if (data_[i] != ch)
      data_[out++] = data_[i];
  data_[out] = 0;
  header()->length = out;
  return found;
}

int QxAnsiString::replaceChar(char oldChar, char newChar)
{
  if (oldChar == newChar)
    return 0;
  const int length = this->length();
  int replaced = 0;
  for (int i = 0; i < length; ++i) {
    if (data_[i] == oldChar) {
      if (replaced++ == 0)
        copyBeforeWrite();
      data_[i] = newChar;
    }
  }
  return replaced;
}

int QxAnsiString::replaceText(const char* oldText, const char* newText)
{
  const int oldLength = qxtext::textLength(oldText);
  if (oldLength == 0)
    return 0;
  const std::string pattern(oldText, static_cast<size_t>(oldLength));
  const std::string replacement(newText ? newText : "");
  const int length = this->length();
  const std::vector<int> hits = qxtext::occurrences(data_, length, pattern.c_str(), oldLength);
  if (hits.empty())
    return 0;
  copyBeforeWrite();
  const int newLength = length + (static_cast<int>(replacement.size()) - oldLength) * static_cast<int>(hits.size());
  if (header()->allocated < newLength) {
    char* fresh = newBlock(newLength, length, header()->codePage);
    std::memcpy(fresh, data_, static_cast<size_t>(length) + 1);
    releaseData(data_);
    data_ = fresh;
  }
  header()->length = qxtext::replaceAt(data_, length, hits, oldLength, replacement.c_str(),
                                       static_cast<int>(replacement.size()));
  return static_cast<int>(hits.size());
}

QxAnsiString& QxAnsiString::trimLeft()
{
  deleteChars(0, qxtext::leadingRun(data_, length(), isAsciiSpace));
  return *this;
}

QxAnsiString& QxAnsiString::trimRight()
{
  const int run = qxtext::trailingRun(data_, length(), isAsciiSpace);
  deleteChars(length() - run, run);
  return *this;
}

QxAnsiString& QxAnsiString::trimRightChar(char ch)
{
  const int run = qxtext::trailingRun(data_, length(), [ch](char c) { return c == ch; });
  deleteChars(length() - run, run);
  return *this;
}

QxAnsiString& QxAnsiString::makeUpper()
{
  copyBeforeWrite();
  for (int i = 0, n = length(); i < n; ++i)
    if (data_[i] >= 'a' && data_[i] <= 'z')
      data_[i] = static_cast<char>(data_[i] - 'a' + 'A');
  return *this;
}

QxAnsiString& QxAnsiString::makeLower()
{
  copyBeforeWrite();
  for (int i = 0, n = length(); i < n; ++i)
    if (data_[i] >= 'A' && data_[i] <= 'Z')
      data_[i] = static_cast<char>(data_[i] - 'A' + 'a');
  return *this;
}

QxAnsiString& QxAnsiString::makeEmpty()
{
  if (length() == 0)
    return *this;
  if (header()->refCount.load(std::memory_order_acquire) >= 0) {
    releaseToEmpty();
  } else {
    header()->length = 0;
    data_[0] = 0;
  }
  return *this;
}

// ---- code page ------------------------------------------------------------

void QxAnsiString::setCodePage(QxCodePage codePage)
{
  if (isEmptyData(data_))
    data_ = newBlock(1, 0, 0);
  header()->codePage = codePage;
}

QxCodePage QxAnsiString::codePage() const
{
  return static_cast<QxCodePage>(header()->codePage);
}

// ---- buffer access --------------------------------------------------------

char* QxAnsiString::getBuffer(int minLength)
{
  if (minLength < 0)
    minLength = 0;
  QxAnsiStringHeader* h = header();
  if (!isShared() && !isEmptyData(data_) && h->allocated >= minLength)
    return data_;
  const int length = h->length;
  char* fresh = newBlock(minLength > length ? minLength : length, length, h->codePage);
  std::memcpy(fresh, data_, static_cast<size_t>(length) + 1);
  releaseData(data_);
  data_ = fresh;
  return data_;
}

char* QxAnsiString::getBufferSetLength(int length)
{
  if (length < 0)
    length = 0;
  getBuffer(length);
  header()->length = length;
  header()->codePage = 0;
  data_[length] = 0;
  return data_;
}

void QxAnsiString::releaseBuffer(int newLength)
{
  copyBeforeWrite();
  if (isEmptyData(data_))
    return;
  QxAnsiStringHeader* h = header();
  if (newLength < 0)
    newLength = static_cast<int>(strnlen(data_, static_cast<size_t>(h->allocated)));
  if (newLength > h->allocated)
    newLength = h->allocated;
  h->length = newLength;
  data_[newLength] = 0;
}

char* QxAnsiString::lockBuffer()
{
  char* buffer = getBuffer(0);
  header()->refCount.store(-1, std::memory_order_release);
  return buffer;
}

void QxAnsiString::unlockBuffer()
{
  if (!isEmptyData(data_) && header()->refCount.load(std::memory_order_acquire) == -1)
    header()->refCount.store(1, std::memory_order_release);
}

// ---- formatting -----------------------------------------------------------

QxAnsiString& QxAnsiString::format(const char* format, ...)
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

int QxAnsiString::estimateFormatLength(const char* format, va_list args)
{
  return qxFormatEstimate(format, args);
}

QxAnsiString& QxAnsiString::formatV(const char* format, va_list args)
{
  // The text is printed into a block of its own, so arguments that point
  // into this string stay valid while it is printed.
  QxAnsiString printed;
  const int length = qxFormatInto(format, args, [&](int capacity) {
    printed = QxAnsiString(Adopt{}, newBlock(capacity, 0, header()->codePage));
    return printed.data_;
  });
  printed.header()->length = length;
  return *this = std::move(printed);
}

// ---- comparison -----------------------------------------------------------

bool QxAnsiString::operator==(const QxAnsiString& other) const
{
  return length() == other.length() && std::memcmp(data_, other.data_, static_cast<size_t>(length())) == 0;
}

bool QxAnsiString::operator==(const char* text) const
{
  return std::strcmp(data_, text ? text : "") == 0;
}
