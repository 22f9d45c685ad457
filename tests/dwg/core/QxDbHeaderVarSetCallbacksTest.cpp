// Header, dimension and application variables written by name through the
// registry's set callbacks: the reader of each family, the widening of
// values, colours and transparencies from their buffer forms, the values
// kept in the database record with their undo records and announcements,
// and the range checks of the application variables.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHeaderVarSetCallbacks.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxEditor.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxRxEventImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class EditorLog : public QxEditorReactor {
public:
  explicit EditorLog(Log* log) : log_(log) {}
  void sysVarWillChange(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("will " + std::string(name.ansiText()));
  }
  void sysVarChanged(QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("did " + std::string(name.ansiText()));
  }

private:
  Log* log_;
};

// A host that sees every OSMODE stored and tries to take XREFREGAPPCTL.
class WatchingHost : public QxDbHostAppServices2 {
public:
  void setOSMODE(const std::int16_t& value) override
  {
    seen.push_back(value);
    QxDbHostAppServices2::setOSMODE(value);
  }
  void setXREFREGAPPCTL(const std::int16_t&) { intercepted = true; }
  std::vector<int> seen;
  bool intercepted = false;
};

QxSmartPtr<QxResBuf> rb(int code)
{
  return QxResBuf::newRb(code);
}
QxSmartPtr<QxResBuf> rbInt(int code, std::int64_t value)
{
  QxSmartPtr<QxResBuf> b = rb(code);
  switch (qxDxfCodeType(code)) {
  case kDxfBool:
    b->setBool(value != 0);
    break;
  case kDxfInt8:
    b->setInt8(static_cast<std::int8_t>(value));
    break;
  case kDxfInt16:
    b->setInt16(static_cast<std::int16_t>(value));
    break;
  default:
    b->setInt32(static_cast<std::int32_t>(value));
    break;
  }
  return b;
}
QxSmartPtr<QxResBuf> rbReal(double value)
{
  QxSmartPtr<QxResBuf> b = rb(5001);
  b->setDouble(value);
  return b;
}
QxSmartPtr<QxResBuf> rbText(const char16_t* text, int code = 5005)
{
  QxSmartPtr<QxResBuf> b = rb(code);
  b->setString(QxString(text));
  return b;
}

class SetCallbacks : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
    db_->dbImpl()->hostServices = &host_;
    editor_ = QxRxObjectImpl<EditorLog, QxEditorReactor>::createObject(&log_);
    qxRxEventImpl()->addReactor(editor_.get());
  }
  void TearDown() override
  {
    if (QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl())
      events->removeReactor(editor_.get());
    db_ = nullptr;
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  void set(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    qxDbSetSysVar(db_.get(), QxString(name), value.get());
  }
  QxSmartPtr<QxResBuf> get(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name)); }
  // A number read back by name, whatever its code.
  double number(const char16_t* name)
  {
    QxSmartPtr<QxResBuf> value = get(name);
    switch (qxDxfCodeType(value->restype())) {
    case kDxfBool:
      return value->getBool() ? 1 : 0;
    case kDxfReal:
    case kDxfAngle:
      return value->getDouble();
    default:
      return static_cast<double>(value->getInt64());
    }
  }
  // The error a call throws: its code, the variable it names and its
  // description ("" when nothing is thrown).
  template <class F>
  std::string refusal(F&& call)
  {
    try {
      call();
    } catch (const QxError& error) {
      return std::to_string(error.code()) + "|" + std::string(qxSysvarErrorVariableName(error).ansiText()) + "|" +
             std::string(error.description().ansiText());
    }
    return std::string();
  }

  QxSmartPtr<QxRxSystemServices> services_ =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxStaticRxObject<WatchingHost> host_;
  Log log_;
  QxSmartPtr<QxEditorReactor> editor_;
  QxSmartPtr<QxDbDatabase> db_;
};

