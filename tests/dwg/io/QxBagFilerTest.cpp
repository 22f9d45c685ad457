// The bag filer: groups kept as a result-buffer chain, read back through
// the DXF filer operations, and an object's groups as a chain.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyClasses.h"
#include "geometry/QxGeBasics.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class QxBagFilerTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    qxProxyRegisterClasses();
  }
  void TearDown() override
  {
    qxProxyRemoveClasses();
    VoDwgIoTest::TearDown();
  }

  static std::vector<int> codes(const QxResBuf* chain)
  {
    std::vector<int> found;
    for (; chain; chain = chain->next())
      found.push_back(chain->restype());
    return found;
  }
};

TEST_F(QxBagFilerTest, GroupsWrittenReadBack)
{
  QxSmartPtr<QxBagFiler> bag = QxBagFiler::createObject();
  bag->initialise(nullptr, 27, db_.get());
  EXPECT_EQ(bag->filerType(), kQxBagFiler);
  EXPECT_EQ(bag->dwgVersion(), 27);
  EXPECT_EQ(bag->precision(), -1);
  EXPECT_EQ(voThrownCode([&] { bag->setPrecision(3); }), eNotApplicable);
  bag->writeSubclassMarker(QxString(u"AcDbThing"));
  bag->writeString(1, QxString(u"text"));
  bag->writeInt16(70, 5);
  bag->writeDouble(40, 1.5);
  bag->writeAngle(50, 0.25);
  bag->writePoint2d(10, QxGePoint2d(3, 4));
  const std::uint8_t chunk[2] = {7, 8};
  bag->writeBinaryChunk(310, chunk, 2);
  bag->writeXDataStart();
  bag->writeString(1001, QxString(u"VoApp"));
  EXPECT_EQ(codes(bag->chain().get()), (std::vector<int>{100, 1, 70, 40, 50, 10, 310, -3, 1001}));

  bag->seek(0, kQxSeekFromStart);
  EXPECT_EQ(bag->tell(), 0u);
  EXPECT_FALSE(bag->atSubclassData(QxString(u"AcDbOther")));
  EXPECT_TRUE(bag->atSubclassData(QxString(u"AcDbThing")));
  EXPECT_EQ(bag->nextItem(), 1);
  EXPECT_EQ(voText(bag->readString()), u"text");
  bag->pushBackItem();
  EXPECT_EQ(bag->nextItem(), 1);
  EXPECT_EQ(bag->nextItem(), 70);
  EXPECT_EQ(bag->readInt16(), 5);
  EXPECT_EQ(bag->tell(), 2u);
  EXPECT_EQ(bag->nextItem(), 40);
  EXPECT_EQ(bag->readDouble(), 1.5);
  EXPECT_EQ(bag->nextItem(), 50);
  EXPECT_EQ(bag->readAngle(), 0.25);
  EXPECT_EQ(bag->nextItem(), 10);
  EXPECT_EQ(bag->readPoint2d().y, 4);
  EXPECT_EQ(bag->nextItem(), 310);
  QxBinaryData bytes;
  bag->readBinaryChunk(bytes);
  ASSERT_EQ(bytes.length(), 2u);
  EXPECT_EQ(bytes[1], 8);
  EXPECT_TRUE(bag->atSubclassDataEnd());
  EXPECT_FALSE(bag->atEndOfObject());
  // -3 is stepped over by the extended-data query.
  EXPECT_TRUE(bag->atExtendedData());
  EXPECT_TRUE(bag->atExtendedData());
  EXPECT_EQ(bag->nextItem(), 1001);
  EXPECT_TRUE(bag->atEndOfObject());
  EXPECT_EQ(bag->nextItem(), -9999);

  // Positioning: from the start, at the end, and the refused forms.
  bag->seek(2, kQxSeekFromStart);
  EXPECT_EQ(bag->nextItem(), 70);
  bag->seek(0, kQxSeekFromEnd);
  EXPECT_EQ(bag->nextItem(), -9999);
  EXPECT_EQ(voThrownCode([&] { bag->seek(1, kQxSeekFromCurrent); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { bag->seek(-1, kQxSeekFromStart); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { bag->seek(1, kQxSeekFromEnd); }), eInvalidInput);
}

// A chain that starts with the object's name: the first read gives the
// item after it; the pushed-back first item comes again.
TEST_F(QxBagFilerTest, ChainWithAnEntityNameStartsAfterIt)
{
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(-1);
  QxSmartPtr<QxResBuf> name = QxResBuf::newRb(0);
  name->setString(QxString(u"THING"));
  head->setNext(name.get());
  QxSmartPtr<QxBagFiler> bag = QxBagFiler::createObject();
  bag->initialise(head.get(), 33, db_.get());
  EXPECT_EQ(bag->nextItem(), 0);
  EXPECT_EQ(voText(bag->readString()), u"THING");
  EXPECT_EQ(bag->nextItem(), -9999);
  QxSmartPtr<QxBagFiler> empty = QxBagFiler::createObject();
  empty->initialise(nullptr, 33, db_.get());
  EXPECT_EQ(empty->nextItem(), -9999);
  EXPECT_TRUE(empty->atEndOfObject());
  EXPECT_FALSE(empty->atExtendedData());
}

TEST_F(QxBagFilerTest, NotRegisteredIsNotInitialised)
{
  qxProxyRemoveClasses();
  EXPECT_EQ(voThrownCode([] { QxBagFiler::createObject(); }), eNotInitializedYet);
  qxProxyRegisterClasses();
  EXPECT_EQ(voThrownCode([] { QxBagFiler::rxInit(); }), eExtendedError);
}

// An object's groups: -1 and 0 first; extended data only when asked, of
// one application by name or of those a wildcard pattern matches.
TEST_F(QxBagFilerTest, GroupsOfAnObject)
{
  db_->initialize(0);
  {
    QxDbObjectPtr object = db_->getRegAppTableId().openObject(QxDb::kForWrite);
    auto* apps = dynamic_cast<QxDbSymbolTable*>(object.get());
    ASSERT_NE(apps, nullptr);
    for (const char16_t* name : {u"VoApp", u"VoOther"}) {
      QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
      record->setName(QxString(name));
      apps->add(record.get());
    }
  }
  QxSmartPtr<QxProxyClass> thing = QxProxyClass::createObject();
  thing->setClassName(QxString(u"VoThing"));
  thing->setDxfName(QxString(u"VO_THING"));
  db_->dbImpl()->classList.append(QxString(u"VoThing"), thing.get());
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(thing.get());
  stuff.sourceVersion = 33;
  const QxDbObjectId id = db_->addObject(proxy.get());
  QxSmartPtr<QxResBuf> xdata;
  {
    QxResBuf* at = nullptr;
    for (const char16_t* app : {u"VoApp", u"VoOther"}) {
      QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
      head->setString(QxString(app));
      QxSmartPtr<QxResBuf> value = QxResBuf::newRb(1000);
      value->setString(QxString(u"v"));
      head->setNext(value.get());
      if (at)
        at->next()->setNext(head.get());
      else
        xdata = head;
      at = head.get();
    }
  }
  proxy->setXData(xdata.get());
  proxy->close();
  proxy = nullptr;

  QxDbObjectPtr object = id.openObject();
  QxSmartPtr<QxResBuf> plain = qxDxfGroupsOf(object.get(), QxString());
  const std::vector<int> plainCodes = codes(plain.get());
  ASSERT_GE(plainCodes.size(), 3u);
  EXPECT_EQ(plainCodes[0], -1);
  EXPECT_EQ(plainCodes[1], 0);
  EXPECT_EQ(voText(plain->next()->getString()), u"ACAD_PROXY_OBJECT");
  EXPECT_EQ(plain->getObjectId(db_.get()), id);
  for (int code : plainCodes)
    EXPECT_NE(code, -3);

  std::vector<int> all = codes(qxDxfGroupsOf(object.get(), QxString(u"*")).get());
  std::vector<int> tail(all.end() - 5, all.end());
  EXPECT_EQ(tail, (std::vector<int>{-3, 1001, 1000, 1001, 1000}));

  QxSmartPtr<QxResBuf> one = qxDxfGroupsOf(object.get(), QxString(u"VoOther"));
  std::vector<int> oneCodes = codes(one.get());
  std::vector<int> oneTail(oneCodes.end() - 3, oneCodes.end());
  EXPECT_EQ(oneTail, (std::vector<int>{-3, 1001, 1000}));
  EXPECT_EQ(voText(QxResBuf::last(one.get())->getString()), u"v");
  EXPECT_EQ(oneCodes.size(), plainCodes.size() + 3);
}

} // namespace
