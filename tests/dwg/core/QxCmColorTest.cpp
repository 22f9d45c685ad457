// Entity colours: methods and their normalisation, components from the
// palette, display names, book colour keys, comparison, the DWG and DXF
// forms and the check of colour indices read from files and its reports.
#include "QxColorTestSupport.h"
#include "QxDbDxfFilerTestSupport.h"
#include "QxDbObjectTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/io/QxSystemServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// What `write` files into a stream that answers `version`.
template <class F>
QxBitBuffer filed(int version, F&& write)
{
  QxDwgTestFiler out(version);
  out.open();
  write(out);
  out.close();
  return out.bits;
}

// A colour in the R2004 form without names.
QxBitBuffer r2004Record(std::uint32_t packed, std::uint8_t flags = 0)
{
  return filed(33, [&](QxDwgStream& s) {
    s.writeInt16(0);
    s.writeInt32(std::int32_t(packed));
    s.writeUInt8(flags);
  });
}

QxCmColor indexColor(int index)
{
  QxCmColor color;
  color.setColorIndex(std::int16_t(index));
  return color;
}

TEST(CmColor, NewColorIsByLayer)
{
  const QxCmColor color;
  EXPECT_EQ(color.color(), 0xC0000000u);
  EXPECT_EQ(color.colorIndex(), 256);
  EXPECT_EQ(voText(color.displayName()), u"BYLAYER");
  EXPECT_TRUE(color.isByLayer());
  EXPECT_TRUE(color.colorName().isEmpty());
  EXPECT_TRUE(color.bookName().isEmpty());
}

