// Base behaviour objects share: the annotative mark in XData, the
// extension dictionary's revival, owner repair and round-trip steps, and
// the watcher protocol extension.
#include "dwg/core/QxDbEvalWatcherPE.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <variant>
#include <vector>

namespace {

class ObjectRoundTripHooksTest : public VoBareDrawingTest {
protected:
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
    record->setName(QxString(name));
    QxDbObjectPtr table = db_->getLayerTableId().openObject(QxDb::kForWrite);
    return static_cast<QxDbLayerTable*>(table.get())->add(record.get());
  }
  QxDbObjectId newExtensionDictionary(QxDbObject* object)
  {
    object->createExtensionDictionary();
    return object->extensionDictionary();
  }
};

std::string handleText(QxDbObjectId id) { return QxRecordingAuditInfo::text(qxDbIdHandleText(id)); }

using Item = std::pair<int, std::variant<const char16_t*, int>>;

QxSmartPtr<QxResBuf> chainOf(const std::vector<Item>& items)
{
  QxSmartPtr<QxResBuf> head;
  QxResBuf* last = nullptr;
  for (const Item& item : items) {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(item.first);
    if (const auto* text = std::get_if<const char16_t*>(&item.second))
      rb->setString(QxString(*text));
    else
      rb->setInt16(static_cast<std::int16_t>(std::get<int>(item.second)));
    QxResBuf* raw = rb.get();
    if (last)
      last->setNext(raw);
    else
      head = rb;
    last = raw;
  }
  return head;
}

} // namespace

TEST_F(ObjectRoundTripHooksTest, AnnotativeMarkInXData)
{
  const auto scaled = [](const char16_t* app, int first, int second) {
    return std::vector<Item>{{1001, app},   {1000, u"AnnotativeData"}, {1002, u"{"},
                             {1070, first}, {1070, second},            {1002, u"}"}};
  };
  struct Case {
    std::vector<Item> xdata;
    bool annotative;
  };
  std::vector<Item> both = scaled(u"AcadAnnotative", 1, 0);
  for (const Item& item : scaled(u"AcadAnnotativeDecomposition", 1, 1))
    both.push_back(item);
  const Case cases[] = {
      {{}, false},
      {scaled(u"AcadAnnotative", 1, 1), true},
      {scaled(u"ACADANNOTATIVE", 1, 1), true},
      {scaled(u"AcadAnnotativeDecomposition", 1, 1), true},
      {scaled(u"AcadAnnotativeDecomposition", 1, 0), false},
      {scaled(u"Other", 1, 1), false},
      // The plain application rules when both are there.
      {both, false},
      // A mark cut short does not read into the next application.
      {{{1001, u"AcadAnnotative"}, {1002, u"{"}, {1070, 1}, {1001, u"Next"}, {1070, 1}}, false},
  };
  for (const char16_t* app : {u"AcadAnnotative", u"AcadAnnotativeDecomposition", u"Other", u"Next"})
    db_->addRegAppIfMissing(QxString(app));
  int row = 0;
  for (const Case& c : cases) {
    QxDbObjectPtr layer = addLayer((u"L" + std::u16string(1, char16_t(u'a' + row++))).c_str()).openObject(QxDb::kForWrite);
    if (!c.xdata.empty()) {
      QxSmartPtr<QxResBuf> chain = chainOf(c.xdata);
      layer->impl()->replaceXData(chain.get(), false, 16384, false);
    }
    EXPECT_EQ(layer->impl()->isAnnotativeByXData(), c.annotative) << "case " << row;
  }
}

TEST_F(ObjectRoundTripHooksTest, ErasedExtensionDictionarySlot)
{
  const QxDbObjectId a = addLayer(u"A");
  const QxDbObjectId dictionaryId = newExtensionDictionary(a.openObject(QxDb::kForWrite).get());
  erase(dictionaryId);

  // An erased dictionary that has left its id is replaced by a new one.
  QxDbObjectPtr layer = a.openObject(QxDb::kForWrite);
  layer->impl()->setExtensionDictionaryId(dictionaryId);
  layer->createExtensionDictionary();
  EXPECT_NE(layer->extensionDictionary(), dictionaryId);
  EXPECT_TRUE(open<QxDbDictionary>(layer->extensionDictionary()));

  // An erased object of another class in its place is refused.
  const QxDbObjectId other = addLayer(u"B");
  erase(other);
  layer->impl()->setExtensionDictionaryId(other);
  EXPECT_EQ(voThrownCode([&] { layer->createExtensionDictionary(); }), eNotThatKindOfClass);
}

