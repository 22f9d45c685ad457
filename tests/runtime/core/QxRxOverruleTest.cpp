#include "runtime/core/QxGiDrawable.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxOverrule.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxInit.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records which implementation ran, in order.
using Log = std::vector<std::string>;

// A drawable of a class chosen at run time.
class Shape : public QxGiDrawable {
public:
  Shape(QxRxClass* rxClass, Log* log) : class_(rxClass), log_(log) {}
  QxRxClass* classDescriptor() const override { return class_; }
  bool isPersistent() const override { return false; }
  QxDbStub* id() const override { return nullptr; }
  void setGsNode(QxGsCache*) override {}
  QxGsCache* gsNode() const override { return nullptr; }

protected:
  std::uint32_t subSetAttributes(QxGiDrawableTraits*) const override { return note("own", 100); }
  bool subWorldDraw(QxGiWorldDraw*) const override { return note("own", 1) != 0; }
  void subViewportDraw(QxGiViewportDraw*) const override { note("own", 0); }
  std::uint32_t subViewportDrawLogicalFlags(QxGiViewportDraw*) const override { return note("own", 7); }

private:
  std::uint32_t note(const char* who, std::uint32_t result) const
  {
    log_->push_back(who);
    return result;
  }
  QxRxClass* class_;
  Log* log_;
};

// A drawable overrule of a class chosen at run time. It logs its name and
// then either answers itself or continues the chain through the base.
class Recorder : public QxGiDrawableOverrule {
public:
  Recorder(QxRxClass* rxClass, std::string name, Log* log) : class_(rxClass), name_(std::move(name)), log_(log) {}
  QxRxClass* classDescriptor() const override { return class_; }
  bool isApplicable(const QxRxObject*) const override { return applies; }

  std::uint32_t setAttributes(const QxGiDrawable* s, QxGiDrawableTraits* t) override
  {
    log_->push_back(name_);
    return passOn ? QxGiDrawableOverrule::setAttributes(s, t) : 200;
  }
  bool worldDraw(const QxGiDrawable* s, QxGiWorldDraw* w) override
  {
    log_->push_back(name_);
    return passOn ? QxGiDrawableOverrule::worldDraw(s, w) : false;
  }
  void viewportDraw(const QxGiDrawable* s, QxGiViewportDraw* v) override
  {
    log_->push_back(name_);
    if (passOn)
      QxGiDrawableOverrule::viewportDraw(s, v);
  }
  std::uint32_t viewportDrawLogicalFlags(const QxGiDrawable* s, QxGiViewportDraw* v) override
  {
    log_->push_back(name_);
    return passOn ? QxGiDrawableOverrule::viewportDrawLogicalFlags(s, v) : 70;
  }
  std::uint32_t drawableFlags(const QxGiDrawable* s) override
  {
    log_->push_back(name_);
    return passOn ? QxGiDrawableOverrule::drawableFlags(s) : 9;
  }

  bool applies = true;
  bool passOn = false;

private:
  QxRxClass* class_;
  std::string name_;
  Log* log_;
};

// An overrule object of any registered overrule class; as a drawable
// overrule it applies everywhere and continues the chain.
class Plain : public QxGiDrawableOverrule {
public:
  explicit Plain(QxRxClass* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return class_; }
  bool isApplicable(const QxRxObject*) const override { return true; }

private:
  QxRxClass* class_;
};

// A class dictionary with the overrule and drawable classes, plus a shape
// class "Base" (custom flags 387) and "Derived" below it.
class Overrules : public ::testing::Test {
protected:
  void SetUp() override
  {
    dictionary_ = qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::Always);
    qxSetClassDictionaryPointer(dictionary_.get());
    QxRxOverrule::rxInit();
    QxGiDrawableOverrule::rxInit();
    QxGiDrawable::rxInit();
    base = newClass(u"Base", QxGiDrawable::desc(), 387);
    derived = newClass(u"Derived", base);
  }

  void TearDown() override
  {
    QxRxOverrule::removeAllOverrules();
    QxRxOverrule::setIsOverruling(false);
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
      qxDeleteRxClass(*it);
    QxGiDrawable::rxUninit();
    QxGiDrawableOverrule::rxUninit();
    QxRxOverrule::rxUninit();
    qxSetClassDictionaryPointer(nullptr);
  }

  QxRxClass* newClass(const char16_t* name, QxRxClass* parent, int customFlags = 0)
  {
    QxRxClass* c = qxNewRxClass(QxString(name), parent, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, customFlags);
    classes_.push_back(c);
    return c;
  }

  // The overrules of chain `kind` of `c`, in chain order.
  static std::vector<const QxRxObject*> chain(const QxRxClass* c, int kind = 0)
  {
    std::vector<const QxRxObject*> out;
    for (const QxRxOverruleNode* n = c->impl()->overrules[kind]; n; n = n->next)
      out.push_back(n->overrule);
    return out;
  }

  QxRxClass* base = nullptr;
  QxRxClass* derived = nullptr;
  Log log;

