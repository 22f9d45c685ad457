#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

using Lines = std::vector<std::string>;

TEST(QxAuditInfo, FreshStateAndLastInfo)
{
  QxAuditInfo info;
  EXPECT_FALSE(info.fixErrors());
  EXPECT_EQ(info.numErrorsFound(), 0);
  EXPECT_EQ(info.numErrorsFixed(), 0);
  EXPECT_EQ(info.numErrorsIgnored(), 0);
  EXPECT_EQ(info.numObjectsAudited(), 0);
  EXPECT_EQ(info.printLevel(), 3);
  EXPECT_FALSE(info.viewportRepaired());

  info.errorsFound(5);
  info.errorsIgnored(2);
  info.errorsFixed(1);
  EXPECT_EQ(info.errorsCounted(), 3);

  QxAuditInfo::MsgInfo message;
  message.name = u"item";
  message.isError = true;
  EXPECT_TRUE(info.setLastInfo(message));
  EXPECT_EQ(voText(info.getLastInfo().name), u"item");
  message.isError = false;
  EXPECT_FALSE(info.setLastInfo(message));
}

class QxDbObjectAuditTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbDictionary::rxInit();
  }
  void TearDown() override
  {
    held_.clear();
    QxDbDictionary::rxUninit();
    QxDbObjectTest::TearDown();
  }

  // A resident object of class "AcDbThing", open for write.
  QxDbObject* newResident(std::uint64_t handle)
  {
    if (!thingClass_)
      thingClass_ = newClass(u"AcDbThing");
    held_.push_back(QxDbObjectPtr(new QxTestObject(thingClass_), kQxAttach));
    makeResident(held_.back().get(), handle);
    return held_.back().get();
  }
  QxDbObjectId newDictionary(std::uint64_t handle)
  {
    held_.push_back(QxDbDictionary::createObject());
    makeResident(held_.back().get(), handle);
    return held_.back()->objectId();
  }

  QxWarningCapture capture_;
  std::vector<QxDbObjectPtr> held_;
  QxRxClass* thingClass_ = nullptr;
};

TEST_F(QxDbObjectAuditTest, PrintErrorOfAnObjectNamesItsDescription)
{
  QxDbObject* object = newResident(0x2A);
  QxRecordingAuditInfo info;
  info.printError(object, u"v", u"w", u"d");
  // A plain audit info names an object by its class alone.
  QxAuditInfo plain;
  plain.printError(object, u"v", u"w", u"d");
  EXPECT_EQ(info.lines, Lines{"AcDbThing(2A) | v | w | d"});
}

TEST_F(QxDbObjectAuditTest, NamedObjectsDictionaryAsExtensionDictionary)
{
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxDbObject* object = newResident(fix ? 0x20 : 0x10);
    const QxDbObjectId named = newDictionary(fix ? 0x21 : 0x11);
    database_->dbImpl()->idNamedObjectsDictionary = named;
    object->impl()->setExtensionDictionaryId(named);
    QxRecordingAuditInfo info(fix);
    object->audit(&info);
    EXPECT_EQ(info.numErrorsFound(), 1);
    EXPECT_EQ(info.numErrorsFixed(), fix ? 1 : 0);
    EXPECT_EQ(object->extensionDictionary(), fix ? QxDbObjectId() : named);
    ASSERT_EQ(info.lines.size(), 1u);
    const std::string handle = fix ? "(21)" : "(11)";
    const std::string name = fix ? "AcDbThing(20)" : "AcDbThing(10)";
    EXPECT_EQ(info.lines[0], name + " | Extension dictionary Id AcDbDictionary" + handle + " | Invalid | Set to Null");
  }
}

TEST_F(QxDbObjectAuditTest, ExtensionDictionaryThatIsNoDictionary)
{
  QxDbObject* object = newResident(0x10);
  QxDbObject* other = newResident(0x11);
  object->impl()->setExtensionDictionaryId(other->objectId());
  QxRecordingAuditInfo info(true);
  object->audit(&info);
  EXPECT_EQ(info.lines, Lines{"AcDbThing(10) | Extension dictionary Id AcDbThing(11) | Invalid | Set to Null"});
  EXPECT_TRUE(object->extensionDictionary().isNull());

  // A proper one passes, and so does an erased id.
  const QxDbObjectId dictionary = newDictionary(0x12);
  object->impl()->setExtensionDictionaryId(dictionary);
  QxRecordingAuditInfo again(true);
  object->audit(&again);
  EXPECT_TRUE(again.lines.empty());
  EXPECT_EQ(object->extensionDictionary(), dictionary);
}