TEST_F(ObjectRoundTripHooksTest, WronglyOwnedExtensionDictionaryIsReownedAndReportedOnce)
{
  const QxDbObjectId a = addLayer(u"A");
  const QxDbObjectId b = addLayer(u"B");
  QxDbObjectPtr layer = a.openObject(QxDb::kForWrite);
  const QxDbObjectId dictionaryId = newExtensionDictionary(layer.get());
  open<QxDbDictionary>(dictionaryId, QxDb::kForWrite)->setOwnerId(b);

  QxRecordingAuditInfo audit(true);
  EXPECT_EQ(layer->impl()->openExtensionDictionaryRepaired(&audit)->objectId(), dictionaryId);
  EXPECT_EQ(open<QxDbDictionary>(dictionaryId)->ownerId(), a);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(audit.numErrorsFixed(), 1);
  ASSERT_EQ(audit.lines.size(), 1u);
  EXPECT_NE(audit.lines[0].find("Owner Id " + handleText(b)), std::string::npos) << audit.lines[0];
  EXPECT_NE(audit.lines[0].find("Set to " + handleText(a)), std::string::npos) << audit.lines[0];

  EXPECT_TRUE(layer->impl()->openExtensionDictionaryRepaired(&audit));
  EXPECT_EQ(audit.numErrorsFound(), 1);
  // Without repair warnings the owner is still set back.
  open<QxDbDictionary>(dictionaryId, QxDb::kForWrite)->setOwnerId(b);
  EXPECT_TRUE(layer->impl()->openExtensionDictionaryRepaired(nullptr));
  EXPECT_EQ(open<QxDbDictionary>(dictionaryId)->ownerId(), a);

  // Something that is not a dictionary gives none.
  layer->impl()->setExtensionDictionaryId(b);
  EXPECT_FALSE(layer->impl()->openExtensionDictionaryRepaired(&audit));
}

TEST_F(ObjectRoundTripHooksTest, RoundTripStepsAndTheExtensionDictionary)
{
  const QxDbObjectId other = addLayer(u"B");
  QxDbObjectPtr layer = addLayer(u"A").openObject(QxDb::kForWrite);
  QxDbObjectImpl* impl = layer->impl();
  const QxDbObjectId dictionaryId = newExtensionDictionary(layer.get());

  // Composed once per save.
  impl->composeRoundTripData(layer.get(), 0, 23);
  EXPECT_TRUE(impl->stub()->hasFlag(kQxStubComposeMark));
  EXPECT_TRUE(dictionaryId.stub()->hasFlag(kQxStubComposeMark));

  // After a load a dictionary stays; something else is forgotten, but not
  // for files that cannot carry one.
  impl->decomposeRoundTripData(layer.get(), 0, 33);
  EXPECT_EQ(layer->extensionDictionary(), dictionaryId);
  impl->setExtensionDictionaryId(other);
  impl->decomposeRoundTripData(layer.get(), 0, 16);
  EXPECT_EQ(layer->extensionDictionary(), other);
  impl->decomposeRoundTripData(layer.get(), 0, 33);
  EXPECT_TRUE(layer->extensionDictionary().isNull());

  impl->setErasedBit(true);
  EXPECT_TRUE(layer->objectId().isErased());
  impl->setErasedBit(false);
  EXPECT_FALSE(layer->objectId().isErased());
}

namespace {

class CountingWatcher : public QxDbEvalWatcherPE {
public:
  void watchedObjectModified(QxDbObject* watcher, const QxDbObject* changed) override
  {
    seen.push_back({watcher, changed});
  }
  void watchedObjectErased(QxDbObject* watcher, bool value) override
  {
    seen.push_back({watcher, nullptr});
    erasedValue = value;
  }
  std::vector<std::pair<const QxDbObject*, const QxDbObject*>> seen;
  bool erasedValue = false;
};

} // namespace

TEST_F(ObjectRoundTripHooksTest, WatchersAreToldThroughTheirProtocolExtension)
{
  ASSERT_TRUE(QxDbEvalWatcherPE::desc());
  EXPECT_EQ(voThrownCode([] { QxDbEvalWatcherPE::rxInit(); }), eExtendedError);

  QxDbObjectPtr watcher = addLayer(u"W").openObject(QxDb::kForWrite);
  QxDbObjectPtr changed = addLayer(u"C").openObject(QxDb::kForRead);
  // A watcher without the extension is passed by.
  qxNotifyEvalWatcherModified(watcher.get(), changed.get());

  QxStaticRxObject<CountingWatcher> protocol;
  QxRxClass* layerClass = watcher->classDescriptor();
  layerClass->addProtocolExtension(QxDbEvalWatcherPE::desc(), &protocol);
  qxNotifyEvalWatcherModified(watcher.get(), changed.get());
  qxNotifyEvalWatcherErased(watcher.get(), true);
  layerClass->removeProtocolExtension(QxDbEvalWatcherPE::desc());
  ASSERT_EQ(protocol.seen.size(), 2u);
  EXPECT_EQ(protocol.seen[0].first, watcher.get());
  EXPECT_EQ(protocol.seen[0].second, changed.get());
  EXPECT_TRUE(protocol.erasedValue);
}
