// Header and dimension variables read by name through the registry the
// core module builds: type codes and conversions per family, the values
// kept outside the header, transparencies as text and the registry's
// life with the module.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxTimeStamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

class HeaderVarCallbacks : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    db_ = QxDbDatabase::createObject();
    header_ = &QxDbDatabaseImpl::of(db_.get())->header;
  }
  void TearDown() override
  {
    db_ = nullptr;
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  QxSmartPtr<QxResBuf> get(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name)); }

  QxSmartPtr<QxRxSystemServices> services_ =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxDbDatabase> db_;
  QxDbHeaderVars* header_ = nullptr;
};

TEST_F(HeaderVarCallbacks, RegistryHoldsEveryVariableWithACodeUnderItsUpperCaseName)
{
  QxRxDictionary* dict = qxDbSysVarDictionary();
  ASSERT_NE(dict, nullptr);
  EXPECT_NE(qxSystemRegistry()->getAt(QxString(kQxSetVarDictName)), nullptr);
  std::set<std::u16string> keys;
  for (QxRxDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
    keys.insert(voText(it->key()));
  int published = 0;
  for (int i = 0; i < qxHeaderVarTableSize(); ++i) {
    const QxHeaderVarInfo& info = qxHeaderVarTable()[i];
    if (info.block == QxHeaderVarBlock::Application || info.resbufCode == 0)
      continue;
    ++published;
    QxString upper(info.name);
    upper.makeUpper();
    EXPECT_TRUE(keys.count(voText(upper))) << info.name;
    // Every getter answers a null database with nothing and a database
    // with a fresh buffer of the table's code.
    QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(upper);
    ASSERT_TRUE(entry && entry->getter) << info.name;
    EXPECT_EQ(entry->getter(nullptr), nullptr) << info.name;
    if (info.type == QxHeaderVarType::AnnoScale || info.type == QxHeaderVarType::Transparency)
      continue;
    QxSmartPtr<QxResBuf> a = entry->getter(db_.get());
    QxSmartPtr<QxResBuf> b = entry->getter(db_.get());
    ASSERT_NE(a, nullptr) << info.name;
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->restype(), info.resbufCode) << info.name;
  }
  // TDCREATE, TDUPDATE, USERS1-5, BINDTYPE, UNDOMARKS, the application
  // variables, and the 92 variables kept outside the header but for
  // TEXTSIZE, which both hold.
  EXPECT_EQ(int(keys.size()), published + 9 + kQxAppVarCount + 91);
  for (const std::u16string& key : keys) {
    QxString upper(key.c_str());
    upper.makeUpper();
    EXPECT_EQ(voText(upper), key);
  }
  EXPECT_EQ(voThrownCode([&] { get(u"NOSUCHVAR"); }), eInvalidInput);
  EXPECT_EQ(get(u"dimadec")->restype(), 5003);
  EXPECT_EQ(voThrownCode([&] { qxDbSetSysVar(db_.get(), QxString(u"TDCREATE"), get(u"TDCREATE").get()); }),
            eNotApplicable);
}

TEST_F(HeaderVarCallbacks, FamiliesConvertTheirValues)
{
  header_->m_ORTHOMODE = true;
  header_->m_HIDETEXT = true;
  header_->m_DWGCODEPAGE = 65537; // wider than 16 bits
  header_->m_CELWEIGHT = -1;
  header_->m_HPORIGIN = QxGePoint2d(2.5, -1.0);
  header_->m_LTSCALE = 3.25;
  header_->m_ANGBASE = 0.5;
  header_->m_REQUIREDVERSIONS = std::int64_t(1) << 40;
  header_->m_HYPERLINKBASE = QxString(u"base");
  header_->dimVars.m_DIMZIN = 8;
  header_->dimVars.m_DIMSAH = true;
  header_->dimVars.m_DIMLWD = -2;

  EXPECT_EQ(get(u"ORTHOMODE")->restype(), 5003);
  EXPECT_EQ(get(u"ORTHOMODE")->getInt16(), 1);
  header_->m_ORTHOMODE = false;
  EXPECT_EQ(get(u"ORTHOMODE")->getInt16(), 0);
  EXPECT_EQ(get(u"HIDETEXT")->restype(), 290);
  EXPECT_TRUE(get(u"HIDETEXT")->getBool());
  // 32-bit enumerations keep their width.
  EXPECT_EQ(get(u"CELWEIGHT")->restype(), 5010);
  EXPECT_EQ(get(u"CELWEIGHT")->getInt32(), -1);
  EXPECT_EQ(get(u"DWGCODEPAGE")->getInt32(), 65537);
  EXPECT_EQ(get(u"DIMLWD")->getInt32(), -2);
  QxSmartPtr<QxResBuf> origin = get(u"HPORIGIN");
  EXPECT_EQ(origin->restype(), 5002);
  EXPECT_EQ(origin->getPoint3d(), QxGePoint3d(2.5, -1.0, 0.0));
  EXPECT_EQ(get(u"LTSCALE")->restype(), 5001);
  EXPECT_EQ(get(u"LTSCALE")->getDouble(), 3.25);
  EXPECT_EQ(get(u"ANGBASE")->restype(), 5008);
  EXPECT_EQ(get(u"ANGBASE")->getDouble(), 0.5);
  EXPECT_EQ(get(u"REQUIREDVERSIONS")->restype(), 160);
  EXPECT_EQ(get(u"REQUIREDVERSIONS")->getInt64(), std::int64_t(1) << 40);
  EXPECT_EQ(voText(get(u"HYPERLINKBASE")->getString()), u"base");
  EXPECT_EQ(get(u"DIMZIN")->restype(), 280);
  EXPECT_EQ(get(u"DIMZIN")->getInt8(), 8);
  EXPECT_EQ(get(u"dimsah")->restype(), 290);
  EXPECT_EQ(get(u"CECOLOR")->restype(), 5011);
  EXPECT_TRUE(get(u"CECOLOR")->getColor().isByLayer());

  // A changed buffer leaves the variable alone.
  QxSmartPtr<QxResBuf> scale = get(u"LTSCALE");
  scale->setDouble(9.0);
  EXPECT_EQ(header_->m_LTSCALE, 3.25);
}

