#include "runtime/core/QxRxProtocolReactor.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A reactor of a class chosen at run time.
class Reactor : public QxRxProtocolReactor {
public:
  explicit Reactor(QxRxClass* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return class_; }

private:
  QxRxClass* class_;
};

// The manager classes plus reactor classes Tool and Hammer (a Tool), an
// unrelated class Other and a subject class Subject.
class ProtocolReactors : public ::testing::Test {
protected:
  void SetUp() override
  {
    QxRxProtocolReactor::rxInit();
    QxRxProtocolReactorIterator::rxInit();
    QxRxProtocolReactorList::rxInit();
    QxRxProtocolReactorListIterator::rxInit();
    QxRxProtocolReactorManager::rxInit();
    QxRxProtocolReactorManagerFactory::rxInit();
    tool = newClass(u"Tool", QxRxProtocolReactor::desc());
    hammer = newClass(u"Hammer", tool);
    other = newClass(u"Other", QxRxProtocolReactor::desc());
    subject = newClass(u"Subject", QxRxObject::desc());
    factory = qxNewProtocolReactorManagerFactory();
  }

  void TearDown() override
  {
    factory.release();
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
      qxDeleteRxClass(*it);
    QxRxProtocolReactorManagerFactory::rxUninit();
    QxRxProtocolReactorManager::rxUninit();
    QxRxProtocolReactorListIterator::rxUninit();
    QxRxProtocolReactorList::rxUninit();
    QxRxProtocolReactorIterator::rxUninit();
    QxRxProtocolReactor::rxUninit();
  }

  QxRxClass* newClass(const char16_t* name, QxRxClass* parent)
  {
    classes_.push_back(qxNewRxClass(QxString(name), parent));
    return classes_.back();
  }

  // The reactors a new iterator yields.
  static std::vector<QxRxProtocolReactor*> listed(QxRxProtocolReactorList* list)
  {
    std::vector<QxRxProtocolReactor*> out;
    for (QxRxProtocolReactorIteratorPtr it = list->newReactorIterator(); !it->isDone(); it->step())
      out.push_back(it->currentReactor());
    return out;
  }

  QxRxClass* tool = nullptr;
  QxRxClass* hammer = nullptr;
  QxRxClass* other = nullptr;
  QxRxClass* subject = nullptr;
  QxSmartPtr<QxRxProtocolReactorManagerFactory> factory;

private:
  std::vector<QxRxClass*> classes_;
};

} // namespace

TEST_F(ProtocolReactors, ManagerIsAttachedToTheClassOnce)
{
  QxRxProtocolReactorManager* manager = factory->managerFor(subject);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(factory->managerFor(subject), manager);
  // The descriptor holds the manager as its extension for the manager class.
  QxRxObjectPtr extension(subject->protocolExtension(QxRxProtocolReactorManager::desc()), kQxAttach);
  EXPECT_EQ(extension.get(), manager);
  EXPECT_EQ(manager->referenceCount(), 2); // the descriptor's and ours
  EXPECT_NE(factory->managerFor(tool), manager);
  EXPECT_EQ(factory->managerFor(nullptr), nullptr);
}

