#include "dwg/io/QxDwgFileController.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <climits>
#include <string>
#include <vector>

QX_DEFINE_RX_MEMBERS(QxDwgFileController, QxDbFilerController)

QxDwgFileController::QxDwgFileController() = default;
QxDwgFileController::~QxDwgFileController() = default;

namespace {

QxStreamBuf* requireStream(QxStreamBuf* stream)
{
  if (!stream)
    throw QxError(eNotOpenForRead);
  return stream;
}

// `count` bytes of the stream, checked against what is left.
std::vector<char> readCounted(QxStreamBuf* stream, std::int64_t count)
{
  qxCheckCountFits(stream, count, eDwgObjectImproperlyRead);
  std::vector<char> bytes(static_cast<std::size_t>(count));
  if (count > 0)
    stream->getBytes(bytes.data(), static_cast<std::uint32_t>(count));
  return bytes;
}

} // namespace

QxString QxDwgFileController::readText16()
{
  QxStreamBuf* input = requireStream(stream());
  const std::int16_t count = qxReadInt16(input);
  const std::vector<char> bytes = readCounted(input, count);
  if (count <= 1)
    return QxString();
  const QxCodePage codePage = database() ? static_cast<QxCodePage>(database()->getDWGCODEPAGE()) : CP_SYSTEM;
  // The text ends at the terminator, or at the first zero before it.
  int length = 0;
  while (length < count - 1 && bytes[static_cast<std::size_t>(length)] != 0)
    ++length;
  return QxString(bytes.data(), length, codePage);
}

QxAnsiString QxDwgFileController::readText32()
{
  QxStreamBuf* input = requireStream(stream());
  const std::int32_t count = qxReadInt32(input);
  const std::vector<char> bytes = readCounted(input, count);
  return count > 0 ? QxAnsiString(bytes.data(), count) : QxAnsiString();
}

namespace {

// `units` UTF-16 code units from the bytes, up to the first zero.
QxString utf16Text(const std::vector<char>& bytes, std::size_t units)
{
  std::u16string text;
  text.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    if (unit == 0)
      break;
    text.push_back(unit);
  }
  return QxString(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

QxString QxDwgFileController::readUtf16Text16()
{
  QxStreamBuf* input = requireStream(stream());
  const std::uint16_t count = static_cast<std::uint16_t>(qxReadInt16(input));
  const std::vector<char> bytes = readCounted(input, std::int64_t{count} * 2);
  return count <= 1 ? QxString() : utf16Text(bytes, count - 1u);
}

QxString QxDwgFileController::readUtf16Text32()
{
  QxStreamBuf* input = requireStream(stream());
  const std::uint32_t count = static_cast<std::uint32_t>(qxReadInt32(input));
  const std::vector<char> bytes = readCounted(input, count);
  return count < 2 ? QxString() : utf16Text(bytes, count / 2);
}

void QxDwgFileController::writeText16(const QxAnsiString& text)
{
  QxStreamBuf* output = requireStream(stream());
  const int length = text.length();
  if (length + 1 > SHRT_MAX)
    throw QxError(eStringTooLong);
  qxWriteInt16(output, static_cast<std::int16_t>(length + 1));
  output->putBytes(text.c_str(), static_cast<std::uint32_t>(length + 1));
}

void QxDwgFileController::writeText32(const QxAnsiString& text)
{
  QxStreamBuf* output = requireStream(stream());
  const int length = text.length();
  qxWriteInt32(output, length);
  if (length > 0)
    output->putBytes(text.c_str(), static_cast<std::uint32_t>(length));
}
