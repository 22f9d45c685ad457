// Linetype definitions of ".lin" files: dashes, quoted texts with commas,
// elements and their parameters, failures that add nothing, duplicate
// rules, and the field tokenizer.
#include "dwg/core/QxDbLinetypeDefinition.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LinetypeDefinitionTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbTextStyleTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbTextStyleTable::rxUninit();
    QxResBuf::rxUninit();
  }

  QxDbObjectId addStyle(const char16_t* name)
  {
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(name));
    return openTable(db_->getTextStyleTableId())->add(style.get());
  }

  bool parse(const char16_t* name, const char16_t* line, int rule = 0)
  {
    QxDbLinetypeDefinition definition;
    definition.name = QxString(name);
    definition.description = QxString(u"from a file");
    return qxDbParseLinetypeDefinition(definition, QxString(line), openTable(db_->getLinetypeTableId()),
                                       openTable(db_->getTextStyleTableId()), rule);
  }

  QxDbLinetypeTableRecordPtr linetype(const char16_t* name)
  {
    QxDbObjectPtr object =
        openTable(db_->getLinetypeTableId(), QxDb::kForRead)->getAt(QxString(name)).openObject(QxDb::kForRead);
    return QxDbLinetypeTableRecordPtr(dynamic_cast<QxDbLinetypeTableRecord*>(object.get()));
  }

  static std::vector<double> lengthsOf(const QxDbLinetypeTableRecord* record)
  {
    std::vector<double> lengths;
    for (int i = 0; i < record->numDashes(); ++i)
      lengths.push_back(record->dashLengthAt(i));
    return lengths;
  }
};

