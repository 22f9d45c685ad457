#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbSpatialIndex.h"
#include "dwg/core/QxDbSpatialIndexImpl.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <string>

class QxDbSpatialIndexTest : public VoContainerTest {
protected:
  // An index in a dictionary of the named objects dictionary.
  QxDbSpatialIndexPtr indexInDictionary(QxDbObjectId& dictionaryId)
  {
    QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
    dictionaryId = root(QxDb::kForWrite)->setAt(QxString(u"ACAD_INDEX"), dictionary.get());
    QxDbSpatialIndexPtr index = QxDbSpatialIndex::createObject();
    dictionary->setAt(QxString(u"SPATIAL"), index.get());
    return index;
  }
  static void fill(QxDbSpatialIndex* index)
  {
    QxDbSpatialIndexImpl* s = index->spatialIndexImpl();
    for (int i = 0; i < 6; ++i)
      s->reals[i] = i + 0.5;
    for (std::uint8_t byte : {1, 2, 3})
      s->binaryData.append(byte);
  }
};

TEST_F(QxDbSpatialIndexTest, CopiesKeepTheDataAndFilesDropTheIndex)
{
  QxDbSpatialIndexPtr index = QxDbSpatialIndex::createObject();
  EXPECT_EQ(index->classDescriptor()->name(), QxString(u"AcDbSpatialIndex"));
  fill(index.get());
  QxSmartPtr<VoOwner> owner = residentOwner();
  const QxDbObjectId kept = owner->container()->appendEntity(newPart());
  const QxDbObjectId gone = owner->container()->appendEntity(newPart());
  const QxDbObjectId also = owner->container()->appendEntity(newPart());
  owner = nullptr;
  erase(gone);
  index->spatialIndexImpl()->ids = {kept, gone, also};

  // A copy carries reals, bytes and every id.
  VoTypedStream copy(kQxCopyFiler, 33);
  index->dwgOutFields(&copy);
  copy.rewind();
  QxDbSpatialIndexPtr read = QxDbSpatialIndex::createObject();
  ASSERT_EQ(read->dwgInFields(&copy), eOk);
  EXPECT_EQ(read->spatialIndexImpl()->reals[5], 5.5);
  EXPECT_EQ(read->spatialIndexImpl()->binaryData.length(), 3u);
  EXPECT_EQ(read->spatialIndexImpl()->ids.size(), 3u);
  EXPECT_EQ(read->spatialIndexImpl()->tail.bitCount, 0u);

  // A file leaves the erased id out and keeps the bits after the known
  // fields; reading it answers that the index is gone.
  VoTypedStream file(kQxFileFiler, 33);
  index->dwgOutFields(&file);
  file.writeInt16(0x1234);
  file.rewind();
  QxDbSpatialIndexPtr fromFile = QxDbSpatialIndex::createObject();
  EXPECT_EQ(fromFile->dwgInFields(&file), eWasErased);
  EXPECT_EQ(fromFile->spatialIndexImpl()->ids, (std::vector<QxDbObjectId>{kept, also}));
  EXPECT_EQ(fromFile->spatialIndexImpl()->binaryData.length(), 3u);
  EXPECT_GE(fromFile->spatialIndexImpl()->tail.bitCount, 16u);
}

TEST_F(QxDbSpatialIndexTest, DxfBinarySectionMustEndWithItsMarker)
{
  QxDbSpatialIndexPtr index = QxDbSpatialIndex::createObject();
  VoDxfRig writer(false, 33);
  index->dxfOutFields(writer.filer.get());
  std::string text;
  for (char ch : writer.bytes())
    if (ch != ' ' && ch != '\r')
      text += ch;
  EXPECT_NE(text.find("90\n0\n90\n0\n1\nENDACDBSPATIALINDEXBINARYDATA\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("310"), std::string::npos);

  // The index leaves its dictionary only when it was read to its end.
  struct Case {
    bool endMarker;
    QxResult result;
    bool erased;
  };
  for (const Case& c : {Case{true, eOk, true}, Case{false, eBadDxfSequence, false}}) {
    SCOPED_TRACE(c.endMarker);
    QxDbObjectId dictionaryId;
    QxDbSpatialIndexPtr resident = indexInDictionary(dictionaryId);
    fill(resident.get());
    VoDxfRig rig(false, 33);
    rig.controller.attachDatabase(db_.get());
    resident->dxfOutFields(rig.filer.get());
    std::string groups = rig.bytes();
    if (!c.endMarker)
      groups.replace(groups.find("END ACDBSPATIALINDEX BINARY DATA"), 32, "END");
    rig.load(groups + "  0\nEND\n");
    fill(resident.get());
    resident->spatialIndexImpl()->reals[5] = 0.0;
    EXPECT_EQ(resident->dxfInFields(rig.filer.get()), c.result);
    EXPECT_EQ(resident->spatialIndexImpl()->reals[5], 5.5);
    EXPECT_EQ(resident->spatialIndexImpl()->binaryData.length(), 3u);
    resident = nullptr;
    EXPECT_EQ(open<QxDbDictionary>(dictionaryId)->numEntries(), c.erased ? 0u : 1u);
    root(QxDb::kForWrite)->remove(QxString(u"ACAD_INDEX"));
  }
}
