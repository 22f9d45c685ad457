#include "dwg/core/QxDbLayerFilter.h"
#include "dwg/core/QxDbLayerIndex.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/entities/QxDbIdBuffer.h"
#include "dwg/entities/QxDbIdBufferImpl.h"
#include "runtime/text/QxTimeStamp.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <string>
#include <vector>

namespace {

template <class F>
QxResult errorOf(F&& call)
{
  try {
    call();
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

} // namespace

class QxDbLayerIndexTest : public VoContainerTest {
protected:
  void addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite)->add(layer.get());
  }
  QxDbLayerFilterPtr filterOf(std::initializer_list<const char16_t*> names)
  {
    QxDbLayerFilterPtr filter = QxDbLayerFilter::createObject();
    for (const char16_t* name : names)
      filter->add(QxString(name));
    return filter;
  }
  QxDbObjectId bufferOf(const std::vector<QxDbObjectId>& ids)
  {
    QxDbIdBufferPtr buffer = QxDbIdBuffer::createObject();
    const QxDbObjectId id = db_->addObject(buffer.get());
    for (QxDbObjectId entity : ids)
      buffer->bufferImpl()->ids.append(entity);
    return id;
  }
  // An index in the database, brought up to date unless `stale`.
  QxDbLayerIndexPtr newIndex(bool stale = false)
  {
    QxDbLayerIndexPtr index = QxDbLayerIndex::createObject();
    db_->addObject(index.get());
    QxTimeStamp stamp;
    const QxTimeStamp updated = db_->getTDUPDATE();
    stamp.setPackedValues(stale ? 0 : updated.julianDay() + 1, 0);
    index->setLastUpdated(stamp);
    return index;
  }
  std::vector<QxDbObjectId> newIds(int count)
  {
    std::vector<QxDbObjectId> ids;
    QxSmartPtr<VoOwner> owner = residentOwner();
    for (int i = 0; i < count; ++i)
      ids.push_back(owner->container()->appendEntity(newPart()));
    return ids;
  }
};

TEST_F(QxDbLayerIndexTest, FilterNamesLayersAndChecksThemIgnoringCase)
{
  addLayer(u"Walls");
  QxDbLayerFilterPtr filter = filterOf({});
  EXPECT_EQ(filter->classDescriptor()->name(), QxString(u"AcDbLayerFilter"));
  EXPECT_EQ(filter->indexClass(), QxDbLayerIndex::desc());
  // Outside a database only a given database answers.
  EXPECT_FALSE(filter->isValid());
  EXPECT_TRUE(filter->isValid(db_.get()));
  filter->add(QxString(u"WALLS"));
  EXPECT_TRUE(filter->isValid(db_.get()));
  filter->add(QxString(u"Doors"));
  EXPECT_FALSE(filter->isValid(db_.get()));
  EXPECT_EQ(filter->layerCount(), 2);
  EXPECT_EQ(filter->getAt(1), QxString(u"Doors"));
  EXPECT_EQ(errorOf([&] { filter->getAt(2); }), eInvalidIndex);
  EXPECT_EQ(errorOf([&] { filter->getAt(-1); }), eInvalidIndex);
}

TEST_F(QxDbLayerIndexTest, FilterDwgReplacesAndDxfAppends)
{
  QxDbLayerFilterPtr filter = filterOf({u"A", u"B"});
  VoTypedStream stream(kQxFileFiler, 33);
  filter->dwgOutFields(&stream);
  stream.rewind();
  QxDbLayerFilterPtr read = filterOf({u"old"});
  ASSERT_EQ(read->dwgInFields(&stream), eOk);
  ASSERT_EQ(read->layerCount(), 2);
  EXPECT_EQ(read->getAt(0), QxString(u"A"));

  VoDxfRig writer(false, 33);
  filter->dxfOutFields(writer.filer.get());
  std::string text;
  for (char ch : writer.bytes())
    if (ch != ' ' && ch != '\r')
      text += ch;
  EXPECT_NE(text.find("100\nAcDbFilter\n100\nAcDbLayerFilter\n8\nA\n8\nB\n"), std::string::npos) << text;

  VoDxfRig reader(false, 33);
  reader.load("100\nAcDbFilter\n100\nAcDbLayerFilter\n8\nC\n70\n1\n8\nD\n0\nEND\n");
  ASSERT_EQ(read->dxfInFields(reader.filer.get()), eOk);
  ASSERT_EQ(read->layerCount(), 4);
  EXPECT_EQ(read->getAt(3), QxString(u"D"));
}

