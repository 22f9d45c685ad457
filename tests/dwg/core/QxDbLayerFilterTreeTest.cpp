// Layer filters (names, nesting, acceptance) and the filter manager's
// reading and writing of the filter tree in both storage forms.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLayerFilterManager.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class LayerFilterTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbDictionary::rxInit();
    QxDbXrecord::rxInit();
    QxDbXrecDxfFiler::rxInit();
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
    qxLyRegisterLayerFilterClasses();
  }
  void unregisterMore() override
  {
    qxLyUnregisterLayerFilterClasses();
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
    QxDbXrecDxfFiler::rxUninit();
    QxDbXrecord::rxUninit();
    QxDbDictionary::rxUninit();
    QxResBuf::rxUninit();
  }

  QxDbLayerTableRecordPtr addLayer(const char16_t* name, std::int16_t colorIndex)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    layer->setColorIndex(colorIndex);
    openTable(db_->getLayerTableId())->add(layer.get());
    return layer;
  }
  static QxLyLayerFilterPtr property(const char16_t* name, const char16_t* expression)
  {
    QxLyLayerFilterPtr filter = QxLyLayerFilter::createObject();
    filter->setName(QxString(name));
    EXPECT_EQ(filter->setFilterExpression(QxString(expression)), eOk);
    return filter;
  }
  // The layer table's extension dictionary entry `key`, or null.
  QxDbDictionaryPtr layerDictionary(const char16_t* key)
  {
    QxDbObjectPtr table = db_->getLayerTableId().openObject(QxDb::kForRead);
    QxDbObjectPtr extension = table->extensionDictionary().openObject(QxDb::kForRead);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(extension.get());
    if (!dictionary || !dictionary->has(QxString(key)))
      return nullptr;
    QxDbObjectPtr entry = dictionary->getAt(QxString(key));
    return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(entry.get()));
  }
  // "name[expression]{nested...}" of a tree; a group lists its id count.
  static std::string shape(const QxLyLayerFilter* filter)
  {
    std::string out = filter->name().ansiText();
    if (filter->isIdFilter())
      out += "#" + std::to_string(static_cast<const QxLyLayerGroup*>(filter)->layerIds().length());
    else if (!filter->filterExpression().isEmpty())
      out += std::string("[") + filter->filterExpression().ansiText() + "]";
    if (!filter->getNestedFilters().isEmpty()) {
      out += "{";
      bool first = true;
      for (const QxLyLayerFilterPtr& nested : filter->getNestedFilters()) {
        out += (first ? "" : ",") + shape(nested.get());
        first = false;
      }
      out += "}";
    }
    return out;
  }
  std::string loadedShape(std::string* currentName = nullptr)
  {
    QxSmartPtr<QxLyLayerFilterManager> manager = qxLyCreateLayerFilterManager(db_.get());
    QxLyLayerFilterPtr root, current;
    EXPECT_EQ(manager->getFilters(root, current), eOk);
    if (currentName)
      *currentName = current ? current->name().ansiText() : "-";
    return shape(root.get());
  }
};

TEST_F(LayerFilterTest, NamesExpressionsAndIdentity)
{
  QxLyLayerFilterPtr filter = QxLyLayerFilter::createObject();
  for (const char16_t* refused : {u"A,B", u"a<b", u"x*", u"q`", u"p|q", u"a=b"}) {
    SCOPED_TRACE(QxString(refused).ansiText());
    EXPECT_FALSE(filter->setName(QxString(refused)));
  }
  EXPECT_TRUE(filter->setName(QxString(u"Walls 2")));
  EXPECT_TRUE(filter->setName(QxString()));
  EXPECT_TRUE(filter->name().isEmpty());

  EXPECT_EQ(filter->setFilterExpression(QxString(u"NAME==\"W*\"")), eOk);
  EXPECT_EQ(filter->setFilterExpression(QxString(u"NAME==\"W*")), eInvalidInput);
  EXPECT_EQ(std::string(filter->filterExpression().ansiText()), "NAME==\"W*\"");
  EXPECT_NE(filter->filterExpressionTree(), nullptr);
  EXPECT_EQ(filter->setFilterExpression(QxString()), eOk);
  EXPECT_EQ(filter->filterExpressionTree(), nullptr);

  QxLyLayerFilterPtr twin1 = property(u"Same", u"NAME==\"A\"");
  QxLyLayerFilterPtr twin2 = property(u"Same", u"NAME==\"A\"");
  EXPECT_FALSE(twin1->compareTo(twin2.get()));
  EXPECT_TRUE(twin1->compareTo(twin1.get()));
}

