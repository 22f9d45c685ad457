#include "tests/dwg/entities/QxDbAnnotationScaleTestSupport.h"

#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <algorithm>
#include <sstream>

namespace {

struct Row {
  const char16_t* key;
  const char16_t* name;
  double paper;
  double drawing;
};

// The list's entries in the order they were added.
std::vector<Row> rowsOf(QxDbDictionary* list, std::vector<std::u16string>& keys, std::vector<std::u16string>& names)
{
  std::vector<Row> rows;
  for (QxDbDictionaryIteratorPtr it = list->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
    QxDbObjectPtr object = it->getObject();
    auto* scale = dynamic_cast<QxDbScale*>(object.get());
    keys.push_back(voText(it->name()));
    names.push_back(voText(scale->scaleName()));
    rows.push_back({nullptr, nullptr, scale->paperUnits(), scale->drawingUnits()});
  }
  return rows;
}

// The written groups as "code=value;" with the padding dropped.
std::string dxfText(VoDxfRig& rig)
{
  std::istringstream lines(rig.bytes());
  std::string code, value, out;
  auto strip = [](std::string s) {
    std::erase(s, '\r');
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  while (std::getline(lines, code) && std::getline(lines, value))
    out += strip(code) + "=" + strip(value) + ";";
  return out;
}

} // namespace

class ScaleListTest : public VoScaleDrawingTest {
protected:
  // A database with its tables and an empty named objects dictionary.
  static QxSmartPtr<QxDbDatabase> bareDrawing()
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db.get());
    QxDbDictionaryPtr root = QxDbDictionary::createObject();
    db->dbImpl()->idNamedObjectsDictionary = db->addObject(root.get());
    return db;
  }
  // An empty scale list entered in the named objects dictionary.
  static QxDbObjectId newList(QxDbDatabase* db)
  {
    QxDbObjectPtr rootObject = db->getNamedObjectsDictionaryId().openObject(QxDb::kForWrite);
    QxDbDictionaryPtr scaleList = QxDbDictionary::createObject();
    return static_cast<QxDbDictionary*>(rootObject.get())->setAt(QxString(u"ACAD_SCALELIST"), scaleList.get());
  }
};

