// 2007-format drawings loaded through the database: the sample drawing,
// copies of it with sections left out or replaced, and damaged copies.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgR21FileLoader.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxAnsiString.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/io/QxDwgR21TestImage.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using r21test::Bytes;

Bytes sampleBytes()
{
  const std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1021.dwg"));
  return Bytes(file.begin(), file.end());
}

class QxDwgR21FileLoaderTest : public VoDbIoModuleTest {
protected:
  // Reads `bytes` into a new database through the input/output module;
  // -1 when it loads, else the error code.
  int read(const Bytes& bytes, bool recovering = false)
  {
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    QxDbAuditInfo audit;
    return voThrownCode([&] { db_->readFile(stream.get(), false, recovering ? &audit : nullptr, QxString(), false); });
  }

  bool hasRecord(const QxDbObjectId& tableId, const char16_t* name)
  {
    QxDbObjectPtr object = tableId.openObject();
    auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
    return table && table->has(QxString(name));
  }

};

// The same drawing is in the AC1018 sample; the values are what both hold.
TEST_F(QxDwgR21FileLoaderTest, SampleLoadsWithItsTablesHeaderAndClasses)
{
  const Bytes file = sampleBytes();
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(read(file), -1);
  QxDbDatabaseImpl* impl = db_->dbImpl();
  EXPECT_EQ(impl->fileVersion, 27);
  EXPECT_EQ(impl->fileMaintenanceVersion, 50);
  EXPECT_FALSE(impl->fileController);

  for (const char16_t* layer : {u"0", u"Layer_Off", u"Layer_transp_70", u"Defpoints", u"color_125_33_79"})
    EXPECT_TRUE(hasRecord(db_->getLayerTableId(), layer));
  for (const char16_t* block : {u"*Model_Space", u"*Paper_Space", u"MyBlock", u"my_block_v2", u"_ArchTick"})
    EXPECT_TRUE(hasRecord(db_->getBlockTableId(), block));
  EXPECT_TRUE(hasRecord(db_->getTextStyleTableId(), u"custom_text_style"));
  EXPECT_TRUE(hasRecord(db_->getLinetypeTableId(), u"ZIGZAG"));

  const auto& h = impl->header;
  EXPECT_EQ(h.m_TEXTSIZE, 0.5);
  EXPECT_EQ(h.m_LTSCALE, 1.0);
  EXPECT_EQ(h.m_PDMODE, 34);
  EXPECT_EQ(h.m_LUNITS, 2);
  EXPECT_EQ(h.m_INSUNITS, 1);
  EXPECT_EQ(voText(h.m_FINGERPRINTGUID), u"{A0188082-9603-0640-B77D-EBCA0988F498}");
  EXPECT_EQ(impl->classList.size(), 50u);

  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getLastSavedBy()), u"alber");
  EXPECT_EQ(info->numCustomInfo(), 0);
}

TEST_F(QxDwgR21FileLoaderTest, RecoveringLoadUsesTheSameLoader)
{
  ASSERT_EQ(read(sampleBytes(), true), -1);
  EXPECT_TRUE(hasRecord(db_->getLayerTableId(), u"Layer_Off"));
}

// Sections left out of a rewritten copy: the optional ones may go, the
// required ones are ".dwg file needs recovery".
TEST_F(QxDwgR21FileLoaderTest, RequiredAndOptionalSections)
{
  const Bytes sample = sampleBytes();
  const struct {
    std::set<std::u16string> leftOut;
    int expected;
  } cases[] = {
      {{}, -1},
      {{u"AcDb:Template", u"AcDb:SummaryInfo"}, -1},
      {{u"AcDb:Handles"}, eDwgNeedsRecovery},
      {{u"AcDb:AcDbObjects"}, eDwgNeedsRecovery},
      {{u"AcDb:Classes"}, eDwgNeedsRecovery},
      {{u"AcDb:Header"}, eDwgNeedsRecovery},
  };
  for (const auto& c : cases) {
    const Bytes copy = r21test::rewriteDrawing(sample, [&](std::vector<r21test::SectionCopy>& sections) {
      std::erase_if(sections, [&](const r21test::SectionCopy& s) { return c.leftOut.count(s.name) != 0; });
    });
    EXPECT_EQ(read(copy), c.expected) << c.leftOut.size();
    if (c.expected == -1) {
      EXPECT_TRUE(hasRecord(db_->getLayerTableId(), u"Layer_Off"));
    }
  }
}