TEST_F(HeaderVarCallbacks, IdsTravelAsHandles)
{
  EXPECT_EQ(get(u"CLAYER")->restype(), 330);
  EXPECT_EQ(get(u"CLAYER")->getHandle(), QxDbHandle(0));
  QxDbHandle handle(0x2A);
  header_->m_CLAYER = db_->getObjectId(handle, true);
  QxSmartPtr<QxResBuf> layer = get(u"CLAYER");
  EXPECT_EQ(layer->getHandle(), handle);
  EXPECT_EQ(layer->getObjectId(db_.get()), header_->m_CLAYER);
}

TEST_F(HeaderVarCallbacks, ValuesKeptOutsideTheHeader)
{
  QxDbDatabaseImpl* impl = QxDbDatabaseImpl::of(db_.get());
  QxSmartPtr<QxResBuf> empty = get(u"USERS1");
  EXPECT_EQ(empty->restype(), 5005);
  EXPECT_TRUE(empty->getString().isEmpty());
  impl->userStrings[4] = QxString(u"five");
  EXPECT_EQ(voText(get(u"USERS5")->getString()), u"five");
  impl->bindType = 1;
  EXPECT_EQ(get(u"BINDTYPE")->restype(), 5003);
  EXPECT_EQ(get(u"BINDTYPE")->getInt16(), 1);
  EXPECT_EQ(get(u"UNDOMARKS")->restype(), 5010);
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), db_->undoMarkCount());

  // Times are Julian dates; the creation time also in local time.
  header_->m_TDINDWG.setJulian(1, 21600000);
  EXPECT_EQ(get(u"TDINDWG")->restype(), 5001);
  EXPECT_EQ(get(u"TDINDWG")->getDouble(), 1.25);
  header_->m_TDUCREATE.setJulian(2451545, 43200000);
  EXPECT_EQ(get(u"TDUCREATE")->getDouble(), 2451545.5);
  QxTimeStamp local = header_->m_TDUCREATE;
  local.toLocalTime();
  EXPECT_EQ(get(u"TDCREATE")->getDouble(), local.julianDate());
  EXPECT_EQ(db_->getTDCREATE().julianDate(), local.julianDate());

  // No current annotation scale reads as the empty name.
  QxSmartPtr<QxResBuf> scale = get(u"CANNOSCALE");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->restype(), 5005);
  EXPECT_TRUE(scale->getString().isEmpty());
}

TEST_F(HeaderVarCallbacks, TransparenciesReadAsText)
{
  struct Case {
    std::uint32_t value;
    const char16_t* text;
  } cases[] = {
      {0x00000000, u"ByLayer"}, {0x01000000, u"ByBlock"}, {0x03000000, u"."}, {0x020000FF, u"0"},
      {0x020000FE, u"0"},       {0x020000BF, u"25"},      {0x02000080, u"50"}, {0x0200007F, u"50"},
      {0x02000002, u"99"},      {0x02000001, u"100"},     {0x02000000, u"100"}, {0x04000010, u""},
  };
  for (const Case& c : cases) {
    header_->m_CETRANSPARENCY = c.value;
    header_->m_HPTRANSPARENCY = c.value;
    for (const char16_t* name : {u"CETRANSPARENCY", u"HPTRANSPARENCY"}) {
      QxSmartPtr<QxResBuf> rb = get(name);
      EXPECT_EQ(rb->restype(), 5005);
      EXPECT_EQ(voText(rb->getString()), c.text) << std::hex << c.value;
    }
  }
}

TEST_F(HeaderVarCallbacks, RegistryLeavesWithTheModule)
{
  ASSERT_TRUE(qxRuntimeRoot()->unloadModule(QxString(kQxDbCoreModuleName)));
  EXPECT_EQ(qxSystemRegistry()->getAt(QxString(kQxSysVarDictName)), nullptr);
  EXPECT_EQ(qxSystemRegistry()->getAt(QxString(kQxSetVarDictName)), nullptr);
  EXPECT_EQ(qxDbSysVarDictionary(), nullptr);
  EXPECT_EQ(qxDbFindSysVar(QxString(u"LTSCALE")), nullptr);
  EXPECT_EQ(voThrownCode([&] { get(u"LTSCALE"); }), eInvalidInput);
}

} // namespace