private:
  QxRxDictionaryPtr dictionary_;
  std::vector<QxRxClass*> classes_;
};

// Calls every overrule-aware operation once and reports their results.
std::vector<std::uint32_t> drawAll(const QxGiDrawable& d)
{
  std::vector<std::uint32_t> results;
  results.push_back(d.setAttributes(nullptr));
  results.push_back(d.worldDraw(nullptr));
  d.viewportDraw(nullptr);
  results.push_back(d.viewportDrawLogicalFlags(nullptr));
  results.push_back(d.drawableFlags());
  return results;
}

const std::vector<std::uint32_t> kOwnResults{100, 1, 7, 3};
const std::vector<std::uint32_t> kOverruledResults{200, 0, 70, 9};

} // namespace

TEST_F(Overrules, SwitchOffOrEmptyChainLeavesTheObjectToItself)
{
  Recorder first(QxGiDrawableOverrule::desc(), "first", &log);
  Shape shape(base, &log);
  ASSERT_EQ(QxRxOverrule::addOverrule(base, &first), eOk);
  EXPECT_FALSE(QxRxOverrule::isOverruling());
  EXPECT_EQ(drawAll(shape), kOwnResults);
  EXPECT_EQ(log, Log(4, "own"));

  // Switched on: the overrule answers every operation.
  log.clear();
  QxRxOverrule::setIsOverruling(true);
  EXPECT_EQ(drawAll(shape), kOverruledResults);
  EXPECT_EQ(log, Log(5, "first"));

  // Switched on, chain emptied.
  log.clear();
  ASSERT_EQ(QxRxOverrule::removeOverrule(base, &first), eOk);
  EXPECT_EQ(drawAll(shape), kOwnResults);
  EXPECT_EQ(log, Log(4, "own"));
}

TEST_F(Overrules, FirstApplicableOverruleActsAndKeepsItsContinuation)
{
  Recorder no(QxGiDrawableOverrule::desc(), "no", &log);
  Recorder yes(QxGiDrawableOverrule::desc(), "yes", &log);
  Recorder after(QxGiDrawableOverrule::desc(), "after", &log);
  no.applies = false;
  ASSERT_EQ(QxRxOverrule::addOverrule(base, &no, true), eOk);
  ASSERT_EQ(QxRxOverrule::addOverrule(base, &yes, true), eOk);
  ASSERT_EQ(QxRxOverrule::addOverrule(base, &after, true), eOk);
  QxRxOverrule::setIsOverruling(true);
  Shape shape(base, &log);
  EXPECT_FALSE(shape.worldDraw(nullptr));
  EXPECT_EQ(log, Log{"yes"});
  ASSERT_NE(yes.nextNode(), nullptr);
  EXPECT_EQ(yes.nextNode()->overrule, &after);
  EXPECT_EQ(yes.nextNode(), base->impl()->overrules[0]->next->next);
}

