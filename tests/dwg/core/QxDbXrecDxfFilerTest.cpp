// The filer base answers through a controller, the xrecord's packed items
// and their result buffers, and the xrecord DXF filer reading and writing
// those items as DXF groups.
#include "QxDbObjectTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---- filer base ------------------------------------------------------------------

class TestController : public QxDbFilerController {
public:
  using QxDbFilerController::setDwgVersion;
  void addReference() override {}
  void releaseReference() override {}
};

// The smallest filer that can hold a controller; everything else is the
// base's.
class ControlledFiler : public QxIdFiler {
public:
  QxDbFilerController* controller() const override { return controller_; }
  void addReference() override {}
  void releaseReference() override {}
  QxDbFilerController* controller_ = nullptr;
};

// A filer that keeps the base answers of version and database.
class BaseFiler : public QxDbFiler {
public:
  QxDbFilerType filerType() const override { return kQxFileFiler; }
  QxDbFilerController* controller() const override { return controller_; }
  void addReference() override {}
  void releaseReference() override {}
  QxDbFilerController* controller_ = nullptr;
};

TEST(FilerBase, AnswersComeFromTheControllerOrTheDefaults)
{
  BaseFiler filer;
  int maintenance = 0;
  EXPECT_EQ(filer.dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(filer.database(), nullptr);
  EXPECT_EQ(qxFilerAuditInfo(&filer), nullptr);
  EXPECT_EQ(qxFilerAuditInfo(nullptr), nullptr);

  TestController controller;
  QxSmartPtr<QxDbDatabase> db;
  controller.setDwgVersion(23, 6);
  QxAuditInfo auditInfo;
  QxAuditInfo* audit = &auditInfo;
  filer.controller_ = &controller;
  EXPECT_EQ(qxFilerAuditInfo(&filer), nullptr);
  controller.setAuditInfo(audit);
  EXPECT_EQ(filer.dwgVersion(&maintenance), 23);
  EXPECT_EQ(maintenance, 6);
  EXPECT_EQ(qxFilerAuditInfo(&filer), audit);
  EXPECT_EQ(filer.database(), nullptr);
}

// ---- xrecord items ---------------------------------------------------------------

class XrecordTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxResBuf::rxInit();
    QxDbXrecord::rxInit();
    QxDbFiler::rxInit();
    QxDbDxfFiler::rxInit();
    QxDbXrecDxfFiler::rxInit();
  }
  void TearDown() override
  {
    QxDbXrecDxfFiler::rxUninit();
    QxDbDxfFiler::rxUninit();
    QxDbFiler::rxUninit();
    QxDbXrecord::rxUninit();
    QxResBuf::rxUninit();
    QxDbObjectTest::TearDown();
  }

  // A chain of buffers built by `fill` calls.
  static QxResBufPtr chain(std::initializer_list<QxResBufPtr> buffers)
  {
    QxResBufPtr head;
    QxResBuf* last = nullptr;
    for (const QxResBufPtr& rb : buffers)
      last = last ? last->setNext(rb.get()) : (head = rb).get();
    return head;
  }
  static QxResBufPtr rb(int code) { return QxResBuf::newRb(code); }
  template <class Setter>
  static QxResBufPtr rb(int code, Setter&& set)
  {
    QxResBufPtr b = QxResBuf::newRb(code);
    set(*b);
    return b;
  }
  static std::vector<int> codes(const QxResBuf* head)
  {
    std::vector<int> out;
    for (const QxResBuf* b = head; b; b = b->next())
      out.push_back(b->restype());
    return out;
  }
};

QxString text(const char16_t* s) { return QxString(s); }

