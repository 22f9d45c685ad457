// Recovery of R13 to R15 drawings: the report totals, the pattern search,
// and damaged copies of the AC1014 and AC1015 samples (broken CRCs, lost
// section locators, a broken object map, damaged objects, cuts).
#include "QxDwgIoTestSupport.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxEntityContainer.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxDwgLoaderFactory.h"
#include "dwg/io/QxDwgRecover.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps every report as one line of text.
class RecordingAudit : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    errors.push_back(text(value) + "|" + text(validation) + "|" + text(defaultValue));
    (void)name;
  }
  void printInfo(const QxString& line) override { infos.push_back(text(line)); }

  bool hasError(const std::string& part) const
  {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }
  bool hasInfo(const std::string& part) const
  {
    return std::any_of(infos.begin(), infos.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }
  std::string all() const
  {
    std::string out;
    for (const std::string& e : errors)
      out += "E " + e + "\n";
    for (const std::string& i : infos)
      out += "I " + i + "\n";
    return out;
  }

  std::vector<std::string> errors;
  std::vector<std::string> infos;

private:
  static std::string text(const QxString& s) { return std::string(s.ansiText()); }
};

std::uint32_t le32(const std::string& bytes, std::size_t at)
{
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The file-header locator of record `number`: address and size.
std::pair<std::uint32_t, std::uint32_t> locator(const std::string& file, int number)
{
  const std::uint32_t count = le32(file, 0x15);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 0x19 + i * 9;
    if (static_cast<std::uint8_t>(file[at]) == number)
      return {le32(file, at + 1), le32(file, at + 5)};
  }
  return {0, 0};
}

void setLocatorAddress(std::string& file, int number, std::uint32_t address)
{
  const std::uint32_t count = le32(file, 0x15);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 0x19 + i * 9;
    if (static_cast<std::uint8_t>(file[at]) == number)
      for (int b = 0; b < 4; ++b)
        file[at + 1 + static_cast<std::size_t>(b)] = static_cast<char>(address >> (8 * b));
  }
}

// The object at `offset` loses its last `bytes` bytes: its size is cut, so
// that its reader runs out of references part way (and its CRC no longer
// matches).
void cutObject(std::string& file, std::size_t offset, unsigned bytes)
{
  const unsigned size = static_cast<std::uint8_t>(file[offset]) | static_cast<std::uint8_t>(file[offset + 1]) << 8;
  ASSERT_EQ(size & 0x8000u, 0u);
  ASSERT_GT(size, bytes);
  file[offset] = static_cast<char>((size - bytes) & 0xFF);
  file[offset + 1] = static_cast<char>((size - bytes) >> 8);
}

// Flips the lowest bit of the own handle of the object at `offset` (after
// its size: the type as a bit short, from R2000 on the data size as a raw
// long, then the handle's code and length nibbles and its bytes, most
// significant bit first).
void flipObjectHandle(std::string& file, std::size_t offset, bool withDataSize)
{
  const std::size_t base = (offset + 2) * 8;
  auto bits = [&](std::size_t at, int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t b = base + at + static_cast<std::size_t>(i);
      value = value << 1 | ((static_cast<std::uint8_t>(file[b / 8]) >> (7 - b % 8)) & 1u);
    }
    return value;
  };
  const unsigned typeCode = bits(0, 2);
  std::size_t at = 2 + (typeCode == 0 ? 16 : typeCode == 1 ? 8 : 0);
  if (withDataSize)
    at += 32;
  const unsigned length = bits(at + 4, 4);
  ASSERT_GT(length, 0u);
  const std::size_t last = base + at + 8 + length * 8 - 1;
  file[last / 8] = static_cast<char>(static_cast<std::uint8_t>(file[last / 8]) ^ (0x80u >> (last % 8)));
}

class QxDwgRecoverTest : public VoDwgIoTest {
protected:
  void TearDown() override
  {
    if (db_) {
      db_->dbImpl()->fileController = nullptr;
      if (host_)
        db_->dbImpl()->hostServices = nullptr;
    }
    loader_ = nullptr;
    VoDwgIoTest::TearDown();
  }

  // Recovers `bytes` into a new database; the result code (-1: loaded).
  int recover(std::string& bytes)
  {
    audit_ = std::make_unique<RecordingAudit>();
    if (db_)
      db_->dbImpl()->fileController = nullptr;
    db_ = QxDbDatabase::createObject();
    if (host_)
      db_->dbImpl()->hostServices = host_;
    stream_ = QxFlatMemStream::create(bytes.data(), bytes.size());
    return voThrownCode([&] {
      QxSmartPtr<QxDbFilerController> made = qxDwgLoaderFactory(stream_.get(), true);
      loader_ = QxSmartPtr<QxDwgRecover>(dynamic_cast<QxDwgRecover*>(made.get()));
      if (!loader_)
        throw QxError(eWrongObjectType);
      loader_->setAuditInfo(audit_.get());
      loader_->startDbLoading(db_.get());
      loader_->endDbLoading();
    });
  }