TEST_F(SetCallbacks, ANullDatabaseReadsNothingAndChangesNothing)
{
  QxSmartPtr<QxResBuf> wrong = rbText(u"not a number", 1);
  int setters = 0;
  for (QxRxDictionaryIteratorPtr it = qxDbSysVarDictionary()->newIterator(); !it->done(); it->next()) {
    auto* info = static_cast<QxSysVarInfo*>(it->object().get());
    if (!info->setter)
      continue;
    ++setters;
    EXPECT_NO_THROW(info->setter(nullptr, wrong.get())) << it->key().ansiText();
    EXPECT_NO_THROW(info->setter(nullptr, nullptr)) << it->key().ansiText();
  }
  EXPECT_GE(setters, 101 + 78);
  EXPECT_TRUE(log_.empty());
  // A database with a null buffer is a buffer error, not a crash.
  EXPECT_EQ(voThrownCode([&] { qxDbSetSysVar(db_.get(), QxString(u"LTSCALE"), nullptr); }), eInvalidResBuf);
}

TEST_F(SetCallbacks, EachFamilyTakesItsBufferKinds)
{
  struct Case {
    const char16_t* name;
    QxSmartPtr<QxResBuf> value;
    double stored; // the value read back, or the error code thrown when `refused`
    bool refused;
  };
  const Case cases[] = {
      {u"ORTHOMODE", rbInt(5003, 7), 1, false},
      {u"ORTHOMODE", rbInt(290, 1), 1, false},
      {u"ORTHOMODE", rbInt(280, 1), eInvalidResBuf, true},
      {u"DRAWORDERCTL", rbInt(290, 1), eInvalidResBuf, true},
      {u"DRAWORDERCTL", rbInt(5003, 259), 3, false},
      {u"DIMZIN", rbInt(5010, 8), 8, false},
      {u"LUNITS", rbInt(290, 1), 1, false},
      {u"LUNITS", rbInt(280, 4), 4, false},
      {u"LUNITS", rbReal(2.0), eInvalidResBuf, true},
      // 32-bit enumerations: a 16-bit value sign-extended, a 32-bit one whole.
      {u"CELWEIGHT", rbInt(5003, -1), -1, false},
      {u"CELWEIGHT", rbInt(5010, 211), 211, false},
      {u"CELWEIGHT", rbInt(5010, 65536 + 25), eInvalidInput, true},
      {u"INSUNITS", rbInt(5003, 4), 4, false},
      {u"LOFTPARAM", rbInt(280, 7), 7, false},
      {u"LOFTPARAM", rbInt(5003, 256 + 3), 3, false},
      {u"LTSCALE", rbReal(2.5), 2.5, false},
      {u"ANGBASE", rbReal(0.25), 0.25, false},
      {u"LTSCALE", rbInt(5003, 2), eInvalidResBuf, true},
      {u"DIMSCALE", rbReal(4.0), 4.0, false},
      // The database setter still decides.
      {u"LTSCALE", rbReal(-1.0), eInvalidInput, true},
  };
  for (const Case& c : cases) {
    const int code = voThrownCode([&] { set(c.name, c.value); });
    if (c.refused) {
      EXPECT_EQ(code, static_cast<int>(c.stored)) << QxString(c.name).ansiText();
    } else {
      EXPECT_EQ(code, -1) << QxString(c.name).ansiText();
      EXPECT_EQ(number(c.name), c.stored) << QxString(c.name).ansiText();
    }
  }
}

