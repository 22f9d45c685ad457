// Layer filter expressions: parser, evaluation, the older filter format
// and wildcard matching.
#include "dwg/core/QxDbFilterExpr.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbLayerTable.h"
#include "runtime/core/QxError.h"

#include <cwctype>
#include <string>
#include <vector>

namespace {

using Text = std::u16string;

bool isBlank(char16_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

Text trimmed(const Text& text, bool (*drop)(char16_t) = isBlank)
{
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && drop(text[first]))
    ++first;
  while (last > first && drop(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

Text leftTrimmed(const Text& text)
{
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first]))
    ++first;
  return text.substr(first);
}

bool isBlankOrQuote(char16_t ch) { return ch == u'"' || isBlank(ch); }

char16_t upper(char16_t ch) { return static_cast<char16_t>(std::towupper(static_cast<wint_t>(ch))); }

bool startsWithNoCase(const Text& text, const char16_t* keyword)
{
  std::size_t i = 0;
  for (; keyword[i]; ++i) {
    if (i >= text.size() || upper(text[i]) != upper(keyword[i]))
      return false;
  }
  return true;
}

Text toText(const QxString& s) { return Text(s.c_str(), static_cast<std::size_t>(s.length())); }
QxString toQx(const Text& s) { return QxString(s.c_str()); }

// A list of conjunctions under construction; owns its elements until
// released.
struct Terms {
  std::vector<QxLyAndExprImpl*> items;
  Terms() = default;
  Terms(const Terms&) = delete;
  Terms& operator=(const Terms&) = delete;
  Terms(Terms&& other) noexcept : items(std::move(other.items)) { other.items.clear(); }
  Terms& operator=(Terms&& other) noexcept
  {
    clear();
    items = std::move(other.items);
    other.items.clear();
    return *this;
  }
  ~Terms() { clear(); }
  void clear()
  {
    for (QxLyAndExprImpl* item : items)
      delete item;
    items.clear();
  }
  void appendAll(Terms& other)
  {
    items.insert(items.end(), other.items.begin(), other.items.end());
    other.items.clear();
  }
};

[[noreturn]] void invalid() { throw QxError(eInvalidInput); }

Terms parseExpression(const Text& text);

// One primary: a parenthesised group or a relation. `rest` receives the
// text after it, trimmed.
Terms parsePrimary(const Text& input, Text& rest)
{
  const Text text = leftTrimmed(input);
  Terms result;
  if (!text.empty() && text[0] == u'(') {
    bool quoted = false;
    int depth = 0;
    std::size_t close = Text::npos;
    for (std::size_t i = 0; i < text.size() && close == Text::npos; ++i) {
      if (text[i] == u'"')
        quoted = !quoted;
      else if (!quoted && text[i] == u'(')
        ++depth;
      else if (!quoted && text[i] == u')' && --depth == 0)
        close = i;
    }
    if (close == Text::npos)
      invalid();
    result = parseExpression(text.substr(1, close - 1));
    rest = trimmed(text.substr(close + 1));
    return result;
  }
  const std::size_t open = text.find(u'"');
  const std::size_t close = open == Text::npos ? Text::npos : text.find(u'"', open + 1);
  if (close == Text::npos)
    invalid();
  const Text relation = text.substr(0, close + 1);
  const std::size_t equals = relation.find(u"==");
  if (equals == Text::npos)
    invalid();
  QxArray<QxLyRelExpr*> single;
  single.append(new QxLyRelExprImpl(toQx(trimmed(relation.substr(equals + 2), isBlankOrQuote)),
                                    toQx(trimmed(relation.substr(0, equals)))));
  result.items.push_back(new QxLyAndExprImpl(single));
  rest = trimmed(text.substr(close + 1));
  return result;
}

// Every conjunction of `left` followed by every one of `right`.
Terms product(const Terms& left, const Terms& right)
{
  Terms result;
  for (const QxLyAndExprImpl* a : left.items) {
    for (const QxLyAndExprImpl* b : right.items) {
      auto* combined = new QxLyAndExprImpl;
      result.items.push_back(combined);
      combined->appendCopies(*a);
      combined->appendCopies(*b);
    }
  }
  return result;
}

Terms parseExpression(const Text& text)
{
  Text rest;
  Terms current = parsePrimary(text, rest);
  Terms result;
  while (!rest.empty()) {
    Text next;
    if (startsWithNoCase(rest, u"AND")) {
      Terms right = parsePrimary(rest.substr(3), next);
      current = product(current, right);
    } else if (startsWithNoCase(rest, u"OR")) {
      // Only the keyword goes: "OR(" keeps its parenthesis.
      Terms right = parsePrimary(rest.substr(2), next);
      result.appendAll(current);
      current = std::move(right);
    } else {
      invalid();
    }
    rest = next;
  }
  result.appendAll(current);
  return result;
}

// ---- wildcards ----

bool isAlnum(char16_t ch) { return std::iswalnum(static_cast<wint_t>(ch)) != 0; }

// Matches one alternative (no commas, no leading tilde) from `p` on
// against `t` from `i` on.
bool matchFrom(const Text& p, std::size_t j, const Text& t, std::size_t i)
{
  while (j < p.size()) {
    const char16_t c = p[j];
    if (c == u'*') {
      while (j < p.size() && p[j] == u'*')
        ++j;
      if (j == p.size())
        return true;
      for (std::size_t k = i; k <= t.size(); ++k) {
        if (matchFrom(p, j, t, k))
          return true;
      }
      return false;
    }
    if (i >= t.size())
      return false;
    const char16_t ch = t[i];
    bool ok;
    std::size_t advance = 1;
    switch (c) {
    case u'?':
      ok = true;
      break;
    case u'#':
      ok = ch >= u'0' && ch <= u'9';
      break;
    case u'@':
      ok = std::iswalpha(static_cast<wint_t>(ch)) != 0;
      break;
    case u'.':
      ok = !isAlnum(ch);
      break;
    case u'`':
      if (j + 1 >= p.size())
        return false;
      ok = upper(p[j + 1]) == upper(ch);
      advance = 2;
      break;
    case u'[': {
      std::size_t k = j + 1;
      const bool negate = k < p.size() && p[k] == u'~';
      if (negate)
        ++k;
      bool found = false;
      const std::size_t first = k;
      for (; k < p.size() && (p[k] != u']' || k == first); ++k) {
        char16_t low = p[k];
        if (low == u'`' && k + 1 < p.size())
          low = p[++k];
        char16_t high = low;
        if (k + 2 < p.size() && p[k + 1] == u'-' && p[k + 2] != u']') {
          high = p[k + 2];
          k += 2;
        }
        if (upper(ch) >= upper(low) && upper(ch) <= upper(high))
          found = true;
      }
      if (k >= p.size())
        return false; // no closing bracket
      ok = found != negate;
      advance = k + 1 - j;
      break;
    }
    default:
      ok = upper(c) == upper(ch);
    }
    if (!ok)
      return false;
    j += advance;
    ++i;
  }
  return i == t.size();
}

} // namespace