TEST_F(LinetypeDefinitionTest, SimpleDashes)
{
  ASSERT_TRUE(parse(u"Dashed", u"A,.5,-.25"));
  QxDbLinetypeTableRecordPtr record = linetype(u"Dashed");
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->isScaledToFit());
  EXPECT_EQ(lengthsOf(record.get()), (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(record->patternLength(), 0.75);
  EXPECT_EQ(voText(record->comments()), u"from a file");

  ASSERT_TRUE(parse(u"Fit", u"s,1,-1,0,-1"));
  EXPECT_TRUE(linetype(u"Fit")->isScaledToFit());
  EXPECT_EQ(lengthsOf(linetype(u"Fit").get()), (std::vector<double>{1, -1, 0, -1}));

  // More than the twelve dashes made room for.
  ASSERT_TRUE(parse(u"Long", u"A,1,1,1,1,1,1,1,1,1,1,1,1,1,1"));
  EXPECT_EQ(linetype(u"Long")->numDashes(), 14);
}

TEST_F(LinetypeDefinitionTest, TextElementsKeepQuotedCommas)
{
  const QxDbObjectId standard = addStyle(u"Standard");
  ASSERT_TRUE(parse(u"Gas", u"A,.5,-.2,[\"a,b\",STANDARD,S=.1,R=90,X=-0.1,Y=-.05],-.25"));
  QxDbLinetypeTableRecordPtr record = linetype(u"Gas");
  ASSERT_TRUE(record);
  EXPECT_EQ(lengthsOf(record.get()), (std::vector<double>{0.5, -0.2, -0.25}));
  EXPECT_EQ(voText(record->textAt(1)), u"a,b");
  EXPECT_EQ(record->shapeStyleAt(1), standard);
  EXPECT_EQ(record->shapeScaleAt(1), 0.1);
  EXPECT_NEAR(record->shapeRotationAt(1), kPi / 2, 1e-15);
  EXPECT_FALSE(record->isRotationAbsoluteAt(1));
  EXPECT_EQ(record->shapeOffsetAt(1).x, -0.1);
  EXPECT_EQ(record->shapeOffsetAt(1).y, -0.05);
  EXPECT_EQ(record->patternLength(), 0.95);

  // Lines of the scaled alignment are not masked: the comma splits.
  EXPECT_FALSE(parse(u"Split", u"S,.5,[\"a,b\",STANDARD],-.25"));
  EXPECT_FALSE(linetype(u"Split"));
}

TEST_F(LinetypeDefinitionTest, ElementParameters)
{
  addStyle(u"Standard");
  struct Case {
    const char16_t* parameter;
    double rotation;
    bool absolute;
    bool upright;
    double scale;
  };
  const Case cases[] = {
      {u"r=90", kPi / 2, false, false, 1.0},
      {u"a=90", kPi / 2, true, false, 1.0},
      {u"u=90", kPi / 2, false, true, 1.0},
      {u"s=2", 0.0, false, false, 2.0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string name = u"T" + std::u16string(1, char16_t(u'0' + n++));
    const std::u16string line = u"A,.5,[\"X\",Standard," + std::u16string(c.parameter) + u"],-.5";
    ASSERT_TRUE(parse(name.c_str(), line.c_str())) << n;
    QxDbLinetypeTableRecordPtr record = linetype(name.c_str());
    EXPECT_NEAR(record->shapeRotationAt(0), c.rotation, 1e-15) << n;
    EXPECT_EQ(record->isRotationAbsoluteAt(0), c.absolute) << n;
    EXPECT_EQ((record->linetypeImpl()->dashes[0].flags & QxGiLinetypeDashEntry::kUpright) != 0, c.upright) << n;
    EXPECT_EQ(record->shapeScaleAt(0), c.scale) << n;
  }
}

TEST_F(LinetypeDefinitionTest, InvalidDefinitionsAddNothing)
{
  addStyle(u"Standard");
  const char16_t* lines[] = {
      u"A",                                 // no comma at all
      u"B,.5,-.25",                         // no alignment letter
      u"A,[\"X\",Standard],.5",             // an element before any dash
      u"A,.5,[\"X\",NoSuchStyle],-.5",      // a text style that is missing
      u"A,.5,[\"X\",Standard,z=1],-.5",     // an unknown parameter
      u"A,.5,[\"X\",Standard,s2],-.5",      // a parameter without "="
      u"A,.5,[\"X\",Standard,s=2",          // an element never closed
      u"A,.5,[\"X\"",                       // an element without its style
      u"A,1e999,-.5",                       // a length beyond doubles
  };
  for (const char16_t* line : lines) {
    EXPECT_FALSE(parse(u"Bad", line)) << voText(QxString(line)).size();
    EXPECT_FALSE(linetype(u"Bad"));
  }
}

TEST_F(LinetypeDefinitionTest, ShapeElementsGetAShapeFileStyle)
{
  // The shape file "ltypeshp.shx" has no style yet: one is made for it.
  // The shape names of SHX files cannot be looked up yet, so the shape is
  // not found and the definition fails; the new style stays.
  EXPECT_FALSE(parse(u"Track", u"A,.25,-.1,[TRACK1,ltypeshp.shx,s=.25],-.1,1"));
  EXPECT_FALSE(linetype(u"Track"));
  QxDbSymbolTablePtr styles = openTable(db_->getTextStyleTableId(), QxDb::kForRead);
  ASSERT_EQ(styles->tableImpl()->items.length(), 1u);
  QxDbObjectPtr object = styles->tableImpl()->items.getAt(0).openObject(QxDb::kForRead);
  auto* style = dynamic_cast<QxDbTextStyleTableRecord*>(object.get());
  ASSERT_TRUE(style);
  EXPECT_TRUE(style->isShapeFile());
  EXPECT_EQ(voText(style->fileName()), u"ltypeshp.shx");
  EXPECT_EQ(style->textSize(), 0.0);
}

TEST_F(LinetypeDefinitionTest, DuplicateRules)
{
  ASSERT_TRUE(parse(u"Dashed", u"A,.5,-.25"));
  EXPECT_TRUE(parse(u"Dashed", u"A,1,-1,0,-1", kQxLinetypeKeepExisting));
  EXPECT_EQ(lengthsOf(linetype(u"Dashed").get()), (std::vector<double>{0.5, -0.25}));
  EXPECT_TRUE(parse(u"DASHED", u"A,1,-1,0,-1", kQxLinetypeOverwriteExisting));
  EXPECT_EQ(lengthsOf(linetype(u"Dashed").get()), (std::vector<double>{1, -1, 0, -1}));
  EXPECT_EQ(linetype(u"Dashed")->patternLength(), 3.0);
  EXPECT_EQ(voThrownCode([&] { parse(u"Dashed", u"A,2,-2"); }), eDuplicateRecordName);
}

TEST_F(LinetypeDefinitionTest, FieldTokenizer)
{
  QxDbLinetypeFieldReader reader{QxString(u"*Dashed,Dashed __ __,"), 0};
  QxString field;
  EXPECT_FALSE(qxDbNextLinetypeField(reader, field));
  EXPECT_EQ(voText(field), u"*Dashed");
  EXPECT_FALSE(qxDbNextLinetypeField(reader, field));
  EXPECT_EQ(voText(field), u"Dashed __ __");
  EXPECT_TRUE(qxDbNextLinetypeField(reader, field));
  EXPECT_TRUE(field.isEmpty());
  EXPECT_EQ(reader.position, reader.text.length());
}

} // namespace
