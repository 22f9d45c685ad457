// The audit of an object's extended data: its applications, braces,
// damaged values and handles.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <utility>

namespace {

using Lines = std::vector<std::string>;

// One XData item: a group code and its value, as text, real or point.
struct Item {
  Item(int c, const char16_t* t) : code(c), text(t) {}
  Item(int c, double r) : code(c), real(r) {}
  Item(int c, const QxGePoint3d& p) : code(c), point(p) {}
  int code;
  const char16_t* text = nullptr;
  double real = 0.0;
  QxGePoint3d point;
};

QxSmartPtr<QxResBuf> chainOf(const std::vector<Item>& items)
{
  QxSmartPtr<QxResBuf> head;
  QxResBuf* tail = nullptr;
  for (const Item& item : items) {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(item.code);
    switch (qxDxfCodeType(item.code)) {
    case kDxfReal:
      buffer->setDouble(item.real);
      break;
    case kDxfPoint:
      buffer->setPoint3d(item.point);
      break;
    default:
      buffer->setString(QxString(item.text));
    }
    if (tail)
      tail = tail->setNext(buffer.get());
    else
      tail = (head = buffer).get();
  }
  return head;
}

class QxDbXDataAuditTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override { QxResBuf::rxInit(); }
  void unregisterMore() override { QxResBuf::rxUninit(); }
  void TearDown() override
  {
    objects_.clear();
    QxDbSymbolTableTest::TearDown();
  }

  // A new object of the database, open for write, with `items` as XData.
  QxDbObject* newObject(const std::vector<Item>& items)
  {
    objects_.push_back(QxDbObjectPtr(new QxTestObject, kQxAttach));
    QxDbObject* object = objects_.back().get();
    db_->addObject(object, db_->objectId());
    object->setXData(chainOf(items).get());
    return object;
  }
  static std::string xdataOf(const QxDbObject* object, const char16_t* app)
  {
    std::string out;
    for (QxSmartPtr<QxResBuf> b = object->xData(QxString(app)); b; b = QxSmartPtr<QxResBuf>(b->next()))
      out += std::to_string(b->restype()) + " ";
    return out;
  }

  QxWarningCapture capture_;
  std::vector<QxDbObjectPtr> objects_;
};

TEST_F(QxDbXDataAuditTest, UnpairedBracesRemoveTheApplicationsData)
{
  add(u"APP");
  add(u"KEEP");
  QxDbObject* object = newObject({{1001, u"APP"},
                                  {1002, u"{"},
                                  {1002, u"{"},
                                  {1002, u"}"},
                                  {1001, u"KEEP"},
                                  {1000, u"text"}});
  QxRecordingAuditInfo check(false);
  object->audit(&check);
  ASSERT_EQ(check.lines.size(), 1u);
  EXPECT_NE(check.lines[0].find("XData contains unpaired \"{\" \"}\" brackets | Invalid | Removed"), std::string::npos);
  EXPECT_EQ(xdataOf(object, u"APP"), "1001 1002 1002 1002 ");

  QxRecordingAuditInfo fix(true);
  object->audit(&fix);
  EXPECT_EQ(fix.numErrorsFixed(), 1);
  EXPECT_EQ(xdataOf(object, u"APP"), "");
  EXPECT_EQ(xdataOf(object, u"KEEP"), "1001 1000 ");
}

TEST_F(QxDbXDataAuditTest, HugeRealsAndPointsAreReportedAndZeroed)
{
  add(u"APP");
  QxDbObject* object = newObject({{1001, u"APP"},
                                  {1040, 1e100},
                                  {1041, 9.9e99},
                                  {1010, QxGePoint3d(1.0, -2e100, 3.0)}});
  QxRecordingAuditInfo fix(true);
  object->audit(&fix);
  ASSERT_EQ(fix.lines.size(), 2u);
  EXPECT_NE(fix.lines[0].find("XData 1040 (1e+100) | Invalid | Set to 0"), std::string::npos) << fix.lines[0];
  EXPECT_NE(fix.lines[1].find("XData 1010 (1,-2e+100,3) | Invalid | Set to 0"), std::string::npos) << fix.lines[1];
  QxSmartPtr<QxResBuf> chain = object->xData(QxString(u"APP"));
  ASSERT_TRUE(chain && chain->next() && chain->next()->next() && chain->next()->next()->next());
  EXPECT_EQ(chain->next()->getDouble(), 0.0);
  EXPECT_EQ(chain->next()->next()->getDouble(), 9.9e99);
  const QxGePoint3d p = chain->next()->next()->next()->getPoint3d();
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(p.z, 3.0);
}

TEST_F(QxDbXDataAuditTest, DanglingHandleIsCleared)
{
  add(u"APP");
  QxDbObject* object = newObject({{1001, u"APP"}, {1005, u"7777"}});
  QxRecordingAuditInfo fix(true);
  object->audit(&fix);
  ASSERT_EQ(fix.lines.size(), 1u);
  EXPECT_NE(fix.lines[0].find("XData handle (7777) | Invalid | Set to Null"), std::string::npos) << fix.lines[0];
  QxSmartPtr<QxResBuf> chain = object->xData(QxString(u"APP"));
  ASSERT_TRUE(chain && chain->next());
  EXPECT_EQ(voText(chain->next()->getString()), u"0");
}

TEST_F(QxDbXDataAuditTest, DanglingApplicationIdGetsAGeneratedApplication)
{
  add(u"APP");
  QxDbObject* object = newObject({{1001, u"APP"}, {1000, u"kept"}});
  // Point the entry at an id that leads to nothing.
  QxXDataBuffer* buffer = object->impl()->xDataBuffer();
  ASSERT_TRUE(buffer && buffer->keyedById);
  QxXDataBuffer::Entry entry;
  ASSERT_TRUE(buffer->entryAt(0, entry));
  const QxDbObjectId dangling = db_->getObjectId(QxDbHandle(0x7AB), true);
  const QxBinaryData items(buffer->bytes);
  buffer->storeEntry(0, dangling, QxString(), items.data() + entry.dataOffset, entry.dataLength, db_.get());

  QxRecordingAuditInfo fix(true);
  object->audit(&fix);
  ASSERT_EQ(fix.lines.size(), 1u);
  EXPECT_NE(fix.lines[0].find("XData item RegApp \"(7AB)\" | Invalid | Created"), std::string::npos) << fix.lines[0];
  EXPECT_EQ(nameOf(dangling), "$VK_AUDIT_GENERATED_(7AB)");
  EXPECT_EQ(table_->getAt(QxString(u"$VK_AUDIT_GENERATED_(7AB)")), dangling);
  EXPECT_EQ(xdataOf(object, u"$VK_AUDIT_GENERATED_(7AB)"), "1001 1000 ");
}

} // namespace
