// Recovery of damaged release 12 drawings: every failure is counted and
// reported, and the load goes on as far as the file allows.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgR12Layout.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/io/QxDwgR12TestImage.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace r12test;
using namespace QxDwgR12;

namespace {

class Report : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxString&, const QxString& value, const QxString& validation, const QxString& action) override
  {
    errors.push_back(text(value) + "|" + text(validation) + "|" + text(action));
  }
  void printInfo(const QxString& line) override { infos.push_back(text(line)); }
  int count(const std::string& part) const
  {
    return static_cast<int>(std::count_if(errors.begin(), errors.end(),
                                          [&](const std::string& e) { return e.find(part) != std::string::npos; }));
  }
  bool hasInfo(const std::string& part) const
  {
    return std::any_of(infos.begin(), infos.end(), [&](const std::string& i) { return i.find(part) != std::string::npos; });
  }
  std::vector<std::string> errors;
  std::vector<std::string> infos;

private:
  static std::string text(const QxString& s) { return std::string(s.ansiText()); }
};

class QxDwgR12RecoverTest : public VoDbIoModuleTest {
protected:
  int recover(std::string bytes)
  {
    bytes_ = std::move(bytes);
    report_ = std::make_unique<Report>();
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, report_.get(), QxString(), false); });
  }

  std::size_t modelCount()
  {
    QxDbObjectPtr object = db_->getModelSpaceId().openObject();
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    return block ? static_cast<std::size_t>(block->entityIds().length()) : 0;
  }

  static EntityRecord insert(double x, std::int16_t layer = 0)
  {
    EntityRecord r;
    r.kind = 14;
    r.layer = layer;
    r.body = rs(0) + point2(x, 0.0);
    return r;
  }

  static Image drawing()
  {
    Image image;
    image.tables[kLAYER] = {{0, "0", rs(7) + rs(0x7fff) + rs(0)}, {0, "WALL", rs(1) + rs(0x7fff) + rs(0)}};
    image.tables[kBLOCK] = {{0, "DOOR", rl(0x40000000)}};
    EntityRecord begin;
    begin.kind = 12;
    begin.body = point2(0.0, 0.0);
    EntityRecord end;
    end.kind = 13;
    image.blocks = image.encode(begin) + image.encode(end);
    image.secondHeader = true;
    return image;
  }

  std::string bytes_;
  std::unique_ptr<Report> report_;
};

TEST_F(QxDwgR12RecoverTest, AnUndamagedFileReportsATotalOfNone)
{
  Image image = drawing();
  image.entities = image.encode(insert(1.0));
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_TRUE(report_->hasInfo("Recover .dwg file."));
  EXPECT_TRUE(report_->hasInfo("Total errors found during recover: 0."));
  EXPECT_TRUE(report_->errors.empty());
  EXPECT_EQ(modelCount(), 1u);
}

TEST_F(QxDwgR12RecoverTest, CrcMismatchesAreReportedAndReadingGoesOn)
{
  Image image = drawing();
  image.headerCrcDamage = 0x0f0f;
  EntityRecord damaged = insert(1.0);
  damaged.crcDamage = 0x0101;
  image.entities = image.encode(damaged) + image.encode(insert(2.0));
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_EQ(report_->count("CRC does not match in Header"), 1);
  EXPECT_EQ(report_->count("CRC does not match in Object"), 1);
  EXPECT_TRUE(report_->hasInfo("Total errors found during recover: 2."));
  EXPECT_EQ(modelCount(), 2u);
}

TEST_F(QxDwgR12RecoverTest, ADamagedEntityIsSkippedAndTheNextOneRead)
{
  Image image = drawing();
  EntityRecord illegal = insert(1.0);
  illegal.kind = 6;
  image.entities = image.encode(illegal) + image.encode(insert(2.0));
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_EQ(report_->count("Load entity"), 1);
  EXPECT_EQ(modelCount(), 1u);
}

