// The layout's data for older file versions (the block's link back to the
// layout, the preview image as an xrecord or in the data storage), their
// restore after a load, and the layout's audit.
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbViewport.h"
#include "runtime/io/QxMemoryStream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kR14 = 21;
constexpr int kR2000 = 23;
constexpr int kR2010 = 29;
constexpr int kR2013 = 31;

QxBinaryData bytesOf(std::uint32_t count, std::uint8_t first = 0)
{
  QxBinaryData bytes;
  for (std::uint32_t i = 0; i < count; ++i)
    bytes.append(std::uint8_t(first + i));
  return bytes;
}

bool same(const QxBinaryData& a, const QxBinaryData& b)
{
  return a.length() == b.length() && std::equal(a.begin(), a.end(), b.begin());
}

QxSmartPtr<QxStreamBuf> streamOf(const QxBinaryData& bytes)
{
  QxMemoryStreamPtr stream = QxMemoryStream::create();
  if (!bytes.isEmpty())
    stream->putBytes(bytes.data(), bytes.length());
  return QxSmartPtr<QxStreamBuf>(stream.get());
}

QxBinaryData readAll(QxStreamBuf* stream)
{
  QxBinaryData bytes;
  while (stream && !stream->isEof())
    bytes.append(stream->getByte());
  return bytes;
}

// The entry `name` of the object's extension dictionary, or null.
QxDbObjectId entryOf(QxDbObjectId objectId, const char16_t* name)
{
  QxDbObjectPtr object = objectId.openObject(QxDb::kForRead);
  QxDbObjectPtr dictionary = object ? object->extensionDictionary().openObject(QxDb::kForRead) : QxDbObjectPtr();
  auto* dict = dynamic_cast<QxDbDictionary*>(dictionary.get());
  return dict ? dict->getIdAt(QxString(name)) : QxDbObjectId();
}

QxResBufPtr dataOf(QxDbObjectId xrecordId, QxDbDatabase* db)
{
  QxDbObjectPtr object = xrecordId.openObject(QxDb::kForRead);
  auto* xrecord = dynamic_cast<QxDbXrecord*>(object.get());
  return xrecord ? xrecord->rbChain(db) : QxResBufPtr();
}

class VoLayoutRoundTripTest : public VoLayoutTest {
protected:
  void SetUp() override
  {
    VoLayoutTest::SetUp();
    layout_ = addPaperLayout(u"Sheet", &block_);
  }
  QxDbLayoutPtr layout(QxDb::OpenMode mode = QxDb::kForRead) { return open<QxDbLayout>(layout_, mode); }
  QxThumbnailImage& thumbnail(QxDbLayout* opened) { return opened->layoutImpl()->thumbnail; }
  void compose(int version)
  {
    QxDbLayoutPtr opened = layout(QxDb::kForWrite);
    opened->layoutImpl()->composeRoundTripData(opened.get(), 0, version);
  }
  void restore(int version)
  {
    QxDbLayoutPtr opened = layout(QxDb::kForWrite);
    opened->layoutImpl()->decomposeRoundTripData(opened.get(), 0, version);
  }
  QxDbHandle handle() const { return layout_.handle(); }

  QxDbObjectId layout_;
  QxDbObjectId block_;
};

TEST_F(VoLayoutRoundTripTest, FilesWithoutLayoutsLinkTheBlockBackToItsLayout)
{
  compose(kR14);
  const QxDbObjectId selfRef = entryOf(block_, u"ACAD_LAYOUTSELFREF");
  QxResBufPtr data = dataOf(selfRef, db_.get());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->restype(), 340);
  EXPECT_EQ(data->getObjectId(db_.get()), block_);
  EXPECT_FALSE(data->next());
  // Newer versions leave the block alone.
  open<QxDbBlockTableRecord>(block_, QxDb::kForWrite)->setLayoutId(QxDbObjectId());
  restore(kR14);
  EXPECT_TRUE(selfRef.isErased());
  EXPECT_TRUE(open<QxDbBlockTableRecord>(block_)->extensionDictionary().isNull());
  EXPECT_EQ(open<QxDbBlockTableRecord>(block_)->layoutId(), layout_);
  EXPECT_TRUE(block_.stub()->hasFlag(kQxStubLayoutRestored));

  QxDbObjectId other;
  const QxDbObjectId newer = addPaperLayout(u"Newer", &other);
  QxDbLayoutPtr opened = open<QxDbLayout>(newer, QxDb::kForWrite);
  opened->layoutImpl()->composeRoundTripData(opened.get(), 0, kR2000);
  EXPECT_TRUE(entryOf(other, u"ACAD_LAYOUTSELFREF").isNull());
}

