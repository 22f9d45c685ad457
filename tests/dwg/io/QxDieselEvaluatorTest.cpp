#include "dwg/io/QxDieselEvaluator.h"
#include "dwg/io/QxDieselService.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace {

// A service with a few fixed answers.
class FakeService : public QxDieselService {
public:
  std::map<std::u16string, std::u16string> variables{{u"CLAYER", u"WALLS"}, {u"LONG", std::u16string(236, u'v')},
                                                     {u"ALMOST", std::u16string(235, u'v')}};
  std::map<std::u16string, std::u16string> properties{{u"TITLE", u"Plan"}, {u"%CLIENT", u"ACME"}};
  int units[6] = {0, 2, 2, 3, 0, 0}; // AUNITS AUPREC LUNITS LUPREC DIMZIN UNITMODE

  bool getSystemVariable(const QxString& name, QxString& text) override { return find(variables, name, text); }
  void getUnitSettings(int* au, int* ap, int* lu, int* lp, int* zin, int* mode) override
  {
    int* out[6] = {au, ap, lu, lp, zin, mode};
    for (int k = 0; k < 6; ++k)
      if (out[k])
        *out[k] = units[k];
  }
  bool getEnvironmentVariable(const QxString& name, QxString& text) override
  {
    const char* value = std::getenv(QxAnsiName(name).c_str());
    text = value ? QxString(value) : QxString();
    return value != nullptr;
  }
  bool getDrawingProperty(const QxString& name, QxString& text) override { return find(properties, name, text); }

private:
  static std::string QxAnsiName(const QxString& name)
  {
    std::string out;
    for (int i = 0; i < name.length(); ++i)
      out += char(name.charAt(i));
    return out;
  }
  static bool find(const std::map<std::u16string, std::u16string>& table, const QxString& name, QxString& text)
  {
    auto it = table.find(voText(name));
    text = it == table.end() ? QxString() : QxString(it->second.c_str(), int(it->second.size()));
    return it != table.end();
  }
};

struct Evaluated {
  int status;
  std::u16string output;
};

Evaluated run(const std::u16string& expression, QxDieselService* service)
{
  QxString out;
  const int status = qxDieselEvaluate(QxString(expression.c_str(), int(expression.size())), out, service);
  return {status, voText(out)};
}

class QxDieselEvaluatorTest : public testing::Test {
protected:
  Evaluated eval(const std::u16string& expression) { return run(expression, &service_); }
  FakeService service_;
};

struct Case {
  const char16_t* expression;
  const char16_t* output;
};