TEST_F(SetCallbacks, TextsPointsAndIdsReachTheDatabase)
{
  set(u"HYPERLINKBASE", rbText(u"http://here/"));
  EXPECT_EQ(db_->getHYPERLINKBASE(), QxString(u"http://here/"));
  set(u"DIMPOST", rbText(u"<> mm", 1));
  EXPECT_EQ(db_->getDIMPOST(), QxString(u"<> mm"));

  QxSmartPtr<QxResBuf> point = rb(5002);
  point->setPoint3d(QxGePoint3d(1, 2, 3));
  set(u"HPORIGIN", point);
  EXPECT_EQ(db_->getHPORIGIN(), QxGePoint2d(1, 2));
  EXPECT_EQ(voThrownCode([&] { set(u"HPORIGIN", rbReal(1.0)); }), eInvalidGroupCode);

  // A layer by its handle (the getter's form) and by its id.
  QxDbObjectId layer;
  {
    QxDbObjectPtr object = db_->getLayerTableId().openObject(QxDb::kForWrite);
    auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
    ASSERT_NE(table, nullptr);
    QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
    record->setName(QxString(u"WALLS"));
    layer = table->add(record.get());
  }
  QxSmartPtr<QxResBuf> byHandle = rb(330);
  byHandle->setHandle(layer.handle());
  set(u"CLAYER", byHandle);
  EXPECT_EQ(db_->getCLAYER(), layer);
  EXPECT_EQ(get(u"CLAYER")->getObjectId(db_.get()), layer);
  QxSmartPtr<QxResBuf> byId = rb(QxResBuf::kRtObjectId);
  byId->setObjectId(db_->getCLAYER());
  EXPECT_NO_THROW(set(u"CLAYER", byId));
  // An unknown handle reaches the setter as the null id, which CLAYER refuses.
  QxSmartPtr<QxResBuf> unknown = rb(330);
  unknown->setHandle(QxDbHandle(0xFFFFF));
  EXPECT_EQ(refusal([&] { set(u"CLAYER", unknown); }).substr(0, 8), "5|CLAYER");
  EXPECT_EQ(db_->getCLAYER(), layer);
}

TEST_F(SetCallbacks, ColoursFromIndexOrColour)
{
  struct Case {
    int code;
    int index;
    std::uint8_t method;
    int colorIndex; // for index colours
  };
  const Case cases[] = {
      {5003, 1, QxCmEntityColor::kByACI, 1},   {5003, 256, QxCmEntityColor::kByLayer, -1},
      {5010, 0, QxCmEntityColor::kByBlock, -1}, {5003, 257, QxCmEntityColor::kNone, -1},
      {5003, 300, QxCmEntityColor::kByBlock, -1}, {5003, -5, QxCmEntityColor::kByBlock, -1},
      {5010, 65536 + 7, QxCmEntityColor::kByACI, 7},
  };
  for (const Case& c : cases) {
    const QxCmColor color = qxSysVarColorFromResBuf(rbInt(c.code, c.index).get());
    EXPECT_EQ(color.colorMethod(), c.method) << c.index;
    if (c.colorIndex >= 0) {
      EXPECT_EQ(color.colorIndex(), c.colorIndex) << c.index;
    }
  }
  for (int code : {290, 280, 5005, 5001})
    EXPECT_EQ(voThrownCode([&] { qxSysVarColorFromResBuf(rb(code).get()); }), eInvalidResBuf) << code;

  QxCmColor named;
  named.setRGB(10, 20, 30);
  named.setNames(QxString(u"Sea"), QxString(u"Book"));
  QxSmartPtr<QxResBuf> colour = rb(QxResBuf::kRtColor);
  colour->setColor(named);
  set(u"CECOLOR", colour);
  EXPECT_EQ(db_->getCECOLOR(), named);
  EXPECT_EQ(db_->getCECOLOR().colorName(), QxString(u"Sea"));
  EXPECT_EQ(db_->getCECOLOR().bookName(), QxString(u"Book"));
  set(u"DIMCLRD", rbInt(5003, 3));
  EXPECT_EQ(db_->getDIMCLRD().colorIndex(), 3);
  // CECOLOR refuses None, which index 257 stands for.
  EXPECT_EQ(refusal([&] { set(u"CECOLOR", rbInt(5003, 257)); }).substr(0, 9), "5|CECOLOR");
  EXPECT_EQ(voThrownCode([&] { set(u"CECOLOR", rbText(u"red")); }), eInvalidResBuf);
}