TEST_F(ScaleListTest, NewDrawingsGetTheDefaultScalesOfTheirMeasurement)
{
  struct Case {
    int measurement;
    std::vector<std::u16string> keys;
    Row spot; // one row checked in full
  };
  const Case cases[] = {
      {1,
       {u"A0", u"A1", u"A2", u"A3", u"A4", u"A5", u"A6", u"A7", u"A8", u"A9", u"B0", u"B1", u"B2", u"B3", u"B4", u"B5",
        u"B6"},
       {u"B0", u"1:50", 1, 50}},
      {0,
       {u"A0", u"A1", u"A2", u"A3", u"A4", u"A5", u"A6", u"A7", u"A8", u"A9", u"B1", u"B2", u"B3", u"B4", u"B5", u"B6",
        u"B7"},
       {u"A1", u"1/128\" = 1'-0\"", 0.0078125, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measurement);
    QxSmartPtr<QxDbDatabase> db = newDrawing(c.measurement);
    std::vector<std::u16string> keys, names;
    rowsOf(list(db.get()).get(), keys, names);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(names.front(), u"1:1");
    QxDbScalePtr spot = openScale(list(db.get())->getIdAt(QxString(c.spot.key)));
    EXPECT_EQ(voText(spot->scaleName()), c.spot.name);
    EXPECT_EQ(spot->paperUnits(), c.spot.paper);
    EXPECT_EQ(spot->drawingUnits(), c.spot.drawing);
    EXPECT_FALSE(spot->isUnitScale());
    EXPECT_TRUE(openScale(list(db.get())->getIdAt(QxString(u"A0")))->isUnitScale());

    // Both collections hold one member per scale, "1:1" current.
    std::vector<std::u16string> sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ(memberNames(qxDbAnnotationScales(db.get())), sortedNames);
    EXPECT_EQ(memberNames(qxDbAnnotationScaleViews(db.get())), sortedNames);
    QxDbAnnotationScalePtr current = db->cannoscale();
    ASSERT_TRUE(current);
    EXPECT_EQ(voText(current->name()), u"1:1");
    EXPECT_EQ(current->uniqueIdentifier(), list(db.get())->getIdAt(QxString(u"A0")));
    EXPECT_EQ(voText(qxDbGetSysVar(db.get(), QxString(u"CANNOSCALE"))->getString()), u"1:1");
  }
}

TEST_F(ScaleListTest, AListWithEntriesIsLeftAlone)
{
  QxDbObjectId only;
  {
    QxDbDictionaryPtr scaleList = list(db_.get(), QxDb::kForWrite);
    for (QxDbDictionaryIteratorPtr it = scaleList->newIterator(); !it->done(); it = scaleList->newIterator())
      scaleList->remove(it->name());
  }
  only = addScale(db_.get(), u"K", u"mine", 1, 3);
  qxDbCreateDefaultScales(db_.get());
  EXPECT_EQ(list(db_.get())->numEntries(), 1u);
  EXPECT_EQ(list(db_.get())->getIdAt(QxString(u"K")), only);
}

TEST_F(ScaleListTest, LoadingBuildsTheCollectionsOnceAndAnEmptyListGetsDefaults)
{
  // As a file leaves a drawing: a scale list with scales (and an entry of
  // another class), no contexts yet.
  QxSmartPtr<QxDbDatabase> db = bareDrawing();
  const QxDbObjectId listId = newList(db.get());
  const QxDbObjectId seven = addScale(db.get(), u"X1", u"1:7", 1, 7);
  addScale(db.get(), u"X2", u"1:9", 1, 9);
  list(db.get(), QxDb::kForWrite)->setAt(QxString(u"X3"), QxDbDictionary::createObject().get());
  openScale(seven, QxDb::kForWrite)->scaleImpl()->temporary = true;
  qxDbLoadScaleList(listId);
  EXPECT_EQ(memberNames(qxDbAnnotationScales(db.get())), (std::vector<std::u16string>{u"1:7", u"1:9"}));
  EXPECT_EQ(memberNames(qxDbAnnotationScaleViews(db.get())), (std::vector<std::u16string>{u"1:7", u"1:9"}));
  QxDbObjectContextPtr member = qxDbAnnotationScales(db.get())->getContext(QxString(u"1:7"));
  EXPECT_EQ(member->uniqueIdentifier(), seven);
  EXPECT_TRUE(QxDbAnnotationScalePtr(member.get())->isTemporary());
  // Loaded once: later scales do not join by loading again.
  addScale(db.get(), u"X4", u"1:11", 1, 11);
  qxDbLoadScaleList(listId);
  EXPECT_EQ(qxDbAnnotationScales(db.get())->members().size(), 2u);
  // Without a current scale kept, "1:1" is missing and the first member
  // becomes current.
  EXPECT_EQ(voText(db->cannoscale()->name()), u"1:7");
  qxDbLoadScaleList(QxDbObjectId());

  // An empty list is filled with the defaults.
  QxSmartPtr<QxDbDatabase> other = bareDrawing();
  other->dbImpl()->header.m_MEASUREMENT = 0;
  qxDbLoadScaleList(newList(other.get()));
  EXPECT_EQ(list(other.get())->numEntries(), 17u);
  EXPECT_EQ(qxDbAnnotationScales(other.get())->members().size(), 17u);
  EXPECT_TRUE(qxDbAnnotationScales(other.get())->hasContext(QxString(u"1'-0\" = 1'-0\"")));
}

TEST_F(ScaleListTest, TheCannoscaleVariableNamesTheCurrentScaleOfALoadedDrawing)
{
  QxSmartPtr<QxDbDatabase> db = bareDrawing();
  newList(db.get());
  addScale(db.get(), u"X1", u"1:1", 1, 1);
  addScale(db.get(), u"X2", u"1:5", 1, 5);
  qxGetDictionaryVar(db.get(), QxString(u"CANNOSCALE"), QxDb::kForWrite)->setValue(QxString(u"1:5"));
  QxDbAnnotationScalePtr current = db->cannoscale();
  ASSERT_TRUE(current);
  EXPECT_EQ(voText(current->name()), u"1:5");
  EXPECT_EQ(db->getCANNOSCALE().get(), static_cast<QxRxObject*>(current.get()));
  EXPECT_EQ(qxDbGetSysVar(db.get(), QxString(u"CANNOSCALEVALUE"))->getDouble(), 0.2);
}

class ScaleObjectTest : public VoScaleDrawingTest {
protected:
  // A scale in the list with its two contexts.
  void addScaleWithContexts(const char16_t* name, double paper, double drawing)
  {
    const QxDbObjectId id = addScale(db_.get(), u"*A", name, paper, drawing);
    QxDbScalePtr scale = openScale(id);
    qxDbAddScaleContext(scale.get(), scales());
    qxDbAddScaleViewContext(scale.get(), views());
  }
};

TEST_F(ScaleObjectTest, ClassAndRatio)
{
  QxDbScalePtr scale = QxDbScale::createObject();
  QxRxClass* rxClass = scale->classDescriptor();
  EXPECT_EQ(voText(rxClass->name()), u"AcDbScale");
  EXPECT_EQ(voText(rxClass->dxfName()), u"SCALE");
  EXPECT_EQ(rxClass->parent(), QxDbObject::desc());
  EXPECT_EQ(voThrownCode([] { QxDbScale::rxInit(); }), eExtendedError);
  EXPECT_FALSE(scale->isTemporary());
  EXPECT_EQ(scale->scaleRatio(), 1.0);
  scale->setPaperUnits(3.0);
  scale->setDrawingUnits(4.0);
  EXPECT_EQ(scale->scaleRatio(), 0.75);
  scale->setDrawingUnits(0.0);
  EXPECT_EQ(scale->scaleRatio(), 0.0);
}

TEST_F(ScaleObjectTest, DwgFilingReadsFlagOneAsTemporaryAndWritesZero)
{
  QxDbScalePtr source = QxDbScale::createObject();
  QxDbScaleImpl* s = source->scaleImpl();
  s->name = QxString(u"1:3");
  s->paperUnits = 2.0;
  s->drawingUnits = 6.0;
  s->unitScale = true;
  s->temporary = true;
  for (std::int16_t flag : {std::int16_t(1), std::int16_t(2), std::int16_t(-1)}) {
    SCOPED_TRACE(flag);
    VoTypedStream stream(kQxFileFiler, 33);
    source->QxDbObject::dwgOutFields(&stream);
    stream.writeInt16(flag);
    stream.writeString(s->name);
    stream.writeDouble(s->paperUnits);
    stream.writeDouble(s->drawingUnits);
    stream.writeBool(true);
    stream.rewind();
    QxDbScalePtr read = QxDbScale::createObject();
    ASSERT_EQ(read->dwgInFields(&stream), eOk);
    EXPECT_EQ(read->isTemporary(), flag == 1);
    EXPECT_EQ(voText(read->scaleName()), u"1:3");
    EXPECT_EQ(read->scaleRatio(), 2.0 / 6.0);
    EXPECT_TRUE(read->isUnitScale());
  }
  VoTypedStream stream(kQxFileFiler, 33);
  source->dwgOutFields(&stream);
  stream.rewind();
  QxDbScalePtr read = QxDbScale::createObject();
  ASSERT_EQ(read->dwgInFields(&stream), eOk);
  EXPECT_FALSE(read->isTemporary());
  EXPECT_EQ(read->drawingUnits(), 6.0);
}

TEST_F(ScaleObjectTest, DxfFilingWritesTheGroupsAndReadsAnyFlag)
{
  QxDbScalePtr source = QxDbScale::createObject();
  source->scaleImpl()->name = QxString(u"1:20");
  source->scaleImpl()->drawingUnits = 20.0;
  VoDxfRig writer(false, 33);
  source->dxfOutFields(writer.filer.get());
  const std::string text = dxfText(writer);
  EXPECT_NE(text.find("100=AcDbScale;70=0;300=1:20;140=1.0;141=20.0;290=0;"), std::string::npos) << text;

  VoDxfRig reader(false, 33);
  reader.load("100\nAcDbScale\n70\n5\n300\n2:1\n140\n2.0\n141\n1.0\n290\n1\n999\nskipped\n0\nEND\n");
  QxDbScalePtr read = QxDbScale::createObject();
  ASSERT_EQ(read->dxfInFields(reader.filer.get()), eOk);
  EXPECT_EQ(voText(read->scaleName()), u"2:1");
  EXPECT_EQ(read->scaleRatio(), 2.0);
  EXPECT_TRUE(read->isUnitScale());

  // Another subclass: nothing is read, and that is no failure.
  VoDxfRig other(false, 33);
  other.load("100\nAcDbOther\n300\nx\n0\nEND\n");
  QxDbScalePtr untouched = QxDbScale::createObject();
  ASSERT_EQ(untouched->dxfInFields(other.filer.get()), eOk);
  EXPECT_TRUE(untouched->scaleName().isEmpty());
}

TEST_F(ScaleObjectTest, RenameIsUndoneAndTheSameNameRecordsNothing)
{
  const QxDbObjectId id = scaleAt(u"B1");
  db_->openUndoStep();
  openScale(id, QxDb::kForWrite)->setScaleName(QxString(u"1:100"));
  openScale(id, QxDb::kForWrite)->setScaleName(QxString(u"hundred"));
  EXPECT_TRUE(views()->hasContext(QxString(u"hundred")));
  db_->undoStep();
  EXPECT_EQ(voText(openScale(id)->scaleName()), u"1:100");
  EXPECT_TRUE(scales()->hasContext(QxString(u"1:100")));
  EXPECT_FALSE(scales()->hasContext(QxString(u"hundred")));
  EXPECT_EQ(voText(views()->getContext(QxString(u"1:100"))->name()), u"1:100");
}

TEST_F(ScaleObjectTest, EraseAndUneraseTakeTheContextsOutAndBack)
{
  const QxDbObjectId id = scaleAt(u"A0");
  ASSERT_EQ(views()->setCurrentContext(views()->getContext(QxString(u"1:1")).get()), eOk);
  // Recorded for undo, so that the erased scale stays in the drawing.
  db_->openUndoStep();
  QxDbScalePtr scale = openScale(id, QxDb::kForWrite);
  ASSERT_EQ(scale->erase(true), eOk);
  EXPECT_FALSE(scales()->hasContext(QxString(u"1:1")));
  EXPECT_FALSE(views()->hasContext(QxString(u"1:1")));
  // The current context that mirrored the scale gives way to the
  // database's current annotation scale.
  EXPECT_EQ(views()->heldCurrent(), static_cast<QxDbObjectContext*>(db_->cannoscale().get()));
  ASSERT_EQ(scale->erase(false), eOk);
  QxDbObjectContextPtr back = views()->getContext(QxString(u"1:1"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->uniqueIdentifier(), id);
  EXPECT_TRUE(back->classDescriptor()->isDerivedFrom(QxDbAnnotationScaleView::desc()));
  EXPECT_TRUE(scales()->hasContext(QxString(u"1:1")));
}

TEST(ScaleNames, SuffixesOfBoundScalesAreStripped)
{
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"1:50_XREF(2)", u"1:50"}, {u"1:50_XREF", u"1:50"}, {u"1:50_xref", u"1:50"}, {u"1:50_2", u"1:50_2"},
      {u"1:50(12)", u"1:50"},     {u"(3)", u"(3)"},        {u"1:50()", u"1:50()"},  {u"", u""},
      {u"_XREF", u""},            {u"a(b1)", u"a(b1)"},
  };
  for (const auto& [name, stripped] : cases)
    EXPECT_EQ(voText(qxDbStripScaleNameSuffix(QxString(name))), stripped) << voText(QxString(name)).size();
}