  bool modelSpaceLoads()
  {
    QxDbObjectPtr object = db_->getBlockTableId().openObject();
    auto* blocks = dynamic_cast<QxDbBlockTable*>(object.get());
    return blocks && blocks->has(QxString(u"*Model_Space"));
  }

  std::unique_ptr<RecordingAudit> audit_;
  // The host of the next recovered database; none when null.
  QxDbHostAppServices* host_ = nullptr;
  QxStreamBufPtr stream_;
  QxSmartPtr<QxDwgRecover> loader_;
};

TEST_F(QxDwgRecoverTest, SummaryCountsLoadedDamagedAndRejectedEntries)
{
  QxDbRecover recover;
  RecordingAudit audit;
  recover.setRecoverAuditInfo(&audit);
  EXPECT_EQ(voThrownCode([&] { recover.setRecoverAuditInfo(nullptr); }), eNullObjectPointer);
  // 100 entries: 95 loaded (3 of them damaged), 2 rejected before loading.
  recover.entries().resize(100);
  for (int i = 0; i < 95; ++i)
    recover.entries()[static_cast<std::size_t>(i)].loaded = true;
  for (int i : {0, 1, 2, 96, 97})
    recover.entries()[static_cast<std::size_t>(i)].invalid = true;
  recover.addErrors(7);
  recover.printSummary();
  ASSERT_EQ(audit.infos.size(), 3u);
  EXPECT_EQ(audit.infos[0], "Total objects in the handle table found 100.");
  EXPECT_EQ(audit.infos[1], "Loaded objects 95 (with errors 3). Invalid objects 2.");
  EXPECT_EQ(audit.infos[2], "Total errors found during recover: 7.");
}

class QxDwgRecoverSampleTest : public QxDwgRecoverTest, public testing::WithParamInterface<const char*> {
protected:
  std::string sample() { return votest::readFile(votest::testDataPath(std::string("acadsharp/") + GetParam())); }
};

TEST_P(QxDwgRecoverSampleTest, UndamagedFileRecoversWithoutErrors)
{
  std::string file = sample();
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->errors.empty()) << audit_->all();
  EXPECT_EQ(loader_->errorCount(), 0);
  EXPECT_FALSE(loader_->objectMapRebuilt());
  EXPECT_TRUE(audit_->fixErrors());
  ASSERT_FALSE(audit_->infos.empty());
  EXPECT_EQ(audit_->infos.front(), "Recover .dwg file.");
  EXPECT_EQ(audit_->infos.back(),
            "Total errors found during recover: " + std::to_string(audit_->errors.size()) + ".");
  EXPECT_TRUE(modelSpaceLoads());
  // The second header agrees with the file header.
  EXPECT_EQ(loader_->secondHeaderAddress(2), locator(file, 2).first);
}

TEST_P(QxDwgRecoverSampleTest, BrokenObjectMapIsRebuiltFromTheObjects)
{
  std::string file = sample();
  const auto [mapAddress, mapSize] = locator(file, 2);
  ASSERT_GT(mapSize, 20u);
  // One byte inside the first page: its CRC no longer matches.
  file[mapAddress + 6] ^= 0x21;
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("CRC does not match in ObjectMap")) << audit_->all();
  EXPECT_TRUE(audit_->hasError("ObjectMap has errors||Reconstruct")) << audit_->all();
  EXPECT_TRUE(audit_->hasInfo("Handle table (ObjectMap) was reconstructed from objects."));
  EXPECT_TRUE(loader_->objectMapRebuilt());
  EXPECT_TRUE(modelSpaceLoads());
  EXPECT_GT(loader_->entries().size(), 100u);

  // The whole map overwritten: rebuilt the same way.
  file = sample();
  std::fill(file.begin() + mapAddress, file.begin() + mapAddress + mapSize, '\xFF');
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(loader_->objectMapRebuilt());
  EXPECT_TRUE(modelSpaceLoads());
}

TEST_P(QxDwgRecoverSampleTest, ProgressTextsOfEachStep)
{
  QxStaticRxObject<VoProgressLogHost> host;
  host_ = &host;
  std::string file = sample();
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_EQ(host.texts, (std::vector<std::string>{"Loading Object Map...", "Recovering objects..."}));
  EXPECT_GT(host.steps, 0);

  // A map that does not read is rebuilt with its own text.
  host.texts.clear();
  const auto [mapAddress, mapSize] = locator(file, 2);
  std::fill(file.begin() + mapAddress, file.begin() + mapAddress + mapSize, '\xFF');
  const int intactSteps = host.steps;
  host.steps = 0;
  ASSERT_EQ(recover(file), -1) << audit_->all();
  // The bytes scanned for the map count, not its pages.
  EXPECT_GT(host.steps, intactSteps);
  EXPECT_EQ(host.texts, (std::vector<std::string>{"Loading Object Map...", "Loading Object Map from Objects...",
                                                  "Recovering objects..."}));
  db_->dbImpl()->hostServices = nullptr;
  host_ = nullptr;
}