TEST_F(SetCallbacks, TransparencyTexts)
{
  struct Case {
    const char16_t* text;
    std::uint32_t value;
  };
  for (const Case& c : {Case{u"bylayer", 0}, Case{u" ByBlock ", 0x01000000}, Case{u".", 0x03000000},
                        Case{u"0", 0x020000FF}, Case{u"10", 0x020000E5}, Case{u"50", 0x0200007F},
                        Case{u"90", 0x02000019}}) {
    EXPECT_EQ(qxSysVarTransparencyFromResBuf(rbText(c.text).get()), c.value) << QxString(c.text).ansiText();
  }
  for (const char16_t* text : {u"91", u"-5", u"1.5", u"50%", u"5 0", u"99999999999999999999"})
    EXPECT_EQ(voThrownCode([&] { qxSysVarTransparencyFromResBuf(rbText(text).get()); }), eOutOfRange)
        << QxString(text).ansiText();
  for (const char16_t* text : {u"", u"   "})
    EXPECT_EQ(voThrownCode([&] { qxSysVarTransparencyFromResBuf(rbText(text).get()); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { qxSysVarTransparencyFromResBuf(rbText(u"10", 1).get()); }), eInvalidResBuf);
  EXPECT_EQ(voThrownCode([&] { qxSysVarTransparencyFromResBuf(rbInt(5003, 10).get()); }), eInvalidResBuf);

  // Every percent the getter writes reads back as the same text.
  for (int percent = 0; percent <= 90; ++percent) {
    const std::u16string text = voText(QxString().format(u"%d", percent));
    set(u"CETRANSPARENCY", rbText(text.c_str()));
    EXPECT_EQ(voText(get(u"CETRANSPARENCY")->getString()), text);
    set(u"HPTRANSPARENCY", rbText(text.c_str()));
    EXPECT_EQ(voText(get(u"HPTRANSPARENCY")->getString()), text);
  }
  // CETRANSPARENCY refuses method 3.
  EXPECT_EQ(voThrownCode([&] { set(u"CETRANSPARENCY", rbText(u".")); }), eInvalidInput);
}

TEST_F(SetCallbacks, BindTypeIsRecordedAndAnnouncedEvenWhenUnchanged)
{
  EXPECT_EQ(refusal([&] { set(u"BINDTYPE", rbInt(5003, 2)); }), "5|BINDTYPE|Requires 0 or 1 only.");
  EXPECT_EQ(refusal([&] { set(u"BINDTYPE", rbInt(5003, -1)); }), "5|BINDTYPE|Requires 0 or 1 only.");
  EXPECT_TRUE(log_.empty());

  db_->dbImpl()->undoDisableCount.store(0);
  db_->openUndoStep();
  set(u"BINDTYPE", rbInt(5003, 0));
  EXPECT_EQ(log_, (Log{"will BINDTYPE", "did BINDTYPE"}));
  set(u"BINDTYPE", rbInt(5003, 1));
  EXPECT_EQ(number(u"BINDTYPE"), 1);
  db_->undoStep();
  EXPECT_EQ(number(u"BINDTYPE"), 0);
}

TEST_F(SetCallbacks, UserStringsAnnounceWithAStarAndReadTheBufferLast)
{
  db_->dbImpl()->undoDisableCount.store(0);
  db_->openUndoStep();
  set(u"USERS3", rbText(u"first"));
  EXPECT_EQ(log_, (Log{"will *USERS3", "did *USERS3"}));
  EXPECT_EQ(get(u"USERS3")->getString(), QxString(u"first"));
  log_.clear();
  EXPECT_EQ(voThrownCode([&] { set(u"USERS3", rbInt(5003, 1)); }), eInvalidResBuf);
  EXPECT_EQ(log_, (Log{"will *USERS3"}));
  EXPECT_EQ(get(u"USERS3")->getString(), QxString(u"first"));
  db_->undoStep();
  EXPECT_EQ(get(u"USERS3")->getString(), QxString());
  // Each string has its own slot.
  set(u"USERS5", rbText(u"five"));
  EXPECT_EQ(db_->dbImpl()->userStrings[4], QxString(u"five"));
  EXPECT_EQ(db_->dbImpl()->userStrings[2], QxString());
}

TEST_F(SetCallbacks, ApplicationVariablesCheckTheirRanges)
{
  struct Case {
    const char16_t* name;
    QxSmartPtr<QxResBuf> value;
    double stored;         // read back when accepted
    const char* refusal;   // "" when accepted
  };
  const Case cases[] = {
      {u"APERTURE", rbInt(5003, 1), 1, ""},
      {u"APERTURE", rbInt(5003, 50), 50, ""},
      {u"APERTURE", rbInt(5003, 0), 0, "5|APERTURE|Requires an integer between 1 and 50."},
      {u"APERTURE", rbInt(5003, 51), 0, "5|APERTURE|Requires an integer between 1 and 50."},
      {u"APERTURE", rbInt(5003, -1), 0, "5|APERTURE|Requires an integer between 1 and 50."},
      {u"PICKFIRST", rbInt(290, 1), 1, ""},
      {u"PICKFIRST", rbInt(5003, 5), 1, ""},
      {u"PICKFIRST", rbInt(280, 1), 0, "68||Invalid ResBuf"},
      {u"ACISPROXYMODE", rbInt(280, 1), 1, ""},
      {u"ACISPROXYMODE", rbInt(280, 2), 0, "5|AcisProxyMode|Requires 0 or 1 only."},
      {u"LAYLOCKFADECTL", rbInt(5003, -90), -90, ""},
      {u"LAYLOCKFADECTL", rbInt(5003, 90), 90, ""},
      {u"LAYLOCKFADECTL", rbInt(5003, -91), 0, "5|LAYLOCKFADECTL|Requires an integer between -90 and 90."},
      {u"LAYLOCKFADECTL", rbInt(5003, 91), 0, "5|LAYLOCKFADECTL|Requires an integer between -90 and 90."},
      {u"SILHWIDTH", rbInt(5003, -4), -4, ""},
      {u"SILHWIDTH", rbInt(5003, -5), 0, "5|SILHWIDTH|Requires an integer between -4 and 211."},
      {u"SILHWIDTH", rbInt(5003, 212), 0, "5|SILHWIDTH|Requires an integer between -4 and 211."},
      {u"GRIPOBJLIMIT", rbInt(5003, 32767), 32767, ""},
      {u"GRIPOBJLIMIT", rbInt(5003, -1), 0, "5|GRIPOBJLIMIT|Requires an integer between 0 and 32767."},
      {u"POINTCLOUDPOINTMAXLEGACY", rbInt(5010, 1500000), 1500000, ""},
      {u"POINTCLOUDPOINTMAXLEGACY", rbInt(5010, 10000000), 10000000, ""},
      {u"POINTCLOUDPOINTMAXLEGACY", rbInt(5010, 1499999), 0,
       "5|POINTCLOUDPOINTMAXLEGACY|Requires an integer between 1500000 and 10000000."},
      {u"POINTCLOUDPOINTMAXLEGACY", rbInt(5010, 10000001), 0,
       "5|POINTCLOUDPOINTMAXLEGACY|Requires an integer between 1500000 and 10000000."},
      {u"LWDISPSCALE", rbReal(0.1), 0.1, ""},
      {u"LWDISPSCALE", rbReal(1.0), 1.0, ""},
      {u"LWDISPSCALE", rbReal(0.09), 0, "5|LWDISPSCALE|Requires a real between 0.1 and 1."},
      {u"LWDISPSCALE", rbReal(1.01), 0, "5|LWDISPSCALE|Requires a real between 0.1 and 1."},
      {u"LWDEFAULT", rbInt(5003, 25), 25, ""},
      {u"LWDEFAULT", rbInt(5003, 211), 211, ""},
      {u"LWDEFAULT", rbInt(5003, -1), 0, "5|LWDEFAULT|Cannot set LWDEFAULT to that value."},
      {u"LWDEFAULT", rbInt(5003, -3), 0, "5|LWDEFAULT|Cannot set LWDEFAULT to that value."},
      {u"LWDEFAULT", rbInt(5003, 7), 0, "5|LWDEFAULT|Cannot set LWDEFAULT to that value."},
      {u"LWDEFAULT", rbInt(5003, 212), 0, "5|LWDEFAULT|Cannot set LWDEFAULT to that value."},
      {u"PROXYSHOW", rbInt(5003, 2), 2, ""},
      {u"PROXYSHOW", rbInt(5003, -1), 0, "5|PROXYSHOW|Requires an integer between 0 and 2."},
      {u"MTMODE", rbInt(5003, -7), -7, ""},
      {u"R12SAVEACCURACY", rbInt(5003, -1), -1, ""},
      {u"HPCUTPOINTSLIMIT", rbInt(5010, -100000), -100000, ""},
      {u"OLEQUALITY", rbInt(280, 3), 3, ""},
      {u"OLEQUALITY", rbInt(280, 4), 0, "5|OLEQUALITY|Requires an integer between 0 and 3."},
  };
  for (const Case& c : cases) {
    log_.clear();
    const std::string name(QxString(c.name).ansiText());
    const double before = number(c.name);
    EXPECT_EQ(refusal([&] { set(c.name, c.value); }), c.refusal) << name;
    if (*c.refusal) {
      EXPECT_TRUE(log_.empty()) << name;
      EXPECT_EQ(number(c.name), before) << name;
    } else {
      EXPECT_EQ(number(c.name), c.stored) << name;
      EXPECT_EQ(log_, (Log{"will " + name, "did " + name}));
    }
  }
  // Texts: any, the empty one included.
  set(u"FONTALT", rbText(u""));
  EXPECT_EQ(host_.getFONTALT(), QxString());
  set(u"PDFIMPORTIMAGEPATH", rbText(u"/images"));
  EXPECT_EQ(host_.getPDFIMPORTIMAGEPATH(), QxString(u"/images"));
}

TEST_F(SetCallbacks, ApplicationVariablesGoThroughTheServices)
{
  set(u"OSMODE", rbInt(5003, 0));
  set(u"OSMODE", rbInt(5003, 0));
  EXPECT_EQ(host_.seen, (std::vector<int>{0, 0}));
  EXPECT_EQ(log_.size(), 4u);
  // A plain member: the host cannot take it over.
  set(u"XREFREGAPPCTL", rbInt(5003, 1));
  EXPECT_FALSE(host_.intercepted);
  EXPECT_EQ(host_.QxDbHostAppServices::getXREFREGAPPCTL(), 1);
  // The value belongs to the services, shared by their databases.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  other->dbImpl()->hostServices = &host_;
  EXPECT_EQ(qxDbGetSysVar(other.get(), QxString(u"XREFREGAPPCTL"))->getInt16(), 1);
  // No services: an error, not a crash.
  other->dbImpl()->hostServices = nullptr;
  EXPECT_EQ(voThrownCode([&] { qxDbGetSysVar(other.get(), QxString(u"OSMODE")); }), eNullObjectPointer);
  // No event service: the value is still stored.
  qxRxEventImpl()->removeReactor(editor_.get());
  qxSystemRegistry()->remove(QxString(kQxRxEventKey));
  log_.clear();
  set(u"GRIPSIZE", rbInt(5003, 9));
  EXPECT_EQ(host_.getGRIPSIZE(), 9);
  EXPECT_TRUE(log_.empty());
}

} // namespace
