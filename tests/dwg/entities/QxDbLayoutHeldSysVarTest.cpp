// OLEFRAME, kept as a variable of the variable dictionary only while it is
// not 2, and ANNOALLVISIBLE, kept by the current layout in paper space.
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbLayout.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

namespace {

class LayoutHeldSysVarTest : public VoLayoutTest {
protected:
  void set(const char16_t* name, int value)
  {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5003);
    rb->setInt16(static_cast<std::int16_t>(value));
    qxDbSetSysVar(db_.get(), QxString(name), rb.get());
  }
  QxSmartPtr<QxResBuf> get(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name)); }
  QxDbDictionaryVarPtr oleFrame() { return db_->getDictionaryVar(QxString(u"OLEFRAME"), QxDb::kForRead); }
};

TEST_F(LayoutHeldSysVarTest, OleFrameIsStoredOnlyAwayFromItsDefault)
{
  EXPECT_EQ(get(u"OLEFRAME")->getInt8(), 2);
  set(u"OLEFRAME", 0);
  ASSERT_TRUE(oleFrame());
  EXPECT_EQ(std::string(oleFrame()->value().ansiText()), "0");
  EXPECT_EQ(get(u"OLEFRAME")->getInt8(), 0);
  set(u"OLEFRAME", 1);
  EXPECT_EQ(std::string(oleFrame()->value().ansiText()), "1");
  set(u"OLEFRAME", 2);
  EXPECT_FALSE(oleFrame()) << "the default removes the entry";
  EXPECT_EQ(get(u"OLEFRAME")->getInt8(), 2);
}

TEST_F(LayoutHeldSysVarTest, AnnoAllVisibleFollowsTheCurrentLayoutInPaperSpace)
{
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  const bool before = db_->getANNOALLVISIBLE();
  set(u"ANNOALLVISIBLE", get(u"ANNOALLVISIBLE")->getInt16() ? 0 : 1);
  const bool now = get(u"ANNOALLVISIBLE")->getInt16() != 0;
  QxDbLayoutPtr layout = open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Layout1")));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->annoAllVisible(), now);
  EXPECT_EQ(db_->getANNOALLVISIBLE(), before) << "the header keeps model space's";
}

} // namespace