TEST_F(Overrules, BaseDefaultsContinueTheChainThenReachTheObject)
{
  Recorder a(QxGiDrawableOverrule::desc(), "a", &log);
  Recorder skipped(QxGiDrawableOverrule::desc(), "skipped", &log);
  Recorder b(QxGiDrawableOverrule::desc(), "b", &log);
  a.passOn = b.passOn = true;
  skipped.applies = false;
  for (Recorder* r : {&a, &skipped, &b})
    ASSERT_EQ(QxRxOverrule::addOverrule(base, r, true), eOk);
  QxRxOverrule::setIsOverruling(true);
  Shape shape(base, &log);
  EXPECT_EQ(drawAll(shape), kOwnResults);
  Log expected;
  for (int i = 0; i < 4; ++i)
    expected.insert(expected.end(), {"a", "b", "own"});
  expected.insert(expected.end(), {"a", "b"}); // drawableFlags has no logging own body
  EXPECT_EQ(log, expected);

  // A passing overrule stops the walk when a later one answers itself.
  log.clear();
  b.passOn = false;
  EXPECT_EQ(shape.drawableFlags(), 9u);
  EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST_F(Overrules, AddAtEndOrInFront)
{
  Plain one(QxGiDrawableOverrule::desc()), two(QxGiDrawableOverrule::desc());
  Plain last(QxGiDrawableOverrule::desc()), first(QxGiDrawableOverrule::desc());
  QxRxOverrule::addOverrule(base, &one);
  QxRxOverrule::addOverrule(base, &two, true);
  EXPECT_EQ(chain(base), (std::vector<const QxRxObject*>{&one, &two}));
  QxRxOverrule::addOverrule(base, &last, true);
  EXPECT_EQ(chain(base), (std::vector<const QxRxObject*>{&one, &two, &last}));
  QxRxOverrule::addOverrule(base, &first);
  EXPECT_EQ(chain(base), (std::vector<const QxRxObject*>{&first, &one, &two, &last}));
}

TEST_F(Overrules, DerivedClassesRegisteredBeforeTheCallShareIt)
{
  Plain o(QxGiDrawableOverrule::desc());
  QxRxClass* unrelated = newClass(u"Unrelated", QxGiDrawable::desc());
  ASSERT_EQ(QxRxOverrule::addOverrule(base, &o), eOk);
  QxRxClass* late = newClass(u"Late", base);
  EXPECT_EQ(chain(base).size(), 1u);
  EXPECT_EQ(chain(derived).size(), 1u);
  EXPECT_TRUE(chain(late).empty());
  EXPECT_TRUE(chain(unrelated).empty());
  EXPECT_TRUE(chain(QxGiDrawable::desc()).empty());

  // Only the chain of the subject's own class is consulted.
  QxRxOverrule::setIsOverruling(true);
  Recorder r(QxGiDrawableOverrule::desc(), "r", &log);
  ASSERT_EQ(QxRxOverrule::addOverrule(derived, &r), eOk);
  Shape baseShape(base, &log), derivedShape(derived, &log);
  EXPECT_EQ(baseShape.drawableFlags(), 3u); // Plain is a bare drawable overrule: its default continues
  EXPECT_EQ(derivedShape.drawableFlags(), 9u);
  EXPECT_EQ(log, Log{"r"});

  // Removing from the base reaches the derived class too.
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &o), eOk);
  EXPECT_EQ(chain(derived), std::vector<const QxRxObject*>{&r});
}

TEST_F(Overrules, RemovingATwiceAddedOverruleTakesOneNodeAtATime)
{
  Plain o(QxGiDrawableOverrule::desc()), other(QxGiDrawableOverrule::desc());
  QxRxOverrule::addOverrule(base, &o);
  QxRxOverrule::addOverrule(base, &other, true);
  QxRxOverrule::addOverrule(base, &o, true);
  EXPECT_EQ(chain(base).size(), 3u);
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &o), eOk);
  EXPECT_EQ(chain(base), (std::vector<const QxRxObject*>{&other, &o}));
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &o), eOk);
  EXPECT_EQ(chain(base), std::vector<const QxRxObject*>{&other});
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &o), eKeyNotFound);
  // From a class outside the overrule's reach it is not found either.
  QxRxOverrule::addOverrule(derived, &o);
  EXPECT_EQ(QxRxOverrule::removeOverrule(QxGiDrawableOverrule::desc(), &o), eKeyNotFound);
  EXPECT_EQ(chain(derived), (std::vector<const QxRxObject*>{&o, &other}));
}

