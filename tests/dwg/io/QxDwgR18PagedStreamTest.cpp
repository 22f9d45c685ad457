#include "dwg/io/QxDwgR18FileController.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/io/QxDwgR18TestImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using r18test::Bytes;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

QxResult errorOf(const std::function<void()>& action)
{
  try {
    action();
  } catch (const QxError& e) {
    return e.code();
  }
  return eOk;
}

class R18Image : public ::testing::Test {
protected:
  // Reads the layout of the builder's image (kept in `image`).
  void open(const r18test::Builder& builder)
  {
    image = builder.build();
    openBytes();
  }
  void openBytes()
  {
    stream = QxFlatMemStream::create(image.bytes.data(), image.bytes.size());
    controller = std::make_unique<QxDwgR18FileController>();
    controller->setFileStream(stream.get());
    controller->readHeaderBlock();
    controller->readPageMap();
    controller->readSectionMap();
  }
  QxDwgR18FileSection& section(const std::string& name)
  {
    QxDwgR18FileSection* found = controller->fileInfo().section(name);
    if (!found)
      throw std::runtime_error("no section " + name);
    return *found;
  }
  std::string readAll(QxDwgR18FileSection& s)
  {
    std::string all(s.length(), '\0');
    s.rewind();
    s.getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
    return all;
  }

  r18test::Image image;
  QxStreamBufPtr stream;
  std::unique_ptr<QxDwgR18FileController> controller;
};

TEST_F(R18Image, SectionsReadBackAcrossPages)
{
  Bytes data;
  for (int i = 0; i < 1000; ++i)
    data.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i : 'x'));
  r18test::Builder builder;
  builder.sections = {r18test::splitSection("AcDb:Header", data, 128, true),
                      r18test::splitSection("AcDb:Classes", text("stored bytes over three pages"), 10, false)};
  open(builder);
  EXPECT_EQ(readAll(section("AcDb:Header")), std::string(data.begin(), data.end()));
  EXPECT_EQ(readAll(section("AcDb:Classes")), "stored bytes over three pages");

  // Byte reads and seeks cross page borders by arithmetic on the page size.
  QxDwgR18FileSection& header = section("AcDb:Header");
  EXPECT_EQ(header.seek(300, SeekFromStart), 300u);
  EXPECT_EQ(header.getByte(), data[300]);
  EXPECT_EQ(header.seek(-2, SeekFromCurrent), 299u);
  EXPECT_EQ(header.getByte(), data[299]);
  EXPECT_EQ(header.seek(-1, SeekFromEnd), 999u);
  EXPECT_EQ(header.getByte(), data[999]);
  EXPECT_TRUE(header.isEof());
  EXPECT_EQ(errorOf([&] { header.seek(0, static_cast<QxFilerSeekType>(3)); }), eInvalidInput);
  EXPECT_EQ(errorOf([&] { header.seek(1001, SeekFromStart); }), eEndOfFile);
}

TEST_F(R18Image, HolesReadAsZeros)
{
  r18test::Builder builder;
  r18test::Section holed = r18test::splitSection("AcDb:Template", text("data!"), 8, true);
  holed.holePages = 2;
  builder.sections = {holed};
  open(builder);
  EXPECT_EQ(readAll(section("AcDb:Template")), std::string(16, '\0') + "data!");
}

TEST_F(R18Image, ReadsAtTheEndFail)
{
  r18test::Builder builder;
  r18test::Section empty;
  empty.name = "AcDb:ObjFreeSpace";
  builder.sections = {empty, r18test::splitSection("AcDb:Header", text("0123456789"), 4, true)};
  open(builder);

  QxDwgR18FileSection& none = section("AcDb:ObjFreeSpace");
  EXPECT_EQ(none.length(), 0u);
  EXPECT_EQ(errorOf([&] { none.getByte(); }), eEndOfFile);
  EXPECT_EQ(none.seek(0, SeekFromStart), 0u);

  QxDwgR18FileSection& header = section("AcDb:Header");
  EXPECT_EQ(header.seek(10, SeekFromStart), 10u);
  EXPECT_EQ(header.tell(), 10u);
  EXPECT_EQ(errorOf([&] { header.getByte(); }), eEndOfFile);

  // A block one byte too long copies nothing.
  header.seek(5, SeekFromStart);
  std::string block(6, '#');
  EXPECT_EQ(errorOf([&] { header.getBytes(block.data(), 6); }), eEndOfFile);
  EXPECT_EQ(block, "######");
  EXPECT_EQ(header.tell(), 5u);
}

