#include "driver/lib/VoParameters.h"
#include "driver/lib/VoParser.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoText.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vo;

namespace {

// Runs the front end over `args` (without the program name).
void parse(ConversionParameters& p, std::vector<std::string> args)
{
  args.insert(args.begin(), "vo2023");
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  EXPECT_EQ(ParseCommandLine(p, int(args.size()), argv.data()), 0);
}

std::string text(const QxString& s)
{
  return ToUtf8(s);
}

} // namespace

TEST(VoCommandLine, PositionalArgumentsValuesAndFormats)
{
  struct Case {
    std::vector<std::string> args;
    std::string input, output;
    int format;
  };
  const Case cases[] = {
      {{"in.dwg", "out.svg", "-png"}, "in.dwg", "out.svg", 2001},
      {{"in.dwg", "out.svg", "svg"}, "in.dwg", "out.svg=svg", 1016},
      {{"-i=in.dwg", "-svg"}, "in.dwg", "in.svg", 1016},
      {{"in.dwg"}, "in.dwg", "in.svg", 1016},
      {{"in.dwg", "-F=PDF"}, "in.dwg", "in.pdf", 1007},
      {{"plan.dxf", "-F=DXF"}, "plan.dxf", "plan.dxf", 1014},
      {{"-o=C:/out/x.svg", "-i", "a.dwg"}, "a.dwg", "C:\\out\\x.svg", 1016},
      {{"-i", "my%20file.dwg", "-o=x.svg"}, "my file.dwg", "x.svg", 1016},
      {{"-i=a%2520b.dwg", "-o=x.svg"}, "a b.dwg", "x.svg", 1016},
      {{"\xE2\x80\x93i=en.dwg", "\xE2\x80\x94o=em.svg"}, "en.dwg", "em.svg", 1016},
      {{"/in/a.dwg", "/out/b.svg"}, "\\in\\a.dwg", "\\out\\b.svg", 1016},
      {{"a.dwg", "b.svg", "-i"}, " ", "b.svg", 1016},
      {{"a.dwg", "b.svg", "-F", "png"}, "a.dwg", "b.svg", 2001},
      {{"a.dwg", "b.svg", "-F="}, "a.dwg", "b.svg", 0},
      {{"a.dwg", "b.svg", "-Z", "-PNG"}, "a.dwg", "b.svg", 2001},
      {{"a.dwg", "b.svg", "-STAMP=x"}, "a.dwg", "b.svg", 1016},
  };
  for (const Case& c : cases) {
    ConversionParameters p;
    parse(p, c.args);
    EXPECT_EQ(text(p.InputFile), c.input) << c.args[0];
    EXPECT_EQ(text(p.OutputFile), c.output) << c.args[0];
    EXPECT_EQ(p.OutputFormat, c.format) << c.args[0];
  }
}

TEST(VoCommandLine, LayoutValuesJoinUpToTheEnd)
{
  ConversionParameters p;
  parse(p, {"in.dwg", "out.pdf", "-LAYOUT", "Layout1"});
  EXPECT_EQ(text(p.LayoutName), "Layout1");
  EXPECT_EQ(p.SpaceMode, 12);
  ConversionParameters q;
  parse(q, {"in.dwg", "out.pdf", "-LAYOUT=OFF"});
  EXPECT_EQ(text(q.LayoutName), "OFF");
}

TEST(VoCommandLine, ResetsBeforeAndDuringDispatch)
{
  ConversionParameters p;
  p.LayersOn = QxString(u"old");
  p.Language = 5;
  p.DefaultFont = QxString(u"X");
  p.RasterWidth = 77;
  parse(p, {"in.dwg", "out.svg", "-F=CALS", "-Z", "-RASTERNOTHING"});
  EXPECT_TRUE(p.LayersOn.isEmpty());
  EXPECT_EQ(p.Language, 0);
  EXPECT_EQ(text(p.DefaultFont), "ARIAL");
  EXPECT_EQ(p.OutputFormat, 1000);
  EXPECT_EQ(p.ColorMode, 0);
  EXPECT_EQ(p.Version, 4);
  EXPECT_EQ(p.RasterWidth, 1000);
  EXPECT_EQ(p.RasterHeight, 1000);
}

TEST(VoCommandLine, HelpIsPrintedAndParsingGoesOn)
{
  ConversionParameters p;
  testing::internal::CaptureStdout();
  parse(p, {"in.dwg", "out.svg", "-?", "-png"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Input/Output Parameters"), std::string::npos);
  EXPECT_EQ(p.OutputFormat, 2001);
}

TEST(VoCommandLine, FolderProcessing)
{
  ConversionParameters p;
  parse(p, {"C:\\dwg\\*.dwg", "-SUB"});
  EXPECT_EQ(text(p.InputDirectory), "C:\\dwg\\");
  EXPECT_EQ(text(p.InputFile), "*.dwg");
  EXPECT_EQ(text(p.OutputDirectory), "C:\\dwg\\");
  EXPECT_EQ(text(p.OutputFile), "*.svg");
}

TEST(VoCommandLine, PlotStyleTableFromTheEnvironment)
{
  ::setenv("CTBFILE", "plot.ctb", 1);
  ConversionParameters p;
  parse(p, {"in.dwg", "out.svg"});
  EXPECT_EQ(text(p.CTBFileName), "plot.ctb");
  ConversionParameters q;
  parse(q, {"in.dwg", "out.svg", "-CTB=mine.ctb"});
  EXPECT_EQ(text(q.CTBFileName), "mine.ctb");
  ::unsetenv("CTBFILE");
}

TEST(VoCommandLine, EnsureTrailingSeparator)
{
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\out", u"C:\\out\\"}, {u"C:/out", u"C:/out/"},   {u"out", u"out\\"},
      {u"C:\\out\\\"", u"C:\\out\\\\"}, {u"C:\\out\"", u"C:\\out\\"}, {u"C:\\o\\'", u"C:\\o\\\\"},
      {u"out/  ", u"out/"},       {u"   ", u""},             {u"", u""},
      {u"a\\b/c", u"a\\b/c/"},
  };
  for (const auto& [folder, expected] : cases) {
    QxString text(folder.c_str());
    EnsureTrailingSeparator(text);
    EXPECT_EQ(voText(text), expected);
  }
}