TEST_P(QxDwgRecoverSampleTest, LostObjectDataIsReportedAndTheRestLoads)
{
  // 4 KiB of object data in the middle of the file lost (zeros), as from
  // a bad sector: the objects there are reported, the others load.
  auto openedEntries = [&] {
    std::size_t opened = 0;
    for (const QxDbRecover::Entry& entry : std::vector<QxDbRecover::Entry>(loader_->entries()))
      if (entry.id.openObject())
        ++opened;
    return opened;
  };
  // (Post-load steps erase the round-trip objects they take back: the
  // intact file is the measure.)
  std::string file = sample();
  ASSERT_EQ(recover(file), -1) << audit_->all();
  const std::size_t intact = openedEntries();
  const std::size_t middle = locator(file, 2).first / 2;
  std::fill(file.begin() + middle, file.begin() + middle + 4096, '\0');
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(modelSpaceLoads());
  EXPECT_GT(openedEntries(), intact / 2);
  EXPECT_FALSE(audit_->errors.empty());
  EXPECT_TRUE(audit_->hasInfo("Total errors found during recover: " + std::to_string(loader_->errorCount()) + "."));
}

TEST_P(QxDwgRecoverSampleTest, LostLocatorsAreFoundBySentinelOrScan)
{
  // Header and classes: found by their sentinels. The file header's CRC
  // no longer matches either.
  std::string file = sample();
  setLocatorAddress(file, 0, 0);
  setLocatorAddress(file, 1, 0x7FFFFF);
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("CRC does not match in Sections")) << audit_->all();
  EXPECT_TRUE(audit_->hasError("Header section-locator||Skip")) << audit_->all();
  EXPECT_FALSE(audit_->hasError("Database header has errors")) << audit_->all();
  EXPECT_FALSE(audit_->hasError("Classes list")) << audit_->all();
  EXPECT_GT(db_->dbImpl()->classList.size(), 0u);
  EXPECT_TRUE(modelSpaceLoads());

  // The object map in neither header: it is rebuilt from the objects
  // after the classes.
  file = sample();
  setLocatorAddress(file, 2, 0);
  ASSERT_EQ(recover(file), -1) << audit_->all();
  // The second header still knows where the map is.
  EXPECT_FALSE(loader_->objectMapRebuilt()) << audit_->all();
  EXPECT_TRUE(modelSpaceLoads());

  // Without the second header too, the map is rebuilt from the objects
  // that follow the classes.
  const std::string secondStart("\xD4\x7B\x21\xCE\x28\x93\x9F\xBF\x53\x24\x40\x09\x12\x3C\xAA\x01", 16);
  const std::size_t second = file.find(secondStart);
  ASSERT_NE(second, std::string::npos);
  file[second] ^= 0x01;
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("Unable to recover address of section ObjectMap||Failed")) << audit_->all();
  EXPECT_TRUE(loader_->objectMapRebuilt());
  EXPECT_TRUE(modelSpaceLoads());
}

TEST_P(QxDwgRecoverSampleTest, DamagedObjectIsReportedAndTheLoadGoesOn)
{
  std::string file = sample();
  ASSERT_EQ(recover(file), -1);
  // Damage the layer table's object: its CRC no longer matches.
  std::uint64_t at = 0;
  for (const QxDbRecover::Entry& entry : loader_->entries())
    if (entry.id == db_->getLayerTableId())
      at = entry.offset;
  ASSERT_NE(at, 0u);
  file[at + 6] ^= 0x10;
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("CRC does not match in Object")) << audit_->all();
  EXPECT_GT(loader_->errorCount(), 0);
  EXPECT_TRUE(modelSpaceLoads());
  EXPECT_TRUE(audit_->hasInfo("Total errors found during recover:"));
}