// ---- expression classes ----

QxLyRelExpr::~QxLyRelExpr() = default;
QxLyAndExpr::~QxLyAndExpr() = default;
QxLyBoolExpr::~QxLyBoolExpr() = default;

QxLyRelExprImpl::QxLyRelExprImpl(const QxString& constant, const QxString& variable)
    : constant_(constant), variable_(variable)
{
}

QxLyAndExprImpl::QxLyAndExprImpl(const QxArray<QxLyRelExpr*>& relations) : relations_(relations) {}

QxLyAndExprImpl::~QxLyAndExprImpl()
{
  for (QxLyRelExpr* relation : relations_)
    delete relation;
}

void QxLyAndExprImpl::appendCopies(const QxLyAndExpr& other)
{
  for (const QxLyRelExpr* relation : other.getRelExprs())
    relations_.append(new QxLyRelExprImpl(relation->getConstant(), relation->getVariable()));
}

QxLyBoolExprImpl::QxLyBoolExprImpl(const QxArray<QxLyAndExpr*>& conjunctions) : conjunctions_(conjunctions) {}

QxLyBoolExprImpl::~QxLyBoolExprImpl()
{
  for (QxLyAndExpr* conjunction : conjunctions_)
    delete conjunction;
}

bool QxLyBoolExprImpl::evaluate(const QxDbLayerTableRecord* layer, QxDbDatabase* database) const
{
  if (conjunctions_.isEmpty())
    return true;
  bool any = false;
  for (const QxLyAndExpr* conjunction : conjunctions_) {
    bool all = true;
    for (const QxLyRelExpr* relation : conjunction->getRelExprs())
      all = static_cast<const QxLyRelExprImpl*>(relation)->evaluate(layer, database) && all;
    any = any || all;
  }
  return any;
}