TEST(CmColor, ColorIndexPicksTheMethod)
{
  struct Case {
    int index;
    std::uint32_t packed;
    const char16_t* display;
  };
  const Case cases[] = {
      {0, 0xC1000000u, u"BYBLOCK"}, {256, 0xC0000000u, u"BYLAYER"}, {257, 0xC8000000u, u"None"},
      {1, 0xC3000001u, u"red"},     {7, 0xC3000007u, u"white"},     {8, 0xC3000008u, u"8"},
      {255, 0xC30000FFu, u"255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const QxCmColor color = indexColor(c.index);
    EXPECT_EQ(color.color(), c.packed);
    EXPECT_EQ(color.colorIndex(), c.index);
    EXPECT_EQ(voText(color.displayName()), c.display);
  }
  EXPECT_TRUE(indexColor(7).isForeground());
  EXPECT_FALSE(indexColor(6).isForeground());

  QxCmColor color = indexColor(3);
  for (int bad : {258, -1, 1000}) {
    EXPECT_EQ(voThrownCode([&] { color.setColorIndex(std::int16_t(bad)); }), eInvalidInput);
    EXPECT_EQ(color.color(), 0xC3000003u);
  }
}

TEST(CmColor, ColorMethodRules)
{
  QxCmColor color = indexColor(42);
  color.setColorMethod(QxCmEntityColor::kForeground);
  EXPECT_EQ(color.color(), 0xC3000007u);
  EXPECT_EQ(voText(color.displayName()), u"white");

  // Index methods keep the low 16 bits; the others clear them.
  color.setColorIndex(42);
  color.setColorMethod(QxCmEntityColor::kByIndex16);
  EXPECT_EQ(color.color(), 0xC400002Au);
  EXPECT_EQ(color.colorIndex(), 7);
  EXPECT_EQ(voText(color.displayName()), u"7");
  color.setColorMethod(QxCmEntityColor::kByColor);
  EXPECT_EQ(color.color(), 0xC2000000u);

  for (std::uint8_t bad : {std::uint8_t(0xC6), std::uint8_t(0xBF), std::uint8_t(0xC9), std::uint8_t(0)}) {
    EXPECT_EQ(voThrownCode([&] { color.setColorMethod(bad); }), eInvalidInput);
    EXPECT_EQ(color.color(), 0xC2000000u);
  }
  EXPECT_EQ(QxCmColor(QxCmEntityColor::kNone).color(), 0xC8000000u);
}

TEST(CmColor, SetColorNormalises)
{
  QxCmColor color;
  color.setColor(0xC3000000u);
  EXPECT_TRUE(color.isByBlock());
  EXPECT_EQ(color.colorMethod(), QxCmEntityColor::kByBlock);
  color.setColor(0xC3000101u);
  EXPECT_EQ(color.color(), 0xC8000000u);
  color.setColor(0xC700FFFFu);
  EXPECT_EQ(color.color(), 0xC0000000u);
  color.setColor(0xC712FFFEu);
  EXPECT_EQ(color.color(), 0xC1000000u);
  color.setColor(0xC7000033u);
  EXPECT_EQ(color.colorIndex(), 0x33);
  EXPECT_FALSE(color.isByDgnIndex());
  color.setColor(0xC2102030u);
  EXPECT_EQ(color.color(), 0xC2102030u);

  EXPECT_EQ(voThrownCode([&] { color.setColor(0xC6000001u); }), eInvalidInput);
  EXPECT_EQ(color.color(), 0xC2102030u);
  EXPECT_EQ(voThrownCode([&] { color.setColor(0xC3000200u); }), eInvalidInput);
}

TEST(CmColor, ComponentsOfTrueAndIndexColors)
{
  QxCmColor color;
  color.setRGB(255, 128, 0);
  EXPECT_EQ(color.color(), 0xC2FF8000u);
  EXPECT_EQ(voText(color.displayName()), u"255,128,0");
  EXPECT_EQ(color.red(), 255);
  EXPECT_EQ(color.green(), 128);
  EXPECT_EQ(color.blue(), 0);
  color.setGreen(1);
  color.setBlue(2);
  color.setRed(3);
  EXPECT_EQ(color.color(), 0xC2030102u);

  struct Case {
    int index;
    int r, g, b;
  };
  const Case palette[] = {{1, 255, 0, 0},      {5, 0, 0, 255},       {9, 192, 192, 192}, {20, 255, 63, 0},
                          {13, 204, 102, 102}, {240, 255, 0, 63},    {250, 51, 51, 51},  {255, 255, 255, 255}};
  for (const Case& c : palette) {
    SCOPED_TRACE(c.index);
    const QxCmColor aci = indexColor(c.index);
    EXPECT_EQ(aci.red(), c.r);
    EXPECT_EQ(aci.green(), c.g);
    EXPECT_EQ(aci.blue(), c.b);
  }

  // Components of other methods are 0, and only true colours take them.
  QxCmColor other = indexColor(0);
  EXPECT_EQ(other.red() + other.green() + other.blue(), 0);
  for (auto set : {&QxCmColor::setRed, &QxCmColor::setGreen, &QxCmColor::setBlue}) {
    QxCmColor aci = indexColor(1);
    EXPECT_EQ(voThrownCode([&] { (aci.*set)(9); }), eNotApplicable);
    EXPECT_EQ(aci.color(), 0xC3000001u);
  }
}

TEST(CmColor, IndexBeyondThePaletteHasNoComponents)
{
  // Only a file read without an index check can store such a value.
  QxBitBuffer record = r2004Record(0xC3000123u);
  QxDwgTestFiler in(33, kQxCopyFiler);
  in.openForReading(record);
  QxCmColor color;
  color.dwgInR2004(&in);
  EXPECT_EQ(color.color(), 0xC3000123u);
  EXPECT_EQ(color.red() + color.green() + color.blue(), 0);
  EXPECT_EQ(voText(color.displayName()), u"291");
}

TEST(CmColor, NamesAndBookKeys)
{
  QxCmColor color;
  EXPECT_TRUE(color.setNames(QxString(u"Sky"), QxString(u"B")));
  EXPECT_EQ(voText(color.bookColorKey()), u"B$Sky");
  EXPECT_EQ(voText(color.displayName()), u"Sky");
  EXPECT_TRUE(color.setNames(QxString(u"Sky"), QxString()));
  EXPECT_EQ(voText(color.bookColorKey()), u"UNNAMED$Sky");

  // A book needs a colour name.
  EXPECT_FALSE(color.setNames(QxString(), QxString(u"B")));
  EXPECT_TRUE(color.colorName().isEmpty());
  EXPECT_TRUE(color.bookName().isEmpty());
  EXPECT_TRUE(color.bookColorKey().isEmpty());
  EXPECT_TRUE(color.setNames(QxString(), QxString()));

  struct Case {
    const char16_t* key;
    bool result;
    const char16_t* book;
    const char16_t* name;
  };
  const Case keys[] = {
      {u"UNNAMED$Sky", true, u"", u"Sky"},
      {u"A$B$C", true, u"A", u"B$C"},
      {u"unnamed$Sky", true, u"unnamed", u"Sky"},
      {u"Book$", false, u"", u""},
      {u"$Sky", true, u"", u"Sky"},
  };
  for (const Case& c : keys) {
    SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
    QxCmColor named;
    EXPECT_EQ(named.setNamesFromBookColorKey(QxString(c.key)), c.result);
    EXPECT_EQ(voText(named.bookName()), c.book);
    EXPECT_EQ(voText(named.colorName()), c.name);
  }

  // Without "$" nothing changes.
  QxCmColor kept;
  kept.setNames(QxString(u"Old"), QxString(u"Bk"));
  EXPECT_FALSE(kept.setNamesFromBookColorKey(QxString(u"NoDollar")));
  EXPECT_EQ(voText(kept.bookColorKey()), u"Bk$Old");
}

TEST(CmColor, EqualityAndCopies)
{
  QxCmColor a;
  a.setRGB(1, 2, 3);
  a.setNames(QxString(u"Sky"), QxString(u"B"));
  QxCmColor b = a;
  EXPECT_TRUE(a == b);
  b.setNames(QxString(u"sky"), QxString(u"B"));
  EXPECT_TRUE(a != b);
  b.setNames(QxString(u"Sky"), QxString(u"b"));
  EXPECT_FALSE(a == b);
  b = a;
  b.setBlue(4);
  EXPECT_FALSE(a == b);

  // From the interface: the value normalised, names taken over.
  const QxCmColorBase& base = a;
  const QxCmColor fromBase(base);
  EXPECT_TRUE(fromBase == a);
  QxCmColor assigned = indexColor(5);
  assigned = base;
  EXPECT_TRUE(assigned == a);
}

// ---- DWG forms ----

TEST(CmColorDwg, BeforeR2004OnlyTheIndexIsFiled)
{
  QxCmColor rgb;
  rgb.setRGB(255, 0, 0);
  rgb.setNames(QxString(u"Sky"), QxString(u"B"));
  QxBitBuffer bits = filed(23, [&](QxDwgStream& s) { rgb.dwgOut(&s); });
  QxDwgTestFiler raw(33, kQxCopyFiler);
  raw.openForReading(bits);
  EXPECT_EQ(raw.readInt16(), 1);
  EXPECT_TRUE(raw.atEndOfData());

  QxDwgTestFiler in(23);
  in.openForReading(bits);
  QxCmColor back;
  back.dwgIn(&in);
  EXPECT_EQ(back.color(), 0xC3000001u);
  EXPECT_TRUE(back.colorName().isEmpty());
  EXPECT_TRUE(back.bookName().isEmpty());
}

TEST(CmColorDwg, NamedTrueColorRoundTripsInTheR2004Form)
{
  struct Case {
    const char16_t* name;
    const char16_t* book;
    std::uint8_t flags;
  };
  const Case cases[] = {{u"Sky", u"B", 3}, {u"Sky", u"", 1}, {u"", u"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    QxCmColor color;
    color.setRGB(10, 20, 30);
    color.setNames(QxString(c.name), QxString(c.book));
    QxBitBuffer bits = filed(25, [&](QxDwgStream& s) { color.dwgOut(&s); });
    QxDwgTestFiler raw(33, kQxCopyFiler);
    raw.openForReading(bits);
    EXPECT_EQ(raw.readInt16(), 0);
    EXPECT_EQ(std::uint32_t(raw.readInt32()), 0xC20A141Eu);
    EXPECT_EQ(raw.readUInt8(), c.flags);
    if (c.flags & 1) {
      EXPECT_EQ(voText(raw.readString()), c.name);
    }
    if (c.flags & 2) {
      EXPECT_EQ(voText(raw.readString()), c.book);
    }
    EXPECT_TRUE(raw.atEndOfData());

    QxDwgTestFiler in(25);
    in.openForReading(bits);
    QxCmColor back = indexColor(4);
    back.setNames(QxString(u"Old"), QxString(u"Bk"));
    back.dwgIn(&in);
    EXPECT_TRUE(back == color);
  }
}

TEST(CmColorDwg, NamesOfOtherMethodsAreNotStored)
{
  QxCmColor color = indexColor(5);
  color.setNames(QxString(u"Sky"), QxString(u"B"));
  QxBitBuffer bits = filed(23, [&](QxDwgStream& s) { color.dwgOutR2004(&s); });
  QxDwgTestFiler raw(33, kQxCopyFiler);
  raw.openForReading(bits);
  EXPECT_EQ(raw.readInt16(), 0);
  EXPECT_EQ(std::uint32_t(raw.readInt32()), 0xC3000005u);
  EXPECT_EQ(raw.readUInt8(), 0);
  EXPECT_TRUE(raw.atEndOfData());
}

TEST(CmColorDwg, PackedTransparencyIsOneLong)
{
  QxBitBuffer bits = filed(33, [](QxDwgStream& s) { qxDwgOutPackedTransparency(0x0200007Fu, &s); });
  QxDwgTestFiler in(33, kQxCopyFiler);
  in.openForReading(bits);
  std::uint32_t value = 0;
  qxDwgInPackedTransparency(value, &in);
  EXPECT_EQ(value, 0x0200007Fu);
  EXPECT_TRUE(in.atEndOfData());
}

TEST(CmColorDwg, DamagedDataThrowsInsteadOfReadingPastTheEnd)
{
  // Names announced but missing.
  QxBitBuffer record = r2004Record(0xC2000000u, 3);
  QxDwgTestFiler in(33, kQxCopyFiler);
  in.openForReading(record);
  QxCmColor color;
  EXPECT_EQ(voThrownCode([&] { color.dwgIn(&in); }), eDwgObjectImproperlyRead);
}

// Colour tests that keep the warnings sent to the system services.
class CmColorWarnings : public QxCapturedWarnings {};

// ---- DXF form ----

// Host services that keep the warnings they are given.
class WarningHost : public QxDbHostAppServices2 {
public:
  using QxDbHostAppServices2::warning;
  void warning(const char*, const QxString& message) override { warnings.push_back(qxOsText(message)); }
  std::vector<std::string> warnings;
};

// Makes `host` the host services of `database` while it lives.
class HostOf {
public:
  HostOf(QxDbDatabase* database, QxDbHostAppServices* host) : impl_(database->dbImpl())
  {
    impl_->hostServices = host;
  }
  ~HostOf() { impl_->hostServices = nullptr; }
  HostOf(const HostOf&) = delete;
  HostOf& operator=(const HostOf&) = delete;

private:
  QxDbDatabaseImpl* impl_;
};

using Groups = std::vector<std::pair<int, std::string>>;

// Writes `groups` (values as text) into the rig's stream with the writer
// of each code's type and leaves the stream ready for reading.
void putGroups(VoDxfRig& rig, const Groups& groups)
{
  rig.reset();
  for (const auto& [code, value] : groups) {
    switch (qxDxfCodeType(code)) {
    case kDxfInt16:
      rig.filer->writeInt16(code, std::int16_t(std::stoi(value)));
      break;
    case kDxfInt32:
      rig.filer->writeInt32(code, std::int32_t(std::stoll(value, nullptr, 0)));
      break;
    default:
      rig.filer->writeString(code, QxString(value.c_str()));
    }
  }
  rig.bytes();
  rig.filer->seek(0, kQxSeekFromStart);
}

// Every group left in the rig's stream, values as text.
Groups takeGroups(VoDxfRig& rig)
{
  Groups groups;
  for (;;) {
    int code;
    try {
      code = rig.filer->nextItem();
    } catch (const QxError& e) {
      EXPECT_EQ(e.code(), eEndOfFile);
      return groups;
    }
    switch (qxDxfCodeType(code)) {
    case kDxfInt16:
      groups.emplace_back(code, std::to_string(rig.filer->readInt16()));
      break;
    case kDxfInt32:
      groups.emplace_back(code, std::to_string(rig.filer->readInt32()));
      break;
    default:
      groups.emplace_back(code, qxOsText(rig.filer->readString()));
    }
  }
}

QxCmColor namedTrueColor(const char16_t* name, const char16_t* book)
{
  QxCmColor color;
  color.setRGB(255, 128, 0);
  color.setNames(QxString(name), QxString(book));
  return color;
}

TEST(CmColorDxf, GroupsFollowVersionAndMethod)
{
  const QxCmColor byLayer;
  const QxCmColor five = indexColor(5);
  const QxCmColor rgb = namedTrueColor(u"", u"");
  const QxCmColor sky = namedTrueColor(u"Sky", u"B");
  const QxCmColor unnamedBook = namedTrueColor(u"Sky", u"");
  const QxCmColor namedIndex = [] {
    QxCmColor color = indexColor(5);
    color.setNames(QxString(u"Sky"), QxString(u"B"));
    return color;
  }();
  // 255,128,0; its nearest palette entry is 30.
  const int orange = 0xFF8000;
  struct Case {
    const char* what;
    const QxCmColor& color;
    int version;
    Groups groups;
    // What reading the groups back gives.
    std::uint32_t read;
    const char16_t* name;
    const char16_t* book;
  };
  const Case cases[] = {
      {"by layer", byLayer, 33, {{62, "256"}}, 0xC0000000u, u"", u""},
      {"index", five, 33, {{62, "5"}}, 0xC3000005u, u"", u""},
      {"names of an index colour", namedIndex, 33, {{62, "5"}}, 0xC3000005u, u"", u""},
      {"true colour R2000", sky, 23, {{62, "30"}}, 0xC300001Eu, u"", u""},
      {"true colour", rgb, 24, {{62, "30"}, {420, std::to_string(orange)}}, 0xC2FF8000u, u"", u""},
      {"named", sky, 33, {{62, "30"}, {420, std::to_string(orange)}, {430, "B$Sky"}}, 0xC2FF8000u, u"Sky", u"B"},
      {"named without book",
       unnamedBook,
       33,
       {{62, "30"}, {420, std::to_string(orange)}, {430, "UNNAMED$Sky"}},
       0xC2FF8000u,
       u"Sky",
       u""},
  };
  for (bool binary : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (binary ? " binary" : " ascii"));
      VoDxfRig rig(binary, c.version);
      c.color.dxfOut(rig.filer.get(), 0);
      rig.filer->writeString(0, QxString(u"ENDSEC"));
      rig.bytes();
      Groups expected = c.groups;
      expected.emplace_back(0, "ENDSEC");
      EXPECT_EQ(takeGroups(rig), expected);

      rig.filer->seek(0, kQxSeekFromStart);
      QxCmColor back = indexColor(9);
      back.setNames(QxString(u"Old"), QxString(u"Bk"));
      back.dxfIn(rig.filer.get(), 0);
      EXPECT_EQ(back.color(), c.read);
      EXPECT_EQ(voText(back.colorName()), c.name);
      EXPECT_EQ(voText(back.bookName()), c.book);
      // The group after the colour is left for the caller.
      EXPECT_EQ(rig.filer->nextItem(), 0);
      EXPECT_EQ(voText(rig.filer->readString()), u"ENDSEC");
    }
  }
}