TEST_P(QxDwgRecoverSampleTest, DamagedObjectsAreKeptAsReadOrRemovedByClass)
{
  std::string file = sample();
  ASSERT_EQ(recover(file), -1);
  // Ids die with their database: the handle is kept across recoveries.
  const QxDbObjectId zero = db_->dbImpl()->idLayerZero;
  const QxDbHandle handle = zero.handle();
  const std::string zeroHandle(handle.toHexString().ansiText());
  std::size_t zeroAt = 0;
  std::size_t xrecordAt = 0;
  std::string xrecordHandle;
  for (const QxDbRecover::Entry& entry : loader_->entries()) {
    if (entry.id == zero)
      zeroAt = entry.offset;
    if (!xrecordAt && entry.rxClass && entry.rxClass->isDerivedFrom(QxDbXrecord::desc())) {
      xrecordAt = entry.offset;
      xrecordHandle = entry.id.handle().toHexString().ansiText();
    }
  }
  ASSERT_NE(zeroAt, 0u);

  // Layer "0" loses the end of its references: it is kept as far as it
  // was read, and counts as loaded with errors.
  cutObject(file, zeroAt, 3);
  if (xrecordAt)
    cutObject(file, xrecordAt, 3);
  ASSERT_EQ(recover(file), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("Object AcDbLayerTableRecord(" + zeroHandle + ") has invalid data|")) << audit_->all();
  EXPECT_TRUE(audit_->hasError("|Recover")) << audit_->all();
  EXPECT_FALSE(audit_->hasError("Layer Zero")) << audit_->all();
  QxDbObjectPtr kept;
  EXPECT_EQ(db_->getObjectId(handle, false).open(kept), eOk);
  auto* layer = dynamic_cast<QxDbLayerTableRecord*>(kept.get());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getName(), QxString(u"0"));
  bool damagedAndLoaded = false;
  for (const QxDbRecover::Entry& entry : loader_->entries())
    if (entry.id.handle() == handle)
      damagedAndLoaded = entry.loaded && entry.invalid;
  EXPECT_TRUE(damagedAndLoaded);
  EXPECT_TRUE(audit_->hasInfo("(with errors ")) << audit_->all();

  // An extended record cannot be used half read: it is removed.
  if (xrecordAt) {
    EXPECT_TRUE(audit_->hasError("Object " + xrecordHandle + " has invalid data|")) << audit_->all();
    EXPECT_TRUE(audit_->hasError("|Removed")) << audit_->all();
  }
}

TEST_P(QxDwgRecoverSampleTest, AnObjectOfEveryClassCutShortRecovers)
{
  // One object of each class the drawing holds loses the end of its data:
  // whatever is kept of it, the drawing recovers and every object opens
  // or reports without harm.
  const std::string file = sample();
  std::string bytes = file;
  ASSERT_EQ(recover(bytes), -1);
  std::vector<std::size_t> offsets;
  std::vector<QxRxClass*> seen;
  for (const QxDbRecover::Entry& entry : loader_->entries()) {
    if (!entry.loaded || !entry.rxClass || std::find(seen.begin(), seen.end(), entry.rxClass) != seen.end())
      continue;
    seen.push_back(entry.rxClass);
    offsets.push_back(entry.offset);
  }
  ASSERT_GT(offsets.size(), 10u);
  for (std::size_t offset : offsets) {
    SCOPED_TRACE(offset);
    bytes = file;
    const unsigned size = static_cast<std::uint8_t>(bytes[offset]) | static_cast<std::uint8_t>(bytes[offset + 1]) << 8;
    if ((size & 0x8000u) || size < 12)
      continue;
    cutObject(bytes, offset, 3);
    ASSERT_EQ(recover(bytes), -1) << audit_->all();
    EXPECT_TRUE(audit_->hasError("CRC does not match in Object")) << audit_->all();
    EXPECT_TRUE(modelSpaceLoads());
    for (const QxDbRecover::Entry& entry : std::vector<QxDbRecover::Entry>(loader_->entries()))
      entry.id.openObject();
    EXPECT_EQ(audit_->infos.back(), "Total errors found during recover: " + std::to_string(loader_->errorCount()) + ".");
  }
}

TEST_P(QxDwgRecoverSampleTest, ReferencesToLostHandlesGetMadeUpErasedIds)
{
  std::string file = sample();
  ASSERT_EQ(recover(file), -1);
  const QxDbObjectId zero = db_->dbImpl()->idLayerZero;
  const QxDbHandle handle = zero.handle();
  std::size_t zeroAt = 0;
  for (const QxDbRecover::Entry& entry : loader_->entries())
    if (entry.id == zero)
      zeroAt = entry.offset;
  ASSERT_NE(zeroAt, 0u);
  flipObjectHandle(file, zeroAt, std::string(GetParam()) == "sample_AC1015.dwg");

  // With the map intact the object stays on the map's id.
  std::string withMap = file;
  ASSERT_EQ(recover(withMap), -1) << audit_->all();
  EXPECT_TRUE(audit_->hasError("has handle different from ObjectMap Handle")) << audit_->all();
  EXPECT_TRUE(loader_->madeUpIds().empty());

  // With the map rebuilt, nothing holds the layer's own handle any more:
  // references to it keep a made-up id, erased at the end.
  const auto [mapAddress, mapSize] = locator(file, 2);
  std::fill(file.begin() + mapAddress, file.begin() + mapAddress + mapSize, '\xFF');
  ASSERT_EQ(recover(file), -1) << audit_->all();
  ASSERT_TRUE(loader_->objectMapRebuilt());
  const QxDbObjectId madeUp = db_->getObjectId(handle, false);
  ASSERT_FALSE(madeUp.isNull());
  EXPECT_TRUE(madeUp.stub()->hasFlag(kQxStubErased));
  EXPECT_TRUE(madeUp.isErased());
  EXPECT_TRUE(loader_->madeUpIds().empty());
  EXPECT_TRUE(modelSpaceLoads());
  QxDbObjectPtr object = db_->getLayerTableId().openObject();
  auto* layers = dynamic_cast<QxDbLayerTable*>(object.get());
  ASSERT_NE(layers, nullptr);
  EXPECT_TRUE(layers->has(QxString(u"0")));
}