TEST_F(LayerFilterTest, NestedFiltersAcceptOnlyWhatTheirParentsAccept)
{
  QxDbLayerTableRecordPtr alpha = addLayer(u"Alpha", 1);
  QxDbLayerTableRecordPtr beta = addLayer(u"Beta", 1);
  QxLyLayerFilterPtr parent = property(u"A layers", u"NAME==\"A*\"");
  QxLyLayerFilterPtr red = property(u"Red", u"COLOR==\"1\"");
  parent->addNested(red.get());
  EXPECT_EQ(red->parent(), parent.get());
  EXPECT_TRUE(red->filter(alpha.get()));
  EXPECT_FALSE(red->filter(beta.get()));

  QxSmartPtr<QxLyLayerGroup> group = QxLyLayerGroup::createObject();
  EXPECT_FALSE(group->filter(alpha.get())); // empty: nothing
  group->addLayerId(beta->objectId());
  EXPECT_TRUE(group->filter(beta.get()));
  EXPECT_FALSE(group->filter(alpha.get()));
  EXPECT_TRUE(group->removeLayerId(beta->objectId()));
  EXPECT_FALSE(group->removeLayerId(beta->objectId()));

  parent->removeNested(red.get());
  EXPECT_EQ(red->parent(), nullptr);
  EXPECT_TRUE(red->filter(beta.get()));
  EXPECT_TRUE(parent->getNestedFilters().isEmpty());
}

TEST_F(LayerFilterTest, ADrawingWithoutFiltersHasTheBuiltInTree)
{
  std::string current;
  EXPECT_EQ(loadedShape(&current), "All{All Used Layers[USED == \"TRUE\"]}");
  EXPECT_EQ(current, "All");

  QxDbLayerTableRecordPtr layer = addLayer(u"Idle", 3);
  QxSmartPtr<QxLyLayerFilterManager> manager = qxLyCreateLayerFilterManager(db_.get());
  QxLyLayerFilterPtr root, unused;
  manager->getFilters(root, unused);
  EXPECT_TRUE(root->filter(layer.get()));
  EXPECT_FALSE(root->dynamicallyGenerated() && root->allowDelete());
  EXPECT_EQ(root->getNestedFilters()[0]->filter(layer.get()), layer->isInUse());
}

TEST_F(LayerFilterTest, StoredTreesReadBackWithoutTheGeneratedFilters)
{
  QxDbLayerTableRecordPtr walls = addLayer(u"Walls", 2);
  QxSmartPtr<QxLyLayerFilterManager> manager = qxLyCreateLayerFilterManager(db_.get());
  QxLyLayerFilterPtr root, current;
  manager->getFilters(root, current);
  // A filter under the in-use filter is generated with it: not stored.
  root->getNestedFilters()[0]->addNested(property(u"Hidden", u"OFF==\"True\"").get());
  root->addNested(property(u"Walls", u"NAME==\"W*\" AND COLOR==\"2\"").get());
  QxSmartPtr<QxLyLayerGroup> picked = QxLyLayerGroup::createObject();
  picked->setName(QxString(u"Picked"));
  picked->addLayerId(walls->objectId());
  picked->addNested(property(u"Inner", u"LOCKED==\"False\"").get());
  root->addNested(picked.get());
  EXPECT_EQ(manager->setFilters(root.get(), picked.get()), eOk);

  std::string currentName;
  EXPECT_EQ(loadedShape(&currentName),
            "All{All Used Layers[USED == \"TRUE\"],Walls[NAME==\"W*\" AND COLOR==\"2\"],Picked#1{Inner[LOCKED==\"False\"]}}");
  EXPECT_EQ(currentName, "Picked");
  QxDbDictionaryPtr stored = layerDictionary(u"ACLYDICTIONARY");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->numEntries(), 2u);

  // Only generated filters left: nothing is stored, and the emptied
  // extension dictionary goes.
  root->removeNested(root->getNestedFilters()[2].get());
  root->removeNested(root->getNestedFilters()[1].get());
  EXPECT_EQ(manager->setFilters(root.get(), root.get()), eOk);
  EXPECT_FALSE(layerDictionary(u"ACLYDICTIONARY"));
  EXPECT_TRUE(db_->getLayerTableId().openObject(QxDb::kForRead)->extensionDictionary().isNull());
}

