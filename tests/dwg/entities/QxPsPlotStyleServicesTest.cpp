// Plot style table files: the written layout and text, reading back, the
// colour and colour policy rules, and files that lie or differ.
#include "dwg/entities/QxPsPlotStyleServicesImpl.h"
#include "dwg/entities/QxPsPlotStyleTableImpl.h"
#include "dwg/entities/QxPsZlib.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <string>

namespace {

class PlotStyleFileTest : public VoStartedCoreTest {
protected:
  QxPsPlotStyleTablePtr newTable() { return services_.createPlotStyleTable(); }

  // The whole file of `table`.
  std::string save(const QxPsPlotStyleTable* table)
  {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create(64);
    services_.savePlotStyleTable(stream.get(), table);
    std::string out(static_cast<std::size_t>(stream->length()), '\0');
    stream->rewind();
    stream->getBytes(out.data(), static_cast<std::uint32_t>(out.size()));
    return out;
  }
  QxPsPlotStyleTablePtr load(const std::string& bytes)
  {
    QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create(64);
    if (!bytes.empty())
      stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream->rewind();
    return services_.loadPlotStyleTable(stream.get());
  }
  static std::uint32_t field(const std::string& file, std::size_t offset)
  {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | static_cast<unsigned char>(file[offset + static_cast<std::size_t>(i)]);
    return value;
  }
  static void putField(std::string& file, std::size_t offset, std::uint32_t value)
  {
    for (int i = 0; i < 4; ++i)
      file[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  }
  // A file of the named kind around `text`.
  static std::string fileOf(const std::string& text)
  {
    std::string compressed;
    EXPECT_TRUE(qxPsCompress(text, compressed));
    std::string file = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec" + std::string(12, '\0') + compressed;
    putField(file, 48, qxPsAdler32(compressed));
    putField(file, 52, static_cast<std::uint32_t>(text.size()));
    putField(file, 56, static_cast<std::uint32_t>(compressed.size()));
    return file;
  }
  // The text a file holds.
  static std::string textOf(const std::string& file)
  {
    std::string text;
    EXPECT_TRUE(qxPsInflate(file.substr(60, field(file, 56)), field(file, 52), text));
    return text;
  }
  static QxPsPlotStyleData dataOf(const QxPsPlotStylePtr& style)
  {
    QxPsPlotStyleData data;
    style->getData(data);
    return data;
  }

  QxRxStaticModule<QxPsPlotStyleServicesImpl> services_{QxString(kQxPsPlotStyleServicesName)};
};

std::string lineweightLines()
{
  return "custom_lineweight_table{\n  0=0.0\n  1=0.05\n  2=0.09\n  3=0.1\n  4=0.13\n  5=0.15\n  6=0.18\n  7=0.2\n"
         "  8=0.25\n  9=0.3\n  10=0.35\n  11=0.4\n  12=0.45\n  13=0.5\n  14=0.53\n  15=0.6\n  16=0.65\n  17=0.7\n"
         "  18=0.8\n  19=0.9\n  20=1.0\n  21=1.06\n  22=1.2\n  23=1.4\n  24=1.58\n  25=2.0\n  26=2.11\n}\n";
}

// Texts that do not shrink (empty, or bytes with no repeats) still
// compress in one go and come back whole.
TEST(PlotStyleZlib, TextsThatDoNotShrinkRoundTrip)
{
  std::string noise(70000, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  for (const std::string& text : {std::string(), std::string("x"), noise}) {
    std::string compressed;
    ASSERT_TRUE(qxPsCompress(text, compressed));
    std::string back;
    ASSERT_TRUE(qxPsInflate(compressed, text.size(), back));
    EXPECT_EQ(back, text);
  }
}

TEST_F(PlotStyleFileTest, EmptyNamedTableWritesItsSettingsAndLineweights)
{
  QxPsPlotStyleTablePtr table = newTable();
  const std::string file = save(table.get());
  EXPECT_EQ(file.substr(0, 48), "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec");
  const std::string compressed = file.substr(60);
  EXPECT_EQ(field(file, 56), compressed.size());
  EXPECT_EQ(field(file, 48), qxPsAdler32(compressed));
  const std::string text = textOf(file);
  EXPECT_EQ(field(file, 52), text.size());
  EXPECT_EQ(text, "description=\"\naci_table_available=FALSE\nscale_factor=0.0\napply_factor=FALSE\n"
                  "custom_lineweight_display_units=0\nplot_style{\n}\n" +
                      lineweightLines());

  table->setAciTableAvailable(true);
  EXPECT_EQ(save(table.get()).substr(0, 48), "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec");
}

TEST_F(PlotStyleFileTest, ColourDependentTableReadsBack)
{
  QxPsPlotStyleTablePtr table = newTable();
  table->setAciTableAvailable(true);
  table->setDescription(QxString(u"pens"));
  table->setScaleFactor(2.46);
  table->setApplyScaleFactor(true);
  table->setDisplayCustomLineweightUnits(true);
  table->setLineweightAt(0.33, 2);
  struct Case {
    const char16_t* name;
    std::uint32_t rgb; // 0 keeps white
    std::int16_t policy;
  };
  // Red with policy 4 becomes ACI 1; an odd colour stays true colour;
  // both policy bits read back white with policy 1; neither, white.
  const Case cases[] = {
      {u"Red", 0xFF0000, 4}, {u"Odd", 0x123456, 4}, {u"Both", 0x00FF00, 6}, {u"Neither", 0x0000FF, 1}};
  for (const Case& c : cases) {
    QxPsPlotStylePtr style = table->addNewPlotStyle(QxString(c.name));
    style->setDescription(QxString(u"about"));
    QxPsPlotStyleData data;
    data.colour.setRGB(std::uint8_t(c.rgb >> 16), std::uint8_t(c.rgb >> 8), std::uint8_t(c.rgb));
    data.colorPolicy = c.policy;
    data.screen = 50;
    data.physicalPenNumber = 3;
    data.linePatternSize = 0.75;
    data.adaptiveLinetype = true;
    data.lineweight = 7.0;
    data.endStyle = 2;
    style->setData(data);
  }
  const std::string file = save(table.get());
  const std::string text = textOf(file);
  EXPECT_NE(text.find("aci_table{\n 0=\"Red\n 1=\"Odd\n 2=\"Both\n 3=\"Neither\n}\nplot_style{\n 0{\n  name=\"Red\n"),
            std::string::npos);
  EXPECT_NE(text.find("  color=-1006698496\n  mode_color=-1006698496\n  color_policy=4\n"), std::string::npos);
  EXPECT_NE(text.find("  linepattern_size=0.8\n"), std::string::npos);
  EXPECT_NE(text.find("  2=0.33\n"), std::string::npos);

  QxPsPlotStyleTablePtr read = load(file);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isAciTableAvailable());
  EXPECT_EQ(voText(read->description()), u"pens");
  EXPECT_DOUBLE_EQ(read->scaleFactor(), 2.5);
  EXPECT_TRUE(read->isApplyScaleFactor());
  EXPECT_TRUE(read->isDisplayCustomLineweightUnits());
  EXPECT_DOUBLE_EQ(read->lineweightAt(2), 0.33);
  // Fewer than 255 ACI names: file order.
  ASSERT_EQ(read->plotStyleCount(), 4u);
  struct Expected {
    std::uint8_t method;
    std::uint32_t value; // index for ACI, else RGB
    std::int16_t policy;
  };
  const Expected expected[] = {{QxCmEntityColor::kByACI, 1, 4},
                               {QxCmEntityColor::kByColor, 0x123456, 4},
                               {QxCmEntityColor::kByColor, 0xFFFFFF, 1},
                               {QxCmEntityColor::kByColor, 0xFFFFFF, 1}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QxPsPlotStylePtr style = read->plotStyleAt(i);
    const QxPsPlotStyleData data = dataOf(style);
    EXPECT_EQ(voText(style->name()), cases[i].name);
    EXPECT_EQ(voText(style->localizedName()), cases[i].name);
    EXPECT_EQ(voText(style->description()), u"about");
    EXPECT_EQ(data.colour.colorMethod(), expected[i].method);
    if (expected[i].method == QxCmEntityColor::kByACI)
      EXPECT_EQ(data.colour.colorIndex(), static_cast<std::int16_t>(expected[i].value));
    else
      EXPECT_EQ(data.colour.color() & 0xFFFFFF, expected[i].value);
    EXPECT_EQ(data.colorPolicy, expected[i].policy);
    EXPECT_EQ(data.screen, 50);
    EXPECT_EQ(data.physicalPenNumber, 3);
    EXPECT_DOUBLE_EQ(data.linePatternSize, 0.8);
    EXPECT_TRUE(data.adaptiveLinetype);
    EXPECT_EQ(data.lineweight, 7.0);
    EXPECT_EQ(data.endStyle, 2);
    EXPECT_EQ(data.virtualPenNumber, -1);
  }
}

TEST_F(PlotStyleFileTest, AllAciNamesGiveAciOrder)
{
  std::string text = "aci_table_available=TRUE\naci_table{\n";
  for (int i = 0; i < 255; ++i)
    text += " " + std::to_string(i) + "=\"S" + std::to_string(254 - i) + "\n";
  text += "}\nplot_style{\n";
  for (int i = 0; i < 255; ++i)
    text += " " + std::to_string(i) + "{\n  localized_name=\"S" + std::to_string(i) + "\n  color_policy=4\n }\n";
  text += "}\n";
  QxPsPlotStyleTablePtr read = load(fileOf(text));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->plotStyleCount(), 255u);
  EXPECT_EQ(voText(read->plotStyleAt(0)->localizedName()), u"S254");
  EXPECT_EQ(voText(read->plotStyleAt(254)->localizedName()), u"S0");
  // A style localized "NORMAL" makes it a named table in file order.
  text.replace(text.find("localized_name=\"S7\n"), 19, "localized_name=\"NORMAL\n");
  read = load(fileOf(text));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->isAciTableAvailable());
  EXPECT_EQ(voText(read->plotStyleAt(0)->localizedName()), u"S0");
}

