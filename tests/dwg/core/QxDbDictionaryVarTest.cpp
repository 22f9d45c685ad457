// Header variables kept as text in "AcDbVariableDictionary": typed texts,
// refused reals naming their variable, the lookup and the DWG and DXF
// records.
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/core/QxDbMaterialTestSupport.h"

#include <cmath>

namespace {

class DictionaryVarTest : public QxDbMaterialTest {
protected:
  void registerMore() override
  {
    QxDbMaterialTest::registerMore();
    QxDbDictionaryVar::rxInit();
  }
  void unregisterMore() override
  {
    QxDbDictionaryVar::rxUninit();
    QxDbMaterialTest::unregisterMore();
  }
  QxDbDictionaryVarPtr variable(const char16_t* name, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    return qxGetDictionaryVar(db_.get(), QxString(name), mode);
  }
  QxDbObjectId variableDictionary()
  {
    return openDictionary(dbImpl()->idNamedObjectsDictionary, QxDb::kForRead)
        ->getIdAt(QxString(u"AcDbVariableDictionary"));
  }
};

TEST_F(DictionaryVarTest, TypedValuesAsText)
{
  QxDbDictionaryVarPtr v = QxDbDictionaryVar::createObject();
  v->setRealValue(0.1);
  EXPECT_EQ(v->value(), u"0.100000");
  double real = 0.0;
  EXPECT_TRUE(v->getRealValue(real));
  EXPECT_EQ(real, 0.1);

  v->setPoint2dValue(QxGePoint2d{1.5, -2.0});
  EXPECT_EQ(v->value(), u"1.500000;-2.000000");
  QxGePoint2d point;
  EXPECT_TRUE(v->getPoint2dValue(point));
  EXPECT_EQ(point.x, 1.5);
  EXPECT_EQ(point.y, -2.0);

  v->setIntValue(-42);
  EXPECT_EQ(v->value(), u"-42");
  v->setBoolValue(true);
  EXPECT_EQ(v->value(), u"1");
  v->setBoolValue(false);
  EXPECT_EQ(v->value(), u"0");
}

TEST_F(DictionaryVarTest, GettersOnAwkwardTexts)
{
  struct Case {
    const char16_t* text;
    bool intRead;
    std::int32_t intValue; // 99 when left alone
    bool flag;
    bool pointRead;
  } cases[] = {
      {u"", false, 99, false, false},
      {u"5", true, 5, true, false},
      {u"12abc", true, 12, true, false},
      {u"abc", true, 0, false, false},
      {u"-7;3", true, -7, true, true},
      {u"99999999999", true, 2147483647, true, false},
  };
  QxDbDictionaryVarPtr v = QxDbDictionaryVar::createObject();
  for (const Case& c : cases) {
    v->setValue(QxString(c.text));
    std::int32_t number = 99;
    EXPECT_EQ(v->getIntValue(number), c.intRead) << QxString(c.text).ansiText();
    EXPECT_EQ(number, c.intValue) << QxString(c.text).ansiText();
    bool flag = true;
    EXPECT_EQ(v->getBoolValue(flag), c.intRead);
    EXPECT_EQ(flag, c.flag) << QxString(c.text).ansiText();
    QxGePoint2d point;
    EXPECT_EQ(v->getPoint2dValue(point), c.pointRead) << QxString(c.text).ansiText();
  }
  double real = 7.0;
  v->setValue(QxString());
  EXPECT_FALSE(v->getRealValue(real));
  EXPECT_EQ(real, 7.0);

  QxString text(u"2.5, 4");
  double value = 0.0;
  EXPECT_TRUE(qxParseLeadingReal(text, value));
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(text, u" 4");
  QxString none(u"x1");
  EXPECT_FALSE(qxParseLeadingReal(none, value));
  EXPECT_EQ(none, u"x1");
}

TEST_F(DictionaryVarTest, HugeRealsAreRefusedNamingTheVariable)
{
  QxDbDictionaryVarPtr v = variable(u"MSLTSCALE");
  ASSERT_TRUE(v);
  v->setRealValue(1.0);
  for (double refused : {1e100, -1e100, std::nan("")}) {
    try {
      v->setRealValue(refused);
      ADD_FAILURE() << "accepted " << refused;
    } catch (const QxError_InvalidSysvarValue& error) {
      EXPECT_EQ(qxSysvarErrorVariableName(error), u"MSLTSCALE");
      EXPECT_NE(error.description().findText(u"Cannot set MSLTSCALE to that value."), -1);
    }
  }
  EXPECT_THROW(v->setPoint2dValue(QxGePoint2d{0.0, 2e100}), QxError_InvalidSysvarValue);
  EXPECT_EQ(v->value(), u"1.000000") << "nothing stored";
  v->setRealValue(9.99e99);
  EXPECT_NE(v->value(), u"1.000000");

  QxDbDictionaryVarPtr loose = QxDbDictionaryVar::createObject();
  EXPECT_EQ(voThrownCode([&] { loose->setRealValue(1e100); }), eInvalidInput);
  QxDbDictionaryVarPtr unlisted = QxDbDictionaryVar::createObject();
  db_->addObject(unlisted.get());
  try {
    unlisted->raiseInvalidValue();
  } catch (const QxError_InvalidSysvarValue& error) {
    EXPECT_TRUE(qxSysvarErrorVariableName(error).isEmpty());
  }
}

TEST_F(DictionaryVarTest, LookupCreatesOnlyForWrite)
{
  EXPECT_FALSE(variable(u"OLEFRAME", QxDb::kForRead));
  EXPECT_TRUE(variableDictionary().isNull()) << "reading creates nothing";

  QxDbDictionaryVarPtr made = variable(u"OLEFRAME");
  ASSERT_TRUE(made);
  made->setIntValue(2);
  made = nullptr;
  EXPECT_FALSE(variableDictionary().isNull());
  EXPECT_FALSE(variable(u"CANNOSCALE", QxDb::kForRead)) << "an absent entry of a present dictionary";
  QxDbDictionaryVarPtr read = variable(u"OLEFRAME", QxDb::kForRead);
  ASSERT_TRUE(read);
  std::int32_t value = 0;
  EXPECT_TRUE(read->getIntValue(value));
  EXPECT_EQ(value, 2);
  read = nullptr;

  QxDbXrecordPtr stranger = QxDbXrecord::createObject();
  openDictionary(variableDictionary())->setAt(QxString(u"MSLTSCALE"), stranger.get());
  stranger = nullptr;
  EXPECT_EQ(voThrownCode([&] { variable(u"MSLTSCALE", QxDb::kForRead); }), eNotThatKindOfClass);
}

TEST_F(DictionaryVarTest, DwgAndDxfRecords)
{
  QxDbDictionaryVarPtr v = QxDbDictionaryVar::createObject();
  v->setSchema(3);
  v->setValue(QxString(u"ANSI"));
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 27);
  out.openWriteBuffer(bytes);
  v->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 27);
  in.attachForReading(&bytes);
  QxDbDictionaryVarPtr copy = QxDbDictionaryVar::createObject();
  EXPECT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->schema(), 3);
  EXPECT_EQ(copy->value(), u"ANSI");

  VoDxfRig rig(false, 33);
  v->dxfOutFields(rig.filer.get());
  std::string text;
  for (char ch : rig.bytes())
    if (ch != ' ' && ch != '\r')
      text += ch;
  EXPECT_EQ(text, "100\nDictionaryVariables\n280\n3\n1\nANSI\n");

  struct Case {
    const char* groups;
    int schema;
    const char16_t* value;
  } cases[] = {
      {"100\nDictionaryVariables\n280\n3\n1\nANSI\n", 3, u"ANSI"},
      {"100\nDictionaryVariables\n70\n9\n1\nX\n280\n258\n", 2, u"X"}, // low 8 bits, other groups skipped
      {"280\n3\n1\nANSI\n", 0, u""},                                    // no marker: the defaults
  };
  for (const Case& c : cases) {
    VoDxfRig reader(false, 33);
    reader.load(std::string(c.groups) + "0\nEND\n");
    QxDbDictionaryVarPtr read = QxDbDictionaryVar::createObject();
    EXPECT_EQ(read->dxfInFields(reader.filer.get()), eOk) << c.groups;
    EXPECT_EQ(read->schema(), c.schema) << c.groups;
    EXPECT_EQ(read->value(), c.value) << c.groups;
  }
}

} // namespace
