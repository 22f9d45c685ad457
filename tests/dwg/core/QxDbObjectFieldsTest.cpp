#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbFieldList.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbXrecord.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"

namespace {

// A database with a named objects dictionary; fields are clone nodes.
class QxDbObjectFieldsTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    QxDbDictionaryPtr named = QxDbDictionary::createObject();
    database_->dbImpl()->idNamedObjectsDictionary = database_->addObject(named.get());
  }

  static QxSmartPtr<QxCloneNode> newField(std::int32_t value)
  {
    QxSmartPtr<QxCloneNode> field(new QxCloneNode, kQxAttach);
    field->value = value;
    return field;
  }
  static QxDbDictionaryPtr dictionary(QxDbObjectId id)
  {
    return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(id.openObject(QxDb::kForRead, true).get()));
  }
  QxDbObjectPtr namedEntry(const char16_t* key)
  {
    return dictionary(database_->getNamedObjectsDictionaryId())->getAt(QxString(key), QxDb::kForWrite);
  }
  // The ids of the field list, empty when there is none.
  std::vector<QxDbObjectId> fieldList()
  {
    std::vector<QxDbObjectId> ids;
    QxDbObjectPtr entry = namedEntry(u"ACAD_FIELDLIST");
    if (auto* list = dynamic_cast<QxDbFieldList*>(entry.get())) {
      for (std::uint32_t i = 0; i < list->numFields(); ++i)
        ids.push_back(list->fieldAt(i));
    }
    return ids;
  }

  template <class Run>
  static void expectError(QxResult code, Run run)
  {
    try {
      run();
      ADD_FAILURE() << "accepted";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), code);
    }
  }
};

TEST_F(QxDbObjectFieldsTest, ExtensionDictionaryIsMadeOnceAndRevivedEmpty)
{
  QxSmartPtr<QxCloneNode> loose = newField(0);
  expectError(eNoDatabase, [&] { loose->createExtensionDictionary(); });

  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  object->impl()->setFlag(kQxObjGraphicsModified, false);
  object->createExtensionDictionary();
  const QxDbObjectId made = object->extensionDictionary();
  ASSERT_FALSE(made.isNull());
  EXPECT_FALSE(object->isGraphicsModified());
  EXPECT_EQ(made.openObject()->ownerId(), object->objectId());
  object->createExtensionDictionary();
  EXPECT_EQ(object->extensionDictionary(), made);

  // An erased dictionary comes back without its entries (undo keeps the
  // erased object behind its id).
  database_->dbImpl()->undoDisableCount.store(0);
  database_->openUndoStep();
  {
    QxDbDictionaryPtr extension(dynamic_cast<QxDbDictionary*>(made.openObject(QxDb::kForWrite).get()));
    extension->setAt(QxString(u"KEY"), QxDbXrecord::createObject().get());
    extension->erase(true);
  }
  EXPECT_TRUE(object->extensionDictionary().isNull());
  object->createExtensionDictionary();
  EXPECT_EQ(object->extensionDictionary(), made);
  EXPECT_EQ(dictionary(made)->numEntries(), 0u);
}

TEST_F(QxDbObjectFieldsTest, XrecordByNameOpensOrCreates)
{
  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  QxDbXrecordPtr first = object->xrecordByName(QxString(u"DATA"), 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mergeStyle(), 1); // a new xrecord keeps its default
  const QxDbObjectId id = first->objectId();
  first = nullptr;
  QxDbXrecordPtr second = object->xrecordByName(QxString(u"DATA"), 3);
  EXPECT_EQ(second->objectId(), id);
  EXPECT_EQ(second->mergeStyle(), 3);
  EXPECT_EQ(dictionary(object->extensionDictionary())->getIdAt(QxString(u"DATA")), id);
}

TEST_F(QxDbObjectFieldsTest, ReleasingTheExtensionDictionary)
{
  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  EXPECT_TRUE(object->releaseExtensionDictionary()); // none at all
  object->xrecordByName(QxString(u"DATA"));
  const QxDbObjectId extension = object->extensionDictionary();
  EXPECT_FALSE(object->releaseExtensionDictionary());
  EXPECT_FALSE(extension.isErased());
  dictionary(extension)->getAt(QxString(u"DATA"), QxDb::kForWrite)->erase(true);
  QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(extension.openObject(QxDb::kForWrite).get()))
      ->remove(QxString(u"DATA"));
  EXPECT_TRUE(object->releaseExtensionDictionary());
  EXPECT_TRUE(extension.isErased());
  EXPECT_TRUE(object->impl()->extensionDictionaryId().isNull());
}

TEST_F(QxDbObjectFieldsTest, ResidentObjectKeepsFieldsInTheExtensionDictionary)
{
  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  EXPECT_FALSE(object->hasFields());
  QxSmartPtr<QxCloneNode> field = newField(7);
  const QxDbObjectId fieldId = object->setField(QxString(u"TEXT"), field.get());
  ASSERT_FALSE(fieldId.isNull());
  EXPECT_TRUE(object->hasFields());
  EXPECT_EQ(object->getFieldId(QxString(u"TEXT")), fieldId);
  EXPECT_EQ(object->getField(QxString(u"text"))->objectId(), fieldId);
  EXPECT_FALSE(object->getField(QxString(u"OTHER")));

  const QxDbObjectId fields = object->fieldDictionaryId();
  EXPECT_EQ(dictionary(object->extensionDictionary())->getIdAt(QxString(u"ACAD_FIELD")), fields);
  EXPECT_EQ(fieldId.openObject()->ownerId(), fields);
  EXPECT_EQ(fieldList(), std::vector<QxDbObjectId>{fieldId});

  // The same name again: the first field is erased and replaced.
  field = nullptr;
  QxSmartPtr<QxCloneNode> replacement = newField(8);
  const QxDbObjectId replacementId = object->setField(QxString(u"TEXT"), replacement.get());
  EXPECT_TRUE(fieldId.isErased());
  EXPECT_EQ(object->getFieldId(QxString(u"TEXT")), replacementId);
}