TEST(CmColorDxf, GroupOffsetMovesEveryGroup)
{
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    VoDxfRig rig(binary);
    const QxCmColor sky = namedTrueColor(u"Sky", u"B");
    sky.dxfOut(rig.filer.get(), 1);
    rig.bytes();
    EXPECT_EQ(takeGroups(rig), (Groups{{63, "30"}, {421, std::to_string(0xFF8000)}, {431, "B$Sky"}}));
    rig.filer->seek(0, kQxSeekFromStart);
    QxCmColor back;
    back.dxfIn(rig.filer.get(), 1);
    EXPECT_TRUE(back == sky);
  }
}

TEST(CmColorDxf, ReadingTakesWhatIsThere)
{
  const std::uint32_t kept = 0xC3000009u;
  struct Case {
    const char* what;
    Groups groups;
    std::uint32_t read;
    const char16_t* name;
    const char16_t* book;
    // The code of the group left unread, -1 when the stream is at its end.
    int left;
  };
  const Case cases[] = {
      // The method byte of group 420 is not used.
      {"true colour alone", {{420, "0x7F010203"}, {0, "EOF"}}, 0xC2010203u, u"", u"", 0},
      {"key with two $", {{62, "1"}, {420, "0x102030"}, {430, "A$B$C"}, {0, "EOF"}}, 0xC2102030u, u"B$C", u"A", 0},
      // A key without "$" keeps the names the colour had.
      {"key without $", {{62, "1"}, {430, "NoDollar"}, {0, "EOF"}}, 0xC3000001u, u"Old", u"Bk", 0},
      // Without a key group the names are cleared.
      {"no key", {{62, "2"}, {8, "LAYER"}}, 0xC3000002u, u"", u"", 8},
      {"no colour groups", {{8, "LAYER"}}, kept, u"", u"", 8},
      // At the end of the data the names stay as they were.
      {"index at the end", {{62, "3"}}, 0xC3000003u, u"Old", u"Bk", -1},
      {"true colour at the end", {{62, "3"}, {420, "0x0A0B0C"}}, 0xC20A0B0Cu, u"Old", u"Bk", -1},
  };
  for (bool binary : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (binary ? " binary" : " ascii"));
      VoDxfRig rig(binary);
      putGroups(rig, c.groups);
      QxCmColor color;
      color.setColor(kept);
      color.setNames(QxString(u"Old"), QxString(u"Bk"));
      color.dxfIn(rig.filer.get(), 0);
      EXPECT_EQ(color.color(), c.read);
      EXPECT_EQ(voText(color.colorName()), c.name);
      EXPECT_EQ(voText(color.bookName()), c.book);
      const Groups left = takeGroups(rig);
      if (c.left < 0) {
        EXPECT_TRUE(left.empty());
      } else {
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left.front().first, c.left);
      }
    }
  }
}

