#include "../../support/VoKitTestHelpers.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

class PlainController : public QxDwgFileController {};

QxSmartPtr<QxDwgFileController> newController()
{
  return QxRxObjectImpl<PlainController, QxDwgFileController>::createObject();
}

// A controller reading `bytes` (kept alive by the caller).
QxSmartPtr<QxDwgFileController> reader(std::vector<std::uint8_t>& bytes)
{
  QxSmartPtr<QxDwgFileController> controller = newController();
  controller->setStream(QxFlatMemStream::create(bytes.data(), bytes.size()).get());
  return controller;
}

TEST(QxDwgFileController, StartsWithTheNewestVersionAndEmptySections)
{
  QxSmartPtr<QxDwgFileController> controller = newController();
  int maintenance = 0;
  EXPECT_EQ(controller->dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(controller->headerOffset, 0);
  EXPECT_EQ(controller->previewOffset, 0);
  EXPECT_FALSE(controller->legacyHandles());
  controller->setFileVersion(23, 1);
  EXPECT_EQ(controller->dwgVersion(&maintenance), 23);
  EXPECT_EQ(maintenance, 1);
}

struct TextCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  int form;   // 0 readText16, 1 readText32, 2 and 3 their UTF-16 forms
  int code;   // -1 for success
  const char* text;
};

TEST(QxDwgFileController, ReadsCountedTexts)
{
  const std::vector<TextCase> cases = {
      {"16: count 1 is the empty text", {1, 0, 0}, 0, -1, ""},
      {"16: count 0 reads nothing", {0, 0}, 0, -1, ""},
      {"16: text and terminator", {4, 0, 'a', 'b', 'c', 0}, 0, -1, "abc"},
      {"16: negative count", {0xFF, 0xFF, 'a'}, 0, eDwgObjectImproperlyRead, nullptr},
      {"16: count past the end", {9, 0, 'a', 'b'}, 0, eDwgObjectImproperlyRead, nullptr},
      {"32: count 0 is the empty text", {0, 0, 0, 0}, 1, -1, ""},
      {"32: no terminator", {3, 0, 0, 0, 'x', 'y', 'z'}, 1, -1, "xyz"},
      {"32: negative count", {0xFE, 0xFF, 0xFF, 0xFF}, 1, eDwgObjectImproperlyRead, nullptr},
      {"32: huge count", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 1, eDwgObjectImproperlyRead, nullptr},
      {"32: count cut short", {2}, 1, eEndOfFile, nullptr},
      {"utf16 16: count 1 is the empty text", {1, 0, 0, 0}, 2, -1, ""},
      {"utf16 16: count 0", {0, 0}, 2, -1, ""},
      {"utf16 16: characters and terminator", {3, 0, 'O', 0, 0xC4, 0, 0, 0}, 2, -1, "O\xC4"},
      {"utf16 16: count past the end", {3, 0, 'a', 0}, 2, eDwgObjectImproperlyRead, nullptr},
      {"utf16 16: a count with the sign bit is large", {0xFF, 0xFF, 'a', 0}, 2, eDwgObjectImproperlyRead, nullptr},
      {"utf16 32: byte count 1 is empty", {1, 0, 0, 0, 'a'}, 3, -1, ""},
      {"utf16 32: byte count, no terminator", {4, 0, 0, 0, 'h', 0, 'i', 0}, 3, -1, "hi"},
      {"utf16 32: huge count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 3, eDwgObjectImproperlyRead, nullptr},
  };
  for (TextCase c : cases) {
    QxSmartPtr<QxDwgFileController> controller = reader(c.bytes);
    std::u16string got;
    const int code = voThrownCode([&] {
      switch (c.form) {
      case 0:
        got = voText(controller->readText16());
        break;
      case 1:
        got = voText(QxString(controller->readText32()));
        break;
      case 2:
        got = voText(controller->readUtf16Text16());
        break;
      default:
        got = voText(controller->readUtf16Text32());
      }
    });
    EXPECT_EQ(code, c.code) << c.what;
    if (c.text)
      EXPECT_EQ(got, voText(QxString(c.text, CP_ANSI_1252))) << c.what;
  }
}

TEST(QxDwgFileController, WrittenTextsReadBack)
{
  QxSmartPtr<QxStreamBuf> memory = QxMemoryStream::create();
  QxSmartPtr<QxDwgFileController> controller = newController();
  controller->setStream(memory.get());
  controller->writeText16(QxAnsiString("Layer"));
  controller->writeText32(QxAnsiString("AppInfo"));
  controller->writeText32(QxAnsiString(""));
  EXPECT_EQ(memory->length(), 2u + 6u + 4u + 7u + 4u);
  memory->rewind();
  EXPECT_EQ(qxReadInt16(memory.get()), 6);
  memory->rewind();
  EXPECT_EQ(voText(controller->readText16()), u"Layer");
  EXPECT_EQ(voText(QxString(controller->readText32())), u"AppInfo");
  EXPECT_TRUE(controller->readText32().isEmpty());
  EXPECT_TRUE(memory->isEof());

  std::string longText(SHRT_MAX, 'a');
  EXPECT_EQ(voThrownCode([&] { controller->writeText16(QxAnsiString(longText.c_str())); }), eStringTooLong);
  QxSmartPtr<QxDwgFileController> streamless = newController();
  EXPECT_EQ(voThrownCode([&] { streamless->readText32(); }), eNotOpenForRead);
}

TEST(QxDwgStreamIo, LittleEndianIntegers)
{
  QxSmartPtr<QxStreamBuf> memory = QxMemoryStream::create();
  qxWriteInt16(memory.get(), -2);
  qxWriteInt32(memory.get(), 0x12345678);
  qxWriteInt64(memory.get(), -0x0102030405060708LL);
  memory->rewind();
  EXPECT_EQ(memory->getByte(), 0xFE);
  memory->rewind();
  EXPECT_EQ(qxReadInt16(memory.get()), -2);
  EXPECT_EQ(memory->getByte(), 0x78);
  memory->seek(2, SeekFromStart);
  EXPECT_EQ(qxReadInt32(memory.get()), 0x12345678);
  EXPECT_EQ(qxBytesLeft(memory.get()), 8u);
  EXPECT_EQ(qxReadInt64(memory.get()), -0x0102030405060708LL);
  EXPECT_EQ(qxBytesLeft(memory.get()), 0u);
  EXPECT_EQ(voThrownCode([&] { qxCheckCountFits(memory.get(), 1, eInvalidInput); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { qxCheckCountFits(memory.get(), 0, eInvalidInput); }), -1);
}

} // namespace
