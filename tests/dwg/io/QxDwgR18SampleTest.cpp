// The paged layout read from a real AC1018 drawing, and damaged copies.
#include "dwg/io/QxDwgR18FileController.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class R18Sample : public ::testing::Test {
protected:
  void SetUp() override { file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1018.dwg")); }

  // Reads header block, page map and section map of `bytes`.
  void readLayout(std::string& bytes)
  {
    stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    controller.setFileStream(stream.get());
    controller.readHeaderBlock();
    controller.readPageMap();
    controller.readSectionMap();
  }

  QxResult layoutError(std::string bytes)
  {
    try {
      readLayout(bytes);
    } catch (const QxError& e) {
      return e.code();
    }
    return eOk;
  }

  std::string file;
  QxStreamBufPtr stream;
  QxDwgR18FileController controller;
};

TEST_F(R18Sample, ListsTheNamedSections)
{
  readLayout(file);
  const QxDwgR18FileInfo& info = controller.fileInfo();
  EXPECT_GT(info.pageCount, 0);
  EXPECT_FALSE(info.pages().empty());
  for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:AcDbObjects", "AcDb:Handles", "AcDb:AuxHeader",
                           "AcDb:SummaryInfo", "AcDb:Preview"}) {
    SCOPED_TRACE(name);
    QxDwgR18FileSection* section = info.section(name);
    ASSERT_NE(section, nullptr);
    EXPECT_GT(section->length(), 0u);
  }
}

TEST_F(R18Sample, SectionsReadWithTheirSentinels)
{
  readLayout(file);
  // The header and classes sections open with their 16-byte sentinels.
  const unsigned char headerSentinel[4] = {0xCF, 0x7B, 0x1F, 0x23};
  const unsigned char classesSentinel[4] = {0x8D, 0xA1, 0xC4, 0xB8};
  for (auto [name, sentinel] : {std::pair{"AcDb:Header", headerSentinel}, std::pair{"AcDb:Classes", classesSentinel}}) {
    SCOPED_TRACE(name);
    QxDwgR18FileSection* section = controller.fileInfo().section(name);
    ASSERT_NE(section, nullptr);
    unsigned char start[4];
    section->getBytes(start, 4);
    EXPECT_EQ(std::string(start, start + 4), std::string(sentinel, sentinel + 4));
  }
  // The whole objects section decodes page by page and ends where its size says.
  QxDwgR18FileSection* objects = controller.fileInfo().section("AcDb:AcDbObjects");
  ASSERT_NE(objects, nullptr);
  std::string all(objects->length(), '\0');
  objects->getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
  EXPECT_TRUE(objects->isEof());
  EXPECT_EQ(objects->tell(), objects->length());
  EXPECT_THROW(objects->getByte(), QxError);
}

TEST_F(R18Sample, DamagedHeaderBlockFails)
{
  std::string wrongId = file;
  wrongId[0x80] ^= 0x01;
  EXPECT_EQ(layoutError(wrongId), eDwgNeedsRecovery);
  std::string uncheckedField = file;
  uncheckedField[0x80 + 0x10] ^= 0x01;
  EXPECT_EQ(layoutError(uncheckedField), eDwgCRCError);
  std::string truncated = file.substr(0, 0xA0);
  EXPECT_NE(layoutError(truncated), eOk);
}

TEST_F(R18Sample, DamagedSystemPagesFail)
{
  std::string probe = file;
  readLayout(probe);
  const std::int64_t pageMap = controller.fileInfo().pageMapOffset;
  const std::int64_t sectionMap = controller.fileInfo().pageOffset(controller.fileInfo().sectionMapId);
  for (std::int64_t at : {pageMap, pageMap + 0x14, sectionMap, sectionMap + 0x20}) {
    SCOPED_TRACE(at);
    std::string damaged = file;
    damaged[static_cast<std::size_t>(at)] ^= 0x40;
    EXPECT_EQ(layoutError(damaged), eDwgNeedsRecovery);
  }
}

TEST_F(R18Sample, DamagedDataPageFailsWhenRead)
{
  std::string probe = file;
  readLayout(probe);
  QxDwgR18FileSection* header = controller.fileInfo().section("AcDb:Header");
  ASSERT_NE(header, nullptr);
  const std::int64_t page = controller.fileInfo().pageOffset(header->pages().front().id);
  for (std::int64_t at : {page, page + 0x18, page + 0x40}) {
    SCOPED_TRACE(at);
    std::string damaged = file;
    damaged[static_cast<std::size_t>(at)] ^= 0x08;
    QxDwgR18FileController other;
    QxStreamBufPtr s = QxFlatMemStream::create(damaged.data(), damaged.size());
    other.setFileStream(s.get());
    other.readHeaderBlock();
    other.readPageMap();
    other.readSectionMap();
    try {
      other.fileInfo().section("AcDb:Header")->getByte();
      ADD_FAILURE() << "no error";
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eDwgNeedsRecovery);
    }
  }
}

} // namespace