TEST_F(ScaleObjectTest, UniqueNamesFindEqualScalesOrAFreeName)
{
  // 1:50 is 1/50; add 1:50_1 (other units) and 1:50_XREF (equal units).
  addScaleWithContexts(u"1:50_1", 1, 51);
  addScaleWithContexts(u"1:50_XREF", 1, 50);
  struct Case {
    bool bind;
    double paper, drawing;
    const char16_t* name; // the free name, or the name of the equal scale
    bool found;
  };
  const Case cases[] = {
      {false, 1, 50, u"1:50", true},        {false, 1, 51, u"1:50_1", true},
      {false, 1, 52, u"1:50_2", false},     {true, 1, 50, u"1:50", true},
      {true, 1, 49, u"1:50_XREF(2)", false}, {true, 1, 50 + 1e-11, u"1:50", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(voText(QxString(c.name)).size() * 10 + c.bind);
    QxDbScalePtr probe = QxDbScale::createObject();
    probe->scaleImpl()->paperUnits = c.paper;
    probe->scaleImpl()->drawingUnits = c.drawing;
    QxString name;
    const QxDbObjectId found = qxDbUniqueScaleName(QxString(u"1:50"), c.bind, scales(), probe.get(), name);
    if (c.found) {
      EXPECT_EQ(found, scales()->getContext(QxString(c.name))->uniqueIdentifier());
    } else {
      EXPECT_TRUE(found.isNull());
      EXPECT_EQ(voText(name), c.name);
    }
  }
}