TEST_P(QxDwgRecoverSampleTest, AClassRecordTheSectionBreaksInIsKeptWhenItsNamesWereRead)
{
  std::string file = sample();
  ASSERT_EQ(recover(file), -1);
  const std::uint32_t count = db_->dbImpl()->classList.size();
  ASSERT_GT(count, 1u);
  const QxString lastName = db_->dbImpl()->classList.at(count - 1).name;
  // The classes section's size, after its sentinel, cut by more and more
  // bytes: the last record breaks in its DXF name or the fields after it.
  const std::size_t sizeAt = locator(file, 1).first + 16;
  const std::uint32_t size = le32(file, sizeAt);
  int kept = 0;
  for (std::uint32_t cut = 1; cut < 48; ++cut) {
    SCOPED_TRACE(cut);
    std::string bytes = file;
    for (int b = 0; b < 4; ++b)
      bytes[sizeAt + static_cast<std::size_t>(b)] = static_cast<char>((size - cut) >> (8 * b));
    ASSERT_EQ(recover(bytes), -1) << audit_->all();
    const QxDbDwgClassList& classes = db_->dbImpl()->classList;
    if (!audit_->hasError("Classes list||Skip"))
      continue;
    EXPECT_GE(classes.size() + 1, count);
    if (classes.size() == count && classes.at(count - 1).name == lastName)
      ++kept;
  }
  EXPECT_GT(kept, 0);
}

TEST_P(QxDwgRecoverSampleTest, CutsAndFlipsNeverCrash)
{
  const std::string file = sample();
  for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(0x40), file.size() / 3, file.size() / 2,
                          file.size() - 40}) {
    SCOPED_TRACE(cut);
    std::string bytes = file.substr(0, cut);
    recover(bytes);
  }
  for (std::size_t at = 0x15; at < file.size(); at += file.size() / 37) {
    SCOPED_TRACE(at);
    std::string bytes = file;
    bytes[at] ^= 0xA5;
    if (recover(bytes) == -1) {
      // Opening everything the map knows never fails hard either.
      for (const QxDbRecover::Entry& entry : std::vector<QxDbRecover::Entry>(loader_->entries()))
        entry.id.openObject();
    }
  }
}

// The repairs, on a recovered drawing from which the test takes things.
class QxDwgRecoverRepairTest : public QxDwgRecoverTest {
protected:
  void SetUp() override
  {
    QxDwgRecoverTest::SetUp();
    file_ = votest::readFile(votest::testDataPath("acadsharp/sample_AC1015.dwg"));
    ASSERT_EQ(recover(file_), -1);
    audit_->errors.clear();
  }

  // Takes the record `name` out of its table's list; with `forget`, the
  // recovery forgets the file holds it too.
  QxDbObjectId unlist(QxDbObjectId tableId, const char16_t* name, bool forget)
  {
    QxDbObjectPtr object = tableId.openObject(QxDb::kForWrite);
    auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
    EXPECT_NE(table, nullptr);
    if (!table)
      return QxDbObjectId();
    const QxDbObjectId id = table->getAt(QxString(name));
    QxDbSymbolTableImpl* listing = QxDbSymbolTableImpl::of(table);
    const std::int16_t index = listing->findIdIndex(id);
    EXPECT_GE(index, 0) << std::string(QxString(name).ansiText());
    if (index >= 0)
      listing->removeItem(static_cast<std::uint32_t>(index));
    if (forget)
      for (QxDbRecover::Entry& entry : loader_->entries())
        if (entry.id == id)
          entry.invalid = true;
    return id;
  }