TEST_F(CmColorWarnings, DxfIndexOutOfRangeIsReportedToTheHostAndReadAsByLayer)
{
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    VoDxfRig rig(binary);
    QxStaticRxObject<WarningHost> host;
    HostOf installed(rig.db.get(), &host);
    putGroups(rig, {{62, "300"}, {0, "EOF"}});
    QxCmColor color = indexColor(4);
    color.dxfIn(rig.filer.get(), 0);
    EXPECT_EQ(color.color(), 0xC0000000u);
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Color index 300"});
  }
  EXPECT_TRUE(warnings().empty());
}

// ---- colour indices read from files ----

TEST_F(CmColorWarnings, BadIndexIsReportedAndBecomesByLayer)
{
  for (int good : {0, 1, 255, 256, 257}) {
    std::int16_t index = std::int16_t(good);
    qxValidateColorIndex(index, nullptr);
    EXPECT_EQ(index, good);
  }
  EXPECT_TRUE(warnings().empty());

  std::int16_t index = 300;
  qxValidateColorIndex(index, nullptr);
  EXPECT_EQ(index, 256);
  index = -2;
  qxValidateColorIndex(index, nullptr);
  EXPECT_EQ(index, 256);
  ASSERT_EQ(warnings().size(), 2u);
  EXPECT_EQ(warnings()[0], "Color index 300");
  EXPECT_EQ(warnings()[1], "Color index -2");
}

