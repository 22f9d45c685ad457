#include "dwg/io/QxR12DwgFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/io/QxDwgR12FileLoader.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"

#include <vector>

QxR12DwgFiler::QxR12DwgFiler(QxStreamBuf* stream, QxDwgR12FileLoader* loader) : loader_(loader)
{
  attachStream(stream);
  if (loader)
    setDatabase(loader->database());
}

QxR12DwgFiler::~QxR12DwgFiler() = default;

QxDbFilerController* QxR12DwgFiler::controller() const { return loader_; }

QxString QxR12DwgFiler::toText(const char* bytes, int length) const
{
  if (length <= 0)
    return QxString();
  const QxDbDatabase* db = database();
  const int codePage = db ? db->getDWGCODEPAGE() : 0;
  if (codePage > 0)
    return QxString(QxAnsiString(bytes, length, static_cast<QxCodePageId>(codePage)));
  return QxString(QxAnsiString(bytes, length));
}

QxString QxR12DwgFiler::readString()
{
  const std::int16_t length = readInt16();
  if (length < 0)
    throw QxError(eDwgObjectImproperlyRead);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  if (length)
    readBytes(text.data(), static_cast<std::uint32_t>(length));
  return toText(text.data(), length);
}

QxString QxR12DwgFiler::readFixedText(int size)
{
  std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
  if (size > 0)
    readBytes(text.data(), static_cast<std::uint32_t>(size));
  int length = 0;
  while (length < size && text[static_cast<std::size_t>(length)] != '\0')
    ++length;
  return toText(text.data(), length);
}

// Release 12 records refer to table records by index, never by id.
QxDbObjectId QxR12DwgFiler::readSoftOwnershipId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readHardOwnershipId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readHardPointerId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readSoftPointerId() { throw QxError(eNotApplicable); }
