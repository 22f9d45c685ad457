// The registry's value converters: plain values, colours, code pages and
// the names of table records and dictionary entries, both directions; the
// converters the registry hands out; DIMADEC written by name.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Converter = void (*)(QxDbDatabase*, QxResBuf*, int);

QxSmartPtr<QxResBuf> intBuf(int code, int value)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(code);
  switch (code) {
  case 290:
    rb->setBool(value != 0);
    break;
  case 280:
    rb->setInt8(static_cast<std::int8_t>(value));
    break;
  default:
    rb->setInt16(static_cast<std::int16_t>(value));
    break;
  }
  return rb;
}

QxSmartPtr<QxResBuf> textBuf(const char16_t* text)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5005);
  rb->setString(QxString(text));
  return rb;
}

QxSmartPtr<QxResBuf> idBuf(const QxDbObjectId& id)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(330);
  rb->setObjectId(id);
  return rb;
}

class SysVarConverters : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
  }
  void TearDown() override
  {
    db_ = nullptr;
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  // A record of the application table, which stands in for the tables
  // the name converters look in.
  QxDbObjectId addRecord(const char16_t* name)
  {
    QxSmartPtr<QxDbObject> object = db_->getRegAppTableId().openObjectOrThrow(QxDb::kForWrite);
    auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
    QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
    record->setName(QxString(name));
    return table->add(record.get());
  }
  // A dictionary of the database with the given entries (dictionaries
  // stand in for the styles they would hold).
  QxDbObjectId addDictionary(std::initializer_list<const char16_t*> keys)
  {
    QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
    const QxDbObjectId id = db_->addObject(dictionary.get(), db_->objectId());
    for (const char16_t* key : keys) {
      QxDbDictionaryPtr entry = QxDbDictionary::createObject();
      dictionary->setAt(QxString(key), entry.get());
    }
    return id;
  }

  QxSmartPtr<QxRxSystemServices> services_ =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxDbDatabase> db_;
};