// The summary texts are UTF-16 with their terminator counted; a text of
// count 1 holds only the terminator.
TEST_F(QxDwgR21FileLoaderTest, SummaryInformationTexts)
{
  Bytes summary;
  auto text = [&summary](const std::u16string& s, std::uint16_t count) {
    summary.push_back(static_cast<std::uint8_t>(count));
    summary.push_back(static_cast<std::uint8_t>(count >> 8));
    for (char16_t c : s) {
      summary.push_back(static_cast<std::uint8_t>(c));
      summary.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (count)
      summary.insert(summary.end(), 2, 0);
  };
  text(u"Titel \u00e4", 8);
  text(u"", 1);
  text(u"", 0);
  for (int i = 0; i < 4; ++i)
    text(u"", 1);
  text(u"http://x", 9);
  summary.insert(summary.end(), 24, 0);
  summary.push_back(2);
  summary.push_back(0);
  text(u"key", 4);
  text(u"value", 6);
  text(u"k2", 3);
  text(u"", 1);
  auto withSummary = [](const Bytes& bytes) {
    return r21test::rewriteDrawing(sampleBytes(), [&](std::vector<r21test::SectionCopy>& sections) {
      r21test::findSection(sections, u"AcDb:SummaryInfo")->data = bytes;
    });
  };
  const Bytes copy = withSummary(summary);
  ASSERT_EQ(read(copy), -1);
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(info->getTitle()), u"Titel \u00e4");
  EXPECT_EQ(voText(info->getSubject()), u"");
  EXPECT_EQ(voText(info->getHyperlinkBase()), u"http://x");
  ASSERT_EQ(info->numCustomInfo(), 2);
  QxString key, value;
  info->getCustomSummaryInfo(0, key, value);
  EXPECT_EQ(voText(key), u"key");
  EXPECT_EQ(voText(value), u"value");
  info->getCustomSummaryInfo(1, key, value);
  EXPECT_EQ(voText(key), u"k2");
  EXPECT_EQ(voText(value), u"");

  // A pair count beyond the section: the file is refused, not over-read.
  Bytes cut = summary;
  cut.resize(cut.size() - 30);
  EXPECT_EQ(read(withSummary(cut)), eDwgObjectImproperlyRead);
}

TEST_F(QxDwgR21FileLoaderTest, LongTextsAreUtf16ByteCounts)
{
  struct Case {
    Bytes bytes;
    std::string expected; // UTF-8
    int error;            // -1: read
    std::uint64_t left;   // bytes of the stream left after the read
  } cases[] = {
      {{0, 0, 0, 0, 9}, "", -1, 1},
      {{1, 0, 0, 0, 'x', 9}, "", -1, 1},
      {{4, 0, 0, 0, 'o', 0, 'k', 0}, "ok", -1, 0},
      {{5, 0, 0, 0, 'o', 0, 'k', 0, 7}, "ok", -1, 0},
      {{4, 0, 0, 0, 0xE4, 0, 0, 0}, "\xC3\xA4", -1, 0},
      {{9, 0, 0, 0, 'o', 0}, "", eDwgObjectImproperlyRead, 0},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "", eDwgObjectImproperlyRead, 0},
  };
  QxSmartPtr<QxDwgR21FileLoader> loader = QxDwgR21FileLoader::createObject();
  for (const Case& c : cases) {
    QxStreamBufPtr in = QxFlatMemStream::create(const_cast<std::uint8_t*>(c.bytes.data()), c.bytes.size());
    loader->setStream(in.get());
    QxAnsiString text;
    EXPECT_EQ(voThrownCode([&] { text = loader->readText32(); }), c.error);
    if (c.error == -1) {
      EXPECT_EQ(std::string(text.c_str()), c.expected);
      EXPECT_EQ(qxBytesLeft(in.get()), c.left);
    }
  }
  loader->setStream(nullptr);
}

TEST_F(QxDwgR21FileLoaderTest, HeaderVariablesOnly)
{
  const Bytes file = sampleBytes();
  QxStreamBufPtr in = QxFlatMemStream::create(const_cast<std::uint8_t*>(file.data()), file.size());
  QxSmartPtr<QxDwgR21FileLoader> loader = QxDwgR21FileLoader::createObject();
  loader->setFileVersion(27);
  loader->setStream(in.get());
  QxSmartPtr<QxDbDatabase> db = loader->loadHeaderOnly(nullptr);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->dbImpl()->header.m_PDMODE, 34);
  EXPECT_EQ(db->dbImpl()->header.m_TEXTSIZE, 0.5);
  EXPECT_EQ(loader->stream(), loader->fileStream());
}