TEST_F(QxDbObjectFieldsTest, RemovingTheLastFieldLeavesAnEmptyExtensionDictionary)
{
  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  const QxDbObjectId a = object->setField(QxString(u"A"), newField(1).get());
  const QxDbObjectId b = object->setField(QxString(u"B"), newField(2).get());
  EXPECT_EQ(fieldList(), (std::vector<QxDbObjectId>{a, b}));

  EXPECT_TRUE(object->removeField(QxString(u"NONE")).isNull());
  EXPECT_EQ(object->removeField(QxString(u"A")), a);
  EXPECT_EQ(fieldList(), std::vector<QxDbObjectId>{b});
  EXPECT_FALSE(object->fieldDictionaryId().isNull());
  EXPECT_EQ(object->removeFieldById(b), eOk);
  EXPECT_FALSE(object->hasFields());
  EXPECT_TRUE(fieldList().empty());
  const QxDbObjectId extension = object->extensionDictionary();
  ASSERT_FALSE(extension.isNull());
  EXPECT_FALSE(dictionary(extension)->has(QxString(u"ACAD_FIELD")));
  EXPECT_TRUE(object->releaseExtensionDictionary());
  EXPECT_TRUE(extension.isErased());
}

TEST_F(QxDbObjectFieldsTest, PendingFieldsJoinTheDatabaseWithTheirObject)
{
  QxSmartPtr<QxCloneNode> object = newField(1);
  QxSmartPtr<QxCloneNode> first = newField(10), second = newField(20);
  EXPECT_TRUE(object->setField(QxString(u"B"), first.get()).isNull());
  EXPECT_TRUE(object->setField(QxString(u"A"), second.get()).isNull());
  EXPECT_TRUE(object->hasFields());
  EXPECT_EQ(object->getField(QxString(u"B")).get(), first.get());
  EXPECT_TRUE(object->getFieldId(QxString(u"B")).isNull());

  database_->addObject(object.get());
  EXPECT_EQ(object->impl()->extensionObject(), nullptr);
  ASSERT_FALSE(first->objectId().isNull());
  EXPECT_EQ(object->getFieldId(QxString(u"B")), first->objectId());
  EXPECT_EQ(object->getFieldId(QxString(u"A")), second->objectId());
  EXPECT_EQ(first->ownerId(), object->fieldDictionaryId());
  // Added in the order they were set.
  EXPECT_LT(first->objectId().handle(), second->objectId().handle());
}

TEST_F(QxDbObjectFieldsTest, RefusalsAndForeignFieldLists)
{
  QxDbObjectPtr object = addNode(1).openObjectOrThrow(QxDb::kForWrite);
  expectError(eInvalidInput, [&] { object->setField(QxString(u"A"), nullptr); });
  EXPECT_EQ(object->removeFieldById(QxDbObjectId()), eInvalidInput);
  EXPECT_FALSE(object->hasFields());

  // An "ACAD_FIELDLIST" of another class never gets field ids.
  QxDbDictionaryPtr named = dictionary(database_->getNamedObjectsDictionaryId());
  named->upgradeOpen();
  named->setAt(QxString(u"ACAD_FIELDLIST"), newField(99).get());
  named = nullptr;
  object->setField(QxString(u"A"), newField(2).get());
  EXPECT_TRUE(fieldList().empty());
  EXPECT_EQ(static_cast<QxCloneNode*>(namedEntry(u"ACAD_FIELDLIST").get())->value, 99);

  object = nullptr;
  expectError(eNotOpenForRead, [&] {
    QxDbObjectPtr closed = addNode(3).openObjectOrThrow(QxDb::kForRead);
    QxDbObject* raw = closed.get();
    closed = nullptr;
    raw->hasFields();
  });
}

TEST_F(QxDbObjectFieldsTest, FieldListKeepsOrderAndPositions)
{
  QxDbFieldListPtr list = QxDbFieldList::createObject();
  database_->addObject(list.get());
  const QxDbObjectId a = addNode(1), b = addNode(2), c = addNode(3);
  for (const QxDbObjectId& id : {a, b, c, b})
    list->addField(id);
  ASSERT_EQ(list->numFields(), 3u);
  EXPECT_EQ(list->removeFieldById(b), eOk);
  EXPECT_EQ(list->removeFieldById(b), eOk);
  ASSERT_EQ(list->numFields(), 2u);
  EXPECT_EQ(list->fieldAt(0), a);
  EXPECT_EQ(list->fieldAt(1), c);
  expectError(eInvalidIndex, [&] { list->fieldAt(2); });
  // Positions follow the removal: removing c now leaves a alone.
  list->removeFieldById(c);
  list->addField(b);
  EXPECT_EQ(list->fieldAt(1), b);
}

} // namespace
