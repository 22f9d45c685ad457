// The placeholder object, the trace storage and the class records of the
// image base: registration, DXF groups by version, shared trace bytes.
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbFilteredBlockIterator.h"
#include "dwg/core/QxDbImage.h"
#include "dwg/core/QxDbPlaceHolder.h"
#include "dwg/core/QxTraceStorage.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <utility>

namespace {

class PlaceHolderTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbPlaceHolder::rxInit();
    QxTraceStorage::rxInit();
    QxDbBlockIterator::rxInit();
    QxDbFilteredBlockIterator::rxInit();
  }
  void unregisterMore() override
  {
    QxDbFilteredBlockIterator::rxUninit();
    QxDbBlockIterator::rxUninit();
    QxTraceStorage::rxUninit();
    QxDbPlaceHolder::rxUninit();
  }

  // The groups a resident placeholder writes at `version`, one per line.
  std::string dxfText(int version)
  {
    QxDbPlaceHolderPtr holder = QxDbPlaceHolder::createObject();
    db_->addObject(holder.get());
    VoDxfRig rig(false, version);
    holder->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    return text;
  }
};

TEST_F(PlaceHolderTest, ClassRecordAndRegistration)
{
  QxRxClass* rxClass = QxDbPlaceHolder::desc();
  ASSERT_TRUE(rxClass);
  EXPECT_EQ(rxClass, qxDbBuiltInClass(80));
  EXPECT_EQ(rxClass->name(), u"AcDbPlaceHolder");
  EXPECT_EQ(rxClass->dxfName(), u"ACDBPLACEHOLDER");
  EXPECT_EQ(rxClass->parent(), QxDbObject::desc());
  QxRxObjectPtr made = rxClass->create();
  EXPECT_TRUE(dynamic_cast<QxDbPlaceHolder*>(made.get()));
  EXPECT_EQ(voThrownCode([] { QxDbPlaceHolder::rxInit(); }), eExtendedError);
  EXPECT_EQ(voThrownCode([] { QxTraceStorage::rxInit(); }), eExtendedError);
  QxDbPlaceHolder::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDbPlaceHolder::rxUninit(); }), eNotInitializedYet);
  QxDbPlaceHolder::rxInit();
}

TEST_F(PlaceHolderTest, SubclassMarkerOnlyUpToAc1014)
{
  const std::string marker = "100\nAcDbPlaceHolder\n";
  const std::string old = dxfText(21);
  EXPECT_NE(old.find("330\n"), std::string::npos) << old;
  EXPECT_NE(old.find(marker), std::string::npos) << old;
  const std::string newer = dxfText(23);
  EXPECT_NE(newer.find("330\n"), std::string::npos) << newer;
  EXPECT_EQ(newer.find(marker), std::string::npos) << newer;
}

TEST_F(PlaceHolderTest, ReadingSkipsWhatFollowsTheMarker)
{
  VoDxfRig rig(false, 33);
  rig.load("5\n2A\n100\nAcDbPlaceHolder\n70\n5\n1\nstray\n0\nNEXT\n");
  QxDbPlaceHolderPtr holder = QxDbPlaceHolder::createObject();
  EXPECT_EQ(holder->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(rig.filer->nextItem(), 0);
  EXPECT_EQ(rig.filer->readString(), u"NEXT");
}

TEST_F(PlaceHolderTest, TraceStorageKeepsOnlyTheLatestBytes)
{
  QxTraceStoragePtr storage = QxTraceStorage::create();
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->position(), 0u);
  EXPECT_TRUE(storage->data().isEmpty());

  QxBinaryData first;
  first.append(1);
  first.append(2);
  QxBinaryData second;
  second.append(9);
  storage->setData(first);
  EXPECT_EQ(std::as_const(storage->data()).data(), std::as_const(first).data()); // shared, not copied
  storage->setData(second);
  EXPECT_EQ(std::as_const(storage->data()).data(), std::as_const(second).data());
  EXPECT_EQ(storage->position(), 0u);
  // The first array is no longer held: changing it copies nothing.
  const std::uint8_t* before = std::as_const(first).data();
  EXPECT_EQ(first.data(), before);

  QxTraceStorage::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxTraceStorage::create(); }), eNotInitializedYet);
  QxTraceStorage::rxInit();
}

TEST_F(PlaceHolderTest, ImageBaseIsAnAbstractEntityClass)
{
  QxDbEntity::rxInit();
  QxDbImage::rxInit();
  QxRxClass* image = QxDbImage::desc();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->name(), u"AcDbImage");
  EXPECT_EQ(image->parent(), QxDbEntity::desc());
  EXPECT_EQ(voThrownCode([image] { image->create(); }), eNotApplicable); // abstract
  EXPECT_EQ(voThrownCode([] { QxDbImage::rxInit(); }), eExtendedError);
  QxDbImage::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDbImage::rxUninit(); }), eNotInitializedYet);
  QxDbEntity::rxUninit();
}

TEST_F(PlaceHolderTest, BlockIteratorClassesAreInterfaces)
{
  QxRxClass* plain = QxDbBlockIterator::desc();
  QxRxClass* filtered = QxDbFilteredBlockIterator::desc();
  ASSERT_TRUE(plain && filtered);
  EXPECT_EQ(plain->name(), u"QxDbBlockIterator");
  EXPECT_EQ(filtered->name(), u"QxDbFilteredBlockIterator");
  EXPECT_EQ(plain->parent(), QxRxObject::desc());
  EXPECT_EQ(filtered->parent(), plain);
  EXPECT_TRUE(filtered->isDerivedFrom(plain));
  EXPECT_FALSE(plain->isDerivedFrom(filtered));
  EXPECT_EQ(voThrownCode([plain] { plain->create(); }), eNotApplicable);
  EXPECT_EQ(voThrownCode([] { QxDbFilteredBlockIterator::rxInit(); }), eExtendedError);
  QxDbFilteredBlockIterator::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDbFilteredBlockIterator::rxUninit(); }), eNotInitializedYet);
  QxDbFilteredBlockIterator::rxInit();
}

} // namespace