TEST_F(R18Image, ShortStoredPageMovesOnAfterItsBytes)
{
  r18test::Builder builder;
  r18test::Section stored;
  stored.name = "AcDb:AuxHeader";
  stored.pageSize = 16;
  stored.compressed = false;
  stored.pages = {text("0123456789"), text("ABCDEFGHIJKLMNOP")};
  builder.sections = {stored};
  open(builder);
  QxDwgR18FileSection& s = section("AcDb:AuxHeader");
  // Positions stay page index x page size: the second page starts at 16.
  std::string got;
  while (!s.isEof())
    got.push_back(static_cast<char>(s.getByte()));
  EXPECT_EQ(got, "0123456789ABCDEFGHIJ");
  EXPECT_EQ(s.tell(), 26u);
}

TEST_F(R18Image, PageMapEndingWithAGapIsAccepted)
{
  r18test::Builder builder;
  builder.gapAtEnd = true;
  builder.sections = {r18test::splitSection("AcDb:Header", text("gap follows"), 32, true)};
  open(builder);
  EXPECT_EQ(readAll(section("AcDb:Header")), "gap follows");
  EXPECT_EQ(controller->fileInfo().gaps().count(), 1u);
}

TEST_F(R18Image, UnnamedSectionIsDroppedButItsPagesStay)
{
  r18test::Builder builder;
  builder.sections = {r18test::splitSection("", text("nameless"), 32, true),
                      r18test::splitSection("AcDb:Header", text("named"), 32, true)};
  open(builder);
  EXPECT_EQ(controller->fileInfo().sections().size(), 1u);
  EXPECT_NE(controller->fileInfo().findPage(1), nullptr);
  EXPECT_EQ(readAll(section("AcDb:Header")), "named");
}