TEST_F(Overrules, NullArgumentsAreInvalidInputAndChangeNothing)
{
  Plain o(QxGiDrawableOverrule::desc());
  EXPECT_EQ(QxRxOverrule::addOverrule(nullptr, &o), eInvalidInput);
  EXPECT_EQ(QxRxOverrule::addOverrule(base, nullptr), eInvalidInput);
  EXPECT_EQ(QxRxOverrule::removeOverrule(nullptr, &o), eInvalidInput);
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, nullptr), eInvalidInput);
  EXPECT_TRUE(chain(base).empty());
}

TEST_F(Overrules, KindComesFromTheClassDirectlyBelowTheOverruleBase)
{
  struct Case {
    const char16_t* name;
    int kind;
  };
  const Case cases[] = {
      {u"QxDbObjectOverrule", 1},     {u"QxDgElementOverrule", 1},   {u"QxDbPropertiesOverrule", 2},
      {u"QxDgPropertiesOverrule", 2}, {u"QxDbGeometryOverrule", 3},  {u"QxDgGeometryOverrule", 3},
      {u"QxDbHighlightOverrule", 4},  {u"QxDgHighlightOverrule", 4}, {u"QxDbSubentityOverrule", 5},
      {u"QxDgSubentityOverrule", 5},  {u"QxDbGripOverrule", 6},      {u"QxDgGripOverrule", 6},
      {u"QxDbTransformOverrule", 7},  {u"QxDgTransformOverrule", 7}, {u"QxDbOsnapOverrule", 8},
      {u"QxDgOsnapOverrule", 8},      {u"QxDbVisibilityOverrule", 9}, {u"QxDgVisibilityOverrule", 9},
      {u"qxdbobjectoverrule", kQxNoOverruleKind}, // names compare case-sensitively
      {u"QxSomeOtherOverrule", kQxNoOverruleKind},
  };
  EXPECT_EQ(qxOverruleKind(QxGiDrawableOverrule::desc()), 0);
  EXPECT_EQ(qxOverruleKind(QxRxOverrule::desc()), kQxNoOverruleKind);
  EXPECT_EQ(qxOverruleKind(base), kQxNoOverruleKind);
  EXPECT_EQ(qxOverruleKind(nullptr), kQxNoOverruleKind);
  for (const Case& c : cases) {
    SCOPED_TRACE(QxString(c.name).ansiText());
    QxRxClass* direct = newClass(c.name, QxRxOverrule::desc());
    EXPECT_EQ(qxOverruleKind(direct), c.kind);
    // A class further down keeps its ancestor's kind.
    QxRxClass* below = newClass(QxString::concatWide(QxString(c.name), u"Below").c_str(), direct);
    EXPECT_EQ(qxOverruleKind(below), c.kind);
    if (c.kind == kQxNoOverruleKind)
      continue;
    // The overrule goes into the chain of its kind and no other.
    Plain o(below);
    ASSERT_EQ(QxRxOverrule::addOverrule(base, &o), eOk);
    for (int k = 0; k < kQxOverruleKindCount; ++k)
      EXPECT_EQ(chain(base, k).size(), k == c.kind ? 1u : 0u) << "chain " << k;
    EXPECT_EQ(QxRxOverrule::removeOverrule(base, &o), eOk);
  }
}

TEST_F(Overrules, CloneOverruleOfTheObjectKind)
{
  QxRxClass* clone = newClass(u"QxDbAssocNetCloneOverrule", newClass(u"QxDbObjectOverrule", QxRxOverrule::desc()));
  EXPECT_EQ(qxOverruleKind(clone), 1);
}

TEST_F(Overrules, AnOverruleOfNoKindTouchesNoChain)
{
  Plain stray(newClass(u"QxStrayOverrule", QxRxOverrule::desc()));
  EXPECT_EQ(QxRxOverrule::addOverrule(base, &stray), eInvalidInput);
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &stray), eKeyNotFound);
  for (int k = 0; k < kQxOverruleKindCount; ++k) {
    EXPECT_TRUE(chain(base, k).empty());
    EXPECT_TRUE(chain(derived, k).empty());
  }
}

