// The setters with rules of their own beyond the table's checks:
// ANNOTATIVEDWG under the annotative-drawing lock, the multileader style
// and scale.
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <string>
#include <vector>

namespace {

// The refused variable's name and its bounds ("" when accepted).
struct Refusal {
  std::string name;
  bool hasLimits = false;
  int lower = 0;
  int upper = 0;
  bool operator==(const Refusal&) const = default;
};

template <class F>
Refusal refusalOf(F&& f)
{
  Refusal r;
  try {
    f();
  } catch (const QxError_InvalidSysvarValue& e) {
    for (char16_t c : voText(qxSysvarErrorVariableName(e)))
      r.name += static_cast<char>(c);
    QxSmartPtr<QxResBuf> lower = e.lowerLimit();
    QxSmartPtr<QxResBuf> upper = e.upperLimit();
    if (lower && upper) {
      r.hasLimits = true;
      r.lower = lower->getInt32();
      r.upper = upper->getInt32();
    }
  }
  return r;
}

class Announcements : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  void onCMLEADERSTYLEChanging(const QxDbDatabase*) override { log.push_back("CMLEADERSTYLE changing"); }
  void onCMLEADERSTYLEChanged(const QxDbDatabase*) override { log.push_back("CMLEADERSTYLE changed"); }
  void onANNOTATIVEDWGChanged(const QxDbDatabase*) override { log.push_back("ANNOTATIVEDWG changed"); }
  std::vector<std::string> log;
};

class StyleAndLockSetterTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    db_->dbImpl()->undoDisableCount.store(0);
    db_->addReactor(&reactor_);
  }
  void TearDown() override
  {
    db_->removeReactor(&reactor_);
    VoBareDrawingTest::TearDown();
  }
  // A stand-in style added to "ACAD_MLEADERSTYLE" under `name`.
  QxDbObjectId addStyle(const char16_t* name)
  {
    QxDbDictionaryPtr styles = open<QxDbDictionary>(db_->getMLeaderStyleDictionaryId(true), QxDb::kForWrite);
    QxDbDictionaryPtr style = QxDbDictionary::createObject();
    return styles->setAt(QxString(name), style.get());
  }

  Announcements reactor_;
};

TEST_F(StyleAndLockSetterTest, AnnotativeDwgTakesZeroOrOneWhileNotLocked)
{
  EXPECT_EQ(refusalOf([&] { db_->setANNOTATIVEDWG(2); }), (Refusal{"ANNOTATIVEDWG", true, 0, 1}));
  EXPECT_EQ(refusalOf([&] { db_->setANNOTATIVEDWG(-1); }), (Refusal{"ANNOTATIVEDWG", true, 0, 1}));
  db_->setANNOTATIVEDWG(1);
  EXPECT_EQ(db_->getANNOTATIVEDWG(), 1);
  EXPECT_EQ(reactor_.log, (std::vector<std::string>{"ANNOTATIVEDWG changed"}));
}

TEST_F(StyleAndLockSetterTest, AnnotativeDwgIsRefusedWholeWhileLocked)
{
  db_->setANNOTATIVEDWG(1);
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->lockAnnotativeDwg();
  // The lock comes first: even the stored value is refused, without bounds.
  EXPECT_EQ(refusalOf([&] { db_->setANNOTATIVEDWG(1); }), (Refusal{"ANNOTATIVEDWG"}));
  EXPECT_EQ(refusalOf([&] { db_->setANNOTATIVEDWG(0); }), (Refusal{"ANNOTATIVEDWG"}));
  // By name the variable is read-only meanwhile.
  QxSmartPtr<QxResBuf> zero = QxResBuf::newRb(280);
  zero->setInt8(0);
  EXPECT_EQ(voThrownCode([&] { qxDbSetSysVar(db_.get(), QxString(u"ANNOTATIVEDWG"), zero.get()); }), eNotApplicable);
  // Undo replay does not ask for the lock.
  impl->undoFlags |= kQxDbUndoPlayback;
  db_->setANNOTATIVEDWG(0);
  impl->undoFlags &= ~kQxDbUndoPlayback;
  EXPECT_EQ(db_->getANNOTATIVEDWG(), 0);
  impl->unlockAnnotativeDwg();
  QxSmartPtr<QxResBuf> one = QxResBuf::newRb(280);
  one->setInt8(1);
  qxDbSetSysVar(db_.get(), QxString(u"annotativedwg"), one.get());
  EXPECT_EQ(db_->getANNOTATIVEDWG(), 1);
}