TEST_F(R18Image, DamagedLayoutsFailWithNeedsRecovery)
{
  struct Case {
    const char* name;
    std::function<void(r18test::Builder&)> damage;
  };
  const std::vector<Case> cases = {
      {"page id above the page array size", [](r18test::Builder& b) { b.pageArraySizeDelta = -1; }},
      {"page size zero", [](r18test::Builder& b) { b.sections[0].pageSizeField = 0; }},
      {"negative page size", [](r18test::Builder& b) { b.sections[0].pageSizeField = -16; }},
      {"data size beyond what the file can hold", [](r18test::Builder& b) { b.sections[0].dataSize = 1LL << 40; }},
      {"zero pages beyond the file length", [](r18test::Builder& b) { b.sections[0].holePages = 1u << 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r18test::Builder builder;
    builder.sections = {r18test::splitSection("AcDb:Header", text("some header bytes"), 32, true)};
    c.damage(builder);
    EXPECT_EQ(errorOf([&] { open(builder); }), eDwgNeedsRecovery);
  }
}

TEST_F(R18Image, DamagedPagesFailWhenRead)
{
  r18test::Builder builder;
  builder.sections = {r18test::splitSection("AcDb:Header", text("a header that spans pages"), 8, true),
                      r18test::splitSection("AcDb:Classes", text("stored"), 8, false)};
  const r18test::Image clean = builder.build();
  struct Case {
    const char* name;
    std::int32_t page;
    std::int64_t at; // from the page start
    const char* section;
  };
  for (const Case& c : {Case{"page type", 1, 0, "AcDb:Header"}, Case{"page size field", 1, 0x0F, "AcDb:Header"},
                        Case{"header checksum", 1, 0x18, "AcDb:Header"},
                        Case{"data checksum", 2, 0x1C, "AcDb:Header"},
                        Case{"compressed data", 2, 0x20, "AcDb:Header"},
                        Case{"stored data", 5, 0x21, "AcDb:Classes"}}) {
    SCOPED_TRACE(c.name);
    image = clean;
    image.bytes[static_cast<std::size_t>(image.pageOffsets.at(c.page) + c.at)] ^= 0x10;
    openBytes();
    EXPECT_EQ(errorOf([&] { readAll(section(c.section)); }), eDwgNeedsRecovery);
  }
}

TEST_F(R18Image, RecoveryTurnsALostPageIntoAGap)
{
  r18test::Builder builder;
  builder.sections = {r18test::splitSection("AcDb:Header", text("first page, second page"), 12, true)};
  image = builder.build();
  image.bytes[static_cast<std::size_t>(image.pageOffsets.at(2) + 0x1C)] ^= 0x01;
  openBytes();
  controller->setRecovering(true);
  const std::size_t gapsBefore = controller->fileInfo().gaps().count();
  QxDwgR18FileSection& s = section("AcDb:Header");
  std::string first(12, '\0');
  s.getBytes(first.data(), 12);
  EXPECT_EQ(first, "first page, ");
  EXPECT_EQ(errorOf([&] { s.getByte(); }), eDwgNeedsRecovery);
  EXPECT_EQ(controller->fileInfo().findPage(2), nullptr);
  EXPECT_EQ(controller->fileInfo().gaps().count(), gapsBefore + 1);
  // The page is gone from the map: a second try fails the same way.
  EXPECT_EQ(errorOf([&] { s.seek(12, SeekFromStart), s.getByte(); }), eDwgNeedsRecovery);
}

TEST_F(R18Image, FreedPagesMergeWithNeighbouringGaps)
{
  r18test::Builder builder;
  builder.sections = {r18test::splitSection("AcDb:Header", text("aaaaaaaabbbbbbbbcccccccc"), 8, true)};
  open(builder);
  QxDwgR18FileInfo& info = controller->fileInfo();
  const std::int64_t firstOffset = info.pageOffset(1);
  EXPECT_TRUE(info.freePage(1));
  EXPECT_TRUE(info.freePage(3));
  EXPECT_TRUE(info.freePage(2));
  EXPECT_FALSE(info.freePage(2));
  ASSERT_EQ(info.gaps().count(), 1u);
  const auto& gap = **info.gaps().root()->position;
  EXPECT_LT(gap.pageNumber, 0);
  EXPECT_EQ(gap.offset, firstOffset);
  EXPECT_EQ(info.pages().size(), 3u); // the gap, the section map, the page map
}

} // namespace

namespace {

// Write mode: pages go to the file one by one and read back through a
// stream built from the section's own description.
class R18Writing : public ::testing::Test {
protected:
  void SetUp() override
  {
    file = QxMemoryStream::create();
    controller.setFileStream(file.get());
  }
  QxSmartPtr<QxDwgR18FileSection> writer(std::uint32_t compression)
  {
    auto section = QxDwgR18FileSection::create(&controller);
    section->setName("AcDb:Template");
    section->setLayout(16, compression, 3, 0);
    section->startWriting();
    return section;
  }
  std::string readBack(QxDwgR18PagedStream& written)
  {
    auto description = QxMemoryStream::create();
    written.writeDescription(description.get());
    description->rewind();
    auto reader = QxDwgR18FileSection::create(&controller);
    reader->buildFromDescription(description.get());
    EXPECT_EQ(reader->name(), "AcDb:Template");
    std::string all(reader->length(), '\0');
    reader->getBytes(all.data(), static_cast<std::uint32_t>(all.size()));
    return all;
  }

  QxMemoryStreamPtr file;
  QxDwgR18FileController controller;
};

TEST_F(R18Writing, PagesReadBackThroughTheDescription)
{
  const std::string data = "forty bytes of section data, give or ta";
  for (std::uint32_t compression : {QxDwgR18FileController::kCompressed, QxDwgR18FileController::kStored}) {
    SCOPED_TRACE(compression);
    auto section = writer(compression);
    section->putBytes(data.data(), 20);
    for (std::size_t i = 20; i < data.size(); ++i)
      section->putByte(static_cast<std::uint8_t>(data[i]));
    section->flush();
    EXPECT_EQ(section->length(), data.size());
    std::string back = readBack(*section);
    EXPECT_EQ(back, data);
    EXPECT_EQ(file->length() % 32, 0u) << "pages end on multiples of 32";
  }
}

TEST_F(R18Writing, AZeroTailIsNotWritten)
{
  auto section = writer(QxDwgR18FileController::kCompressed);
  const std::string data(16, 'z');
  section->putBytes(data.data(), 16);
  const std::uint8_t zeros[5] = {};
  section->putBytes(zeros, 5);
  const std::uint64_t before = file->length();
  section->flush();
  EXPECT_EQ(file->length(), before);
  // The tail reads as zeros all the same.
  EXPECT_EQ(readBack(*section), data + std::string(5, '\0'));
}

TEST_F(R18Writing, IncrementalSaveReusesFreedPages)
{
  auto first = writer(QxDwgR18FileController::kStored);
  const std::string data(48, 'a');
  first->putBytes(data.data(), 48);
  const std::uint64_t length = file->length();
  first->freeAllPages();
  EXPECT_EQ(controller.fileInfo().gaps().count(), 1u);

  controller.setSavingIncrementally(true);
  auto second = writer(QxDwgR18FileController::kStored);
  const std::string other(32, 'b');
  second->putBytes(other.data(), 32);
  EXPECT_EQ(file->length(), length) << "the new pages went into the gap";
  EXPECT_EQ(readBack(*second), other);
  EXPECT_EQ(controller.fileInfo().gaps().count(), 1u) << "the rest of the gap stays free";
}

} // namespace
