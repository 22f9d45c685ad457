#include "dwg/entities/QxDbIdBuffer.h"
#include "dwg/entities/QxDbIdBufferImpl.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <string>
#include <vector>

namespace {

std::vector<QxDbObjectId> walk(QxDbIdBufferIterator* it)
{
  std::vector<QxDbObjectId> ids;
  for (it->start(); !it->done(); it->next())
    ids.push_back(it->id());
  return ids;
}

} // namespace

class QxDbIdBufferTest : public VoContainerTest {
protected:
  // A buffer in the database holding `ids`.
  QxDbIdBufferPtr bufferOf(const std::vector<QxDbObjectId>& ids)
  {
    QxDbIdBufferPtr buffer = QxDbIdBuffer::createObject();
    db_->addObject(buffer.get());
    for (QxDbObjectId id : ids)
      buffer->bufferImpl()->ids.append(id);
    return buffer;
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

TEST_F(QxDbIdBufferTest, NewBufferIsEmpty)
{
  QxDbIdBufferPtr buffer = QxDbIdBuffer::createObject();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->classDescriptor()->name(), QxString(u"AcDbIdBuffer"));
  EXPECT_EQ(buffer->bufferImpl()->ids.pageSize(), 128);
  QxDbIdBufferIteratorPtr it = qxNewIdBufferIterator(buffer.get());
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->seek(QxDbObjectId()));
  try {
    it->id();
    FAIL();
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidIndex);
  }
}

TEST_F(QxDbIdBufferTest, IterationCrossesPagesAndRemovesCurrent)
{
  const std::vector<QxDbObjectId> parts = newIds(3);
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < 129; ++i)
    ids.push_back(parts[i % 3]);
  ids[128] = parts[2];
  ids[127] = parts[1];
  QxDbIdBufferPtr buffer = bufferOf(ids);
  EXPECT_EQ(buffer->bufferImpl()->ids.pageCount(), 2);
  QxDbIdBufferIteratorPtr it = buffer->newIterator();
  EXPECT_EQ(walk(it.get()), ids);
  // The last id of the first page goes; the first of the second follows.
  it->start();
  for (int i = 0; i < 127; ++i)
    it->next();
  EXPECT_EQ(it->id(), parts[1]);
  it->removeCurrent();
  EXPECT_EQ(it->id(), parts[2]);
  it->removeCurrent();
  EXPECT_TRUE(it->done());
  EXPECT_EQ(buffer->bufferImpl()->ids.length(), 127);
  EXPECT_EQ(buffer->bufferImpl()->ids.pageCount(), 1);
  // Seek answers true when the id is missing.
  EXPECT_FALSE(it->seek(parts[0]));
  EXPECT_EQ(it->id(), parts[0]);
  buffer->close();
  QxDbIdBufferPtr readOnly(static_cast<QxDbIdBuffer*>(buffer->objectId().openObject(QxDb::kForRead).get()));
  QxDbIdBufferIteratorPtr reading = readOnly->newIterator();
  try {
    reading->removeCurrent();
    FAIL();
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNotOpenForWrite);
  }
}

TEST_F(QxDbIdBufferTest, FilesLeaveOutNullAndErasedIdsOtherFilersKeepAll)
{
  const std::vector<QxDbObjectId> parts = newIds(2);
  QxDbIdBufferPtr buffer = bufferOf({parts[0], QxDbObjectId(), parts[1], parts[0]});
  buffer->bufferImpl()->versionByte = 7;
  struct Case {
    QxDbFilerType type;
    std::vector<QxDbObjectId> written;
  };
  const Case cases[] = {
      {kQxFileFiler, {parts[0], parts[1], parts[0]}},
      {kQxCopyFiler, {parts[0], QxDbObjectId(), parts[1], parts[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    VoTypedStream stream(c.type, 33);
    buffer->dwgOutFields(&stream);
    stream.rewind();
    QxDbIdBufferPtr read = QxDbIdBuffer::createObject();
    ASSERT_EQ(read->dwgInFields(&stream), eOk);
    EXPECT_EQ(read->bufferImpl()->versionByte, 7);
    EXPECT_EQ(walk(read->newIterator().get()), c.written);
  }
}

TEST_F(QxDbIdBufferTest, DxfKeepsEveryIdRepeatsIncluded)
{
  VoDxfRig reader(false, 33);
  reader.load("100\nAcDbIdBuffer\n330\n1F\n330\n1F\n330\n20\n0\nEND\n");
  QxDbIdBufferPtr read = QxDbIdBuffer::createObject();
  ASSERT_EQ(read->dxfInFields(reader.filer.get()), eOk);
  const std::vector<QxDbObjectId> ids = walk(read->newIterator().get());
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(ids[0].handle(), QxDbHandle(0x1F));
  EXPECT_EQ(ids[2].handle(), QxDbHandle(0x20));

  VoDxfRig writer(false, 33);
  read->dxfOutFields(writer.filer.get());
  std::string text;
  for (char ch : writer.bytes())
    if (ch != ' ' && ch != '\r')
      text += ch;
  EXPECT_NE(text.find("100\nAcDbIdBuffer\n330\n1F\n330\n1F\n330\n20\n"), std::string::npos) << text;
}