// Expressions that evaluate completely (status 0).
const Case kResults[] = {
    // arithmetic and the number text
    {u"$(+,1,2)", u"3"},
    {u"$(+)", u"0"},
    {u"$(-)", u"0"},
    {u"$(*)", u"1"},
    {u"$(/)", u"1"},
    {u"$(-,10,1,2)", u"7"},
    {u"$(*,2.5,2)", u"5"},
    {u"$(/,1,3)", u"0.333333333333"},
    {u"$(/,5,2)", u"2.5"},
    {u"$(+,0.1,0.2)", u"0.3"},
    {u"$(+, 2 ,true)", u"3"},
    {u"$(+,FALSE,1)", u"1"},
    {u"$(+,1.5abc,1)", u"2.5"},
    {u"$(+,1e3)", u"1000"},
    {u"$(/,1,0)", u"inf"},
    {u"$(/,-1,0)", u"-inf"},
    {u"$(+,1,2,3,4,5,6,7,8,9)", u"45"},
    // comparisons
    {u"$(=,1,1.00000000001)", u"1"},
    {u"$(<,1,1.00000000001)", u"1"},
    {u"$(=,1,2)", u"0"},
    {u"$(>,2,1)", u"1"},
    {u"$(!=,1,1.00000000001)", u"0"},
    {u"$(!=,1,1.1)", u"1"},
    {u"$(<=,1,1)", u"1"},
    {u"$(>=,0,1)", u"0"},
    // bitwise
    {u"$(and)", u"1"},
    {u"$(and,7,12)", u"4"},
    {u"$(or,1,0x10)", u"17"},
    {u"$(xor,5,3)", u"6"},
    {u"$(or)", u"0"},
    // strings
    {u"$(eq,abc,abc)", u"1"},
    {u"$(eq,abc,ABC)", u"0"},
    {u"$(eq,a, a)", u"0"},
    {u"$(strlen,hello)", u"5"},
    {u"$(strlen,)", u"0"},
    {u"$(upper,MiXed)", u"MIXED"},
    {u"$(substr,HELLO,2,3)", u"ELL"},
    {u"$(substr,HELLO,2)", u"ELLO"},
    {u"$(substr,HELLO,0)", u""},
    {u"$(substr,HELLO,6)", u""},
    {u"$(substr,HELLO,1,0)", u""},
    {u"$(strfill,ab,3)", u"ababab"},
    {u"$(strfill,ab,0)", u""},
    {u"$(index,1,\"a,b,c\")", u"b"},
    {u"$(index,0,\"a,b,c\")", u"a"},
    {u"$(index,5,\"a,b,c\")", u""},
    {u"$(nth,1,a,b,c)", u"b"},
    {u"$(nth,0,a)", u"a"},
    {u"$(fix,3.9)", u"3"},
    {u"$(fix,-3.9)", u"-3"},
    // conditions and evaluation
    {u"$(if,0,yes)", u""},
    {u"$(if,true,yes,no)", u"yes"},
    {u"$(if,010,a,b)", u"a"},
    {u"$(if,0,a,b)", u"b"},
    {u"$(if,1,ok,$(bad))", u"ok"}, // the branch not taken is not evaluated
    {u"$(nth,0,ok,$(bad))", u"ok"},
    {u"$(eval,\"$(+,1,2)\")", u"3"},
    {u"$(eval,\"\"\"$$(+,1,1)\"\"\")", u"$2"},
    {u"$(+,$(*,2,3),1)", u"7"},
    {u"$(UPPER,$(substr,abc,2))", u"BC"},
    {u"$($(upper,strlen),abc)", u"3"},
    // literal text and quotes
    {u"plain text", u"plain text"},
    {u"a$(+,1,1)b", u"a2b"},
    {u"\"$(+,1,2)\"", u"$(+,1,2)"},
    {u"\"say \"\"hi\"\"\"", u"say \"hi\""},
    {u"a\"\"b", u"ab"},
    {u"$", u"$"},
    {u"cost $5", u"cost $5"},
    // the service
    {u"$(getvar,clayer)", u"WALLS"},
    {u"$(getvar,\" 'clayer' \")", u"WALLS"},
    {u"$(getvar,almost)", nullptr}, // 235 characters stand
    {u"$(getprop,title)", u"Plan"},
    {u"$(getprop,%client)", u"ACME"},
    {u"$(getenv,VO_DIESEL_UNSET_VARIABLE)", u""},
    {u"$(rtos,1.5)", u"1.500"},
    {u"$(rtos,1.5,2,1)", u"1.5"},
    {u"$(angtos,0)", u"0.00"},
    {u"$(angtos,-1.5707963267948966,0,0)", u"270"},
    // dates
    {u"$(edtime,2451545.5,YYYY-MO-D HH:MM:SS)", u"2000-01-1 12:00:00"},
    {u"$(edtime,2451545.5,DDDD MONTH)", u"Saturday January"},
    {u"$(edtime,2451545.5,DDD MON DD YY)", u"Sat Jan 01 00"},
    {u"$(edtime,2451545.75,H:MM AM/PM)", u"6:00 PM"},
    {u"$(edtime,2451545.75,H:MM am/pm)", u"6:00 pm"},
    {u"$(edtime,2451545.25,HH A/P)", u"06 A"},
    {u"$(edtime,2451545.5,H a/p)", u"12 p"},
    {u"$(edtime,2451545.0,H:MM AM/PM)", u"12:00 AM"},
    {u"$(edtime,2451545.5,M/D)", u"1/1"},
    {u"$(edtime,-1,YYYY-MO-DD HH:MM:SS)", u"1990-01-01 00:00:00"},
    {u"$(edtime,2451545.5,Q!)", u"Q!"},
};