TEST_F(LayerFilterTest, OldFiltersBecomePropertyFiltersAndOverwriteNamesakes)
{
  // A current-form filter "Doors", then the older form with "DOORS", "all
  // used layers" and a new "Old".
  {
    QxSmartPtr<QxLyLayerFilterManager> manager = qxLyCreateLayerFilterManager(db_.get());
    QxLyLayerFilterPtr root, current;
    manager->getFilters(root, current);
    root->addNested(property(u"Doors", u"NAME==\"D*\"").get());
    manager->setFilters(root.get(), root.get());
  }
  QxDbObjectPtr table = db_->getLayerTableId().openObject(QxDb::kForWrite);
  QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(table.get());
  QxDbDictionaryPtr old = QxDbDictionary::createObject();
  extension->setAt(QxString(u"ACAD_LAYERFILTERS"), old.get());
  auto addOld = [&](const char16_t* key, std::initializer_list<const char16_t*> texts, int flags,
                    const char16_t* weights, const char16_t* plotStyles) {
    QxResBufPtr head;
    QxResBuf* tail = nullptr;
    auto append = [&](QxResBufPtr rb) { tail = tail ? tail->setNext(rb.get()) : (head = rb).get(); };
    for (const char16_t* text : texts) {
      QxResBufPtr rb = QxResBuf::newRb(1);
      rb->setString(QxString(text));
      append(rb);
    }
    QxResBufPtr flagItem = QxResBuf::newRb(70);
    flagItem->setInt16(static_cast<std::int16_t>(flags));
    append(flagItem);
    for (const char16_t* text : {weights, plotStyles}) {
      QxResBufPtr rb = QxResBuf::newRb(1);
      rb->setString(QxString(text));
      append(rb);
    }
    QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
    old->setAt(QxString(key), xrecord.get());
    xrecord->setFromRbChain(head.get());
  };
  addOld(u"1", {u"DOORS", u"Door*", u"*", u"*"}, 0, u"*", u"*");
  addOld(u"2", {u"all used layers", u"*", u"1,2", u"*"}, 0, u"*", u"*");
  addOld(u"3", {u"Old", u"A*", u"*", u"Dashed"}, 0x1 | 0x4, u"0.25 mm", u"*");
  old = nullptr;
  extension = nullptr;
  table = nullptr;

  EXPECT_EQ(loadedShape(),
            "All{All Used Layers[(COLOR==\"1\" OR COLOR==\"2\")],Doors[NAME==\"Door*\"],"
            "Old[NAME==\"A*\" AND LINETYPE==\"Dashed\" AND OFF==\"False\" AND FROZEN==\"True\" AND "
            "LINEWEIGHT==\"0.25\"]}");

  // The next store writes the current form only.
  QxSmartPtr<QxLyLayerFilterManager> manager = qxLyCreateLayerFilterManager(db_.get());
  QxLyLayerFilterPtr root, current;
  manager->getFilters(root, current);
  manager->setFilters(root.get(), current.get());
  EXPECT_FALSE(layerDictionary(u"ACAD_LAYERFILTERS"));
  EXPECT_TRUE(layerDictionary(u"ACLYDICTIONARY"));
}

} // namespace
