// The classes a database records for its classes section: custom classes
// of resident objects as proxy class descriptions, the numbered class list
// of the file readers, and the proxy class descriptor itself.
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxProxyClass.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

namespace {

class ClassRegistrationTest : public VoBareDrawingTest {
protected:
  void TearDown() override
  {
    for (QxRxClass* rxClass : made_)
      qxDeleteRxClass(rxClass);
    VoBareDrawingTest::TearDown();
  }
  QxRxClass* newClass(const char16_t* name, QxRxClass* parent = nullptr)
  {
    const QxString dxfName = QxString(u"DXF_") + QxString(name);
    made_.push_back(qxNewRxClass(QxString(name), parent ? parent : QxDbObject::desc(), nullptr, 27, 4, 0x81,
                                 &dxfName));
    return made_.back();
  }
  QxDbObjectId addObjectOf(QxRxClass* rxClass)
  {
    QxDbObjectPtr object(new QxTestObject(rxClass), kQxAttach);
    return db_->addObject(object.get());
  }
  QxDbDwgClassList& list() { return db_->dbImpl()->classList; }
  std::vector<std::string> listNames()
  {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < list().size(); ++i)
      names.push_back(list().at(i).name.ansiText());
    return names;
  }

  std::vector<QxRxClass*> made_;
};

TEST_F(ClassRegistrationTest, ResidentObjectsOfCustomClassesEnterTheClassDictionaryOnce)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  const std::uint32_t before = impl->classes->numEntries();
  impl->classListChanged = false;
  // A built-in class (a dictionary) is not recorded.
  QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
  db_->addObject(dictionary.get());
  EXPECT_EQ(impl->classes->numEntries(), before);
  EXPECT_FALSE(impl->classListChanged);

  QxRxClass* thing = newClass(u"MyThing");
  addObjectOf(thing);
  EXPECT_TRUE(impl->classListChanged);
  impl->classListChanged = false;
  addObjectOf(thing);
  EXPECT_FALSE(impl->classListChanged);
  EXPECT_EQ(impl->classes->numEntries(), before + 1);
  QxRxObjectPtr entry = impl->classes->getAt(QxString(u"mything"));
  auto* proxy = dynamic_cast<QxProxyClass*>(entry.get());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(voText(proxy->name()), u"MyThing");
  EXPECT_EQ(voText(proxy->dxfName()), u"DXF_MyThing");
  EXPECT_EQ(proxy->proxyFlags(), 0x81u);
  std::uint16_t maintenance = 0;
  EXPECT_EQ(proxy->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 4);
  EXPECT_EQ(proxy->dwgItemClassId(), 499);
}

TEST_F(ClassRegistrationTest, NumberedListMovesClassesToTheEndAndFillsGaps)
{
  QxRxClass* a = newClass(u"ClassA");
  QxRxClass* b = newClass(u"ClassB");
  QxRxClass* c = newClass(u"ClassC");
  // An empty list cannot be filled.
  EXPECT_EQ(voThrownCode([&] { db_->setClassNumber(501, a); }), eInvalidIndex);
  list().append(a->name(), a);
  list().append(b->name(), b);

  // Move to end off: nothing; on: a new item at the end, found by name.
  db_->addClass(a, false);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"ClassA", "ClassB"}));
  db_->addClass(a, true);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"ClassA", "ClassB", "ClassA"}));
  EXPECT_EQ(list().find(QxString(u"CLASSA")), 2);

  // Three numbers past the next one: three copies of the first item, then
  // the class takes the number asked for.
  db_->setClassNumber(QxDbDwgClassList::kFirstNumber + 6, b);
  EXPECT_EQ(listNames(), (std::vector<std::string>{"ClassA", "ClassB", "ClassA", "ClassA", "ClassA", "ClassA", "ClassB"}));
  EXPECT_EQ(list().find(QxString(u"ClassB")), 6);

  // Classes the list does not hold go to the class dictionary.
  db_->addClass(c, false);
  QxRxObjectPtr described = db_->dbImpl()->classes->getAt(QxString(u"ClassC"));
  ASSERT_TRUE(dynamic_cast<QxProxyClass*>(described.get()));
  EXPECT_NE(described.get(), static_cast<QxRxObject*>(c));
  QxRxClass* d = newClass(u"ClassD");
  db_->setClassNumber(QxDbDwgClassList::kFirstNumber, d);
  EXPECT_EQ(db_->dbImpl()->classes->getAt(QxString(u"ClassD")).get(), static_cast<QxRxObject*>(d));
  EXPECT_EQ(list().size(), 7u);
}

TEST_F(ClassRegistrationTest, ProxyClassesTestAsEntitiesOrObjects)
{
  struct Case {
    int itemClassId;
    bool entity;
    const char* proxyClassName;
  };
  const Case cases[] = {{498, true, "AcDbProxyEntity"}, {499, false, "AcDbProxyObject"}};
  for (const Case& c : cases) {
    QxSmartPtr<QxProxyClass> proxy = QxProxyClass::createObject();
    proxy->setClassName(QxString(u"Unknown"));
    proxy->setItemClassId(c.itemClassId);
    EXPECT_EQ(proxy->dwgItemClassId(), c.itemClassId);
    EXPECT_EQ(proxy->isDerivedFrom(QxDbEntity::desc()), c.entity);
    EXPECT_TRUE(proxy->isDerivedFrom(QxDbObject::desc()));
    EXPECT_EQ(proxy->classDescriptor(), QxProxyClass::desc());
    // No class of the name and no proxy class in the kit yet.
    try {
      proxy->create();
      ADD_FAILURE() << "no error";
    } catch (const QxError& e) {
      EXPECT_NE(std::string(e.description().ansiText()).find(c.proxyClassName), std::string::npos);
    }
  }
  // A class registered under the name creates the instances.
  QxSmartPtr<QxProxyClass> proxy = QxProxyClass::createObject();
  proxy->copyContentsFrom(QxDbDictionary::desc());
  QxRxObjectPtr made = proxy->create();
  EXPECT_TRUE(dynamic_cast<QxDbDictionary*>(made.get()));
  EXPECT_EQ(voThrownCode([&] { proxy->copyContentsFrom(made.get()); }), eBadObjType);
}

} // namespace