TEST_F(ProtocolReactors, ForeignObjectInTheManagersPlaceThrows)
{
  Reactor foreign(other);
  subject->addProtocolExtension(QxRxProtocolReactorManager::desc(), &foreign);
  try {
    factory->managerFor(subject);
    FAIL() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  subject->removeProtocolExtension(QxRxProtocolReactorManager::desc());
}

TEST_F(ProtocolReactors, OneListPerReactorClassInAddressOrder)
{
  QxRxProtocolReactorManager* manager = factory->managerFor(subject);
  QxRxProtocolReactorListIteratorPtr empty = manager->newListIterator();
  EXPECT_TRUE(empty->isDone());
  EXPECT_EQ(empty->currentList(), nullptr);
  EXPECT_FALSE(empty->step());

  QxRxProtocolReactorList* tools = manager->reactorListFor(tool);
  EXPECT_EQ(manager->reactorListFor(tool), tools);
  EXPECT_EQ(tools->listReactorClass(), tool);
  QxRxProtocolReactorList* others = manager->reactorListFor(other);
  EXPECT_NE(others, tools);

  std::vector<QxRxProtocolReactorList*> expected{tools, others};
  std::sort(expected.begin(), expected.end(), [](auto* a, auto* b) {
    return std::less<const QxRxClass*>()(a->listReactorClass(), b->listReactorClass());
  });
  QxRxProtocolReactorListIteratorPtr it = manager->newListIterator();
  EXPECT_EQ(it->currentList(), expected[0]);
  EXPECT_TRUE(it->step());
  EXPECT_EQ(it->currentList(), expected[1]);
  EXPECT_FALSE(it->step());
  EXPECT_TRUE(it->isDone());
  EXPECT_EQ(it->currentList(), nullptr);
  EXPECT_FALSE(it->step());
  it->restart();
  EXPECT_EQ(it->currentList(), expected[0]);
}

TEST_F(ProtocolReactors, AttachChecksTheReactorClass)
{
  QxRxProtocolReactorList* list = factory->managerFor(subject)->reactorListFor(tool);
  Reactor plainTool(tool), aHammer(hammer), stranger(other);
  EXPECT_FALSE(list->attachReactor(&stranger));
  EXPECT_FALSE(list->attachReactor(nullptr));
  EXPECT_TRUE(listed(list).empty());
  EXPECT_TRUE(list->attachReactor(&aHammer));
  EXPECT_TRUE(list->attachReactor(&plainTool));
  EXPECT_EQ(listed(list), (std::vector<QxRxProtocolReactor*>{&aHammer, &plainTool}));
  // A list of the derived class does not take the base's reactors.
  EXPECT_FALSE(factory->managerFor(subject)->reactorListFor(hammer)->attachReactor(&plainTool));
}

TEST_F(ProtocolReactors, DetachTakesTheFirstOccurrence)
{
  QxRxProtocolReactorList* list = factory->managerFor(subject)->reactorListFor(tool);
  Reactor a(tool), b(tool), absent(tool);
  EXPECT_FALSE(list->detachReactor(&a)); // empty list
  list->attachReactor(&a);
  list->attachReactor(&b);
  list->attachReactor(&a);
  EXPECT_TRUE(list->detachReactor(&a));
  EXPECT_EQ(listed(list), (std::vector<QxRxProtocolReactor*>{&b, &a}));
  EXPECT_FALSE(list->detachReactor(&absent));
  EXPECT_EQ(listed(list), (std::vector<QxRxProtocolReactor*>{&b, &a}));
}

TEST_F(ProtocolReactors, ReactorIteratorSteps)
{
  QxRxProtocolReactorList* list = factory->managerFor(subject)->reactorListFor(tool);
  QxRxProtocolReactorIteratorPtr it = list->newReactorIterator();
  EXPECT_EQ(it->iteratedReactorClass(), tool);
  EXPECT_TRUE(it->isDone());
  EXPECT_EQ(it->currentReactor(), nullptr);

  Reactor a(tool), b(tool);
  list->attachReactor(&a);
  list->attachReactor(&b);
  it = list->newReactorIterator();
  EXPECT_FALSE(it->isDone());
  EXPECT_EQ(it->currentReactor(), &a);
  EXPECT_TRUE(it->step());
  EXPECT_EQ(it->currentReactor(), &b);
  EXPECT_FALSE(it->step());
  EXPECT_TRUE(it->isDone());
  EXPECT_EQ(it->currentReactor(), nullptr);
  it->restart();
  EXPECT_EQ(it->currentReactor(), &a);
}

TEST_F(ProtocolReactors, ListsLiveAsLongAsTheirManager)
{
  QxRxProtocolReactorManager* manager = factory->managerFor(subject);
  QxSmartPtr<QxRxProtocolReactorList> list(manager->reactorListFor(tool));
  EXPECT_EQ(list->referenceCount(), 2);
  subject->removeProtocolExtension(QxRxProtocolReactorManager::desc()); // destroys the manager
  EXPECT_EQ(list->referenceCount(), 1);
  // A new manager starts without lists.
  EXPECT_TRUE(factory->managerFor(subject)->newListIterator()->isDone());
}

namespace {

class RuntimeProtocolReactors : public QxRuntimeTest {};

} // namespace

TEST_F(RuntimeProtocolReactors, TheFactoryIsAService)
{
  QxSmartPtr<QxRxDictionary> services = qxServiceDictionary();
  ASSERT_TRUE(services);
  QxSmartPtr<QxRxProtocolReactorManagerFactory> factory(
      services->getAt(QxString(kQxProtocolReactorManagerServiceName)));
  ASSERT_TRUE(factory);
  QxRxProtocolReactorManager* manager = factory->managerFor(QxRxObject::desc());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(factory->managerFor(QxRxObject::desc()), manager);
  // The root descriptor outlives the runtime: let go of the manager here.
  QxRxObject::desc()->removeProtocolExtension(QxRxProtocolReactorManager::desc());
}