TEST_F(VoLayoutRoundTripTest, TheBitmapTravelsInChunksOf127Bytes)
{
  struct Case {
    std::uint32_t size;
    std::vector<std::uint32_t> chunks;
  };
  for (const Case& c : {Case{1, {1}}, Case{127, {127}}, Case{254, {127, 127}}, Case{255, {127, 127, 1}}}) {
    db_->dbImpl()->saveThumbnailXrecords = false;
    thumbnail(layout(QxDb::kForWrite).get()).bmp = bytesOf(c.size, 7);
    compose(kR2010);
    EXPECT_TRUE(db_->dbImpl()->saveThumbnailXrecords);
    QxResBufPtr data = dataOf(entryOf(layout_, u"ADSK_XREC_LAYOUTTHUMBNAIL"), db_.get());
    std::vector<std::uint32_t> sizes;
    for (const QxResBuf* item = data.get(); item; item = item->next()) {
      EXPECT_EQ(item->restype(), 310);
      sizes.push_back(item->getBinaryChunk().length());
    }
    EXPECT_EQ(sizes, c.chunks) << c.size;

    thumbnail(layout(QxDb::kForWrite).get()).bmp.clear();
    restore(kR2010);
    EXPECT_TRUE(same(thumbnail(layout().get()).bmp, bytesOf(c.size, 7))) << c.size;
    EXPECT_TRUE(entryOf(layout_, u"ADSK_XREC_LAYOUTTHUMBNAIL").isNull());
  }
}

TEST_F(VoLayoutRoundTripTest, AnEmptyThumbnailWritesNothing)
{
  compose(kR2010);
  EXPECT_FALSE(db_->dbImpl()->saveThumbnailXrecords);
  EXPECT_TRUE(layout()->extensionDictionary().isNull());
  compose(kR2013);
  EXPECT_FALSE(qxDbDataStorage(db_.get())->has(QxDs::kLayoutThumbnailIndex, handle()));
}

TEST_F(VoLayoutRoundTripTest, OnlyLeading310ItemsMakeTheBitmap)
{
  auto storeRecord = [&](std::initializer_list<int> codes) {
    QxResBufPtr head;
    QxResBuf* tail = nullptr;
    for (int code : codes) {
      QxResBufPtr item = QxResBuf::newRb(code);
      if (code == 310)
        item->setBinaryChunk(bytesOf(3, 1));
      else
        item->setString(QxString(u"x"));
      if (tail)
        tail->setNext(item.get());
      else
        head = item;
      tail = item.get();
    }
    layout(QxDb::kForWrite)->xrecordByName(QxString(u"ADSK_XREC_LAYOUTTHUMBNAIL"))->setFromRbChain(head.get(), db_.get());
  };
  thumbnail(layout(QxDb::kForWrite).get()).bmp = bytesOf(9);
  storeRecord({1, 310});
  restore(kR2010);
  EXPECT_TRUE(thumbnail(layout().get()).bmp.isEmpty());

  storeRecord({310, 310, 1, 310});
  restore(kR2010);
  EXPECT_EQ(thumbnail(layout().get()).bmp.length(), 6u);

  // Files that keep the image in the data storage: the record goes unread.
  storeRecord({310});
  restore(kR2013);
  EXPECT_EQ(thumbnail(layout().get()).bmp.length(), 6u);
  EXPECT_TRUE(layout()->extensionDictionary().isNull());
}

TEST_F(VoLayoutRoundTripTest, NewestFilesKeepThePngInTheDataStorage)
{
  QxDs::DataStorage* storage = qxDbDataStorage(db_.get());
  // Only a bitmap and no raster services: nothing can be stored.
  thumbnail(layout(QxDb::kForWrite).get()).bmp = bytesOf(10);
  compose(kR2013);
  EXPECT_FALSE(storage->has(QxDs::kLayoutThumbnailIndex, handle()));

  thumbnail(layout(QxDb::kForWrite).get()).png = bytesOf(20, 3);
  compose(kR2013);
  ASSERT_TRUE(storage->has(QxDs::kLayoutThumbnailIndex, handle()));
  EXPECT_FALSE(db_->dbImpl()->saveThumbnailXrecords);
  // An entry already there stays; no second one is put.
  thumbnail(layout(QxDb::kForWrite).get()).png = bytesOf(5);
  compose(kR2013);

  thumbnail(layout(QxDb::kForWrite).get()).png.clear();
  restore(kR2013);
  EXPECT_TRUE(same(thumbnail(layout().get()).png, bytesOf(20, 3)));
  EXPECT_FALSE(storage->has(QxDs::kLayoutThumbnailIndex, handle()));
  // Without an entry the image stays as it was.
  restore(kR2013);
  EXPECT_TRUE(same(thumbnail(layout().get()).png, bytesOf(20, 3)));
}

// A locator of data kept elsewhere (as a file loader enters it).
class StoredData : public QxDs::DataLocator {
public:
  explicit StoredData(QxBinaryData bytes) : bytes_(std::move(bytes)) {}
  QxSmartPtr<QxStreamBuf> data() override { return streamOf(bytes_); }

private:
  QxBinaryData bytes_;
};