TEST_F(CmColorWarnings, FileReadsRepairIndicesOfEveryForm)
{
  // Before R2004: the index alone.
  QxBitBuffer index = filed(21, [](QxDwgStream& s) { s.writeInt16(300); });
  QxDwgTestFiler old(21);
  old.openForReading(index);
  QxCmColor color = indexColor(3);
  color.dwgIn(&old);
  EXPECT_TRUE(color.isByLayer());
  EXPECT_EQ(color.color(), 0xC0000000u);

  // R2004 form: index colours 0, 256 and 257 get their own methods, an
  // index beyond them becomes by layer.
  struct Case {
    std::uint32_t stored;
    std::uint32_t read;
  };
  const Case cases[] = {{0xC3000000u, 0xC1000000u},
                        {0xC3000100u, 0xC0000000u},
                        {0xC3000101u, 0xC8000000u},
                        {0xC3000400u, 0xC0000000u},
                        {0xC3000009u, 0xC3000009u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QxBitBuffer record = r2004Record(c.stored);
    QxDwgTestFiler file(33);
    file.openForReading(record);
    QxCmColor read;
    read.dwgIn(&file);
    EXPECT_EQ(read.color(), c.read);
    // In-memory copies keep what they hold.
    QxDwgTestFiler copy(33, kQxCopyFiler);
    copy.openForReading(record);
    read.dwgIn(&copy);
    EXPECT_EQ(read.color(), c.stored);
  }
  ASSERT_EQ(warnings().size(), 2u);
  EXPECT_EQ(warnings()[1], "Color index 1024");
}

class CmColorWarningsOnObject : public QxDbObjectTest {
protected:
  QxWarningCapture capture;
};

TEST_F(CmColorWarningsOnObject, ReportNamesTheObject)
{
  QxDbObjectPtr object(new QxTestObject(newClass(u"AcDbThing")), kQxAttach);
  makeResident(object.get(), 0x2AB);
  std::int16_t index = 999;
  qxValidateColorIndex(index, nullptr, object.get());
  EXPECT_EQ(index, 256);
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "AcDbThing(2AB): Color index 999");
}

TEST_F(CmColorWarningsOnObject, HostServicesOfTheDatabaseHearTheReport)
{
  QxStaticRxObject<WarningHost> host;
  HostOf installed(database_, &host);
  QxDbObjectPtr object(new QxTestObject(newClass(u"AcDbThing")), kQxAttach);
  makeResident(object.get(), 0x2AB);
  std::int16_t index = -7;
  qxValidateColorIndex(index, nullptr, object.get());
  EXPECT_EQ(index, 256);
  // A filer's database serves when no object is given.
  VoDxfRig rig(false);
  QxStaticRxObject<WarningHost> filerHost;
  HostOf filerInstalled(rig.db.get(), &filerHost);
  index = 258;
  qxValidateColorIndex(index, rig.filer.get());
  EXPECT_EQ(index, 256);

  EXPECT_EQ(host.warnings, std::vector<std::string>{"AcDbThing(2AB): Color index -7"});
  EXPECT_EQ(filerHost.warnings, std::vector<std::string>{"Color index 258"});
  EXPECT_TRUE(capture.warnings().empty());
}

} // namespace
