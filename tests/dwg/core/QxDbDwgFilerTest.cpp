// The filer base answers, the neutral reads of the id-collecting filers,
// the run-time classes of the filers and the bit-string copies through
// any filer.
#include "QxDwgStreamTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxRxClass.h"

#include <gtest/gtest.h>

namespace {

class TestIdFiler : public QxIdFiler {};

TEST(DbFiler, StreamAnswersCopyFilerOfTheLatestVersionWithoutController)
{
  QxDwgStream stream;
  QxDwgR21Stream wide;
  for (QxDbDwgFiler* filer : {static_cast<QxDbDwgFiler*>(&stream), static_cast<QxDbDwgFiler*>(&wide)}) {
    EXPECT_EQ(filer->filerType(), kQxCopyFiler);
    int maintenance = 0;
    EXPECT_EQ(filer->dwgVersion(&maintenance), 33);
    EXPECT_EQ(maintenance, 55);
    EXPECT_EQ(filer->database(), nullptr);
    EXPECT_EQ(filer->controller(), nullptr);
    EXPECT_TRUE(filer->collectsReferences());
    EXPECT_FALSE(filer->recordsFullData());
    EXPECT_EQ(voThrownCode([&] { filer->status(); }), eNotApplicable);
    EXPECT_EQ(voThrownCode([&] { filer->resetStatus(); }), eNotApplicable);
    EXPECT_EQ(voThrownCode([&] { filer->setController(nullptr); }), eNotApplicable);
    // Without a controller a reference is not collected anywhere.
    QxDbStub stub;
    filer->addObjectReference(QxDbObjectId(&stub), kQxHardPointerRef);
    EXPECT_EQ(stub.flagBits(), 0u);
  }
}

TEST(DbFiler, IdFilerReadsAreNeutralAndWritesKeepNothing)
{
  TestIdFiler filer;
  EXPECT_EQ(filer.filerType(), kQxIdFiler);
  int maintenance = 0;
  EXPECT_EQ(filer.dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 1);
  QxDbStub stub;
  filer.writeHardOwnershipId(QxDbObjectId(&stub));
  filer.writeDouble(5.0);
  filer.writeString(QxString(u"x"));
  EXPECT_EQ(filer.tell(), 0u);
  EXPECT_TRUE(filer.readHardOwnershipId().isNull());
  EXPECT_TRUE(filer.readSoftOwnershipId().isNull());
  EXPECT_TRUE(filer.readHardPointerId().isNull());
  EXPECT_TRUE(filer.readSoftPointerId().isNull());
  const QxGePoint3d p = filer.readPoint3d();
  EXPECT_EQ(p.x + p.y + p.z, 0.0);
  const QxGePoint2d q = filer.readPoint2d();
  EXPECT_EQ(q.x + q.y, 0.0);
  const QxGeVector3d v = filer.readVector3d();
  EXPECT_EQ(v.x + v.y + v.z, 0.0);
  const QxGeVector2d w = filer.readVector2d();
  EXPECT_EQ(w.x + w.y, 0.0);
  const QxGeScale3d s = filer.readScale3d();
  EXPECT_EQ(s.sx * s.sy * s.sz, 1.0);
  EXPECT_EQ(filer.readDouble(), 0.0);
  EXPECT_EQ(filer.readInt32(), 0);
  EXPECT_TRUE(filer.readString().isEmpty());
  // The inherited thickness and extrusion go through the neutral reads.
  EXPECT_EQ(filer.readThickness(), 0.0);
  EXPECT_EQ(filer.readExtrusion().z, 0.0);
  unsigned char bytes[4] = {1, 2, 3, 4};
  filer.readBytes(bytes, 4);
  EXPECT_EQ(bytes[0] + bytes[1] + bytes[2] + bytes[3], 0);
  EXPECT_EQ(filer.readAddress(), nullptr);
}

// Registers the filer classes for one test and removes them after it.
class DbFilerClasses : public testing::Test {
protected:
  void SetUp() override
  {
    QxDbFiler::rxInit();
    QxDbDwgFiler::rxInit();
    QxDwgStream::rxInit();
  }
  void TearDown() override
  {
    QxDwgStream::rxUninit();
    QxDbDwgFiler::rxUninit();
    QxDbFiler::rxUninit();
  }
};

TEST_F(DbFilerClasses, RegisterOnceUnderTheirNames)
{
  ASSERT_NE(QxDwgStream::desc(), nullptr);
  EXPECT_EQ(voText(QxDwgStream::desc()->name()), u"QxDwgStream");
  EXPECT_EQ(QxDwgStream::desc()->parent(), QxDbDwgFiler::desc());
  EXPECT_EQ(QxDbDwgFiler::desc()->parent(), QxDbFiler::desc());
  EXPECT_EQ(voThrownCode([] { QxDwgStream::rxInit(); }), eExtendedError);
  QxDwgStream::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxDwgStream::rxUninit(); }), eNotInitializedYet);
  QxDwgStream::rxInit();
}

TEST_F(DbFilerClasses, StreamAnswersForItselfAndTheFilerInterface)
{
  QxDwgR21Stream stream;
  EXPECT_EQ(stream.queryProtocol(QxDwgStream::desc()), &stream);
  EXPECT_EQ(stream.queryProtocol(QxDbDwgFiler::desc()), &stream);
  EXPECT_EQ(stream.queryProtocol(QxDbFiler::desc()), &stream);
  EXPECT_EQ(stream.classDescriptor(), QxDwgStream::desc());
}

TEST_F(DbFilerClasses, BitStringCopiesNeedABitStream)
{
  QxBitBuffer source = voBitsFromText("101");
  QxDwgStream in;
  in.attachBitBuffer(&source);
  QxBitBuffer copy;
  EXPECT_EQ(qxDwgCopyBitsOut(&in, copy), 3u);
  const QxBitBuffer written = voWrittenBits([&](QxDwgStream& s) { EXPECT_EQ(qxDwgCopyBitsIn(&s, copy), 3u); });
  EXPECT_EQ(voBitText(written), "101");

  TestIdFiler other;
  EXPECT_EQ(voThrownCode([&] { qxDwgCopyBitsOut(&other, copy); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { qxDwgCopyBitsIn(&other, copy); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { qxDwgCopyBitsIn(nullptr, copy); }), eNotThatKindOfClass);
}

} // namespace