TEST_F(PlotStyleFileTest, TheHeaderKindIsNotRead)
{
  // Named header, colour-dependent text.
  QxPsPlotStyleTablePtr read =
      load(fileOf("aci_table_available=TRUE\naci_table{\n 0=\"A\n}\nplot_style{\n 0{\n  localized_name=\"A\n }\n}\n"));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isAciTableAvailable());
  EXPECT_EQ(read->plotStyleCount(), 1u);
}

TEST_F(PlotStyleFileTest, LinesAndFilesThatDoNotFit)
{
  // A lineweight index past the list, a negative one and a bad line are
  // ignored; the list does not grow.
  QxPsPlotStyleTablePtr read =
      load(fileOf("plot_style{\n}\ncustom_lineweight_table{\n  30=9.0\n  -1=9.0\n  x=9.0\n  1=0.06\n}\n"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lineweightCount(), 27u);
  EXPECT_DOUBLE_EQ(read->lineweightAt(1), 0.06);
  EXPECT_DOUBLE_EQ(read->lineweightAt(0), 0.0);

  // CR LF line ends: keys still work, TRUE reads false, texts keep the CR
  // and the ACI section is not recognised.
  read = load(fileOf("description=\"d\r\naci_table_available=TRUE\r\naci_table{\r\n 0=\"A\r\n}\r\n"));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->isAciTableAvailable());
  EXPECT_EQ(voText(read->description()), u"d\r");

  // Zero lengths, a short file and bytes that are no zlib stream.
  std::string zero = fileOf("description=\"x\n");
  putField(zero, 52, 0);
  EXPECT_EQ(load(zero), nullptr);
  EXPECT_EQ(load(std::string(20, 'x')), nullptr);
  std::string garbage = fileOf("description=\"x\n");
  for (std::size_t i = 60; i < garbage.size(); ++i)
    garbage[i] = static_cast<char>(0xA5);
  EXPECT_EQ(load(garbage), nullptr);

  // Lengths that claim more than the file holds are bounded by it.
  std::string liar = fileOf("description=\"big\n");
  putField(liar, 52, 0xFFFFFFF0u);
  putField(liar, 56, 0x7FFFFFF0u);
  read = load(liar);
  ASSERT_TRUE(read);
  EXPECT_EQ(voText(read->description()), u"big");
}

TEST_F(PlotStyleFileTest, TablesKeepTheModuleLoaded)
{
  services_.initApp();
  EXPECT_EQ(services_.referenceCount(), 0);
  {
    QxPsPlotStyleTablePtr table = newTable();
    EXPECT_EQ(services_.referenceCount(), 1);
  }
  EXPECT_EQ(services_.referenceCount(), 0);
  services_.uninitApp();
  EXPECT_EQ(qxPsCurrentPlotStyleServices(), nullptr);
}

} // namespace