QxResult qxLyParseExpression(const QxString& text, QxArray<QxLyAndExpr*>& conjunctions)
{
  for (QxLyAndExpr* conjunction : conjunctions)
    delete conjunction;
  conjunctions.resize(0);
  try {
    Terms terms = parseExpression(toText(text));
    for (QxLyAndExprImpl* conjunction : terms.items)
      conjunctions.append(conjunction);
    terms.items.clear();
    return eOk;
  } catch (const QxError&) {
    return eInvalidInput;
  }
}

// ---- evaluation ----

namespace {

template <class... A> QxString formatted(const char16_t* format, A... arguments)
{
  QxString text;
  text.format(format, arguments...);
  return text;
}

QxString flagText(bool value) { return QxString(value ? u"True" : u"False"); }

QxString colorText(const QxCmColor& color)
{
  if (!color.colorName().isEmpty())
    return color.colorName();
  switch (color.colorMethod()) {
  case QxCmEntityColor::kByLayer:
    return QxString(u"BYLAYER");
  case QxCmEntityColor::kByBlock:
    return QxString(u"BYBLOCK");
  case QxCmEntityColor::kByColor:
    return formatted(u"%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
  case QxCmEntityColor::kByACI:
  case QxCmEntityColor::kByIndex16:
  case QxCmEntityColor::kForeground:
    return formatted(u"%d", int(color.colorIndex()));
  case QxCmEntityColor::kNone:
    return QxString(u"None");
  default:
    return QxString();
  }
}

QxString transparencyText(std::uint32_t transparency)
{
  constexpr std::uint32_t kByAlpha = 2;
  const int alpha = (transparency >> 24) == kByAlpha ? int(transparency & 0xFF) : 255;
  return formatted(u"%d", int((1.0 - alpha / 255.0) * 100.0));
}

// The name of a linetype record; false when it does not open as a record.
bool linetypeName(QxDbObjectId id, QxString& name)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
  if (!record)
    return false;
  name = record->getName();
  return true;
}

// The current viewport of the active paper space layout; null when there
// is none to be found.
QxDbObjectId currentViewport(QxDbDatabase* database)
{
  QxDbObjectPtr object = database->getPaperSpaceId().openObject(QxDb::kForRead);
  if (!object)
    return QxDbObjectId();
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
  if (!block)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbBlockTableRecord::desc());
  // Layout objects and their viewport lists are not part of this kit
  // yet: a layout gives no current viewport.
  return QxDbObjectId();
}

} // namespace

bool QxLyRelExprImpl::evaluate(const QxDbLayerTableRecord* layer, QxDbDatabase* database) const
{
  const QxString& v = variable_;
  QxString value;
  if (v == QxString(u"USED")) {
    value = flagText(layer->isInUse());
  } else if (v == QxString(u"NAME")) {
    value = layer->getName();
  } else if (v == QxString(u"LOCKED")) {
    value = flagText(layer->isLocked());
  } else if (v == QxString(u"PLOTTABLE")) {
    value = flagText(layer->isPlottable());
  } else if (v == QxString(u"LINETYPE")) {
    if (!linetypeName(layer->linetypeObjectId(), value))
      return false;
  } else if (v == QxString(u"LINEWEIGHT")) {
    return matchLineWeight(layer->lineWeight());
  } else if (v == QxString(u"COLOR")) {
    value = colorText(layer->color());
  } else if (v == QxString(u"OFF")) {
    value = flagText(layer->isOff());
  } else if (v == QxString(u"FROZEN")) {
    value = flagText(layer->isFrozen());
  } else if (v == QxString(u"PLOTSTYLENAME")) {
    value = layer->plotStyleName();
  } else if (v == QxString(u"TRANSPARENCY")) {
    value = transparencyText(layer->transparency());
  } else if (v == QxString(u"NEWVPFROZEN")) {
    value = flagText(layer->isFrozenInNewViewports());
  } else if (v.length() < 3 || v[0] != u'V' || v[1] != u'P') {
    return true;
  } else {
    if (!database || database->getTILEMODE())
      return true;
    const QxDbObjectId viewport = currentViewport(database);
    if (viewport.isNull())
      return true;
    if (v == QxString(u"VPLINEWEIGHT"))
      return matchLineWeight(layer->lineWeight(viewport));
    if (v == QxString(u"VPCOLOR")) {
      value = layer->color(viewport).displayName();
    } else if (v == QxString(u"VPLINETYPE")) {
      if (!linetypeName(layer->linetypeObjectId(viewport), value))
        return false;
    } else if (v == QxString(u"VPPLOTSTYLENAME")) {
      value = layer->plotStyleName(viewport);
    } else if (v == QxString(u"VPTRANSPARENCY")) {
      value = transparencyText(layer->transparency(viewport));
    } else if (v == QxString(u"VPOVERRIDES")) {
      value = flagText(layer->hasOverrides(viewport));
    }
  }
  return qxWildcardMatch(value, constant_);
}

