#include "dwg/io/QxR12DwgFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/io/QxDwgFileController.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <vector>

QxR12DwgFiler::QxR12DwgFiler(QxStreamBuf* stream, QxDwgFileController* controller) : controller_(controller)
{
  attachStream(stream);
  if (controller)
    setDatabase(controller->database());
}

QxR12DwgFiler::~QxR12DwgFiler() = default;

QxDbFilerController* QxR12DwgFiler::controller() const { return controller_; }

int qxDwgR12CodePage(const QxDbDatabase* database) { return database ? database->getDWGCODEPAGE() : 0; }

QxString qxDwgR12DecodeText(const char* bytes, int length, int page)
{
  if (length <= 0)
    return QxString();
  if (page > 0)
    return QxString(QxAnsiString(bytes, length, static_cast<QxCodePageId>(page)));
  return QxString(QxAnsiString(bytes, length));
}

std::string qxDwgR12EncodeText(const QxString& text, int page)
{
  if (text.isEmpty())
    return std::string();
  QxAnsiString narrow;
  if (page > 0)
    narrow = QxAnsiString(text, static_cast<QxCodePageId>(page));
  else
    narrow = text;
  return std::string(narrow.c_str(), static_cast<std::size_t>(narrow.length()));
}

QxString QxR12DwgFiler::readString()
{
  const std::int16_t length = readInt16();
  if (length < 0)
    throw QxError(eDwgObjectImproperlyRead);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  if (length)
    readBytes(text.data(), static_cast<std::uint32_t>(length));
  return qxDwgR12DecodeText(text.data(), length, qxDwgR12CodePage(database()));
}

void QxR12DwgFiler::writeString(const QxString& value)
{
  const std::string bytes = qxDwgR12EncodeText(value, qxDwgR12CodePage(database()));
  if (bytes.size() > 0x7fff)
    throw QxError(eStringTooLong);
  writeInt16(static_cast<std::int16_t>(bytes.size()));
  if (!bytes.empty())
    writeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

QxString QxR12DwgFiler::readFixedText(int size)
{
  std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
  if (size > 0)
    readBytes(text.data(), static_cast<std::uint32_t>(size));
  int length = 0;
  while (length < size && text[static_cast<std::size_t>(length)] != '\0')
    ++length;
  return qxDwgR12DecodeText(text.data(), length, qxDwgR12CodePage(database()));
}

bool QxR12DwgFiler::writeFixedText(const QxString& text, int size)
{
  if (size <= 0)
    return text.isEmpty();
  std::string bytes = qxDwgR12EncodeText(text, qxDwgR12CodePage(database()));
  const bool fits = bytes.size() <= static_cast<std::size_t>(size);
  bytes.resize(static_cast<std::size_t>(size), '\0');
  writeBytes(bytes.data(), static_cast<std::uint32_t>(size));
  return fits;
}

// Release 12 records refer to table records by index, never by id.
QxDbObjectId QxR12DwgFiler::readSoftOwnershipId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readHardOwnershipId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readHardPointerId() { throw QxError(eNotApplicable); }
QxDbObjectId QxR12DwgFiler::readSoftPointerId() { throw QxError(eNotApplicable); }