// Plain values: code and value after the conversion, or the error.
TEST_F(SysVarConverters, PlainValuesChangeCodeAndForm)
{
  struct Case {
    const char* label;
    Converter convert;
    int direction;
    std::function<QxSmartPtr<QxResBuf>()> input;
    int code;          // expected code, or 0 for an error
    int number;        // expected number (integer codes)
    const char* text;  // expected text (code 5005)
    int error;
  };
  const Case cases[] = {
      {"boolean in 1", &convertBoolean, 1, [] { return intBuf(5003, 1); }, 290, 1, nullptr, 0},
      {"boolean in 0", &convertBoolean, 1, [] { return intBuf(5003, 0); }, 290, 0, nullptr, 0},
      {"boolean in 2", &convertBoolean, 1, [] { return intBuf(5003, 2); }, 0, 0, nullptr, eInvalidInput},
      {"boolean in -1", &convertBoolean, 1, [] { return intBuf(5003, -1); }, 0, 0, nullptr, eInvalidInput},
      {"boolean out", &convertBoolean, 0, [] { return intBuf(290, 1); }, 5003, 1, nullptr, 0},
      {"boolean in text", &convertBoolean, 1, [] { return textBuf(u"1"); }, 0, 0, nullptr, eInvalidResBuf},
      {"int8 out -1", &convertInt8, 0, [] { return intBuf(280, -1); }, 5003, 255, nullptr, 0},
      {"int8 in 300", &convertInt8, 1, [] { return intBuf(5003, 300); }, 280, 44, nullptr, 0},
      {"int8 in 256", &convertInt8, 1, [] { return intBuf(5003, 256); }, 280, 0, nullptr, 0},
      {"code page out 2", &convertCodePage, 0, [] { return intBuf(5003, 2); }, 5005, 0, "ISO8859-1", 0},
      {"code page out 30", &convertCodePage, 0, [] { return intBuf(5003, 30); }, 5005, 0, "ANSI_1252", 0},
      {"code page out 46", &convertCodePage, 0, [] { return intBuf(5003, 46); }, 0, 0, nullptr, eInvalidInput},
      {"code page in upper", &convertCodePage, 1, [] { return textBuf(u"ISO8859-1"); }, 5003, 2, nullptr, 0},
      {"code page in lower", &convertCodePage, 1, [] { return textBuf(u"iso8859-1"); }, 5003, 2, nullptr, 0},
      {"code page in undefined", &convertCodePage, 1, [] { return textBuf(u"undefined"); }, 5003, 0, nullptr, 0},
      {"code page in unknown", &convertCodePage, 1, [] { return textBuf(u"klingon"); }, 5003, 0, nullptr, 0},
      {"separator in comma", &convertDecimalSeparator, 1, [] { return textBuf(u","); }, 5003, 44, nullptr, 0},
      {"separator in empty", &convertDecimalSeparator, 1, [] { return textBuf(u""); }, 0, 0, nullptr, eInvalidInput},
      {"separator in two", &convertDecimalSeparator, 1, [] { return textBuf(u",,"); }, 0, 0, nullptr, eInvalidInput},
      {"separator out 46", &convertDecimalSeparator, 0, [] { return intBuf(5003, 46); }, 5005, 0, ".", 0},
      {"separator out 0", &convertDecimalSeparator, 0, [] { return intBuf(5003, 0); }, 5005, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QxSmartPtr<QxResBuf> rb = c.input();
    const int before = rb->restype();
    const int error = voThrownCode([&] { c.convert(db_.get(), rb.get(), c.direction); });
    EXPECT_EQ(error, c.error ? c.error : -1); // -1: nothing thrown
    if (c.error) {
      // A refused value leaves the buffer as it was.
      EXPECT_EQ(rb->restype(), before);
      continue;
    }
    EXPECT_EQ(rb->restype(), c.code);
    if (c.text)
      EXPECT_EQ(std::string(rb->getString().ansiText()), c.text);
    else if (c.code == 280)
      EXPECT_EQ(rb->getInt8(), static_cast<std::int8_t>(c.number));
    else
      EXPECT_EQ(rb->getInt16(), c.number);
  }
}

TEST_F(SysVarConverters, BooleanRefusalCarriesTheBoundsZeroAndOne)
{
  QxSmartPtr<QxResBuf> rb = intBuf(5003, 2);
  try {
    convertBoolean(db_.get(), rb.get(), 1);
    FAIL() << "accepted";
  } catch (const QxError_InvalidSysvarValue& e) {
    ASSERT_NE(e.lowerLimit(), nullptr);
    EXPECT_EQ(e.lowerLimit()->getInt32(), 0);
    EXPECT_EQ(e.upperLimit()->getInt32(), 1);
  }
}

TEST_F(SysVarConverters, ColoursReadAndWriteTheirText)
{
  struct Case {
    const char16_t* in;
    const char* out; // the text the colour is shown as again; null: refused
  };
  const Case cases[] = {
      {u"RGB:10,20,30", "RGB:10,20,30"}, {u"10,20,30", "RGB:10,20,30"}, {u"\"red\"", "1"},
      {u"bylayer", "BYLAYER"},           {u"ByBlock", "BYBLOCK"},       {u"0", "BYBLOCK"},
      {u"256", "BYLAYER"},               {u"42", "42"},                 {u".", "NONE"},
      {u"RGB:1,2", nullptr},             {u"RGB:1,2,300", nullptr},     {u"257", nullptr},
      {u"purple", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QxString(c.in).ansiText()));
    QxSmartPtr<QxResBuf> rb = textBuf(c.in);
    if (!c.out) {
      EXPECT_EQ(voThrownCode([&] { convertColor(db_.get(), rb.get(), 1); }), eInvalidInput);
      continue;
    }
    convertColor(db_.get(), rb.get(), 1);
    EXPECT_EQ(rb->restype(), 5011);
    convertColor(db_.get(), rb.get(), 0);
    EXPECT_EQ(rb->restype(), 5005);
    EXPECT_EQ(std::string(rb->getString().ansiText()), c.out);
  }
}