TEST_F(XrecordTest, EveryValueTypeComesBackFromTheItems)
{
  QxBinaryData bytes;
  for (std::uint8_t b : {1, 2, 255})
    bytes.append(b);
  const QxResBufPtr items = chain({
      rb(1, [](QxResBuf& b) { b.setString(text(u"t\u00e9xt")); }),
      rb(6, [](QxResBuf& b) { b.setString(text(u"DASHED")); }),
      rb(1003, [](QxResBuf& b) { b.setString(text(u"0")); }),
      rb(5, [](QxResBuf& b) { b.setString(text(u"2F")); }),
      rb(290, [](QxResBuf& b) { b.setBool(true); }),
      rb(280, [](QxResBuf& b) { b.setInt8(-3); }),
      rb(70, [](QxResBuf& b) { b.setInt16(-2); }),
      rb(90, [](QxResBuf& b) { b.setInt32(-70000); }),
      rb(160, [](QxResBuf& b) { b.setInt64(std::int64_t(1) << 40); }),
      rb(40, [](QxResBuf& b) { b.setDouble(2.5); }),
      rb(50, [](QxResBuf& b) { b.setDouble(-0.75); }),
      rb(10, [](QxResBuf& b) { b.setPoint3d(QxGePoint3d(1, -2, 3)); }),
      rb(310, [&](QxResBuf& b) { b.setBinaryChunk(bytes); }),
      rb(330, [](QxResBuf& b) { b.setHandle(QxDbHandle(0x1234)); }),
      rb(360, [](QxResBuf& b) { b.setHandle(QxDbHandle(0xABCDEF0123ull)); }),
  });
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  EXPECT_EQ(x->setFromRbChain(items.get()), eOk);
  QxResult status = eNotApplicable;
  const QxResBufPtr back = x->rbChain(nullptr, &status);
  EXPECT_EQ(status, eOk);
  ASSERT_EQ(codes(back.get()), codes(items.get()));
  const QxResBuf* b = back.get();
  EXPECT_EQ(voText(b->getString()), u"t\u00e9xt");
  EXPECT_EQ(voText((b = b->next())->getString()), u"DASHED");
  EXPECT_EQ(voText((b = b->next())->getString()), u"0");
  EXPECT_EQ((b = b->next())->getHandle(), QxDbHandle(0x2F));
  EXPECT_TRUE((b = b->next())->getBool());
  EXPECT_EQ((b = b->next())->getInt8(), -3);
  EXPECT_EQ((b = b->next())->getInt16(), -2);
  EXPECT_EQ((b = b->next())->getInt32(), -70000);
  EXPECT_EQ((b = b->next())->getInt64(), std::int64_t(1) << 40);
  EXPECT_EQ((b = b->next())->getDouble(), 2.5);
  EXPECT_EQ((b = b->next())->getDouble(), -0.75);
  EXPECT_EQ((b = b->next())->getPoint3d(), QxGePoint3d(1, -2, 3));
  const QxBinaryData& chunk = (b = b->next())->getBinaryChunk();
  ASSERT_EQ(chunk.length(), 3u);
  EXPECT_EQ(chunk[2], 255);
  EXPECT_EQ((b = b->next())->getHandle(), QxDbHandle(0x1234));
  EXPECT_EQ((b = b->next())->getHandle(), QxDbHandle(0xABCDEF0123ull));

  // Appending keeps what is there.
  EXPECT_EQ(x->appendRbChain(chain({rb(70, [](QxResBuf& b) { b.setInt16(9); })}).get()), eOk);
  EXPECT_EQ(codes(x->rbChain().get()).size(), codes(items.get()).size() + 1);
}

