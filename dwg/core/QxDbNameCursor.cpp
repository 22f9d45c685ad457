#include "dwg/core/QxDbNameCursor.h"

#include "platform/QxPlatformCodePage.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxStaticObjects.h"
#include "runtime/text/QxCodePageChars.h"

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <string>

namespace {

constexpr int kMaxNameLength = 65534;

// The Windows locale names a code page ".<number>"; here the C library
// offers no such names, and its wide character classes do not depend on
// the code page, so the UTF-8 locale serves every code page.
bool switchTo(std::unique_ptr<QxLocaleSwitch>& guard, int category, unsigned codePage)
{
  char name[16];
  std::snprintf(name, sizeof name, ".%u", codePage);
  guard = std::make_unique<QxLocaleSwitch>(category, name);
  if (guard->isSwitched())
    return true;
  guard.reset();
  guard = std::make_unique<QxLocaleSwitch>(category, "C.UTF-8");
  return guard->isSwitched();
}

// Whether the code page can hold the character.
bool isRepresentable(char16_t ch, QxCodePage codePage)
{
  if (ch < 128)
    return true;
  if (codePage == CP_UTF_8)
    return true;
  std::string bytes;
  bool usedDefault = false;
  const unsigned windows = qxplatform::resolveCodePage(windowsCodePage(codePage));
  if (!qxplatform::wideToMultiByte(windows, &ch, 1, bytes, &usedDefault))
    return false;
  return !usedDefault;
}

QxString upperOf(const QxString& text)
{
  QxString result = text;
  for (int i = 0; i < result.length(); ++i)
    result.setAt(i, char16_t(std::towupper(std::wint_t(result[i]))));
  return result;
}

} // namespace

// ---- locale guard ------------------------------------------------------------

QxCodePageLocale::QxCodePageLocale(int category, unsigned windowsCodePage)
{
  if (windowsCodePage == 0 || !switchTo(switch_, category, windowsCodePage))
    switch_ = std::make_unique<QxLocaleSwitch>(category, nullptr);
}

QxCodePageLocale::~QxCodePageLocale() = default;

bool QxCodePageLocale::isSwitched() const { return switch_ && switch_->isSwitched(); }

// ---- cursor ------------------------------------------------------------------

QxDbNameCursor::QxDbNameCursor(const QxString& name, QxCodePage codePage)
    : name_(&name), start_(name.c_str()), position_(start_), length_(name.length()), codePage_(codePage)
{
  if (length_ > kMaxNameLength)
    throw QxError(eInvalidInput);
}

char16_t QxDbNameCursor::read()
{
  const char16_t ch = *position_;
  if (ch == 0 || (length_ >= 0 && position_ >= start_ + length_)) {
    current_ = 0;
    return 0;
  }
  current_ = ch;
  ++position_;
  hasCurrent_ = true;
  return ch;
}

char16_t QxDbNameCursor::current()
{
  if (hasCurrent_)
    return current_;
  return read();
}

char16_t QxDbNameCursor::next() { return read(); }

void QxDbNameCursor::rewind()
{
  position_ = start_;
  current_ = 0;
  hasCurrent_ = false;
}

QxString QxDbNameCursor::appended(const QxString& text) const { return QxString::concat(*name_, text); }

int QxDbNameCursor::find(char16_t ch) const { return name_->find(ch); }

int QxDbNameCursor::findOneOf(const char16_t* set) const { return name_->findOneOf(set); }

QxString QxDbNameCursor::left(int count) const { return count >= length_ ? *name_ : name_->left(count); }

QxString QxDbNameCursor::right(int count) const { return count >= length_ ? *name_ : name_->right(count); }

QxString QxDbNameCursor::replaced(char16_t from, char16_t to) const
{
  QxString result = *name_;
  result.replaceChar(from, to);
  return result;
}

QxString QxDbNameCursor::withSuffix(const QxString& suffix) const
{
  if (length_ <= suffix.length())
    return suffix;
  return QxString::concat(name_->left(length_ - suffix.length()), suffix);
}

QxString QxDbNameCursor::upperCased() const
{
  QxCodePageLocale locale(LC_ALL, windowsCodePage(codePage_));
  return upperOf(*name_);
}

QxString QxDbNameCursor::toLegacyName()
{
  QxCodePageLocale locale(LC_ALL, windowsCodePage(codePage_));
  rewind();
  std::u16string out;
  out.reserve(std::size_t(length_ > 0 ? length_ : 0));
  char16_t ch = current();
  if (ch == u'*') {
    out.push_back(ch);
    ch = next();
  }
  for (; ch != 0; ch = next()) {
    const bool keep = isRepresentable(ch, codePage_) &&
                      (std::iswalnum(std::wint_t(ch)) || ch == u'$' || ch == u'-' || ch == u'_' || ch == u'|');
    out.push_back(keep ? ch : u'_');
  }
  return upperOf(QxString(out.c_str(), int(out.size())));
}
