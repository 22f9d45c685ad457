// The text line reader: encoding detection, byte-order marks, line ends
// and the characters of each encoding.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxStringBuf.h"
#include "runtime/io/QxMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QxStreamBufPtr streamOf(const std::vector<std::uint8_t>& bytes)
{
  QxMemoryStreamPtr stream = QxMemoryStream::create();
  if (!bytes.empty())
    stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream->rewind();
  return stream;
}

// Every line up to the end of the stream.
std::vector<std::u16string> linesOf(QxStringBuf& reader, QxStreamBuf& stream)
{
  std::vector<std::u16string> lines;
  do
    lines.push_back(voText(reader.readLine()));
  while (!stream.isEof() && lines.size() < 100);
  return lines;
}

using Lines = std::vector<std::u16string>;

TEST(QxStringBuf, DetectsTheEncodingFromTheFirstBytes)
{
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::int32_t encoding;
  };
  const Case cases[] = {
      {{}, QxStringBuf::kBytes},
      {{0x01, 0x00, 0x00, 0x00, 'a'}, QxStringBuf::kBytes},
      {{0xEF, 0xBB, 0xBF, 'a'}, QxStringBuf::kUtf8},
      {{0xFF, 0xFE, 0x00, 0x00}, QxStringBuf::kUtf32LE},
      {{0x00, 0x00, 0xFE, 0xFF}, QxStringBuf::kUtf32BE},
      {{0xFF, 0xFE, 'a', 0x00}, QxStringBuf::kUtf16LE},
      {{0xFE, 0xFF}, QxStringBuf::kUtf16BE},
      {{'a', '\n'}, QxStringBuf::kAnsi},
      {{'a', 'b', 'c', 'd', 'e'}, QxStringBuf::kAnsi},
  };
  for (const Case& c : cases) {
    QxStreamBufPtr stream = streamOf(c.bytes);
    QxStringBuf reader;
    reader.attach(stream.get(), 0);
    EXPECT_EQ(reader.encoding(), c.encoding) << "first byte " << (c.bytes.empty() ? -1 : c.bytes[0]);
    EXPECT_EQ(stream->tell(), 0u);
  }
}

TEST(QxStringBuf, ReadsLinesOfEveryEncoding)
{
  struct Case {
    const char* what;
    std::int32_t attachAs;
    std::vector<std::uint8_t> bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"UTF-16 LE with its mark, detected; CR LF consumed whole", 0,
       {0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0},
       {u"a\u00e9", u"b"}},
      {"UTF-16 BE with its mark", QxStringBuf::kUtf16BE, {0xFE, 0xFF, 0, 'x', 0x20, 0xAC, 0, '\n', 0, 'y'},
       {u"x\u20ac", u"y"}},
      {"bytes as characters after 01 00 00 00", 0, {0x01, 0, 0, 0, 0xE9, '\n', 'z'},
       {std::u16string(u"\u0001\0\0\0\u00e9", 5), u"z"}},
      {"UTF-8 without a mark loses its first three bytes", QxStringBuf::kUtf8, {'a', 'b', 'c', 'd', 0xC3, 0xA9},
       {u"d\u00e9"}},
      {"UTF-8 with its mark", 0, {0xEF, 0xBB, 0xBF, 0xE2, 0x82, 0xAC, '\r', '\n', 'q'}, {u"\u20ac", u"q"}},
      {"a CR LF b", QxStringBuf::kAnsi, {'a', '\r', '\n', 'b'}, {u"a", u"b"}},
      {"a LF LF b: the empty line goes with the line end", QxStringBuf::kAnsi, {'a', '\n', '\n', 'b'},
       {u"a", u"b"}},
      {"a LF LF LF b: a third line end starts an empty line", QxStringBuf::kAnsi,
       {'a', '\n', '\n', '\n', 'b'}, {u"a", u"", u"b"}},
      {"a line end at the very end", QxStringBuf::kAnsi, {'a', '\n'}, {u"a"}},
      {"UTF-32 LE: a pair, then a value beyond Unicode", 0,
       {0xFF, 0xFE, 0, 0, 0x00, 0xF6, 0x01, 0x00, '\n', 0, 0, 0, 0x00, 0x00, 0x11, 0x00},
       {u"\U0001F600", u"?"}},
      {"UTF-32 BE: 0xFFFF reads as ?, a plain letter after it", QxStringBuf::kUtf32BE,
       {0, 0, 0xFE, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 'k'}, {u"?k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxStreamBufPtr stream = streamOf(c.bytes);
    QxStringBuf reader;
    reader.attach(stream.get(), c.attachAs);
    EXPECT_EQ(linesOf(reader, *stream), c.lines);
  }
}

TEST(QxStringBuf, ReadCharGivesSurrogatePairsOfUtf32)
{
  QxStreamBufPtr stream = streamOf({0x00, 0xF6, 0x01, 0x00, 0x41, 0x00, 0x00, 0x00});
  QxStringBuf reader;
  reader.attach(stream.get(), QxStringBuf::kUtf32LE);
  char16_t second = 1;
  EXPECT_EQ(reader.readChar(second), char16_t(0xD83D));
  EXPECT_EQ(second, char16_t(0xDE00));
  EXPECT_EQ(reader.readChar(second), u'A');
  EXPECT_EQ(second, 0);
}

TEST(QxStringBuf, CutCharactersAndMissingStreamsFail)
{
  // An odd byte at the end of UTF-16 data: the stream's end-of-data error.
  QxStreamBufPtr stream = streamOf({0xFF, 0xFE, 'a', 0, 'b'});
  QxStringBuf reader;
  reader.attach(stream.get(), 0);
  EXPECT_EQ(voThrownCode([&] { reader.readLine(); }), eEndOfFile);

  QxStringBuf empty;
  EXPECT_EQ(voThrownCode([&] { empty.readLine(); }), eNullObjectPointer);
}

TEST(QxStringBuf, ReattachingReleasesTheEarlierStream)
{
  QxStreamBufPtr first = streamOf({'a'});
  QxStreamBufPtr second = streamOf({'b'});
  QxStringBuf reader;
  reader.attach(first.get(), QxStringBuf::kAnsi);
  EXPECT_EQ(first->referenceCount(), 2);
  reader.attach(second.get(), QxStringBuf::kAnsi);
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(voText(reader.readLine()), u"b");
}

TEST(QxStringBuf, NativeEncodingsAreLittleEndianHere)
{
  EXPECT_EQ(qxNativeUtf16Encoding(), QxStringBuf::kUtf16LE);
  EXPECT_EQ(qxNativeUtf32Encoding(), QxStringBuf::kUtf32LE);
}

} // namespace