  template <class T>
  QxSmartPtr<T> open(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject();
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  std::string file_;
};

TEST_F(QxDwgRecoverRepairTest, MissingStandardRecordsAreCreated)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  unlist(impl->idLayerTable, u"0", true);
  unlist(impl->idRegAppTable, u"ACAD", true);
  unlist(impl->idLinetypeTable, u"Continuous", true);
  impl->idLinetypeContinuous = QxDbObjectId();
  const int before = loader_->errorCount();
  loader_->repairDatabase(db_.get(), 23);
  for (const char* report : {"Layer Zero||Created", "RegApp ACAD||Created", "LineType Continuous||Created"})
    EXPECT_TRUE(audit_->hasError(report)) << report << "\n" << audit_->all();
  EXPECT_TRUE(open<QxDbLayerTable>(impl->idLayerTable)->has(QxString(u"0")));
  EXPECT_TRUE(open<QxDbRegAppTable>(impl->idRegAppTable)->has(QxString(u"ACAD")));
  QxSmartPtr<QxDbLinetypeTableRecord> continuous = open<QxDbLinetypeTableRecord>(impl->idLinetypeContinuous);
  ASSERT_TRUE(continuous);
  EXPECT_EQ(continuous->getName(), QxString(u"Continuous"));
  EXPECT_EQ(continuous->comments(), QxString(u"Solid line"));
  // Each repair is counted; the blocks' own chain checks of the entities
  // put back report to the audit info themselves.
  const auto own = std::count_if(audit_->errors.begin(), audit_->errors.end(), [](const std::string& e) {
    return e.find("in container") == std::string::npos;
  });
  EXPECT_EQ(loader_->errorCount() - before, static_cast<int>(own)) << audit_->all();
}

TEST_F(QxDwgRecoverRepairTest, RecordsTheirTableLostArePutBack)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  const QxDbObjectId zero = unlist(impl->idLayerTable, u"0", false);
  loader_->repairDatabase(db_.get(), 23);
  EXPECT_TRUE(audit_->hasError("Record AcDbLayerTableRecord(" + std::string(zero.handle().toHexString().ansiText()) +
                               ") is skipped||Add"))
      << audit_->all();
  QxSmartPtr<QxDbLayerTable> layers = open<QxDbLayerTable>(impl->idLayerTable);
  EXPECT_EQ(layers->getAt(QxString(u"0")), zero);
  EXPECT_FALSE(audit_->hasError("Layer Zero"));
}

TEST_F(QxDwgRecoverRepairTest, TableIdsAndDictionaryEntriesAreRepaired)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  // The block table id leads nowhere: the file's block table takes its
  // place.
  const QxDbObjectId blocks = impl->idBlockTable;
  impl->idBlockTable = db_->getObjectId(QxDbHandle(0xFFFFF0), true);
  // ACAD_GROUP: the entry is gone but the database still knows the
  // dictionary; ACAD_MLINESTYLE: both are gone.
  QxSmartPtr<QxDbDictionary> root = QxSmartPtr<QxDbDictionary>(
      dynamic_cast<QxDbDictionary*>(impl->idNamedObjectsDictionary.openObject(QxDb::kForWrite).get()));
  ASSERT_TRUE(root);
  const QxDbObjectId groups = impl->idGroupDictionary;
  ASSERT_FALSE(groups.isNull());
  root->remove(QxString(u"ACAD_GROUP"));
  root->remove(QxString(u"ACAD_MLINESTYLE"));
  root = nullptr;
  impl->idMLStyleDictionary = QxDbObjectId();
  loader_->repairDatabase(db_.get(), 23);
  EXPECT_TRUE(audit_->hasError("Root object AcDbBlockTable||Created")) << audit_->all();
  EXPECT_EQ(impl->idBlockTable, blocks);
  EXPECT_TRUE(audit_->hasError("AcDbDictionary (ACAD_MLINESTYLE)||Created")) << audit_->all();
  EXPECT_TRUE(audit_->hasError("MLineStyle Standard||Created")) << audit_->all();
  EXPECT_FALSE(audit_->hasError("ACAD_GROUP")) << audit_->all();
  QxSmartPtr<QxDbDictionary> repaired = open<QxDbDictionary>(impl->idNamedObjectsDictionary);
  EXPECT_EQ(repaired->getIdAt(QxString(u"ACAD_GROUP")), groups);
  EXPECT_EQ(repaired->getIdAt(QxString(u"ACAD_MLINESTYLE")), impl->idMLStyleDictionary);
  EXPECT_TRUE(modelSpaceLoads());

  // Without any table objects to fall back on, a new table is made.
  impl->idLayerTable = QxDbObjectId();
  for (QxDbRecover::Entry& entry : loader_->entries())
    entry.invalid = true;
  audit_->errors.clear();
  loader_->repairDatabase(db_.get(), 23);
  EXPECT_TRUE(audit_->hasError("Root object AcDbLayerTable||Created")) << audit_->all();
  EXPECT_TRUE(audit_->hasError("Layer Zero||Created")) << audit_->all();
  EXPECT_TRUE(open<QxDbLayerTable>(impl->idLayerTable)->has(QxString(u"0")));
}

