#include "driver/lib/VoJson.h"
#include "driver/lib/VoOptions.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

using namespace vo;
using votest::TempDir;
using votest::writeFile;

namespace {

// Reads `value` as the JSON option's value into `p`; returns what was printed.
std::string read(ConversionParameters& p, const std::string& value)
{
  p.JsonParameters = value;
  testing::internal::CaptureStdout();
  ReadJsonParameterFile(p);
  return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(VoJson, DocumentShapes)
{
  struct Case {
    std::string value;
    std::int32_t margin;  // 0: nothing applied
    std::string printed;
  };
  const Case cases[] = {
      {R"({"General":{"Margin":4}})", 4, ""},
      {"  {\"General\" : {\"Margin\" : 4}}", 4, ""},  // no such file: the value is the document
      {R"({"general":{"Margin":4}})", 0, ""},
      {R"({"General":{"Margin":4},"General":{"Margin":5}})", 4, ""},
      {R"({"Other":1,"General":{"Margin":4}})", 4, ""},
      {R"([{"general":{"Margin":4}}])", 4, ""},
      {R"([{"General":{"Margin":4}},{"GENERAL":{"Margin":5}}])", 5, ""},
      {R"([1,{},{"Other":2,"General":{"Margin":6}},"x"])", 6, "** Unexpected data type ** Other\n"},
      {R"({"General":"Margin=4"})", 0, ""},
      // Text that does not parse is ignored as a whole, with a message.
      {R"({"General":{"Margin":4},})", 0, "Invalid JSON Parameters Ignored: Missing a name for object member.\n"},
      {R"({"General":{"Margin":4}} // done)", 0,
       "Invalid JSON Parameters Ignored: The document root must not be followed by other values.\n"},
      {"\"General\"", 0, ""},
      {"[]", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    EXPECT_EQ(read(p, c.value), c.printed) << c.value;
    EXPECT_EQ(p.Margin, c.margin) << c.value;
  }
}

TEST(VoJson, CompactionAndBackslashes)
{
  struct Case {
    std::string value;
    std::string font;  // DefaultFont afterwards; "ARIAL" when nothing applied
  };
  const Case cases[] = {
      {"{\"General\":{\"Font\":\"a\tb c\"}}", "ab c"},
      {"{\"General\":\n{\"Font\":\r\n\"x\"}}", "x"},
      // An escaped quote still toggles the quote state, so the blank between
      // the escaped quotes counts as outside and goes.
      {R"({"General":{"Font":"say \"hi there\" now"}})", "say \"hithere\" now"},
      {R"({"General":{"Font":"C:\\\\fonts\\\\x"}})", "C:\\fonts\\x"},
      {R"({"General":{"Font":"C:/fonts/x"}})", "C:/fonts/x"},
      {R"({"General":{"Font":"C:\\fonts"}})", "C:\fonts"},  // folds to \f: a form feed
      {R"({"General":{"Font":"C:\\data"}})", "ARIAL"},   // folds to \d: rejected
      // Three backslashes fold to two, which end the string at the quote.
      {R"({"General":{"Font":"\\\"q\\\""}})", "ARIAL"},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    read(p, c.value);
    EXPECT_EQ(ToUtf8(p.DefaultFont), c.font) << c.value;
  }
}

TEST(VoJson, ApostrophesKeepBlanksUntilTheNextOne)
{
  ConversionParameters p;
  read(p, R"({"General":{"Font":"Bob's", "ITALIC" : "x y", "Layout":"Al's"}})");
  EXPECT_EQ(ToUtf8(p.DefaultFont), "Bob's");
  EXPECT_EQ(ToUtf8(p.DefaultItalicFont), "x y");
  EXPECT_EQ(ToUtf8(p.LayoutName), "Al's");
}

TEST(VoJson, FileValues)
{
  TempDir dir;
  struct Case {
    std::string contents;  // empty: no file is written
    std::int32_t margin;
    std::string printed;
  };
  const Case cases[] = {
      {"{\r\n  \"General\": {\r\n    \"Margin\": 9\r\n  }\r\n}\r\n", 9, ""},
      {"[{\"General\":{\"Margin\":9}}]", 9, ""},
      {" \n\t ", 0, "Invalid JSON Parameters Ignored: The document is empty.\n"},
      {"\xEF\xBB\xBF{\"General\":{\"Margin\":9}}", 0, "Invalid JSON Parameters Ignored: Invalid value.\n"},
      {std::string("{\"General\":{\"Margin\":9}}\0garbage", 32), 9, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const auto path = dir.path() / ("p" + std::to_string(n++) + ".json");
    writeFile(path, c.contents);
    ConversionParameters p;
    EXPECT_EQ(read(p, path.string()), c.printed) << c.contents;
    EXPECT_EQ(p.Margin, c.margin) << c.contents;
  }

  // A missing file is taken as the document: it does not parse, nothing happens.
  ConversionParameters p;
  EXPECT_EQ(read(p, (dir.path() / "none.json").string()), "");
  EXPECT_EQ(p.Margin, 0);
  // A folder is no file either.
  EXPECT_EQ(read(p, dir.path().string()), "");

  writeFile(dir.path() / "empty.json", "");
  EXPECT_EQ(read(p, (dir.path() / "empty.json").string()), "Empty JSON Object\n");
}

TEST(VoJson, Layers)
{
  struct Case {
    std::string layers;
    QxString ConversionParameters::*list;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"Off":["A","B"]})", &ConversionParameters::LayersOff, "A;B"},
      {R"({"Off":["A","B"],"LayersOff":"C"})", &ConversionParameters::LayersOff, "C"},
      {R"({"Off":"A","layersoff":[]})", &ConversionParameters::LayersOff, ""},
      {R"({"On":["X",1,"Y"]})", &ConversionParameters::LayersOn, "X;Y"},
      {R"({"PartOff":"P1"})", &ConversionParameters::PartOff, "P1"},
      {R"({"parton":"P2"})", &ConversionParameters::PartOn, "P2"},
      {R"({"RL":"Rooms"})", &ConversionParameters::RLayers, "Rooms"},
      {R"({"Rooms":"R"})", &ConversionParameters::RLayers, ""},
      {R"({"TextLayer":"T","TL":5})", &ConversionParameters::TLayers, "T"},
      {R"("Off")", &ConversionParameters::LayersOff, ""},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    read(p, "{\"Layers\":" + c.layers + "}");
    EXPECT_EQ(ToUtf8(p.*c.list), c.expected) << c.layers;
  }
}