TEST_F(QxDbObjectAuditTest, ReactorsThatDoNotOpenAreRemovedWhenFixing)
{
  QxDbObject* object = newResident(0x10);
  QxDbObject* erased = newResident(0x11);
  ASSERT_EQ(erased->erase(), eOk);
  const QxDbObjectId dangling1(newStub(0x40));
  const QxDbObjectId dangling2(newStub(0x41));
  QxArray<QxDbObjectId>& reactors = object->impl()->persistentReactors();
  reactors.append(QxDbObjectId());
  reactors.append(dangling1);
  reactors.append(dangling2);
  reactors.append(erased->objectId());

  QxRecordingAuditInfo check(false);
  object->audit(&check);
  EXPECT_EQ(check.numErrorsFound(), 2);
  EXPECT_EQ(reactors.length(), 4u);

  QxRecordingAuditInfo fix(true);
  object->audit(&fix);
  EXPECT_EQ(fix.lines, (Lines{"AcDbThing(10) | Reactor Id (40) | Invalid | Removed",
                              "AcDbThing(10) | Reactor Id (41) | Invalid | Removed"}));
  EXPECT_EQ(fix.numErrorsFound(), 2);
  EXPECT_EQ(fix.numErrorsFixed(), 2);
  // The null id and the erased but loaded reactor stay.
  ASSERT_EQ(reactors.length(), 2u);
  EXPECT_TRUE(reactors[0].isNull());
  EXPECT_EQ(reactors[1], erased->objectId());
}

TEST_F(QxDbObjectAuditTest, CleanAuditLeavesTheObjectUnmodified)
{
  QxDbObject* object = newResident(0x10);
  QxRecordingAuditInfo info(true);
  object->audit(&info);
  EXPECT_TRUE(info.lines.empty());
  EXPECT_FALSE(object->impl()->hasFlag(kQxObjModified));

  // A finding keeps the mark.
  object->impl()->persistentReactors().append(QxDbObjectId(newStub(0x40)));
  object->audit(&info);
  EXPECT_TRUE(object->impl()->hasFlag(kQxObjModified));
}

TEST_F(QxDbObjectAuditTest, OpenStateIsRequired)
{
  QxDbObject* object = newResident(0x10);
  object->impl()->setOpenMode(-1);
  QxRecordingAuditInfo check(false);
  EXPECT_EQ(voThrownCode([&] { object->audit(&check); }), eNotOpenForRead);
  QxRecordingAuditInfo fix(true);
  EXPECT_EQ(voThrownCode([&] { object->audit(&fix); }), eNotOpenForWrite);
  object->impl()->setOpenMode(QxDb::kForWrite);
}

TEST_F(QxDbObjectAuditTest, NotOpenForWriteErrorNamesTheClassAndHandle)
{
  QxDbObject* object = newResident(0x1F);
  object->impl()->setOpenMode(-1);
  object->impl()->setOpenMode(QxDb::kForRead);
  try {
    object->requireOpenForWrite();
    ADD_FAILURE();
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNotOpenForWrite);
    EXPECT_EQ(voText(error.description()), u"Not opened for write: <AcDbThing> (1F)");
  }
  object->impl()->setOpenMode(-1);
  object->impl()->setOpenMode(QxDb::kForWrite);
}

// A colour index read while recovering goes to the audit info of the
// filer's controller instead of the warnings.
TEST_F(QxDbObjectAuditTest, BadColourIndexIsReportedToTheRecoveringAudit)
{
  VoDxfRig rig(false);
  QxRecordingAuditInfo info(true);
  rig.controller.setAuditInfo(&info);
  EXPECT_EQ(qxFilerAuditInfo(rig.filer.get()), &info);
  std::int16_t index = 300;
  qxValidateColorIndex(index, rig.filer.get());
  EXPECT_EQ(index, 256);
  EXPECT_EQ(info.lines, Lines{" | Color index 300 | Not 1..255, ByBlock, or ByLayer | Set to ByLayer"});
  EXPECT_EQ(info.numErrorsFound(), 1);
  EXPECT_EQ(info.numErrorsFixed(), 1);
  EXPECT_TRUE(capture_.warnings().empty());

  QxDbObject* object = newResident(0x2AB);
  index = -3;
  qxValidateColorIndex(index, rig.filer.get(), object);
  EXPECT_EQ(info.lines.back(), "AcDbThing(2AB) | Color index -3 | Not 1..255, ByBlock, or ByLayer | Set to ByLayer");
  rig.controller.setAuditInfo(nullptr);
  EXPECT_EQ(qxFilerAuditInfo(nullptr), nullptr);
}

} // namespace