TEST_F(QxDbLayerIndexTest, IteratorWalksTheBuffersOfTheFilterLayers)
{
  addLayer(u"Walls");
  addLayer(u"Doors");
  const std::vector<QxDbObjectId> ids = newIds(3);
  QxDbLayerIndexPtr index = newIndex();
  index->addEntry(QxString(u"Walls"), 2, bufferOf({ids[0], ids[1]}));
  index->addEntry(QxString(u"Doors"), 1, bufferOf({ids[2]}));

  // Layers in the filter's order; names match ignoring case.
  QxSmartPtr<QxDbLayerIndexIterator> it(
      dynamic_cast<QxDbLayerIndexIterator*>(index->newIterator(filterOf({u"doors", u"WALLS"}).get()).get()));
  ASSERT_TRUE(it);
  // A filtered block iterator: it answers both iterator classes.
  EXPECT_EQ(it->classDescriptor(), QxDbFilteredBlockIterator::desc());
  // The answer comes with a reference of its own.
  EXPECT_TRUE(QxRxObjectPtr(it->queryProtocol(QxDbBlockIterator::desc()), kQxAttach));
  std::vector<QxDbObjectId> walked;
  for (QxDbObjectId id = it->id(); !id.isNull(); it->next(), id = it->id())
    walked.push_back(id);
  EXPECT_EQ(walked, (std::vector<QxDbObjectId>{ids[2], ids[0], ids[1]}));
  EXPECT_TRUE(it->seek(ids[1]));
  EXPECT_EQ(it->id(), ids[1]);
  EXPECT_FALSE(it->seek(QxDbObjectId()));

  // A filter without names is at its end at once.
  QxSmartPtr<QxDbLayerIndexIterator> none(
      dynamic_cast<QxDbLayerIndexIterator*>(index->newIterator(filterOf({}).get()).get()));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->id().isNull());

  // Layers that do not exist, and a stale index, give no iterator; a
  // layer without entry fails.
  EXPECT_FALSE(index->newIterator(filterOf({u"Roof"}).get()));
  EXPECT_FALSE(newIndex(true)->newIterator(filterOf({u"Walls"}).get()));
  addLayer(u"Roof");
  EXPECT_EQ(errorOf([&] { index->newIterator(filterOf({u"Roof"}).get()); }), eNullObjectId);
  EXPECT_EQ(errorOf([&] { index->newIterator(nullptr); }), eNotThatKindOfClass);
}

TEST_F(QxDbLayerIndexTest, EntriesTravelOnlyInFilesAndIdCollection)
{
  QxDbLayerIndexPtr index = newIndex();
  const QxDbObjectId buffer = bufferOf({});
  index->addEntry(QxString(u"Walls"), 7, buffer);
  struct Case {
    QxDbFilerType type;
    int entries;
  };
  for (const Case& c : {Case{kQxFileFiler, 1}, Case{kQxIdFiler, 1}, Case{kQxCopyFiler, 0}, Case{kQxUndoFiler, 0}}) {
    SCOPED_TRACE(c.type);
    VoTypedStream stream(c.type, 33);
    index->dwgOutFields(&stream);
    stream.rewind();
    QxDbLayerIndexPtr read = QxDbLayerIndex::createObject();
    read->addEntry(QxString(u"old"), 1, QxDbObjectId());
    ASSERT_EQ(read->dwgInFields(&stream), eOk);
    EXPECT_EQ(read->entryCount(), c.entries);
    EXPECT_EQ(read->lastUpdated().julianDay(), index->lastUpdated().julianDay());
  }

  // Pending name and id carry over between DXF entries.
  VoDxfRig reader(false, 33);
  reader.load("100\nAcDbIndex\n40\n0.0\n100\nAcDbLayerIndex\n8\nA\n360\n1F\n90\n3\n90\n4\n0\nEND\n");
  QxDbLayerIndexPtr read = QxDbLayerIndex::createObject();
  ASSERT_EQ(read->dxfInFields(reader.filer.get()), eOk);
  EXPECT_EQ(read->entryCount(), 2);
  VoDxfRig writer(false, 33);
  read->dxfOutFields(writer.filer.get());
  std::string text;
  for (char ch : writer.bytes())
    if (ch != ' ' && ch != '\r')
      text += ch;
  EXPECT_NE(text.find("100\nAcDbLayerIndex\n8\nA\n360\n1F\n90\n3\n8\nA\n360\n1F\n90\n4\n"), std::string::npos) << text;
}