TEST_F(SysVarConverters, RecordNamesFollowTheirTablesNullTexts)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->idBlockTable = db_->getRegAppTableId();
  impl->idLayerTable = db_->getRegAppTableId();
  impl->idUCSTable = db_->getRegAppTableId();
  const QxDbObjectId closed = addRecord(u"_ClosedBlank");
  const QxDbObjectId twice = addRecord(u"__X");
  const QxDbObjectId plain = addRecord(u"Plain");

  auto out = [&](Converter convert, const QxDbObjectId& id) {
    QxSmartPtr<QxResBuf> rb = idBuf(id);
    convert(db_.get(), rb.get(), 0);
    EXPECT_EQ(rb->restype(), 5005);
    return std::string(rb->getString().ansiText());
  };
  EXPECT_EQ(out(&convertBlockName, QxDbObjectId()), ".");
  EXPECT_EQ(out(&convertBlockName, closed), "ClosedBlank");
  EXPECT_EQ(out(&convertBlockName, twice), "__X");
  EXPECT_EQ(out(&convertLayerName, closed), "_ClosedBlank");
  EXPECT_EQ(out(&convertLayerName, QxDbObjectId()), "");
  EXPECT_EQ(out(&convertUcsName, QxDbObjectId()), ".");
  // An id that opens to no record: empty.
  EXPECT_EQ(out(&convertLayerName, db_->getRegAppTableId()), "");

  auto in = [&](Converter convert, const char16_t* name) {
    QxSmartPtr<QxResBuf> rb = textBuf(name);
    convert(db_.get(), rb.get(), 1);
    EXPECT_EQ(rb->restype(), 330);
    return rb->getObjectId(db_.get());
  };
  EXPECT_TRUE(in(&convertBlockName, u".").isNull());
  EXPECT_TRUE(in(&convertUcsName, u".").isNull());
  EXPECT_EQ(in(&convertLayerName, u"plain"), plain);
  // The underscore is not put back: "ClosedBlank" is looked up as typed.
  QxSmartPtr<QxResBuf> typed = textBuf(u"ClosedBlank");
  EXPECT_EQ(voThrownCode([&] { convertBlockName(db_.get(), typed.get(), 1); }), eInvalidInput);
  EXPECT_EQ(typed->restype(), 5005);
  // Without a null text "." is a name like any other.
  QxSmartPtr<QxResBuf> dot = textBuf(u".");
  EXPECT_EQ(voThrownCode([&] { convertLayerName(db_.get(), dot.get(), 1); }), eInvalidInput);
  // An erased record is not found by name but still shown by id.
  plain.openObjectOrThrow(QxDb::kForWrite)->erase();
  QxSmartPtr<QxResBuf> gone = textBuf(u"Plain");
  EXPECT_EQ(voThrownCode([&] { convertLayerName(db_.get(), gone.get(), 1); }), eInvalidInput);
  EXPECT_EQ(out(&convertLayerName, plain), "Plain");
  // A table id that is no symbol table.
  impl->idLayerTable = addDictionary({});
  QxSmartPtr<QxResBuf> name = textBuf(u"Plain");
  EXPECT_EQ(voThrownCode([&] { convertLayerName(db_.get(), name.get(), 1); }), eNotThatKindOfClass);
}

TEST_F(SysVarConverters, DictionaryEntriesFollowTheirNullTexts)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->idTableStyleDictionary = addDictionary({u"Fancy"});
  impl->idDetailViewStyleDictionary = addDictionary({u"Detail"});
  impl->idMaterialDictionary = addDictionary({u"Standard"});

  auto in = [&](Converter convert, const char16_t* name) {
    QxSmartPtr<QxResBuf> rb = textBuf(name);
    convert(db_.get(), rb.get(), 1);
    EXPECT_EQ(rb->restype(), 330);
    return rb->getObjectId(db_.get());
  };
  EXPECT_TRUE(in(&convertTableStyleName, u"").isNull());
  // "Standard" stands for the null id where the dictionary has no such
  // entry, and is the entry where it has one.
  EXPECT_TRUE(in(&convertTableStyleName, u"Standard").isNull());
  const QxDbObjectId fancy = in(&convertTableStyleName, u"Fancy");
  EXPECT_FALSE(fancy.isNull());
  EXPECT_FALSE(in(&convertMaterialName, u"Standard").isNull());
  QxSmartPtr<QxResBuf> unknown = textBuf(u"Plain");
  EXPECT_EQ(voThrownCode([&] { convertTableStyleName(db_.get(), unknown.get(), 1); }), eInvalidInput);

  auto out = [&](Converter convert, const QxDbObjectId& id) {
    QxSmartPtr<QxResBuf> rb = idBuf(id);
    convert(db_.get(), rb.get(), 0);
    EXPECT_EQ(rb->restype(), 5005);
    return std::string(rb->getString().ansiText());
  };
  EXPECT_EQ(out(&convertTableStyleName, fancy), "Fancy");
  EXPECT_EQ(out(&convertTableStyleName, QxDbObjectId()), "Standard");
  EXPECT_EQ(out(&convertMaterialName, QxDbObjectId()), "");
  // An id the detail view styles do not hold shows the standard style of
  // the drawing's units, read afresh each time.
  EXPECT_EQ(out(&convertDetailViewStyleName, fancy), "Imperial24");
  db_->setMEASUREMENT(1);
  EXPECT_EQ(out(&convertDetailViewStyleName, fancy), "Metric50");
}

