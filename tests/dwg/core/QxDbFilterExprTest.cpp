// Layer filter expressions: parsing into conjunctions, evaluation against
// layers, the older filter format and wildcard patterns.
#include "dwg/core/QxDbFilterExpr.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// "VAR:const VAR:const ; VAR:const" or "error".
std::string parsed(const char16_t* text)
{
  QxArray<QxLyAndExpr*> conjunctions;
  if (qxLyParseExpression(QxString(text), conjunctions) != eOk)
    return conjunctions.isEmpty() ? "error" : "error with output";
  std::string out;
  for (QxLyAndExpr* conjunction : conjunctions) {
    if (!out.empty())
      out += " ; ";
    std::string terms;
    for (const QxLyRelExpr* relation : conjunction->getRelExprs()) {
      if (!terms.empty())
        terms += ' ';
      terms += std::string(relation->getVariable().ansiText()) + ":" + relation->getConstant().ansiText();
    }
    out += terms;
  }
  QxLyBoolExprImpl owner(conjunctions); // releases them
  return out;
}

TEST(QxLyParseExpressionTest, AndBindsTighterThanOrAndParenthesesGroup)
{
  const struct {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {u"NAME==\"A*\" OR NAME==\"B*\" AND COLOR==\"1\"", "NAME:A* ; NAME:B* COLOR:1"},
      {u"(NAME==\"A*\" OR NAME==\"B*\") AND COLOR==\"1\"", "NAME:A* COLOR:1 ; NAME:B* COLOR:1"},
      {u"USED == \"TRUE\"", "USED:TRUE"},
      {u"  NAME==\"x\"  and  ( OFF==\"False\" )  ", "NAME:x OFF:False"},
      // Parentheses inside quotes do not count.
      {u"NAME==\"a(b\" AND (COLOR==\")\" OR COLOR==\"(\")", "NAME:a(b COLOR:) ; NAME:a(b COLOR:("},
      // The keyword alone goes: a parenthesis right behind OR stays.
      {u"NAME==\"A\" OR(NAME==\"B\")", "NAME:A ; NAME:B"},
      {u"NAME==\"A\"", "NAME:A"},
      // Malformed texts.
      {u"", "error"},
      {u"NAME==\"A", "error"},
      {u"(NAME==\"A\"", "error"},
      {u"NAME==\"A\" XOR NAME==\"B\"", "error"},
      {u"NAME \"A\"", "error"},
      {u"NAME==\"A\" AND", "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QxString(c.text).ansiText());
    EXPECT_EQ(parsed(c.text), c.expected);
  }
}

TEST(QxLyOldFilterFormatTest, PatternListsAndFlagsBecomeExpressions)
{
  EXPECT_EQ(std::string(qxLyPatternToExpression(QxString(u"A,B,\"C\""), QxString(u"NAME==")).ansiText()),
            "(NAME==\"A\" OR NAME==\"B\" OR NAME==\"C\")");
  EXPECT_EQ(std::string(qxLyPatternToExpression(QxString(u"A*,,"), QxString(u"NAME==")).ansiText()),
            "NAME==\"A*\"");
  EXPECT_TRUE(qxLyPatternToExpression(QxString(u"*"), QxString(u"NAME==")).isEmpty());
  EXPECT_TRUE(qxLyPatternToExpression(QxString(), QxString(u"NAME==")).isEmpty());
  EXPECT_EQ(std::string(qxLyFlagsToExpression(0x1 | 0x2 | 0x4 | 0x400 | 0x800).ansiText()),
            "OFF==\"True\" AND FROZEN==\"True\" AND PLOTTABLE==\"False\"");
  EXPECT_EQ(std::string(qxLyFlagsToExpression(0x1 | 0x10 | 0x20).ansiText()),
            "OFF==\"False\" AND VPFROZEN==\"False\"");
  EXPECT_TRUE(qxLyFlagsToExpression(0x2).isEmpty());
}

TEST(QxWildcardMatchTest, PatternCharacters)
{
  const struct {
    const char16_t* text;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {u"Alpha", u"a*", true},       {u"Alpha", u"b*", false},     {u"Alpha", u"b*,A*", true},
      {u"Alpha", u"~A*", false},     {u"Beta", u"~A*", true},      {u"A7", u"A#", true},
      {u"AB", u"A#", false},         {u"AB", u"A@", true},         {u"A-", u"A.", true},
      {u"Ab", u"A.", false},         {u"B1", u"[AB]#", true},      {u"C1", u"[A-B]#", false},
      {u"C1", u"[~AB]#", true},      {u"A*", u"A`*", true},        {u"AB", u"A`*", false},
      {u"a,b", u"a`,b", true},       {u"", u"*", true},            {u"", u"", true},
      {u"x", u"", false},            {u"Alpha", u"A**a", true},    {u"Alpha", u"A?pha", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QxString(c.text).ansiText()) + " ~ " + QxString(c.pattern).ansiText());
    EXPECT_EQ(qxWildcardMatch(QxString(c.text), QxString(c.pattern)), c.match);
  }
}

class FilterExprTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
    QxResBuf::rxUninit();
  }
  QxDbLayerTableRecordPtr addLayer(const char16_t* name, std::int16_t colorIndex, int lineWeight)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    layer->setColorIndex(colorIndex);
    layer->setLineWeight(lineWeight);
    openTable(db_->getLayerTableId())->add(layer.get());
    return layer;
  }
  bool passes(const char16_t* expression, const QxDbLayerTableRecord* layer)
  {
    QxArray<QxLyAndExpr*> conjunctions;
    EXPECT_EQ(qxLyParseExpression(QxString(expression), conjunctions), eOk);
    QxLyBoolExprImpl tree(conjunctions);
    return tree.evaluate(layer, db_.get());
  }
};

TEST_F(FilterExprTest, RelationsTestLayerProperties)
{
  QxDbLayerTableRecordPtr alpha = addLayer(u"Alpha", 1, 20);
  QxDbLayerTableRecordPtr beta = addLayer(u"Beta", 7, 100);
  beta->setIsOff(true);
  const struct {
    const char16_t* expression;
    const QxDbLayerTableRecord* layer;
    bool passes;
  } cases[] = {
      {u"NAME==\"a*\"", alpha.get(), true},
      {u"NAME==\"a*\"", beta.get(), false},
      {u"name==\"a*\"", beta.get(), true}, // unknown variable
      {u"COLOR==\"1\"", alpha.get(), true},
      {u"COLOR==\"1,7\" AND OFF==\"True\"", beta.get(), true},
      {u"OFF==\"TRUE\"", alpha.get(), false},
      {u"FROZEN==\"False\" AND LOCKED==\"False\"", alpha.get(), true},
      {u"LINEWEIGHT==\"0.2\"", alpha.get(), true},
      {u"LINEWEIGHT==\"0.20\"", alpha.get(), true},
      {u"LINEWEIGHT==\"0.25\"", alpha.get(), false},
      {u"LINEWEIGHT==\"1\"", beta.get(), true},
      {u"TRANSPARENCY==\"0\"", alpha.get(), true},
      {u"NAME==\"x\" OR COLOR==\"1\"", alpha.get(), true},
      {u"NAME==\"x\" OR COLOR==\"2\"", alpha.get(), false},
      // TILEMODE is on: every per-viewport relation holds.
      {u"VPCOLOR==\"nothing\" AND VPFROZEN==\"nothing\"", alpha.get(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QxString(c.expression).ansiText());
    EXPECT_EQ(passes(c.expression, c.layer), c.passes);
  }
}

TEST_F(FilterExprTest, LineweightsMatchTheirMillimetreForms)
{
  const struct {
    int weight;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {0, u"0", true},        {0, u"0.00", true},     {20, u"0.2", true},  {25, u"0.2", false},
      {25, u"0.2*", true},    {200, u"2", true},      {211, u"2.11", true}, {-1, u"bylayer", true},
      {-3, u"Default", true}, {-2, u"ByLayer", false}, {33, u"*", true},     {33, u"0.33", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    EXPECT_EQ(QxLyRelExprImpl(QxString(c.pattern), QxString(u"LINEWEIGHT")).matchLineWeight(c.weight), c.match);
  }
}

} // namespace