TEST_F(XrecordTest, EmptyStreamAndBadCodes)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  EXPECT_TRUE(x->newIterator()->done());
  EXPECT_EQ(x->rbChain(), nullptr);
  EXPECT_EQ(x->mergeStyle(), 1);
  EXPECT_TRUE(x->translatesReferences());

  // Group code -1 is stored with a warning result and reads back as
  // 65535, which has no value type: the walk stops there.
  QxResBufPtr softPointer = rb(-1);
  softPointer->setObjectId(QxDbObjectId());
  EXPECT_EQ(x->setFromRbChain(chain({rb(70, [](QxResBuf& b) { b.setInt16(1); }), softPointer}).get()),
            eInvalidGroupCode);
  QxDbXrecordIteratorPtr it = x->newIterator();
  it->next();
  EXPECT_EQ(it->restype(), 65535);
  EXPECT_EQ(it->getCurResbuf(), nullptr);
  QxResult status = eOk;
  EXPECT_EQ(codes(x->rbChain(nullptr, &status).get()), std::vector<int>{70});
  EXPECT_EQ(status, eInvalidGroupCode);
  EXPECT_EQ(voThrownCode([&] { x->rbChain(); }), eInvalidGroupCode);

  // 5000 is skipped; an id code from 5000 up cannot be stored and stops
  // the append after what went before.
  EXPECT_EQ(x->setFromRbChain(chain({rb(5000), rb(1, [](QxResBuf& b) { b.setString(text(u"a")); })}).get()), eOk);
  EXPECT_EQ(codes(x->rbChain().get()), std::vector<int>{1});
  EXPECT_EQ(voThrownCode([&] {
              x->appendRbChain(chain({rb(71, [](QxResBuf& b) { b.setInt16(2); }), rb(5006)}).get());
            }),
            eInvalidIndex);
  EXPECT_EQ(codes(x->rbChain().get()), (std::vector<int>{1, 71}));

  // Values the length fields cannot hold are refused, not cut.
  QxBinaryData big;
  big.resize(256);
  EXPECT_EQ(voThrownCode([&] { x->appendRbChain(rb(310, [&](QxResBuf& b) { b.setBinaryChunk(big); }).get()); }),
            eInvalidInput);
  EXPECT_EQ(voThrownCode([&] {
              x->appendRbChain(rb(1, [](QxResBuf& b) { b.setString(QxString(u'x', 65536)); }).get());
            }),
            eStringTooLong);
  EXPECT_EQ(codes(x->rbChain().get()), (std::vector<int>{1, 71}));
}

TEST_F(XrecordTest, UnusualDoublesReadAsZero)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::denorm_min(), 1.5};
  QxResBufPtr items = chain({rb(40, [&](QxResBuf& b) { b.setDouble(odd[0]); }),
                             rb(41, [&](QxResBuf& b) { b.setDouble(odd[1]); }),
                             rb(42, [&](QxResBuf& b) { b.setDouble(odd[2]); }),
                             rb(10, [&](QxResBuf& b) { b.setPoint3d(QxGePoint3d(odd[3], odd[0], odd[1])); })});
  x->setFromRbChain(items.get());
  const QxResBufPtr back = x->rbChain();
  const QxResBuf* b = back.get();
  for (int i = 0; i < 3; ++i, b = b->next())
    EXPECT_EQ(b->getDouble(), 0.0) << "item " << i;
  EXPECT_EQ(b->getPoint3d(), QxGePoint3d(1.5, 0.0, 0.0));
}

TEST_F(XrecordTest, SavableVersionsFollowTheGroupCodes)
{
  struct Case {
    int code;
    int version;
    bool savable;
  } cases[] = {
      {160, 33, false}, {165, 23, false}, {290, 21, false}, {290, 23, true},  {370, 21, false},
      {370, 23, true},  {420, 23, false}, {420, 25, true},  {430, 23, false}, {70, 16, true},
  };
  for (const Case& c : cases) {
    QxDbXrecordPtr x = QxDbXrecord::createObject();
    x->setFromRbChain(rb(c.code).get());
    EXPECT_EQ(x->isSavableAs(c.version), c.savable) << c.code << " in " << c.version;
  }
}

TEST_F(XrecordTest, FlagsKeepTheirBits)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  x->setMergeStyle(3);
  EXPECT_EQ(x->mergeStyle(), 3);
  EXPECT_TRUE(x->translatesReferences());
  x->setTranslatesReferences(false);
  EXPECT_EQ(x->mergeStyle(), 3);
  EXPECT_FALSE(x->translatesReferences());
}

