// Loading linetypes from a ".lin" file: the header lines are searched for
// names matching the caller's pattern, and each selected definition's
// pattern line (with its continuation lines) goes to the definition parser.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilterExpr.h"
#include "dwg/core/QxDbLinetypeDefinition.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxStringBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

namespace {

constexpr int kDescriptionLength = 47;
// No real definition comes near this; a longer one (a runaway
// continuation) is refused rather than grown without end.
constexpr int kMaxDefinitionLength = 1 << 16;

// The reader kind of a text-encoding code of the caller.
std::int32_t readerKind(int encoding)
{
  switch (encoding) {
  case 1:
    return QxStringBuf::kAnsi;
  case 11:
    return QxStringBuf::kUtf8;
  case 21:
  case 22:
    return QxStringBuf::kUtf16LE;
  case 23:
    return QxStringBuf::kUtf16BE;
  case 31:
  case 32:
    return QxStringBuf::kUtf32LE;
  case 33:
    return QxStringBuf::kUtf32BE;
  default:
    return QxStringBuf::kBytes;
  }
}

// The lines of the file with comments (from ";;") and the blanks around
// them taken off; empty lines are skipped.
class LinReader {
public:
  explicit LinReader(QxStreamBuf* stream) : stream_(stream) {}

  bool next(QxString& line)
  {
    while (!stream_->isEof()) {
      line = buffer_.readLine();
      const int comment = line.findText(u";;");
      if (comment >= 0)
        line = line.left(comment);
      line.trimLeft();
      line.trimRight();
      if (!line.isEmpty())
        return true;
    }
    return false;
  }

  void attach(std::int32_t kind) { buffer_.attach(stream_, kind); }

private:
  QxStreamBuf* stream_;
  QxStringBuf buffer_;
};

bool endsWithComma(const QxString& line) { return !line.isEmpty() && line.charAt(line.length() - 1) == u','; }

// Splits a header line ("*name,description") into the definition.
void readHeader(const QxString& line, QxDbLinetypeDefinition& definition)
{
  QxDbLinetypeFieldReader fields;
  fields.text = line.mid(1);
  QxString name;
  const bool last = qxDbNextLinetypeField(fields, name);
  name.trimLeft();
  name.trimRight();
  definition.name = name;
  definition.description = last ? QxString() : fields.text.mid(fields.position).left(kDescriptionLength);
}

} // namespace

void QxDbDatabase::loadLineTypeFile(const QxString& pattern, const QxString& fileName, int duplicates, int encoding)
{
  QxRxSystemServices* services = qxSystemServices();
  if (!services)
    throw QxError(eNotInitializedYet);
  QxStreamBufPtr stream = services->createFile(fileName, kQxFileRead, kQxShareDenyNo, kQxOpenExisting);
  if (!stream)
    throw QxError_FileNotFound(fileName);
  LinReader reader(stream.get());
  reader.attach(readerKind(encoding));

  QxDbSymbolTablePtr linetypes = qxDbOpenOrThrow<QxDbSymbolTable>(getLinetypeTableId(), QxDb::kForWrite);
  QxDbSymbolTablePtr textStyles = qxDbOpenOrThrow<QxDbSymbolTable>(getTextStyleTableId(), QxDb::kForWrite);

  int loaded = 0;
  QxString line;
  while (reader.next(line)) {
    if (line.charAt(0) != u'*')
      continue;
    QxDbLinetypeDefinition definition;
    readHeader(line, definition);
    if (!qxWildcardMatch(definition.name, pattern))
      continue;
    QxString definitionLine;
    if (!reader.next(definitionLine))
      break;
    QxString continued = definitionLine;
    while (endsWithComma(continued) && reader.next(continued)) {
      definitionLine += continued;
      if (definitionLine.length() > kMaxDefinitionLength)
        throw QxError(eUndefinedLineType);
    }
    if (!qxDbParseLinetypeDefinition(definition, definitionLine, linetypes, textStyles, duplicates))
      throw QxError(eUndefinedLineType);
    ++loaded;
  }
  if (loaded == 0)
    throw QxError(eUndefinedLineType);
}