TEST(VoDataStorageTest, TakingHandsOverInMemoryEntriesAndReadsTheOthers)
{
  QxDs::DataStorage storage;
  const QxDbHandle handle(0x42);
  EXPECT_FALSE(storage.take(0, handle));
  EXPECT_FALSE(storage.take(5, handle));
  EXPECT_FALSE(storage.has(0, handle));

  storage.put(0, handle, std::make_shared<StoredData>(bytesOf(4, 9)));
  storage.putInMemory(0, handle, streamOf(bytesOf(2, 1)));
  QxSmartPtr<QxStreamBuf> first = storage.take(0, handle);
  EXPECT_TRUE(same(readAll(first.get()), bytesOf(2, 1)));
  // The file's entry is read each time and stays.
  EXPECT_TRUE(same(readAll(storage.take(0, handle).get()), bytesOf(4, 9)));
  EXPECT_TRUE(same(readAll(storage.take(0, handle).get()), bytesOf(4, 9)));
  EXPECT_TRUE(storage.has(0, handle));
  EXPECT_FALSE(storage.has(1, handle));
  EXPECT_FALSE(storage.has(0, QxDbHandle(0x43)));

  try {
    storage.putInMemory(100000, handle, streamOf(bytesOf(1)));
    FAIL() << "an index beyond the kinds of data is refused";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidIndex);
  }
}

// Keeps the audit reports as "value|validation|default".
class RecordingAudit : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + validation.ansiText() + "|" + defaultValue.ansiText());
  }
  std::vector<std::string> lines;
};

class VoLayoutAuditTest : public VoLayoutRoundTripTest {
protected:
  QxDbObjectId addViewport(QxDbObjectId blockId)
  {
    QxDbViewportPtr viewport = QxDbViewport::createObject();
    return open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite)->addEntity(viewport.get());
  }
  std::vector<std::string> audit(QxDbObjectId id, bool fix, int* found = nullptr, int* fixed = nullptr)
  {
    RecordingAudit info;
    info.setFixErrors(fix);
    open<QxDbLayout>(id, fix ? QxDb::kForWrite : QxDb::kForRead)->audit(&info);
    if (found)
      *found = info.numErrorsFound();
    if (fixed)
      *fixed = info.numErrorsFixed();
    return info.lines;
  }
};

TEST_F(VoLayoutAuditTest, IdsThatAreNoViewportsAreDropped)
{
  const QxDbObjectId overall = addViewport(block_);
  const QxDbObjectId second = addViewport(block_);
  {
    QxDbLayoutImpl* record = layout(QxDb::kForWrite)->layoutImpl();
    record->viewportIds.clear();
    record->viewportIds.append(overall);
    record->viewportIds.append(db_->getLayerZeroId());
    record->viewportIds.append(second);
  }
  const std::string removed = "Viewport Id|Invalid|Removed";
  int found = 0;
  int fixed = 0;
  EXPECT_EQ(audit(layout_, false, &found, &fixed), std::vector<std::string>{removed});
  EXPECT_EQ(found, 1);
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(layout()->layoutImpl()->viewportIds.length(), 3u);

  EXPECT_EQ(audit(layout_, true, &found, &fixed), std::vector<std::string>{removed});
  EXPECT_EQ(found, 1);
  EXPECT_EQ(fixed, 1);
  const QxArray<QxDbObjectId>& ids = layout()->layoutImpl()->viewportIds;
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(ids[0], overall);
  EXPECT_EQ(ids[1], second);
  EXPECT_TRUE(audit(layout_, false).empty());
}

TEST_F(VoLayoutAuditTest, AnOverallViewportOutsideTheBlockIsReported)
{
  const QxDbObjectId elsewhere = addViewport(db_->getModelSpaceId());
  {
    QxDbLayoutImpl* record = layout(QxDb::kForWrite)->layoutImpl();
    record->viewportIds.clear();
    record->viewportIds.append(elsewhere);
  }
  const std::string expected = "Overall Viewport Id " + std::string(qxDbIdHandleText(elsewhere).ansiText()) + "|Invalid|Updated";
  EXPECT_EQ(audit(layout_, false), std::vector<std::string>{expected});
  EXPECT_EQ(audit(layout_, true), std::vector<std::string>{expected});
  EXPECT_TRUE(layout()->layoutImpl()->viewportIds.isEmpty());
}

TEST_F(VoLayoutAuditTest, TheModelTypeFlagFollowsTheBlock)
{
  QxDbObjectId model;
  {
    QxDbLayoutPtr modelLayout = qxOpenModelLayoutForWrite(db_.get());
    ASSERT_TRUE(modelLayout);
    model = modelLayout->objectId();
    modelLayout->layoutImpl()->setFlagBit(QxDbPlotSettings::kModelType, false);
  }
  layout(QxDb::kForWrite)->layoutImpl()->setFlagBit(QxDbPlotSettings::kModelType, true);
  EXPECT_EQ(audit(model, false), std::vector<std::string>{"Layout has invalid ModelType flag|Invalid|Set to True"});
  EXPECT_EQ(audit(layout_, false), std::vector<std::string>{"Layout has invalid ModelType flag|Invalid|Set to False"});
  audit(model, true);
  audit(layout_, true);
  EXPECT_TRUE(open<QxDbLayout>(model)->layoutImpl()->flag(QxDbPlotSettings::kModelType));
  EXPECT_FALSE(layout()->layoutImpl()->flag(QxDbPlotSettings::kModelType));
  EXPECT_TRUE(audit(model, false).empty());
}

} // namespace