bool QxLyRelExprImpl::matchLineWeight(int lineWeight) const
{
  struct Form {
    int value;
    const char16_t* texts[3];
  };
  static const Form kForms[] = {
      {0, {u"0", u"0.0", u"0.00"}},     {5, {u"0.05"}},  {9, {u"0.09"}},           {13, {u"0.13"}},
      {15, {u"0.15"}},                  {18, {u"0.18"}}, {20, {u"0.2", u"0.20"}},  {25, {u"0.25"}},
      {30, {u"0.3", u"0.30"}},          {35, {u"0.35"}}, {40, {u"0.4", u"0.40"}},  {50, {u"0.5", u"0.50"}},
      {53, {u"0.53"}},                  {60, {u"0.6", u"0.60"}}, {70, {u"0.7", u"0.70"}}, {80, {u"0.8", u"0.80"}},
      {90, {u"0.9", u"0.90"}},          {100, {u"1", u"1.0", u"1.00"}}, {106, {u"1.06"}}, {120, {u"1.2", u"1.20"}},
      {140, {u"1.4", u"1.40"}},         {158, {u"1.58"}}, {200, {u"2", u"2.0", u"2.00"}}, {211, {u"2.11"}},
      {-1, {u"ByLayer"}},               {-2, {u"ByBlock"}}, {-3, {u"Default"}},
  };
  for (const Form& form : kForms) {
    if (form.value != lineWeight)
      continue;
    for (const char16_t* text : form.texts) {
      if (text && qxWildcardMatch(QxString(text), constant_))
        return true;
    }
    return false;
  }
  return qxWildcardMatch(QxString(), constant_);
}

// ---- the older format ----

QxString qxLyPatternToExpression(const QxString& list, const QxString& prefix)
{
  const Text text = toText(list);
  if (text.empty() || text == u"*")
    return QxString();
  std::vector<Text> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(u',', start);
    if (comma == Text::npos)
      comma = text.size();
    Text item = text.substr(start, comma - start);
    start = comma + 1;
    if (item.empty())
      continue;
    if (item[0] != u'"' && item[0] != u'\'') {
      item.insert(item.begin(), u'"');
      if (item.back() != u'"' || item.size() == 1)
        item.push_back(u'"');
    }
    items.push_back(toText(prefix) + item);
  }
  Text joined;
  for (std::size_t i = 0; i < items.size(); ++i)
    joined += (i ? u" OR " : u"") + items[i];
  if (items.size() > 1)
    joined = u"(" + joined + u")";
  return toQx(joined);
}

QxString qxLyFlagsToExpression(int flags)
{
  struct Clause {
    int test;
    int invert;
    const char16_t* name;
    bool trueWhenInverted;
  };
  static const Clause kClauses[] = {
      {0x1, 0x2, u"OFF", true},           {0x4, 0x8, u"FROZEN", false},       {0x10, 0x20, u"VPFROZEN", false},
      {0x40, 0x80, u"NEWVPFROZEN", false}, {0x100, 0x200, u"LOCKED", false}, {0x400, 0x800, u"PLOTTABLE", false},
  };
  Text joined;
  for (const Clause& clause : kClauses) {
    if (!(flags & clause.test))
      continue;
    const bool inverted = (flags & clause.invert) != 0;
    const bool value = inverted == clause.trueWhenInverted;
    if (!joined.empty())
      joined += u" AND ";
    joined += Text(clause.name) + u"==\"" + (value ? u"True" : u"False") + u"\"";
  }
  return toQx(joined);
}

// ---- wildcards ----

bool qxWildcardMatch(const QxString& text, const QxString& pattern)
{
  const Text t = toText(text);
  const Text p = toText(pattern);
  std::size_t start = 0;
  for (;;) {
    // One alternative up to an unescaped comma.
    std::size_t end = start;
    while (end < p.size() && p[end] != u',') {
      if (p[end] == u'`')
        ++end;
      ++end;
    }
    end = std::min(end, p.size());
    Text alternative = p.substr(start, end - start);
    bool negate = false;
    if (!alternative.empty() && alternative[0] == u'~') {
      negate = true;
      alternative.erase(0, 1);
    }
    if (matchFrom(alternative, 0, t, 0) != negate)
      return true;
    if (end >= p.size())
      return false;
    start = end + 1;
  }
}