TEST_F(QxDieselEvaluatorTest, ExpressionsEvaluateToTheirResult)
{
  for (const Case& c : kResults) {
    const Evaluated got = eval(c.expression);
    const std::u16string expression = c.expression;
    SCOPED_TRACE(std::string(expression.begin(), expression.end()));
    EXPECT_EQ(got.status, 0);
    if (c.output) {
      EXPECT_EQ(got.output, c.output);
    }
  }
}

// Expressions that stop at an error: the output ends with the error text.
const Case kErrors[] = {
    {u"$(foo)", u" $(FOO)?? "},
    {u"x$(foo,1)y", u"x $(FOO)?? "},
    {u"$(strlen)", u" $(STRLEN,?\?) "},
    {u"$(+,x)", u" $(+,?\?) "},
    {u"$(nth,3,a,b,c)", u" $(NTH,?\?) "},
    {u"$(nth,-1,a)", u" $(NTH,?\?) "},
    {u"$(index,-1,a)", u" $(INDEX,?\?) "},
    {u"$(=,1)", u" $(=,?\?) "},
    {u"$(if,maybe,a)", u" $(IF,?\?) "},
    {u"$(if,1)", u" $(IF,?\?) "},
    {u"$(if,1,$(foo))", u" $(IF,?\?) "},
    {u"$(and,x)", u" $(AND,?\?) "},
    {u"$(time,1)", u" $(TIME,?\?) "},
    {u"$(substr,abc)", u" $(SUBSTR,?\?) "},
    {u"$(eval,\"$(foo)\")", u" $(EVAL,?\?) "},
    {u"$(fix,1e300)", u" $(FIX,?\?) "},
    {u"$(getvar,nosuch)", u" $(GETVAR,?\?) "},
    {u"$(getprop,nosuch)", u" $(GETPROP,?\?) "},
    {u"$(rtos,1,2,99)", u" $(RTOS,?\?) "},
    {u"$(rtos,inf)", u" $(RTOS,?\?) "},
    {u"$(angtos)", u" $(ANGTOS,?\?) "},
    {u"$(edtime,x,YY)", u" $(EDTIME,?\?) "},
    {u"$(getvar,long)", u" $(++)"},
    {u"$(strfill,abcdefgh,30)", u" $(++)"},
    {u"abc$(+,1", u"abc$?"},
    {u"abc$(", u"abc$?"},
    {u"$(+,1,2,3,4,5,6,7,8,9,10)", u"$?"},
    {u"$($(foo))", u"$?"},
    {u"$(+,1)$(foo)$(+,2)", u"1 $(FOO)?? "},
};

TEST_F(QxDieselEvaluatorTest, ErrorsEndTheOutputWithTheirText)
{
  for (const Case& c : kErrors) {
    const std::u16string expression = c.expression;
    const Evaluated got = eval(expression);
    SCOPED_TRACE(std::string(expression.begin(), expression.end()));
    EXPECT_GT(got.status, 0);
    EXPECT_LE(got.status, int(expression.size()));
    EXPECT_EQ(got.output, c.output);
  }
}

TEST_F(QxDieselEvaluatorTest, StatusTellsWhereEvaluationStopped)
{
  EXPECT_EQ(eval(u"ab$(foo)cd").status, 8);
  EXPECT_EQ(eval(u"abc$(+,1").status, 8);
  EXPECT_EQ(eval(u"\"open").status, -1);
  EXPECT_EQ(eval(u"\"open").output, u"open");
  EXPECT_EQ(eval(u"").status, 0);
}

