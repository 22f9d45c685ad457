#include "tests/dwg/entities/QxDbAnnotationScaleTestSupport.h"

#include "runtime/core/QxRxClass.h"

class AnnotationScaleContextTest : public VoScaleDrawingTest {};

TEST_F(AnnotationScaleContextTest, UnitsAndFactorOfContextsWithAndWithoutScaleObject)
{
  QxDbAnnotationScalePtr loose = QxDbAnnotationScale::createObject();
  double factor = -1.0;
  EXPECT_EQ(loose->scaleFactor(factor), eOk);
  EXPECT_EQ(factor, 1.0);
  EXPECT_TRUE(loose->isTemporary());
  EXPECT_EQ(voText(loose->collectionName()), u"ACDB_ANNOTATIONSCALES");
  EXPECT_EQ(voText(QxDbAnnotationScaleView::createObject()->collectionName()),
            u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");

  // Values not above 0 are refused and change nothing.
  EXPECT_EQ(loose->setPaperUnits(0.0), eInvalidInput);
  EXPECT_EQ(loose->setDrawingUnits(-1.0), eInvalidInput);
  EXPECT_EQ(loose->paperUnits(), 1.0);
  EXPECT_EQ(loose->drawingUnits(), 1.0);
  EXPECT_EQ(loose->setPaperUnits(2.0), eOk);
  EXPECT_EQ(loose->setDrawingUnits(8.0), eOk);
  EXPECT_EQ(loose->scaleFactor(factor), eOk);
  EXPECT_EQ(factor, 0.25);

  // Copied from a scale object with drawing units 0, without scale id:
  // the factor cannot be formed and stays as it was.
  QxDbScalePtr flat = QxDbScale::createObject();
  flat->scaleImpl()->drawingUnits = 0.0;
  flat->scaleImpl()->name = QxString(u"flat");
  loose->copyFrom(flat.get());
  EXPECT_FALSE(loose->isTemporary());
  EXPECT_EQ(voText(loose->name()), u"flat");
  factor = 7.0;
  EXPECT_EQ(loose->scaleFactor(factor), eArithmeticOverflow);
  EXPECT_EQ(factor, 7.0);

  // Through a stored scale object with drawing units 0 the factor is 0.
  const QxDbObjectId stored = addScale(db_.get(), u"Z", u"zero", 3.0, 0.0);
  loose->data().scaleId = stored;
  EXPECT_EQ(loose->scaleFactor(factor), eOk);
  EXPECT_EQ(factor, 0.0);
  // Units follow the scale object, and setting them writes through.
  EXPECT_EQ(loose->paperUnits(), 3.0);
  EXPECT_EQ(loose->setDrawingUnits(6.0), eOk);
  EXPECT_EQ(openScale(stored)->drawingUnits(), 6.0);
  EXPECT_TRUE(loose->matchesScaleId(stored));
  EXPECT_FALSE(loose->matchesScaleId(scaleAt(u"A0")));

  // An empty own name reads the scale object's name.
  loose->data().name = QxString();
  EXPECT_EQ(voText(loose->name()), u"zero");

  // Copying from a context takes all six fields; another class nothing.
  QxDbAnnotationScalePtr copy = QxDbAnnotationScaleView::createObject();
  copy->copyFrom(loose.get());
  EXPECT_EQ(copy->uniqueIdentifier(), stored);
  EXPECT_FALSE(copy->isTemporary());
  copy->copyFrom(QxDbDictionary::createObject().get());
  EXPECT_EQ(copy->uniqueIdentifier(), stored);
}

TEST_F(AnnotationScaleContextTest, ViewContextAnswersForBothClasses)
{
  QxDbAnnotationScaleViewPtr view = QxDbAnnotationScaleView::createObject();
  EXPECT_TRUE(view->classDescriptor()->isDerivedFrom(QxDbAnnotationScale::desc()));
  EXPECT_NE(QxSmartPtr<QxDbAnnotationScale>(view.get()), nullptr);
  QxDbAnnotationScalePtr plain = QxDbAnnotationScale::createObject();
  EXPECT_FALSE(plain->classDescriptor()->isDerivedFrom(QxDbAnnotationScaleView::desc()));
}

TEST_F(AnnotationScaleContextTest, RenamingAContextRenamesItsScaleAndRefilesBothCollections)
{
  QxDbObjectContextPtr member = scales()->getContext(QxString(u"1:50"));
  ASSERT_TRUE(member);
  const QxDbObjectId id = member->uniqueIdentifier();
  EXPECT_EQ(member->setName(QxString(u"fifty")), eOk);
  EXPECT_EQ(voText(openScale(id)->scaleName()), u"fifty");
  for (QxDbAnnotationScaleCollectionBase* collection : {scales(), views()}) {
    EXPECT_FALSE(collection->hasContext(QxString(u"1:50")));
    QxDbObjectContextPtr moved = collection->getContext(QxString(u"fifty"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(voText(moved->name()), u"fifty");
    EXPECT_EQ(moved->uniqueIdentifier(), id);
  }
  // The re-filed member can be made current by its new name.
  EXPECT_EQ(views()->setCurrentContext(views()->getContext(QxString(u"fifty")).get()), eOk);
}

class AnnotationScaleCollectionTest : public VoScaleDrawingTest {};

TEST_F(AnnotationScaleCollectionTest, ManagerKeepsTheFirstCollectionOfAName)
{
  QxDbObjectContextManagerPtr manager = db_->objectContextManager();
  QxDbObjectContextCollection* first = manager->contextCollection(QxString(u"ACDB_ANNOTATIONSCALES"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(voText(first->collectionName()), u"ACDB_ANNOTATIONSCALES");
  EXPECT_EQ(voText(manager->contextCollection(QxString(u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"))->collectionName()),
            u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");
  EXPECT_EQ(manager->contextCollection(QxString(u"acdb_annotationscales")), nullptr);
  QxSmartPtr<QxDbAnnotationScaleCollection> other = qxDbCreateAnnotationScaleCollection(db_.get());
  EXPECT_EQ(manager->registerContextCollection(QxString(u"ACDB_ANNOTATIONSCALES"), other.get()), eOk);
  EXPECT_EQ(manager->contextCollection(QxString(u"ACDB_ANNOTATIONSCALES")), first);
  EXPECT_EQ(manager->registerContextCollection(QxString(), other.get()), eInvalidInput);
  EXPECT_EQ(manager->registerContextCollection(QxString(u"X"), nullptr), eInvalidInput);
}

TEST_F(AnnotationScaleCollectionTest, CurrentContextFollowsNamesAndTheDatabase)
{
  QxDbObjectContextPtr current = scales()->currentContext();
  ASSERT_TRUE(current);
  EXPECT_EQ(voText(current->name()), u"1:1");
  EXPECT_EQ(voText(views()->currentContext()->name()), u"1:1");
  EXPECT_TRUE(views()->currentContext()->classDescriptor()->isDerivedFrom(QxDbAnnotationScaleView::desc()));

  // A context of the same name from elsewhere selects the own member.
  QxDbAnnotationScalePtr stranger = QxDbAnnotationScale::createObject();
  stranger->data().name = QxString(u"1:10");
  EXPECT_EQ(scales()->setCurrentContext(stranger.get()), eOk);
  EXPECT_EQ(scales()->currentContext(), scales()->getContext(QxString(u"1:10")));

  stranger->data().name = QxString(u"1:3");
  EXPECT_EQ(scales()->setCurrentContext(stranger.get()), eKeyNotFound);
  EXPECT_EQ(voText(scales()->currentContext()->name()), u"1:10");
  EXPECT_EQ(scales()->setCurrentContext(nullptr), eInvalidInput);
  EXPECT_EQ(scales()->setCurrentContext(QxDbAnnotationScale::createObject().get()), eInvalidInput);

  // A collection without database cannot fill its current context.
  QxSmartPtr<QxDbAnnotationScaleCollection> loose = qxDbCreateAnnotationScaleCollection(nullptr);
  EXPECT_EQ(voThrownCode([&] { loose->currentContext(); }), eNoDatabase);
  EXPECT_EQ(loose->lockContext(nullptr), eNotImplementedYet);
  EXPECT_EQ(loose->unlockContext(), eNotImplementedYet);
  EXPECT_TRUE(loose->locked());
}

TEST_F(AnnotationScaleCollectionTest, AddingAContextStoresANewAnonymousScale)
{
  const std::uint32_t before = list(db_.get())->numEntries();
  QxDbAnnotationScalePtr context = QxDbAnnotationScale::createObject();
  context->data().name = QxString(u"1:25");
  context->setPaperUnits(1.0);
  context->setDrawingUnits(25.0);
  EXPECT_EQ(scales()->addContext(context.get()), eOk);
  EXPECT_EQ(scales()->getContext(QxString(u"1:25")), QxDbObjectContextPtr(context.get()));
  EXPECT_FALSE(views()->hasContext(QxString(u"1:25")));
  const QxDbObjectId id = context->uniqueIdentifier();
  ASSERT_TRUE(id.isValid());
  QxDbDictionaryPtr scaleList = list(db_.get());
  EXPECT_EQ(scaleList->numEntries(), before + 1);
  EXPECT_EQ(voText(scaleList->nameAt(id)).substr(0, 2), u"*A");
  QxDbScalePtr scale = openScale(id);
  EXPECT_EQ(voText(scale->scaleName()), u"1:25");
  EXPECT_EQ(scale->drawingUnits(), 25.0);
  EXPECT_FALSE(scale->isTemporary());
  EXPECT_FALSE(scale->isUnitScale());
  scale = nullptr;
  scaleList = nullptr;

  // A name already held adds nothing.
  QxDbAnnotationScalePtr again = QxDbAnnotationScale::createObject();
  again->data().name = QxString(u"1:25");
  EXPECT_EQ(scales()->addContext(again.get()), eOk);
  EXPECT_FALSE(again->uniqueIdentifier().isValid());
  EXPECT_EQ(list(db_.get())->numEntries(), before + 1);

  // Wrong member class, no context, no name.
  QxDbAnnotationScalePtr plain = QxDbAnnotationScale::createObject();
  plain->data().name = QxString(u"v");
  EXPECT_EQ(views()->addContext(plain.get()), eInvalidInput);
  EXPECT_EQ(scales()->addContext(nullptr), eInvalidInput);
  EXPECT_EQ(scales()->addContext(QxDbAnnotationScale::createObject().get()), eInvalidInput);
}

TEST_F(AnnotationScaleCollectionTest, RemovingAContextErasesItsScaleAndEmptiesTheCurrent)
{
  QxDbAnnotationScalePtr fifty(scales()->getContext(QxString(u"1:50")).get());
  const QxDbObjectId id = fifty->uniqueIdentifier();
  ASSERT_EQ(scales()->setCurrentContext(fifty.get()), eOk);
  EXPECT_EQ(scales()->removeContext(QxString(u"1:50")), eOk);
  EXPECT_EQ(scales()->heldCurrent(), nullptr);
  EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(scales()->hasContext(QxString(u"1:50")));
  EXPECT_FALSE(views()->hasContext(QxString(u"1:50")));
  // The current context comes back from the database.
  EXPECT_EQ(voText(scales()->currentContext()->name()), u"1:1");
  EXPECT_EQ(scales()->removeContext(QxString(u"1:50")), eKeyNotFound);

  // A member without scale object just leaves.
  QxDbAnnotationScalePtr temporary = QxDbAnnotationScale::createObject();
  temporary->data().name = QxString(u"tmp");
  scales()->fileMember(QxString(u"tmp"), temporary.get());
  EXPECT_EQ(scales()->removeContext(QxString(u"tmp")), eOk);
  EXPECT_FALSE(scales()->hasContext(QxString(u"tmp")));
}

TEST_F(AnnotationScaleCollectionTest, IteratorsWalkMembersInCodeUnitOrder)
{
  QxSmartPtr<QxDbAnnotationScaleViewCollection> empty = qxDbCreateAnnotationScaleViewCollection(nullptr);
  QxDbObjectContextCollectionIteratorPtr none = empty->newIterator();
  EXPECT_TRUE(none->done());
  EXPECT_FALSE(none->next());
  EXPECT_EQ(none->getContext(), nullptr);

  for (const char16_t* name : {u"b", u"B", u"a"}) {
    QxDbAnnotationScaleViewPtr view = QxDbAnnotationScaleView::createObject();
    view->data().name = QxString(name);
    empty->fileMember(QxString(name), view.get());
  }
  std::vector<std::u16string> walked;
  QxDbObjectContextCollectionIteratorPtr it = empty->newIterator();
  for (; !it->done(); it->next())
    walked.push_back(voText(it->getContext()->name()));
  EXPECT_EQ(walked, (std::vector<std::u16string>{u"B", u"a", u"b"}));
  EXPECT_FALSE(it->next());
  it->start();
  EXPECT_EQ(voText(it->getContext()->name()), u"B");
  // An iterator made through its class stands unbound.
  QxRxObjectPtr made = QxDbAnnotationScaleCollectionIterator::desc()->create();
  EXPECT_TRUE(QxSmartPtr<QxDbObjectContextCollectionIterator>(made.get())->done());
}
