#include "runtime/text/QxPath.h"

#include "runtime/text/QxString.h"

#include <string>

namespace {

using Text = std::u16string;

bool isSeparator(char16_t c)
{
  return c == u'\\' || c == u'/';
}

Text textOf(const QxString& s)
{
  return Text(s.c_str(), std::size_t(s.length()));
}

std::size_t findSeparator(const Text& text, std::size_t from)
{
  for (std::size_t i = from; i < text.size(); ++i)
    if (isSeparator(text[i]))
      return i;
  return Text::npos;
}

// Position of the next "\..\" at or after `from`.
std::size_t findParentStep(const Text& text, std::size_t from)
{
  for (std::size_t i = from; i + 3 < text.size(); ++i)
    if (isSeparator(text[i]) && text[i + 1] == u'.' && text[i + 2] == u'.' && isSeparator(text[i + 3]))
      return i;
  return Text::npos;
}

} // namespace

bool qxNormalizePath(QxString& path)
{
  Text text = textOf(path);
  // "\.\" -> "\", also where removing one step forms the next.
  for (std::size_t i = 0; i + 2 < text.size();) {
    if (isSeparator(text[i]) && text[i + 1] == u'.' && isSeparator(text[i + 2]))
      text.erase(i + 1, 2);
    else
      ++i;
  }
  bool folded = true;
  for (std::size_t from = 0;;) {
    const std::size_t step = findParentStep(text, from);
    if (step == Text::npos)
      break;
    std::size_t before = Text::npos;
    for (std::size_t i = step; i-- > 0;) {
      if (isSeparator(text[i])) {
        before = i;
        break;
      }
    }
    if (step == 0 || before == Text::npos) {
      folded = false;
      break;
    }
    // Drop "\component\.." and keep the separator behind it.
    text.erase(before, step + 3 - before);
    from = before;
  }
  path = QxString(text.c_str(), int(text.size()));
  return folded;
}

bool qxRelativePath(const QxString& fromFolder, const QxString& toPath, QxString& relativePath)
{
  const Text from = textOf(fromFolder);
  const Text to = textOf(toPath);
  if (from.empty() || to.empty())
    return false;

  // Walk the components both texts share.
  std::size_t f = 0;
  std::size_t t = 0;
  bool common = false;
  for (;;) {
    const std::size_t fEnd = findSeparator(from, f);
    const std::size_t tEnd = findSeparator(to, t);
    if (fEnd == Text::npos || tEnd == Text::npos)
      break;
    if (from.compare(f, fEnd - f, to, t, tEnd - t) != 0)
      break;
    f = fEnd + 1;
    t = tEnd + 1;
    common = true;
  }
  if (!common)
    return false;

  const std::size_t firstSeparator = findSeparator(from, 0);
  const char16_t separator = firstSeparator == Text::npos ? u'\\' : from[firstSeparator];
  Text result;
  // One step up for every component of the folder left behind the common part.
  for (std::size_t i = f; i < from.size();) {
    const std::size_t end = std::min(findSeparator(from, i), from.size());
    if (end > i) {
      result += u"..";
      result += separator;
    }
    i = end + 1;
  }
  if (result.empty()) {
    result += u'.';
    result += separator;
  }
  result.append(to, t, Text::npos);
  if (!isSeparator(result.back()))
    result += separator;
  relativePath = QxString(result.c_str(), int(result.size()));
  return true;
}