TEST_F(Overrules, RemoveAllEmptiesEveryChainOfEveryClass)
{
  QxRxClass* gripKind = newClass(u"QxDbGripOverrule", QxRxOverrule::desc());
  Plain draw(QxGiDrawableOverrule::desc()), grip(gripKind);
  QxRxOverrule::addOverrule(base, &draw);
  QxRxOverrule::addOverrule(QxGiDrawable::desc(), &grip);
  ASSERT_FALSE(chain(derived, 6).empty());
  QxRxOverrule::removeAllOverrules();
  for (QxRxClass* c : {QxGiDrawable::desc(), base, derived})
    for (int k = 0; k < kQxOverruleKindCount; ++k)
      EXPECT_TRUE(chain(c, k).empty());
  EXPECT_EQ(QxRxOverrule::removeOverrule(base, &draw), eKeyNotFound);
}

TEST(OverrulesWithoutRuntime, NeedTheClassDictionary)
{
  ASSERT_EQ(qxClassDictionaryPointer(), nullptr);
  QxRxOverrule::rxInit();
  QxGiDrawableOverrule::rxInit();
  {
    Plain o(QxGiDrawableOverrule::desc());
    EXPECT_EQ(QxRxOverrule::addOverrule(QxGiDrawableOverrule::desc(), &o), eNotInitializedYet);
    EXPECT_EQ(QxRxOverrule::removeOverrule(QxGiDrawableOverrule::desc(), &o), eKeyNotFound);
    QxRxOverrule::removeAllOverrules(); // nothing to do
  }
  QxGiDrawableOverrule::rxUninit();
  QxRxOverrule::rxUninit();
}

TEST_F(Overrules, DrawableDefaults)
{
  // Low four bits of the class's custom flags.
  struct Case {
    int customFlags;
    std::uint32_t drawableFlags;
  };
  for (const Case c : {Case{387, 3}, Case{384, 0}, Case{0x1F, 0xF}, Case{0, 0}}) {
    Shape shape(newClass(QxString().format(u"Flags%d", c.customFlags).c_str(), base, c.customFlags), &log);
    EXPECT_EQ(shape.drawableFlags(), c.drawableFlags) << c.customFlags;
  }
  Shape shape(base, &log);
  EXPECT_EQ(shape.drawableType(), QxGiDrawable::kGeometry);

  // Extents: 35 without touching the caller's record, also with overruling on.
  QxRxOverrule::setIsOverruling(true);
  Recorder r(QxGiDrawableOverrule::desc(), "r", &log);
  QxRxOverrule::addOverrule(base, &r);
  alignas(double) unsigned char record[48];
  std::memset(record, 0xA5, sizeof record);
  EXPECT_EQ(shape.geometricExtents(*reinterpret_cast<QxGeExtents3d*>(record)), eInvalidExtents);
  for (unsigned char b : record)
    EXPECT_EQ(b, 0xA5);
  EXPECT_TRUE(log.empty());
}

TEST_F(Overrules, DrawableClassIsRegisteredUnderItsOwnName)
{
  ASSERT_NE(QxGiDrawable::desc(), nullptr);
  EXPECT_TRUE(QxGiDrawable::desc()->name() == u"VuDeDuvadozu");
  EXPECT_EQ(QxGiDrawable::desc()->parent(), QxRxObject::desc());
  EXPECT_TRUE(QxRxOverrule::desc()->name() == u"QxRxOverrule");
  EXPECT_EQ(QxGiDrawableOverrule::desc()->parent(), QxRxOverrule::desc());
  // The drawable answers for its interface.
  Shape shape(base, &log);
  QxRxObjectPtr asked(shape.queryProtocol(QxGiDrawable::desc()), kQxAttach);
  EXPECT_EQ(asked.get(), &shape);
}

namespace {

class RuntimeOverrules : public QxRuntimeTest {};

} // namespace

TEST_F(RuntimeOverrules, TheLastStopClearsEveryChain)
{
  Plain o(QxGiDrawableOverrule::desc());
  QxRxClassPtr drawable(QxGiDrawable::desc()); // outlives the stop
  ASSERT_TRUE(drawable);
  ASSERT_EQ(QxRxOverrule::addOverrule(drawable.get(), &o), eOk);
  ASSERT_NE(drawable->impl()->overrules[0], nullptr);
  qxUninitializeRuntime();
  EXPECT_EQ(drawable->impl()->overrules[0], nullptr);
}