TEST_F(SysVarConverters, MultilineStylesAreLookedUpWithoutComplaint)
{
  db_->dbImpl()->idMLStyleDictionary = addDictionary({u"Standard"});
  QxSmartPtr<QxResBuf> rb = textBuf(u"Missing");
  convertMlineStyleName(db_.get(), rb.get(), 1);
  EXPECT_EQ(rb->restype(), 330);
  EXPECT_TRUE(rb->getObjectId(db_.get()).isNull());
  // The null id does not open.
  EXPECT_EQ(voThrownCode([&] { convertMlineStyleName(db_.get(), rb.get(), 0); }), eNullObjectId);
  // A dictionary entry that is no multiline style.
  QxSmartPtr<QxResBuf> standard = textBuf(u"Standard");
  convertMlineStyleName(db_.get(), standard.get(), 1);
  EXPECT_EQ(voThrownCode([&] { convertMlineStyleName(db_.get(), standard.get(), 0); }), eNotThatKindOfClass);
}

TEST_F(SysVarConverters, RegistryEntriesCarryTheirConverters)
{
  struct Case {
    const char16_t* name;
    Converter converter;
  };
  const Case cases[] = {
      {u"DIMSAH", &convertBoolean},        {u"LWDISPLAY", &convertBoolean},   {u"DIMZIN", &convertInt8},
      {u"DRAWORDERCTL", &convertInt8},     {u"CECOLOR", &convertColor},       {u"DIMCLRT", &convertColor},
      {u"DIMBLK1", &convertBlockName},     {u"DIMTXSTY", &convertTextStyleName}, {u"CELTYPE", &convertLinetypeName},
      {u"CLAYER", &convertLayerName},      {u"DIMSTYLE", &convertDimStyleName}, {u"UCSBASE", &convertUcsName},
      {u"CMLSTYLE", &convertMlineStyleName}, {u"DRAGVS", &convertVisualStyleName},
      {u"CVIEWSECTIONSTYLE", &convertSectionViewStyleName}, {u"dimdsep", &convertDecimalSeparator},
      {u"DWGCODEPAGE", &convertCodePage},  {u"ANGBASE", nullptr},             {u"DIMADEC", nullptr},
      {u"HPORIGIN", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QxString(c.name).ansiText()));
    QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(QxString(c.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->converter, c.converter);
  }
  // The displayed form of a stored boolean.
  QxSmartPtr<QxResBuf> sah = qxDbGetSysVar(db_.get(), QxString(u"DIMSAH"));
  qxDbFindSysVar(QxString(u"DIMSAH"))->converter(db_.get(), sah.get(), 0);
  EXPECT_EQ(sah->restype(), 5003);
  EXPECT_EQ(sah->getInt16(), 0);
}

TEST_F(SysVarConverters, DimadecByNameTakesMinusOneForDimdec)
{
  db_->dbImpl()->undoDisableCount.store(1);
  db_->setDIMDEC(3);
  for (const char16_t* spelling : {u"DIMADEC", u"dimadec", u"DimAdec"}) {
    SCOPED_TRACE(std::string(QxString(spelling).ansiText()));
    qxDbSetSysVar(db_.get(), QxString(spelling), intBuf(5003, 8).get());
    EXPECT_EQ(db_->getDIMADEC(), 8);
    qxDbSetSysVar(db_.get(), QxString(spelling), intBuf(5003, -1).get());
    EXPECT_EQ(db_->getDIMADEC(), 3);
  }
  for (int refused : {9, -2}) {
    try {
      qxDbSetSysVar(db_.get(), QxString(u"DIMADEC"), intBuf(5003, refused).get());
      ADD_FAILURE() << refused << " accepted";
    } catch (const QxError_InvalidSysvarValue& e) {
      EXPECT_EQ(std::string(qxSysvarErrorVariableName(e).ansiText()), "dimadec");
      EXPECT_EQ(e.lowerLimit()->getInt32(), -1);
      EXPECT_EQ(e.upperLimit()->getInt32(), 8);
    }
  }
  EXPECT_EQ(db_->getDIMADEC(), 3);
  // A null database is left alone.
  qxDbFindSysVar(QxString(u"DIMADEC"))->setter(nullptr, intBuf(5003, 99).get());
}

} // namespace