TEST_F(QxDieselEvaluatorTest, OutputStopsAtItsLimit)
{
  const Evaluated literal = eval(std::u16string(300, u'x'));
  EXPECT_EQ(literal.status, 0);
  EXPECT_EQ(literal.output, std::u16string(237, u'x') + u" $(++)");

  // A result that would carry the output past the limit is replaced.
  const Evaluated appended = eval(std::u16string(200, u'x') + u"$(strfill,ab,30)");
  EXPECT_GT(appended.status, 0);
  EXPECT_EQ(appended.output, std::u16string(200, u'x') + u" $(++)");

  // A call longer than its limit is a syntax error.
  const Evaluated longCall = eval(u"$(strlen," + std::u16string(240, u'a') + u")");
  EXPECT_EQ(longCall.output, u"$?");

  // The largest repeated string that fits.
  EXPECT_EQ(eval(u"$(strfill,a,235)").output, std::u16string(235, u'a'));
  // A long number is cut to the result limit; after other text it
  // overflows the output.
  EXPECT_EQ(eval(u"$(+,1e300)").output.size(), 236u);
  EXPECT_EQ(eval(u"x$(+,1e300)").output, u"x $(++)");
}

TEST_F(QxDieselEvaluatorTest, EvalNestingIsBounded)
{
  // Each level doubles the quotes of the one inside it.
  std::u16string expression = u"1";
  for (int level = 0; level < 3; ++level) {
    std::u16string quoted;
    for (char16_t c : expression)
      quoted += c == u'"' ? std::u16string(u"\"\"") : std::u16string(1, c);
    expression = u"$(eval,\"" + quoted + u"\")";
  }
  EXPECT_EQ(eval(expression).output, u"1");

  // A drawing variable that evaluates itself twice over: the EVAL limit
  // and the call budget end it quickly.
  service_.variables[u"SELF"] = u"$(eval,$(getvar,self))$(eval,$(getvar,self))";
  const Evaluated self = eval(u"$(eval,$(getvar,self))");
  EXPECT_GT(self.status, 0);
  EXPECT_NE(self.output.find(u" $(EVAL,?\?) "), std::u16string::npos);

  // The counter goes back to 0: a plain EVAL works afterwards.
  EXPECT_EQ(eval(u"$(eval,7)").output, u"7");
}

TEST_F(QxDieselEvaluatorTest, DeeplyNestedCallsFailWithoutExhaustingTheStack)
{
  // Nested calls within the call-length limit run.
  std::u16string nested = u"1";
  for (int level = 0; level < 20; ++level)
    nested = u"$(+," + nested + u")";
  EXPECT_EQ(eval(nested).output, u"1");

  // A variable that evaluates itself under many levels of nested calls at
  // every EVAL level reaches the depth bound and fails cleanly.
  std::u16string deep = u"$(eval,$(getvar,deep))";
  for (int level = 0; level < 40; ++level)
    deep = u"$(+," + deep + u")";
  service_.variables[u"DEEP"] = deep;
  const Evaluated result = eval(u"$(eval,$(getvar,deep))");
  EXPECT_GT(result.status, 0);
  EXPECT_EQ(eval(u"$(eval,7)").output, u"7");
}

TEST_F(QxDieselEvaluatorTest, EnvironmentAndTime)
{
  // Names are upper-cased before the lookup.
  setenv("VO_DIESEL_UPPER", "from env", 1);
  EXPECT_EQ(eval(u"$(getenv,vo_diesel_upper)").output, u"from env");
  setenv("VO_DIESEL_UPPER", std::string(236, 'e').c_str(), 1);
  EXPECT_EQ(eval(u"$(getenv,vo_diesel_upper)").output, u" $(++)");
  unsetenv("VO_DIESEL_UPPER");

  const long long before = static_cast<long long>(std::time(nullptr));
  const std::u16string now = eval(u"$(time)").output;
  const long long seconds = std::stoll(std::string(now.begin(), now.end()));
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, before + 5);
}

TEST(QxDieselEvaluatorNoServiceTest, ServiceFunctionsFailWithoutAService)
{
  EXPECT_EQ(run(u"$(getvar,clayer)", nullptr).output, u" $(GETVAR,?\?) ");
  EXPECT_EQ(run(u"$(+,1,1)", nullptr).output, u"2");
  EXPECT_EQ(run(u"$(rtos,2)", nullptr).output, u"2.0000");
}

} // namespace