// ---- xrecord DXF filer -----------------------------------------------------------

TEST_F(XrecordTest, FilerWritesAppendOnRelease)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  x->setFromRbChain(rb(1, [](QxResBuf& b) { b.setString(text(u"kept")); }).get());
  QxDbXrecDxfFiler::createObject(x.get(), database_); // released at once, no writes
  EXPECT_EQ(codes(x->rbChain().get()), std::vector<int>{1});

  {
    QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(x.get(), database_);
    EXPECT_EQ(filer->filerType(), kQxCopyFiler);
    int maintenance = 0;
    EXPECT_EQ(filer->dwgVersion(&maintenance), 33);
    EXPECT_EQ(maintenance, 55);
    EXPECT_EQ(filer->database(), database_);
    EXPECT_EQ(QxRxObjectPtr(filer->queryProtocol(QxDbDxfFiler::desc()), kQxAttach).get(), filer.get());
    EXPECT_EQ(QxRxObjectPtr(filer->queryProtocol(QxDbFiler::desc()), kQxAttach).get(), filer.get());
    filer->writeInt16(70, 5);
    filer->writePoint2d(10, QxGePoint2d(1, 2));
  }
  const QxResBufPtr back = x->rbChain();
  ASSERT_EQ(codes(back.get()), (std::vector<int>{1, 70, 10}));
  EXPECT_EQ(back->next()->getInt16(), 5);
  EXPECT_EQ(back->next()->next()->getPoint3d(), QxGePoint3d(1, 2, 0));
}

TEST_F(XrecordTest, FilerReadsItemsWithOnePushBack)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  x->setFromRbChain(chain({rb(1, [](QxResBuf& b) { b.setString(text(u"a")); }),
                           rb(70, [](QxResBuf& b) { b.setInt16(3); })})
                        .get());
  QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(x.get(), database_);
  EXPECT_FALSE(filer->atEndOfFile());
  EXPECT_EQ(filer->nextItem(), 1);
  filer->pushBackItem();
  EXPECT_EQ(voThrownCode([&] { filer->pushBackItem(); }), eNotApplicable);
  EXPECT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(voText(filer->readString()), u"a");
  EXPECT_EQ(filer->nextItem(), 70);
  EXPECT_EQ(filer->readInt16(), 3);
  EXPECT_EQ(voThrownCode([&] { filer->readString(); }), eInvalidResBuf);
  EXPECT_TRUE(filer->atEndOfFile());
  EXPECT_TRUE(filer->atEndOfObject());
  EXPECT_EQ(voThrownCode([&] { filer->nextItem(); }), eInvalidIndex);
  filer = nullptr;
  EXPECT_EQ(codes(x->rbChain().get()), (std::vector<int>{1, 70}));
}

TEST_F(XrecordTest, FilerQueriesConsumeOnlyAMatchingMarker)
{
  QxDbXrecordPtr x = QxDbXrecord::createObject();
  x->setFromRbChain(chain({rb(100, [](QxResBuf& b) { b.setString(text(u"AcDbThing")); }),
                           rb(101, [](QxResBuf& b) { b.setString(text(u"Embedded Object")); }),
                           rb(1001, [](QxResBuf& b) { b.setString(text(u"APP")); })})
                        .get());
  QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(x.get(), database_);
  EXPECT_TRUE(filer->atSubclassDataEnd());
  EXPECT_FALSE(filer->atSubclassData(text(u"AcDbOther")));
  EXPECT_TRUE(filer->atSubclassData(text(u"AcDbThing")));
  EXPECT_FALSE(filer->atExtendedData());
  EXPECT_TRUE(filer->atEmbeddedObjectStart());
  EXPECT_TRUE(filer->atExtendedData());
  EXPECT_FALSE(filer->atEndOfObject());
  EXPECT_EQ(filer->nextItem(), 1001);
}