TEST_F(StyleAndLockSetterTest, MultileaderStyleMustBeAnEntryOfItsDictionary)
{
  EXPECT_EQ(refusalOf([&] { db_->setCMLEADERSTYLE(db_->getLayerTableId()); }), (Refusal{"CMLEADERSTYLE"}));
  // The check made the dictionary; it stays although the value was refused.
  const QxDbObjectId dictionary = root()->getIdAt(QxString(u"ACAD_MLEADERSTYLE"));
  EXPECT_FALSE(dictionary.isNull());
  EXPECT_EQ(refusalOf([&] { db_->setCMLEADERSTYLE(dictionary); }), (Refusal{"CMLEADERSTYLE"}));
  EXPECT_EQ(refusalOf([&] { db_->setCMLEADERSTYLE(QxDbObjectId()); }), (Refusal{"CMLEADERSTYLE"}));
  EXPECT_TRUE(reactor_.log.empty());

  const QxDbObjectId style = addStyle(u"Standard");
  db_->setCMLEADERSTYLE(style);
  EXPECT_EQ(db_->getCMLEADERSTYLE(), style);
  // The store step has no compare step: the same id is announced again.
  db_->setCMLEADERSTYLE(style);
  EXPECT_EQ(reactor_.log, (std::vector<std::string>{"CMLEADERSTYLE changing", "CMLEADERSTYLE changed",
                                                    "CMLEADERSTYLE changing", "CMLEADERSTYLE changed"}));
}

TEST_F(StyleAndLockSetterTest, MultileaderStyleUndoGoesThroughThePublicSetter)
{
  const QxDbObjectId first = addStyle(u"Standard");
  const QxDbObjectId second = addStyle(u"Other");
  db_->setCMLEADERSTYLE(first);
  db_->openUndoStep();
  db_->setCMLEADERSTYLE(second);
  reactor_.log.clear();
  db_->undoStep();
  EXPECT_EQ(db_->getCMLEADERSTYLE(), first);
  EXPECT_EQ(reactor_.log, (std::vector<std::string>{"CMLEADERSTYLE changing", "CMLEADERSTYLE changed"}));
  db_->redoStep();
  EXPECT_EQ(db_->getCMLEADERSTYLE(), second);
  // By name too.
  QxSmartPtr<QxResBuf> id = QxResBuf::newRb(330);
  id->setObjectId(first);
  qxDbSetSysVar(db_.get(), QxString(u"CMLEADERSTYLE"), id.get());
  EXPECT_EQ(db_->getCMLEADERSTYLE(), first);
}

TEST_F(StyleAndLockSetterTest, MultileaderScaleIsNotNegative)
{
  EXPECT_EQ(refusalOf([&] { db_->setMLEADERSCALE(-0.5); }), (Refusal{"MLEADERSCALE"}));
  db_->setMLEADERSCALE(0.0);
  EXPECT_EQ(db_->getMLEADERSCALE(), 0.0);
  db_->setMLEADERSCALE(2.5);
  EXPECT_EQ(db_->getMLEADERSCALE(), 2.5);
}

// A multileader style as far as the scale check sees one: its class name
// and whether it is annotative.
class AnnotativeImpl : public QxDbObjectImpl {
public:
  bool annotative = false;
  bool isAnnotative() const override { return annotative; }
};

QxRxClass* g_styleClass = nullptr;

class StandInStyle : public QxDbObject {
public:
  StandInStyle() : QxDbObject(new AnnotativeImpl) {}
  QxRxClass* classDescriptor() const override { return g_styleClass ? g_styleClass : QxDbObject::desc(); }
  void setAnnotative(bool on) { static_cast<AnnotativeImpl*>(impl())->annotative = on; }
};

TEST_F(StyleAndLockSetterTest, MultileaderScaleIsZeroOnlyForAnAnnotativeStyle)
{
  g_styleClass = qxNewRxClass(QxString(u"AcDbMLeaderStyle"), QxDbObject::desc(),
                              [] { return QxRxObjectPtr(new StandInStyle, kQxAttach); });
  QxSmartPtr<StandInStyle> style(new StandInStyle, kQxAttach);
  const QxDbObjectId styleId = open<QxDbDictionary>(db_->getMLeaderStyleDictionaryId(true), QxDb::kForWrite)
                                   ->setAt(QxString(u"Annotative"), style.get());
  style->setAnnotative(true);
  style = nullptr;
  db_->setCMLEADERSTYLE(styleId);

  EXPECT_EQ(refusalOf([&] { db_->setMLEADERSCALE(2.0); }), (Refusal{"MLEADERSCALE"}));
  EXPECT_EQ(refusalOf([&] { db_->setMLEADERSCALE(-1.0); }), (Refusal{"MLEADERSCALE"}));
  db_->setMLEADERSCALE(0.0);
  EXPECT_EQ(db_->getMLEADERSCALE(), 0.0);

  // A style that is not annotative takes any scale that is not negative.
  open<StandInStyle>(styleId, QxDb::kForWrite)->setAnnotative(false);
  db_->setMLEADERSCALE(2.0);
  EXPECT_EQ(db_->getMLEADERSCALE(), 2.0);
  // Other objects under the name are no multileader style.
  const QxDbObjectId other = addStyle(u"Other");
  db_->setCMLEADERSTYLE(other);
  db_->setMLEADERSCALE(3.0);
  EXPECT_EQ(db_->getMLEADERSCALE(), 3.0);
  qxDeleteRxClass(g_styleClass);
  g_styleClass = nullptr;
}

} // namespace