// A damaged record without a length: the next record is found by scanning,
// wherever it lies in the scanned range (the scan reads in 64 KiB windows).
TEST_F(QxDwgR12RecoverTest, TheScanAfterARecordWithoutLengthFindsTheNextOneFarAway)
{
  for (std::size_t filler : {std::size_t{0}, std::size_t{65532}, std::size_t{65533}, std::size_t{65546},
                             std::size_t{3 * 65536}}) {
    Image image = drawing();
    // Kind and flags bytes that are no kind, then a zero length.
    image.entities = std::string("\x7e\x7e\x00\x00", 4) + std::string(filler, '\x7e') + image.encode(insert(2.0));
    ASSERT_EQ(recover(image.build()), -1) << filler;
    EXPECT_EQ(report_->count("Load entity"), 1) << filler;
    EXPECT_EQ(modelCount(), 1u) << filler;
  }
}

TEST_F(QxDwgR12RecoverTest, ARecordThatEndsHalfWayLeavesNothing)
{
  Image image = drawing();
  EntityRecord cut = insert(1.0);
  cut.body = rs(0) + rd(1.0); // the body ends inside the insertion point
  image.entities = image.encode(cut) + image.encode(insert(2.0));
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_EQ(report_->count("Load entity"), 1);
  EXPECT_EQ(modelCount(), 1u);
  // The half-read insert did not stay in the database.
  int live = 0;
  for (std::uint64_t h = 1; h < db_->handseed(); ++h) {
    QxDbObjectId id = db_->getObjectId(QxDbHandle(h));
    if (!id.isNull() && !id.isErased() && id.objectClass() == QxDbBlockReference::desc())
      ++live;
  }
  EXPECT_EQ(live, 1);
}

TEST_F(QxDwgR12RecoverTest, TheSecondHeaderStandsInForALostFileHeader)
{
  Image image = drawing();
  image.entities = image.encode(insert(1.0, 1));
  // The section addresses and the layer descriptor of the file header lost.
  image.headerPatches[kEntitiesStartOffset] = std::string(kSectionsSize, '\0');
  image.headerPatches[tableInfo(kLAYER)->descriptorOffset] = std::string(kDescriptorSize, '\0');
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_EQ(modelCount(), 1u);
  QxDbObjectPtr layers = db_->getLayerTableId().openObject();
  EXPECT_TRUE(static_cast<QxDbSymbolTable*>(layers.get())->has(QxString(u"WALL")));
}

TEST_F(QxDwgR12RecoverTest, WithoutBothHeadersTheSentinelsFindTheEntities)
{
  Image image = drawing();
  image.secondHeader = false;
  image.entities = image.encode(insert(1.0, 4)) + image.encode(insert(2.0, 4)) + image.encode(insert(3.0, 5));
  image.headerPatches[kEntitiesStartOffset] = std::string(8, '\0');
  image.headerPatches[tableInfo(kLAYER)->descriptorOffset] = std::string(kDescriptorSize, '\0');
  ASSERT_EQ(recover(image.build()), -1);
  EXPECT_EQ(modelCount(), 3u);
  // Indices into the lost table get placeholder records, one per index.
  QxDbObjectPtr layers = db_->getLayerTableId().openObject();
  auto* table = static_cast<QxDbSymbolTable*>(layers.get());
  EXPECT_TRUE(table->has(QxString(u"$VK_AUDIT_GENERATED_4")));
  EXPECT_TRUE(table->has(QxString(u"$VK_AUDIT_GENERATED_5")));
  EXPECT_EQ(report_->count("Invalid record index"), 3);
}

TEST_F(QxDwgR12RecoverTest, DamagedImagesLoadOrFailWithAReport)
{
  Image image = drawing();
  EntityRecord tagged = insert(1.0, 1);
  tagged.flags = kHasHandle | kInsertHasAttributes;
  tagged.body = rc(1) + rc(0x44) + rs(0) + point2(1.0, 0.0);
  EntityRecord seqend;
  seqend.kind = 17;
  seqend.body = rl(0);
  image.extra = image.encode(insert(5.0));
  image.entities = image.encode(tagged) + image.encode(seqend) + image.jump(0x80000000u);
  const std::string good = image.build();
  ASSERT_EQ(recover(good), -1);
  for (std::size_t cut = 0; cut < good.size(); cut += 89) {
    const int code = recover(good.substr(0, cut));
    // Past the version string, a failure closes the report.
    if (code != -1 && cut > 24) {
      EXPECT_TRUE(report_->hasInfo("Recovery failed.")) << cut << " " << code;
    }
  }
  for (std::size_t at = 0; at < good.size(); at += 11) {
    std::string damaged = good;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xa5);
    recover(damaged);
  }
}

} // namespace
