// What block references do after a load: the round-trip "ACAD" data go to
// the entity module, and the marks of decomposed annotative copies are read.
#include "tests/dwg/entities/QxDbBlockReferenceTestSupport.h"

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAnnoScaleInfo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using VoBlockReferenceLoadTest = VoBlockReferenceTest;

// A chain of {group code, value}: 1001, 1000 and 1 hold the text, 1070 the
// number, 340 the id.
struct Item {
  int code;
  const char16_t* text = u"";
  int number = 0;
  QxDbObjectId id;
};

QxResBufPtr chainOf(std::initializer_list<Item> items)
{
  QxResBufPtr head;
  QxResBuf* tail = nullptr;
  for (const Item& item : items) {
    QxResBufPtr next = QxResBuf::newRb(item.code);
    if (item.code == 1070)
      next->setInt16(static_cast<std::int16_t>(item.number));
    else if (item.code == 340)
      next->setObjectId(item.id);
    else
      next->setString(QxString(item.text));
    if (tail)
      tail->setNext(next.get());
    else
      head = next;
    tail = next.get();
  }
  return head;
}

// Keeps what the entity module is handed.
class RecordingEntitiesModule : public QxDbEntitiesModule {
public:
  void explodeForSave(const QxDbEntity*, QxDbEntityPtrArray&) override {}
  void explodeWithDeviations(const QxDbEntity*, const double[5], QxDbEntityPtrArray&) override {}
  QxResult explodeGeometryOp(const QxDbEntity*, QxDbEntityPtrArray&) override { return eOk; }
  void restoreRoundTripData(int format, const QxResBuf* data, QxDbObject* object) override
  {
    restored.push_back({format, data ? data->next()->getString().ansiText() : std::string(), object->objectId()});
  }
  void initApp() override {}
  void uninitApp() override {}

  struct Call {
    int format;
    std::string firstItem;
    QxDbObjectId object;
  };
  std::vector<Call> restored;
};

// The restore that follows a load of a file of `format` and `version`.
void decompose(QxDbObjectId id, int format, int version)
{
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForWrite);
  object->impl()->decomposeRoundTripData(object.get(), format, version);
}

TEST_F(VoBlockReferenceLoadTest, RoundTripDataGoToTheEntityModuleWhenTheHostAllowsIt)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  db_->dbImpl()->hostServices = &host;
  QxSmartPtr<QxRxDynamicLinker> linker(qxRuntimeRoot());
  auto* module = new QxRxStaticModule<RecordingEntitiesModule>(QxString(kQxDbEntitiesModuleName));
  linker->addModule(module, true);
  db_->addRegAppIfMissing(QxString(u"ACAD"));

  const QxDbObjectId plain = addReference(door_);
  const QxDbObjectId carrying = addReference(door_);
  openReference(carrying, QxDb::kForWrite)->setXData(chainOf({{1001, u"ACAD"}, {1000, u"RTSomething"}}).get());

  decompose(plain, 0, 21);
  EXPECT_TRUE(module->restored.empty());
  decompose(carrying, 1, 21);
  ASSERT_EQ(module->restored.size(), 1u);
  EXPECT_EQ(module->restored[0].format, 1);
  EXPECT_EQ(module->restored[0].firstItem, "RTSomething");
  EXPECT_EQ(module->restored[0].object, carrying);

  host.setRestoresRoundTripXData(false);
  const QxDbObjectId another = addReference(door_);
  openReference(another, QxDb::kForWrite)->setXData(chainOf({{1001, u"ACAD"}, {1000, u"RTOther"}}).get());
  decompose(another, 0, 21);
  EXPECT_EQ(module->restored.size(), 1u);

  linker->unloadModule(QxString(kQxDbEntitiesModuleName));
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(VoBlockReferenceLoadTest, TheDecompositionRecordIsThatOfTheFirstApplicationListed)
{
  for (const char16_t* app : {u"AcadAnnotativeDecomposition", u"AcadAnnotativeMTextDecomposition",
                              u"AcadNonAnnoHatchDecomposition", u"Other"})
    db_->addRegAppIfMissing(QxString(app));
  const QxDbObjectId id = addReference(door_);
  EXPECT_FALSE(qxDbAnnotativeDecompositionRecord(openReference(id)->entityImpl()));
  EXPECT_FALSE(qxDbAnnotativeDecompositionRecord(nullptr));

  openReference(id, QxDb::kForWrite)->setXData(chainOf({{1001, u"Other"}, {1000, u"x"}}).get());
  EXPECT_FALSE(qxDbAnnotativeDecompositionRecord(openReference(id)->entityImpl()));

  openReference(id, QxDb::kForWrite)->setXData(chainOf({{1001, u"AcadNonAnnoHatchDecomposition"}, {1070, u"", 3}}).get());
  openReference(id, QxDb::kForWrite)->setXData(chainOf({{1001, u"AcadAnnotativeMTextDecomposition"}, {1070, u"", 2}}).get());
  QxResBufPtr record = qxDbAnnotativeDecompositionRecord(openReference(id)->entityImpl());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->getString(), QxString(u"AcadAnnotativeMTextDecomposition"));
  EXPECT_EQ(record->next()->getInt16(), 2);
}

TEST_F(VoBlockReferenceLoadTest, TheScaleInfoRecordNamesTheScale)
{
  const QxDbObjectId scale = addBlock(u"OneToTwo");
  const QxDbObjectId other = addBlock(u"Other");
  const QxDbObjectId id = addReference(door_);
  // Nothing to read: no extension dictionary, then no record in it.
  EXPECT_TRUE(qxDbAnnoScaleInfoScaleId(id).isNull());
  openReference(id, QxDb::kForWrite)->createExtensionDictionary();
  EXPECT_TRUE(qxDbAnnoScaleInfoScaleId(id).isNull());

  openReference(id, QxDb::kForWrite)
      ->xrecordByName(QxString(u"ASDK_XREC_ANNO_SCALE_INFO"))
      ->setFromRbChain(chainOf({{340, u"", 0, scale}, {340, u"", 0, other}}).get(), db_.get());
  QxDbObjectId second;
  EXPECT_EQ(qxDbAnnoScaleInfoScaleId(id), scale);
  EXPECT_EQ(qxDbAnnoScaleInfoScaleId(id, &second), scale);
  EXPECT_EQ(second, other);

  // A first item that names nothing (a damaged record) gives null.
  openReference(id, QxDb::kForWrite)
      ->xrecordByName(QxString(u"ASDK_XREC_ANNO_SCALE_INFO"))
      ->setFromRbChain(chainOf({{1, u"not an id"}, {340, u"", 0, other}}).get(), db_.get());
  second = QxDbObjectId();
  EXPECT_TRUE(qxDbAnnoScaleInfoScaleId(id, &second).isNull());
  EXPECT_TRUE(second.isNull());
}

TEST_F(VoBlockReferenceLoadTest, AScaleInfoEntryOfAnotherClassIsRefused)
{
  const QxDbObjectId id = addReference(door_);
  openReference(id, QxDb::kForWrite)->createExtensionDictionary();
  const QxDbObjectId dictionaryId = openReference(id)->extensionDictionary();
  QxDbDictionaryPtr inner = QxDbDictionary::createObject();
  open<QxDbDictionary>(dictionaryId, QxDb::kForWrite)->setAt(QxString(u"ASDK_XREC_ANNO_SCALE_INFO"), inner.get());
  try {
    qxDbAnnoScaleInfoScaleId(id);
    FAIL() << "an entry of another class must be refused";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
}

} // namespace
