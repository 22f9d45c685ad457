#include "driver/lib/VoOptions.h"

#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <list>

namespace vo {

namespace {

std::list<Variable>& variableList()
{
  static std::list<Variable> list;
  return list;
}

bool isNumberText(const QxString& value)
{
  if (value.isEmpty())
    return false;
  for (int i = 0; i < value.length(); ++i) {
    const char16_t ch = value.charAt(i);
    if (ch != u'.' && ch != u'-' && (ch < u'0' || ch > u'9'))
      return false;
  }
  return true;
}

// The integer the C library reads from the text (a leading "-" and the
// digits after it), kept to its low 16 bits at every step so that long
// texts give the same low bits as an exact conversion.
std::int16_t leadingInteger(const QxString& value)
{
  int i = 0;
  const bool negative = value.charAt(0) == u'-';
  if (negative)
    ++i;
  std::uint16_t bits = 0;
  for (; i < value.length() && value.charAt(i) >= u'0' && value.charAt(i) <= u'9'; ++i)
    bits = std::uint16_t(bits * 10u + unsigned(value.charAt(i) - u'0'));
  if (negative)
    bits = std::uint16_t(0u - bits);
  return std::int16_t(bits);
}

} // namespace

void SplitNameValue(QxString text, QxString& name, QxString& value)
{
  value = QxString();
  const int at = text.find(u'=');
  if (at < 0) {
    name = text;
    return;
  }
  name = text.left(at);
  value = text.mid(at + 1);
}

void ParseBoolOrNumber(QxString text, QxString& name, std::int16_t& number, QxString& value)
{
  SplitNameValue(text, name, value);
  if (text.find(u'=') < 0)
    return;
  if (value.compareNoCase(u"ON") == 0 || value.compareNoCase(u"TRUE") == 0) {
    number = 1;
    value = QxString();
  } else if (value.compareNoCase(u"OFF") == 0 || value.compareNoCase(u"FALSE") == 0) {
    number = 0;
    value = QxString();
  } else if (isNumberText(value)) {
    number = value.find(u'.') < 0 ? leadingInteger(value) : std::int16_t(0);
  }
}

bool StoreVariable(const Variable& variable)
{
  for (Variable& entry : variableList()) {
    if (EqualsNoCase(entry.name, variable.name)) {
      entry.prefix = variable.prefix;
      entry.value = variable.value;
      entry.number = variable.number;
      return true;
    }
  }
  variableList().push_back(variable);
  return false;
}

bool LookupVariable(std::string name, Variable& result)
{
  for (const Variable& entry : variableList()) {
    if (!EqualsNoCase(entry.name, name))
      continue;
    result = entry;
    for (std::string* text : {&result.prefix, &result.value}) {
      ReplaceAll(*text, "/n", "\\P");
      ReplaceAll(*text, "/P", "\\P");
    }
    return true;
  }
  return false;
}

} // namespace vo