TEST(VoJson, Variables)
{
  ConversionParameters p;
  read(p, R"({"Variables":{"jsonsysdate":"%d.%m.%Y",
              "jsonnum":{"prefix":"No. ","VALUE":"7","other":"x","n":12.5},
              "jsonint":{"n":3},
              "jsonbool":true,
              "JSONSYSDATE":"%Y"}})");
  Variable v;
  ASSERT_TRUE(LookupVariable("jsonsysdate", v));
  EXPECT_EQ(v.name, "jsonsysdate");
  EXPECT_EQ(v.value, "%Y");
  ASSERT_TRUE(LookupVariable("JsonNum", v));
  EXPECT_EQ(v.prefix, "No. ");
  EXPECT_EQ(v.value, "7");
  EXPECT_EQ(v.number, 12.5);
  ASSERT_TRUE(LookupVariable("jsonint", v));
  EXPECT_EQ(v.prefix, "");
  EXPECT_EQ(v.value, "");
  EXPECT_EQ(v.number, 3.0);
  ASSERT_TRUE(LookupVariable("jsonbool", v));
  EXPECT_EQ(v.value, "");
  EXPECT_EQ(v.number, 0.0);

  read(p, R"({"Variables":"jsonlost"})");
  EXPECT_FALSE(LookupVariable("jsonlost", v));
}

TEST(VoJson, Blocks)
{
  struct Edit {
    std::string block, handle, tag, value;
  };
  struct Case {
    std::string blocks;
    std::vector<Edit> edits;
  };
  const std::vector<Case> cases = {
      {R"({"b1":{"Blockname":"TITLE","Attributes":{"DATE":"2020"}}})", {{"title", "", "DATE", "2020"}}},
      {R"({"b1":{"BLOCKNAME":"T","handle":"1A","Attributes":{"x":{"tag":"REV","value":"B"}}}})",
       {{"t", "1A", "REV", "B"}}},
      {R"({"b1":{"Blockname":"T","Attributes":{"x":{"tag":"REV"},"y":{"value":"B"},"z":""}}})", {}},
      {R"({"b1":{"Attributes":{"DATE":"2020"},"Blockname":"T"}})", {}},
      {R"({"b1":{"Blockname":"T","Attributes":{"N":1,"M":"m"},"Handle":"9"}})", {{"t", "", "M", "m"}}},
      {R"({"b1":{"Blockname":"T","Attributes":["A"]},"b2":5,"b3":{"Blockname":"U","Attributes":{"A":"a"}}})",
       {{"u", "", "A", "a"}}},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    read(p, "{\"Blocks\":" + c.blocks + "}");
    std::vector<Edit> got;
    for (const BlockAttributeEdit& e : p.BlockAttributeEdits.edits)
      for (const auto& [tag, value] : e.values)
        got.push_back({e.blockName, e.handle, tag, value});
    ASSERT_EQ(got.size(), c.edits.size()) << c.blocks;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].block, c.edits[i].block) << c.blocks;
      EXPECT_EQ(got[i].handle, c.edits[i].handle) << c.blocks;
      EXPECT_EQ(got[i].tag, c.edits[i].tag) << c.blocks;
      EXPECT_EQ(got[i].value, c.edits[i].value) << c.blocks;
    }
  }
}

TEST(VoJson, SectionsInAnArrayRootAllApply)
{
  ConversionParameters p;
  read(p, R"([{"LAYERS":{"Off":"A"},"blocks":{"e":{"Blockname":"D","Attributes":{"W":"1"}}}},
              {"Blocks":{"e":{"Blockname":"D","Attributes":{"H":"2"}}}}])");
  EXPECT_EQ(ToUtf8(p.LayersOff), "A");
  ASSERT_EQ(p.BlockAttributeEdits.edits.size(), 1u);
  EXPECT_EQ(p.BlockAttributeEdits.edits[0].values.size(), 2u);
}

TEST(VoJson, ABraceStartsADocumentEvenWhenAFileHasThatName)
{
  TempDir dir;
  const std::string document = R"({"General":{"Margin":4}})";
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  writeFile(dir.path() / document, R"({"General":{"Margin":7}})");
  ConversionParameters p;
  read(p, document);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(p.Margin, 4);
}
