#include "dwg/core/QxDbLinetypeDefinition.h"

#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxDoubleText.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr char16_t kMaskedComma = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr int kInitialDashes = 12;

std::u16string textOf(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<std::size_t>(s.length()));
}

QxString kitText(const std::u16string& s)
{
  return QxString(s.c_str(), static_cast<int>(s.size()));
}

bool endsWithBracket(std::u16string& field)
{
  if (field.empty() || field.back() != u']')
    return false;
  field.pop_back();
  return true;
}

// Commas inside quoted texts of elements would split fields: in lines of
// the normal alignment they are masked from an opening bracket and quote
// to the closing quote.
bool maskQuotedCommas(std::u16string& line)
{
  if (line.empty() || line[0] != u'A')
    return false;
  bool masked = false;
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = line.find(u"[\"", from);
    if (open == std::u16string::npos)
      break;
    const std::size_t close = line.find(u'"', open + 2);
    if (close == std::u16string::npos)
      break;
    for (std::size_t i = open; i < close; ++i) {
      if (line[i] == u',')
        line[i] = kMaskedComma;
    }
    masked = true;
    from = close + 1;
  }
  return masked;
}

// A number at the start of a field; fields without one give 0. False for
// a value beyond the range of doubles.
bool readNumber(const std::u16string& field, double& value)
{
  value = qxParseDouble(field.c_str());
  return std::isfinite(value);
}

// The first style of the table whose font file is `fileName` (case
// ignored), skipping erased records.
QxDbObjectId styleUsingFile(QxDbSymbolTable* textStyles, const QxString& fileName)
{
  for (QxDbSymbolTableIteratorPtr it = textStyles->newIterator(); !it->done(); it->step()) {
    QxDbObjectPtr object = it->getRecordId().openObject(QxDb::kForRead);
    auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(object.get());
    if (style && style->fileName().compareNoCase(fileName) == 0)
      return it->getRecordId();
  }
  return QxDbObjectId();
}

// The number of a shape in the shape file of a style. The font services
// offer no shape tables of SHX files yet, so no name is found.
int shapeNumberOf(QxDbObjectId, const QxString&)
{
  return 0;
}

class Parser {
public:
  Parser(QxDbLinetypeDefinition& definition, QxDbSymbolTable* linetypes, QxDbSymbolTable* textStyles)
      : def_(definition), linetypes_(linetypes), textStyles_(textStyles)
  {
  }

  bool parse(const QxString& patternLine, int duplicateRule);

private:
  bool nextField(std::u16string& field)
  {
    if (next_ >= fields_.size())
      return false;
    field = fields_[next_++];
    return true;
  }
  bool readElement(std::u16string field);
  bool readParameter(const std::u16string& field);
  bool applyElement(QxDbLinetypeTableRecord* record, int dash);

  QxDbLinetypeDefinition& def_;
  QxDbSymbolTable* linetypes_;
  QxDbSymbolTable* textStyles_;
  std::vector<std::u16string> fields_;
  std::size_t next_ = 0;
  bool masked_ = false;
};

bool Parser::readParameter(const std::u16string& field)
{
  if (field.size() <= 2 || field[1] != u'=')
    return false;
  double value = 0.0;
  if (!readNumber(field.substr(2), value))
    return false;
  switch (field[0]) {
  case u'A':
  case u'a':
    def_.absoluteRotation = true;
    def_.rotation = value * kPi / 180.0;
    return true;
  case u'R':
  case u'r':
    def_.absoluteRotation = false;
    def_.rotation = value * kPi / 180.0;
    return true;
  case u'U':
  case u'u':
    def_.upright = true;
    def_.rotation = value * kPi / 180.0;
    return true;
  case u'S':
  case u's':
    def_.scale = value;
    return true;
  case u'X':
  case u'x':
    def_.offsetX = value;
    return true;
  case u'Y':
  case u'y':
    def_.offsetY = value;
    return true;
  default:
    return false;
  }
}

// An element from its opening field (the "[" already dropped) and the
// fields that follow it.
bool Parser::readElement(std::u16string field)
{
  def_.inElement = true;
  const bool isText = !field.empty() && field[0] == u'"';
  if (isText) {
    std::u16string text = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::u16string();
    if (masked_) {
      for (char16_t& ch : text) {
        if (ch == kMaskedComma)
          ch = u',';
      }
    }
    def_.elementText = kitText(text);
  } else {
    def_.elementText = kitText(field);
  }
  // The text style of a text, the shape file of a shape.
  std::u16string second;
  if (!nextField(second))
    return false;
  bool complete = endsWithBracket(second);
  if (isText) {
    def_.styleId = textStyles_->getAt(kitText(second));
  } else {
    def_.shapeFileName = kitText(second);
    def_.styleId = styleUsingFile(textStyles_, def_.shapeFileName);
    def_.isShape = true;
  }
  while (!complete) {
    std::u16string parameter;
    if (!nextField(parameter))
      return false;
    complete = endsWithBracket(parameter);
    if ((!complete && next_ >= fields_.size()) || !readParameter(parameter))
      return false;
  }
  return true;
}