// The paged generations (AC1018 to AC1032) recover through their own loaders, which run the
// same repairs and report the same way.
TEST_F(QxDwgRecoverTest, PagedDrawingsRecoverWithTheSameReport)
{
  for (const char* name : {"sample_AC1018.dwg", "sample_AC1021.dwg", "sample_AC1024.dwg", "sample_AC1027.dwg",
                           "sample_AC1032.dwg", "empty_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    std::string file = votest::readFile(votest::testDataPath(std::string("acadsharp/") + name));
    ASSERT_FALSE(file.empty());
    audit_ = std::make_unique<RecordingAudit>();
    if (db_)
      db_->dbImpl()->fileController = nullptr;
    db_ = QxDbDatabase::createObject();
    stream_ = QxFlatMemStream::create(file.data(), file.size());
    QxSmartPtr<QxDbFilerController> paged;
    ASSERT_EQ(voThrownCode([&] {
                paged = qxDwgLoaderFactory(stream_.get(), true);
                paged->setAuditInfo(audit_.get());
                paged->startDbLoading(db_.get());
                paged->endDbLoading();
              }),
              -1)
        << audit_->all();
    ASSERT_FALSE(audit_->infos.empty());
    EXPECT_EQ(audit_->infos.front(), "Recover .dwg file.");
    EXPECT_EQ(audit_->infos.back(), "Total errors found during recover: " + std::to_string(audit_->errors.size()) + ".");
    // An undamaged drawing needs no repair.
    EXPECT_FALSE(audit_->hasError("||Created")) << audit_->all();
    EXPECT_TRUE(modelSpaceLoads());
  }
}

TEST_F(QxDwgRecoverRepairTest, MissingClassesAndExtraPaperSpaceLayouts)
{
  // A class the list lacks is added once.
  QxSmartPtr<QxDbDatabase> empty = QxDbDatabase::createObject();
  const QxString name = QxDbDictionaryWithDefault::desc()->name();
  loader_->ensureClass(empty.get(), QxDbDictionaryWithDefault::desc());
  loader_->ensureClass(empty.get(), QxDbDictionaryWithDefault::desc());
  EXPECT_GE(empty->dbImpl()->classList.find(name), 0);
  EXPECT_EQ(std::count_if(audit_->errors.begin(), audit_->errors.end(),
                          [](const std::string& e) { return e.find("is missing||Add class") != std::string::npos; }),
            1)
      << audit_->all();
  empty = nullptr;

  // A second paper space block without layout gets "Layout<n>".
  QxDbObjectId extra;
  {
    QxDbObjectPtr object = db_->getBlockTableId().openObject(QxDb::kForWrite);
    auto* blocks = dynamic_cast<QxDbBlockTable*>(object.get());
    ASSERT_NE(blocks, nullptr);
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(u"*Paper_Space0"));
    extra = blocks->add(block.get());
  }
  loader_->layoutExtraPaperSpaces(db_.get());
  QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(extra);
  ASSERT_TRUE(block);
  QxSmartPtr<QxDbLayout> layout = open<QxDbLayout>(block->layoutId());
  ASSERT_TRUE(layout);
  EXPECT_EQ(std::string(layout->getLayoutName().ansiText()).rfind("Layout", 0), 0u);
  EXPECT_EQ(layout->getBlockTableRecordId(), extra);
}

TEST_F(QxDwgRecoverRepairTest, RecordsOfAnotherTableAreReplacedUnderTheirIds)
{
  // A layer record listed in the text style table.
  QxDbDatabaseImpl* impl = db_->dbImpl();
  QxDbObjectId stray;
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(u"Stray"));
    stray = db_->addObject(layer.get(), impl->idTextStyleTable);
  }
  {
    QxDbObjectPtr object = impl->idTextStyleTable.openObject(QxDb::kForWrite);
    auto* styles = dynamic_cast<QxDbSymbolTable*>(object.get());
    ASSERT_NE(styles, nullptr);
    QxDbSymbolTableImpl* listing = QxDbSymbolTableImpl::of(styles);
    std::uint32_t position = 0;
    listing->find(QxString(u"Stray"), true, position);
    listing->insertItem(stray, position);
  }
  const std::string handle(stray.handle().toHexString().ansiText());
  loader_->checkTableRecords(db_.get(), 2);
  EXPECT_TRUE(audit_->hasError("Invalid class type of AcDbLayerTableRecord(" + handle +
                               ")|AcDbTextStyleTableRecord|AcDbTextStyleTableRecord"))
      << audit_->all();
  QxSmartPtr<QxDbTextStyleTableRecord> style = open<QxDbTextStyleTableRecord>(stray);
  ASSERT_TRUE(style);
  EXPECT_EQ(style->getName(), QxString(u"Stray"));
  EXPECT_EQ(style->ownerId(), impl->idTextStyleTable);
  EXPECT_EQ(open<QxDbTextStyleTable>(impl->idTextStyleTable)->getAt(QxString(u"Stray")), stray);

  // Records of the right class are left alone.
  audit_->errors.clear();
  for (int row = 0; row < 9; ++row)
    loader_->checkTableRecords(db_.get(), row);
  EXPECT_TRUE(audit_->errors.empty()) << audit_->all();
}