// Every value type through writeResBuf, then readResBuf and copyItem.
TEST_F(XrecordTest, ResultBuffersCrossTheFilerByValueType)
{
  QxDbObjectPtr target = QxDbObjectPtr(new QxTestObject, kQxAttach);
  const QxDbObjectId targetId = database_->addObject(target.get(), database_->objectId());
  QxBinaryData bytes;
  bytes.append(7);
  const QxResBufPtr source = chain({
      rb(1, [](QxResBuf& b) { b.setString(text(u"s")); }),
      rb(290, [](QxResBuf& b) { b.setBool(true); }),
      rb(280, [](QxResBuf& b) { b.setInt8(4); }),
      rb(70, [](QxResBuf& b) { b.setInt16(-5); }),
      rb(1071, [](QxResBuf& b) { b.setInt32(1 << 20); }),
      rb(160, [](QxResBuf& b) { b.setInt64(-9); }),
      rb(40, [](QxResBuf& b) { b.setDouble(0.125); }),
      rb(50, [](QxResBuf& b) { b.setDouble(1.0); }),
      rb(11, [](QxResBuf& b) { b.setPoint3d(QxGePoint3d(4, 5, 6)); }),
      rb(1004, [&](QxResBuf& b) { b.setBinaryChunk(bytes); }),
      rb(340, [&](QxResBuf& b) { b.setHandle(targetId.handle()); }),
  });
  QxDbXrecordPtr first = QxDbXrecord::createObject();
  {
    QxSmartPtr<QxDbXrecDxfFiler> out = QxDbXrecDxfFiler::createObject(first.get(), database_);
    for (const QxResBuf* b = source.get(); b; b = b->next())
      out->writeResBuf(*b);
    out->writeResBuf(*rb(5000)); // no value type: nothing
    out->flush();
    EXPECT_EQ(codes(first->rbChain().get()), codes(source.get()));
  }
  QxDbXrecordPtr second = QxDbXrecord::createObject();
  {
    QxSmartPtr<QxDbXrecDxfFiler> in = QxDbXrecDxfFiler::createObject(first.get(), database_);
    QxSmartPtr<QxDbXrecDxfFiler> out = QxDbXrecDxfFiler::createObject(second.get(), database_);
    const QxResBufPtr firstRead = in->readResBuf();
    EXPECT_EQ(voText(firstRead->getString()), u"s");
    out->writeResBuf(*firstRead);
    while (!in->atEndOfFile())
      out->copyItem(in.get());
  }
  const QxResBufPtr copied = second->rbChain();
  ASSERT_EQ(codes(copied.get()), codes(source.get()));
  const QxResBuf* b = copied.get();
  for (const QxResBuf* s = source.get(); s; s = s->next(), b = b->next()) {
    switch (qxDxfCodeType(s->restype())) {
    case kDxfString: EXPECT_EQ(voText(b->getString()), voText(s->getString())); break;
    case kDxfBool: EXPECT_EQ(b->getBool(), s->getBool()); break;
    case kDxfInt8:
    case kDxfInt16:
    case kDxfInt32:
    case kDxfInt64: EXPECT_EQ(b->getInt64(), s->getInt64()) << s->restype(); break;
    case kDxfReal:
    case kDxfAngle: EXPECT_EQ(b->getDouble(), s->getDouble()); break;
    case kDxfPoint: EXPECT_EQ(b->getPoint3d(), s->getPoint3d()); break;
    case kDxfBinaryChunk: EXPECT_EQ(b->getBinaryChunk()[0], 7); break;
    default: EXPECT_EQ(b->getObjectId(database_), targetId); break;
    }
  }
  QxSmartPtr<QxDbXrecDxfFiler> in = QxDbXrecDxfFiler::createObject(second.get(), nullptr);
  while (in->nextItem() != 340) {
  }
  EXPECT_EQ(voThrownCode([&] { in->readObjectId(); }), eNoDatabase);
  EXPECT_EQ(in->readHandle(), targetId.handle());
}

} // namespace