bool Parser::applyElement(QxDbLinetypeTableRecord* record, int dash)
{
  def_.inElement = false;
  if (def_.styleId.isNull()) {
    if (!def_.isShape)
      return false;
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setShapeFile(true);
    style->setFileName(def_.shapeFileName);
    style->setTextSize(0.0);
    def_.styleId = textStyles_->add(style.get());
    if (def_.styleId.isNull())
      return false;
  }
  if (def_.isShape) {
    const int number = shapeNumberOf(def_.styleId, def_.elementText);
    if (number == 0)
      return false;
    record->setShapeNumberAt(dash, number);
  } else {
    record->setTextAt(dash, def_.elementText);
  }
  record->setShapeStyleAt(dash, def_.styleId);
  record->setShapeOffsetAt(dash, QxGeVector2d{def_.offsetX, def_.offsetY});
  record->setRotationAbsoluteAt(dash, def_.absoluteRotation);
  record->setUprightAt(dash, def_.upright);
  record->setShapeRotationAt(dash, def_.rotation);
  record->setShapeScaleAt(dash, def_.scale);
  return true;
}

bool Parser::parse(const QxString& patternLine, int duplicateRule)
{
  std::u16string line = textOf(patternLine);
  masked_ = maskQuotedCommas(line);
  if (line.find(u',') == std::u16string::npos)
    return false;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(u',', start);
    fields_.push_back(line.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
    if (comma == std::u16string::npos)
      break;
    start = comma + 1;
  }

  QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
  if (!record)
    throw QxError(eNullObjectPointer);
  std::u16string alignment;
  nextField(alignment);
  if (alignment == u"A" || alignment == u"a")
    record->setScaledToFit(false);
  else if (alignment == u"S" || alignment == u"s")
    record->setScaledToFit(true);
  else
    return false;
  record->setName(def_.name);
  record->setComments(def_.description);
  record->setNumDashes(kInitialDashes);
  int dash = -1;
  double sum = 0.0;

  std::u16string field;
  while (nextField(field)) {
    def_.resetElement();
    if (!field.empty() && field[0] == u'[') {
      if (dash < 0 || !readElement(field.substr(1)))
        return false;
    } else {
      ++dash;
      if (dash >= record->numDashes())
        record->setNumDashes(dash + 1);
      double length = 0.0;
      if (!readNumber(field, length))
        return false;
      record->setDashLengthAt(dash, length);
      sum += std::fabs(length);
    }
    if (def_.inElement && !applyElement(record.get(), dash))
      return false;
  }
  record->setNumDashes(dash + 1);
  record->setPatternLength(sum);

  const QxDbObjectId existing = linetypes_->getAt(def_.name);
  if (!existing.isNull() && duplicateRule == kQxLinetypeKeepExisting)
    return true;
  if (!existing.isNull() && duplicateRule == kQxLinetypeOverwriteExisting) {
    const auto target = qxDbOpenOrThrow<QxDbLinetypeTableRecord>(existing, QxDb::kForWrite);
    target->requireOpenForWrite();
    QxDbLinetypeTableRecordImpl* to = target->linetypeImpl();
    const QxDbLinetypeTableRecordImpl* from = record->linetypeImpl();
    to->description = from->description;
    to->alignment = from->alignment;
    to->dashes = from->dashes;
    to->linetypeFlags = from->linetypeFlags;
    to->storedPatternLength = from->storedPatternLength;
    return true;
  }
  linetypes_->add(record.get());
  return true;
}

} // namespace

void QxDbLinetypeDefinition::resetElement()
{
  elementText = QxString();
  shapeFileName = QxString();
  styleId = QxDbObjectId();
  isShape = false;
  offsetX = 0.0;
  offsetY = 0.0;
  absoluteRotation = false;
  upright = false;
  rotation = 0.0;
  scale = 1.0;
  inElement = false;
}

bool qxDbParseLinetypeDefinition(QxDbLinetypeDefinition& definition, const QxString& patternLine,
                                 QxDbSymbolTablePtr linetypes, QxDbSymbolTablePtr textStyles, int duplicateRule)
{
  if (!linetypes || !textStyles)
    throw QxError(eNullObjectPointer);
  Parser parser(definition, linetypes.get(), textStyles.get());
  return parser.parse(patternLine, duplicateRule);
}

bool qxDbNextLinetypeField(QxDbLinetypeFieldReader& reader, QxString& field)
{
  const int comma = reader.text.findFrom(u',', reader.position);
  if (comma < 0) {
    field = reader.text.mid(reader.position);
    reader.position = reader.text.length();
    return true;
  }
  field = reader.text.midCount(reader.position, comma - reader.position);
  reader.position = comma + 1;
  return false;
}