TEST_F(QxDwgRecoverRepairTest, UnreachedEntitiesAreAttachedAndOtherObjectsLetGo)
{
  // An entity that its block no longer lists, as if nothing had reached
  // it; and an object of the file nothing reached.
  QxDbObjectId entityId;
  QxDbObjectId blockId;
  QxDbObjectId unreached;
  for (QxDbRecover::Entry& entry : loader_->entries()) {
    if (entry.invalid || !entry.rxClass)
      continue;
    const bool entity = entry.rxClass->isDerivedFrom(QxDbEntity::desc());
    if (entity && entry.loaded && entityId.isNull()) {
      QxSmartPtr<QxDbEntity> opened = open<QxDbEntity>(entry.id);
      QxSmartPtr<QxDbBlockTableRecord> owner = opened ? open<QxDbBlockTableRecord>(opened->ownerId()) : nullptr;
      const auto ids = owner ? owner->entityIds() : QxArray<QxDbObjectId>();
      if (std::find(ids.begin(), ids.end(), entry.id) == ids.end())
        continue;
      entityId = entry.id;
      blockId = opened->ownerId();
      entry.loaded = false;
    } else if (!entity && !entry.loaded && unreached.isNull() && entry.id.needsLoad()) {
      unreached = entry.id;
    }
  }
  ASSERT_FALSE(entityId.isNull());
  {
    QxDbObjectPtr object = blockId.openObject(QxDb::kForWrite);
    ASSERT_TRUE(object);
    object->impl()->entityContainer()->removeId(entityId);
  }
  auto listed = [&] {
    QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId);
    const auto ids = block->entityIds();
    return std::count(ids.begin(), ids.end(), entityId);
  };
  ASSERT_EQ(listed(), 0);
  loader_->attachEntities(db_.get(), 23);
  EXPECT_EQ(listed(), 1);
  EXPECT_FALSE(audit_->hasError("Remains entry")) << audit_->all();
  if (!unreached.isNull())
    EXPECT_FALSE(unreached.openObject());
  // Once listed, an entity is not listed twice.
  for (QxDbRecover::Entry& entry : loader_->entries())
    if (entry.id == entityId)
      entry.loaded = false;
  loader_->attachEntities(db_.get(), 23);
  EXPECT_EQ(listed(), 1);
}

TEST_F(QxDwgRecoverRepairTest, SpacesGetTheirLayoutsBack)
{
  QxDbObjectId paperLayout;
  {
    QxSmartPtr<QxDbBlockTableRecord> paper =
        QxSmartPtr<QxDbBlockTableRecord>(dynamic_cast<QxDbBlockTableRecord*>(db_->getPaperSpaceId().openObject(QxDb::kForWrite).get()));
    ASSERT_TRUE(paper);
    paperLayout = paper->layoutId();
    ASSERT_FALSE(paperLayout.isNull());
    paper->setLayoutId(QxDbObjectId());
    QxSmartPtr<QxDbBlockTableRecord> model =
        QxSmartPtr<QxDbBlockTableRecord>(dynamic_cast<QxDbBlockTableRecord*>(db_->getModelSpaceId().openObject(QxDb::kForWrite).get()));
    ASSERT_TRUE(model);
    model->setLayoutId(QxDbObjectId());
    QxSmartPtr<QxDbDictionary> layouts =
        QxSmartPtr<QxDbDictionary>(dynamic_cast<QxDbDictionary*>(db_->getLayoutDictionaryId(false).openObject(QxDb::kForWrite).get()));
    ASSERT_TRUE(layouts);
    layouts->remove(QxString(u"Model"));
  }
  loader_->checkLayouts(db_.get(), 23);
  // The paper space finds its layout in the dictionary; the model space,
  // whose layout the dictionary lost, gets a new one.
  EXPECT_EQ(open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->layoutId(), paperLayout);
  QxSmartPtr<QxDbLayout> model = open<QxDbLayout>(open<QxDbBlockTableRecord>(db_->getModelSpaceId())->layoutId());
  ASSERT_TRUE(model);
  EXPECT_EQ(model->getLayoutName(), QxString(u"Model"));
  EXPECT_EQ(model->getBlockTableRecordId(), db_->getModelSpaceId());
}

INSTANTIATE_TEST_SUITE_P(Samples, QxDwgRecoverSampleTest, testing::Values("sample_AC1015.dwg", "sample_AC1014.dwg"));

} // namespace