// The VBA project bytes follow a 16-byte head of their section.
TEST_F(QxDwgR21FileLoaderTest, VbaProjectBytes)
{
  const Bytes sample = sampleBytes();
  const Bytes withVba = r21test::rewriteDrawing(sample, [](std::vector<r21test::SectionCopy>& sections) {
    Bytes vba(16, 0xEE);
    for (std::uint8_t b = 1; b <= 8; ++b)
      vba.push_back(b);
    sections.push_back({u"AcDb:VBAProject", vba, 0xF800, 4, 0x586E0544, 0});
  });
  struct Case {
    const Bytes* drawing;
    std::uint32_t count;
    int error;
  } cases[] = {{&sample, 0, -1}, {&sample, 4, eDwgNeedsRecovery}, {&withVba, 8, -1}, {&withVba, 9, eInvalidInput}};
  for (const Case& c : cases) {
    QxStreamBufPtr in = QxFlatMemStream::create(const_cast<std::uint8_t*>(c.drawing->data()), c.drawing->size());
    QxSmartPtr<QxDwgR21FileLoader> loader = QxDwgR21FileLoader::createObject();
    loader->setFileVersion(27);
    loader->setStream(in.get());
    ASSERT_TRUE(loader->loadHeaderOnly(nullptr));
    QxBinaryData bytes;
    EXPECT_EQ(voThrownCode([&] { loader->readVbaProject(c.count, bytes); }), c.error) << c.count;
    EXPECT_EQ(bytes.length(), c.error == -1 ? c.count : 0u);
    if (c.count == 8) {
      EXPECT_TRUE(bytes.length() == 8 && bytes.data()[0] == 1 && bytes.data()[7] == 8);
    }
    EXPECT_EQ(loader->stream(), loader->fileStream());
  }
}

// Without a crypt service an encrypted drawing cannot be read: its
// encrypted pages, or its security section when the header flags ask.
TEST_F(QxDwgR21FileLoaderTest, EncryptedDrawingsNeedACryptService)
{
  const Bytes sample = sampleBytes();
  // An encrypted section's pages.
  const Bytes encrypted = r21test::rewriteDrawing(sample, [](std::vector<r21test::SectionCopy>& sections) {
    r21test::findSection(sections, u"AcDb:Header")->encrypted = 1;
  });
  EXPECT_EQ(read(encrypted), eDecryptionError);
  // Security flags and a security section.
  Bytes secured = r21test::rewriteDrawing(sample, [](std::vector<r21test::SectionCopy>& sections) {
    Bytes security = {12, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xAB, 0xCD, 0xAB, 1, 0, 0, 0, 2, 0, 0, 0, 'x', 0};
    security.resize(security.size() + 40, 0);
    sections.push_back({u"AcDb:Security", security, 0xF800, 4, 0x4A0204EA, 0});
  });
  EXPECT_EQ(read(secured), -1);
  secured[0x18] = 1;
  EXPECT_EQ(read(secured), eDecryptionError);
}

// Damage anywhere in the file: the load succeeds (corrected or
// unused bytes), or fails with a file error; it never crashes or hangs.
TEST_F(QxDwgR21FileLoaderTest, DamagedCopiesFailCleanly)
{
  const Bytes sample = sampleBytes();
  const std::set<int> fileErrors = {eDwgCRCError,    eDwgNeedsRecovery, eInvalidInput, eEndOfFile,
                                    eDwgObjectImproperlyRead, eInvalidFileVersion, eDecryptionError};
  std::set<int> seen;
  auto check = [&](const Bytes& copy, bool recovering) {
    const int code = read(copy, recovering);
    seen.insert(code);
    EXPECT_TRUE(code == -1 || fileErrors.count(code)) << code;
  };
  // One wrong byte per coded block is corrected.
  for (std::size_t at : {std::size_t{0x90}, std::size_t{0x300}, std::size_t{0x500}, sample.size() / 2}) {
    Bytes copy = sample;
    copy[at] ^= 0xFF;
    EXPECT_EQ(read(copy), -1) << at;
  }
  // Runs of garbage over the header block, the maps and the pages.
  const std::size_t step = sample.size() / 40;
  for (std::size_t at = 0x80; at < sample.size(); at += step) {
    Bytes copy = sample;
    for (std::size_t i = at; i < std::min(sample.size(), at + 700); ++i)
      copy[i] = static_cast<std::uint8_t>(i * 37 + 11);
    check(copy, false);
    check(copy, true);
  }
  // Cut short at every tenth of its length.
  for (std::size_t part = 0; part < 10; ++part) {
    Bytes copy(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(sample.size() * part / 10 + 3));
    check(copy, false);
  }
  EXPECT_TRUE(seen.count(eDwgCRCError));
}

} // namespace
