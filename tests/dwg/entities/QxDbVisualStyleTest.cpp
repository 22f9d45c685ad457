// Visual style objects: properties, DWG and DXF filing across versions, the
// data kept for older files, the built-in styles and the graphics
// hand-over.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "dwg/entities/QxDbVisualStyleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/gi/QxGiVariant.h"
#include "runtime/gi/QxGiVisualStyle.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <string>
#include <vector>

namespace {

class VisualStyleTest : public VoBareDrawingTest {
protected:
  void TearDown() override
  {
    db_->dbImpl()->hostServices = nullptr;
    VoBareDrawingTest::TearDown();
  }

  // A style added to the database's visual style dictionary under `name`.
  QxDbVisualStylePtr addStyle(const char16_t* name)
  {
    QxDbDictionaryPtr styles = visualStyles(QxDb::kForWrite);
    QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
    styles->setAt(QxString(name), style.get());
    return style;
  }
  QxDbDictionaryPtr visualStyles(QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbDictionaryPtr rootDictionary = root(QxDb::kForWrite);
    QxDbObjectId id = rootDictionary->getIdAt(QxString(u"ACAD_VISUALSTYLE"));
    if (id.isNull()) {
      QxDbDictionaryPtr made = QxDbDictionary::createObject();
      id = rootDictionary->setAt(QxString(u"ACAD_VISUALSTYLE"), made.get());
    }
    return open<QxDbDictionary>(id, mode);
  }

  static std::int32_t intTrait(const QxDbVisualStyle* style, int number, std::int32_t* operation = nullptr)
  {
    return style->trait(number, operation)->intValue();
  }
  static double doubleTrait(const QxDbVisualStyle* style, int number)
  {
    return style->trait(number)->doubleValue();
  }

  // Writes `style` at `version` and reads it into a fresh style; the whole
  // stream must be read back.
  QxDbVisualStylePtr dwgCopy(QxDbVisualStyle* style, int version)
  {
    QxBinaryData bytes;
    VoVersionedStream out(kQxCopyFiler, version);
    out.openWriteBuffer(bytes);
    style->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxCopyFiler, version);
    in.attachForReading(&bytes);
    QxDbVisualStylePtr copy = QxDbVisualStyle::createObject();
    copy->impl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  // The DXF text of `style` from its subclass marker on.
  std::string dxfText(QxDbVisualStyle* style, int version)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    style->dxfOutFields(rig.filer.get());
    const std::string text = rig.bytes();
    const std::string marker = "AcDbVisualStyle";
    std::size_t at = text.find(marker);
    if (at == std::string::npos)
      return std::string();
    at = text.find('\n', at);
    return text.substr(at + 1);
  }

  // Reads `groups` (after the subclass marker) into `style`.
  void dxfRead(QxDbVisualStyle* style, const std::string& groups, int version)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    rig.load("100\nAcDbVisualStyle\n" + groups + "0\nEND\n");
    style->impl()->setDatabase(db_.get());
    ASSERT_EQ(style->dxfInFields(rig.filer.get()), eOk);
  }

  // Markers and values of the round-trip xrecord as "code:text".
  std::vector<std::string> roundTripItems(QxDbObject* object)
  {
    std::vector<std::string> out;
    QxDbDictionaryPtr dictionary = open<QxDbDictionary>(object->extensionDictionary());
    if (!dictionary)
      return out;
    QxSmartPtr<QxDbXrecord> xrecord = open<QxDbXrecord>(dictionary->getIdAt(QxString(u"ACAD_XREC_ROUNDTRIP")));
    if (!xrecord)
      return out;
    for (QxResBufPtr item = xrecord->rbChain(db_.get()); item; item = QxResBufPtr(item->next()))
      out.push_back(std::to_string(item->restype()) + ":" +
                    (item->restype() == 102 ? item->getString().ansiText() : std::string()));
    return out;
  }
  // Erased; without undo an erased object also leaves its id at once.
  static bool erased(const QxDbObject* object) { return object->isErased() || object->objectId().isNull(); }
  static bool hasItem(const std::vector<std::string>& items, const std::string& item)
  {
    for (const std::string& each : items)
      if (each == item)
        return true;
    return false;
  }
  void setRoundTripChain(QxDbObject* object, QxResBuf* chain)
  {
    QxDbXrecordPtr xrecord = object->xrecordByName(QxString(u"ACAD_XREC_ROUNDTRIP"));
    xrecord->setFromRbChain(chain, db_.get());
  }
  static QxResBufPtr item(int code, const char16_t* text)
  {
    QxResBufPtr rb = QxResBuf::newRb(code);
    rb->setString(QxString(text));
    return rb;
  }
  static QxResBufPtr item16(int code, int value)
  {
    QxResBufPtr rb = QxResBuf::newRb(code);
    rb->setInt16(static_cast<std::int16_t>(value));
    return rb;
  }
  void useHost(bool saveRoundTrip)
  {
    host_.setSAVEROUNDTRIP(saveRoundTrip);
    db_->dbImpl()->hostServices = &host_;
  }

  QxStaticRxObject<QxDbHostAppServices> host_;
};

// Traits that keep what a drawable hands over.
class StyleTaker : public QxGiVisualStyleTraitsTaker {
public:
  QxRxObject* queryProtocol(const QxRxClass* asked) const override
  {
    if (asked == QxGiVisualStyleTraits::desc()) {
      const_cast<StyleTaker*>(this)->addReference();
      return const_cast<StyleTaker*>(this);
    }
    return nullptr;
  }
  void addReference() override {}
  void releaseReference() override {}
  void setVisualStyle(const QxGiVisualStyle& style) override { received = &style; }
  const QxGiVisualStyle* received = nullptr;
};

} // namespace

TEST_F(VisualStyleTest, NewStyleHasTheDefaults)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  EXPECT_EQ(voText(QxDbVisualStyle::desc()->dxfName()), u"VISUALSTYLE");
  EXPECT_EQ(style->type(), 10);
  std::int32_t operation = -1;
  EXPECT_EQ(intTrait(style.get(), 0, &operation), 2);
  EXPECT_EQ(operation, 1);
  style->trait(51, &operation);
  EXPECT_EQ(operation, 0);
  EXPECT_DOUBLE_EQ(doubleTrait(style.get(), 4), 0.6);
  EXPECT_EQ(intTrait(style.get(), 7), 1);
  EXPECT_EQ(intTrait(style.get(), 25), 1);
  EXPECT_EQ(style->trait(54)->stringValue(), QxString(u"strokes_ogs.tif"));
  EXPECT_FALSE(style->isInternalUseOnly());
  EXPECT_EQ(style->visualStyleImpl()->propertyFormatVersion, 3);
}

TEST_F(VisualStyleTest, PropertySettersCheckNumberAndTypeAndLeaveModifierBits)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  QxCmColor red;
  red.setRGB(255, 0, 0);
  struct Case {
    const char* what;
    QxResult expected;
    QxResult (*call)(QxDbVisualStyle*, const QxCmColor&);
  };
  const Case cases[] = {
      {"integer into a double property", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTrait(4, std::int32_t(1)); }},
      {"double into a double property", eOk, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTrait(4, 0.5); }},
      {"number above 57", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTrait(58, std::int32_t(1)); }},
      {"negative number", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTrait(-1, 1.0); }},
      {"null colour", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTrait(6, nullptr); }},
      {"colour into an integer property", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor& c) { return s->setTrait(7, &c); }},
      {"colour", eOk, [](QxDbVisualStyle* s, const QxCmColor& c) { return s->setTrait(6, &c, 2); }},
      {"flag of a flag property", eOk, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTraitFlag(8, 0x8, true); }},
      {"flag of another property", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTraitFlag(7, 0x1, true); }},
      {"flag above 57", eInvalidInput, [](QxDbVisualStyle* s, const QxCmColor&) { return s->setTraitFlag(60, 0x1, true); }},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.call(style.get(), red), c.expected) << c.what;

  EXPECT_DOUBLE_EQ(doubleTrait(style.get(), 4), 0.5);
  EXPECT_EQ(intTrait(style.get(), 3) & 0x1, 0) << "the opacity value does not raise its modifier";
  EXPECT_EQ(intTrait(style.get(), 2), 0) << "the mono colour does not change the colour mode";
  std::int32_t operation = 0;
  EXPECT_EQ(style->trait(6, &operation)->colorValue().red(), 255);
  EXPECT_EQ(operation, 2);
  EXPECT_EQ(intTrait(style.get(), 8), 4 | 8);
  EXPECT_EQ(style->setTraitFlag(8, 0x4, false), eOk);
  EXPECT_EQ(intTrait(style.get(), 8), 8);
}

TEST_F(VisualStyleTest, NameIsTheKeyOfItsOwnerDictionary)
{
  QxDbVisualStylePtr loose = QxDbVisualStyle::createObject();
  try {
    loose->name();
    ADD_FAILURE() << "a style without owner has no name";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidOwnerObject);
  }
  QxDbVisualStylePtr style = addStyle(u"Mine");
  EXPECT_EQ(style->name(), QxString(u"Mine"));
}

TEST_F(VisualStyleTest, DwgFormsAcrossVersions)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  style->setDescription(QxString(u"Shiny"));
  style->setInternalUseOnly(true);
  ASSERT_EQ(style->setTrait(26, 0.7, 2), eOk);
  ASSERT_EQ(style->setTrait(13, 2.5, 3), eOk);
  QxCmColor color;
  color.setRGB(10, 20, 30);
  ASSERT_EQ(style->setTrait(15, &color, 1), eOk);
  ASSERT_EQ(style->setTrait(40, std::int32_t(9), 2), eOk);
  ASSERT_EQ(style->setTrait(21, std::int32_t(7)), eOk);
  style->visualStyleImpl()->reservedDouble = 4.5;
  style->visualStyleImpl()->style.edgeStyle().setEdgeStyleApply(3);

  struct Case {
    int version;
    double brightness;
    bool operations;
    bool extraProperties;
    int formatVersion;
    double reserved;
    std::int32_t apply;
  };
  const Case cases[] = {
      {25, 0.0, false, false, 3, 0.0, 3},
      {27, 0.0, false, false, 3, 4.5, 3},
      {29, 0.7, true, false, 2, 0.0, 0},
      {31, 0.7, true, true, 3, 0.0, 0},
      {33, 0.7, true, true, 3, 0.0, 0},
  };
  for (const Case& c : cases) {
    QxDbVisualStylePtr copy = dwgCopy(style.get(), c.version);
    SCOPED_TRACE(c.version);
    EXPECT_EQ(copy->description(), QxString(u"Shiny"));
    EXPECT_TRUE(copy->isInternalUseOnly());
    EXPECT_EQ(copy->type(), 10);
    EXPECT_DOUBLE_EQ(doubleTrait(copy.get(), 26), c.brightness);
    EXPECT_DOUBLE_EQ(doubleTrait(copy.get(), 13), 2.5);
    EXPECT_EQ(copy->trait(15)->colorValue().green(), 20);
    EXPECT_EQ(intTrait(copy.get(), 21), 7);
    std::int32_t operation = 0;
    copy->trait(13, &operation);
    EXPECT_EQ(operation, c.operations ? 3 : 1);
    EXPECT_EQ(intTrait(copy.get(), 40), c.extraProperties ? 9 : 0);
    EXPECT_EQ(copy->visualStyleImpl()->propertyFormatVersion, c.formatVersion);
    EXPECT_DOUBLE_EQ(copy->visualStyleImpl()->reservedDouble, c.reserved);
    EXPECT_EQ(copy->edgeStyle().edgeStyleApply(), c.apply);
  }
}

TEST_F(VisualStyleTest, DwgReadStoresTheTypeWithoutConfiguringIt)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  ASSERT_EQ(style->setTrait(7, std::int32_t(5)), eOk);
  style->visualStyleImpl()->style.setType(QxGiVisualStyle::kCustom);
  // The type code alone changes; the values read stay.
  QxDbVisualStylePtr realistic = QxDbVisualStyle::createObject();
  realistic->setType(8);
  const std::int32_t realisticEdges = intTrait(realistic.get(), 7);
  realistic->setTrait(7, std::int32_t(realisticEdges + 1));
  QxDbVisualStylePtr copy = dwgCopy(realistic.get(), 33);
  EXPECT_EQ(copy->type(), 8);
  EXPECT_EQ(intTrait(copy.get(), 7), realisticEdges + 1);
}

TEST_F(VisualStyleTest, DxfFormsAcrossVersions)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  style->setDescription(QxString(u"Shiny"));
  ASSERT_EQ(style->setTrait(13, 2.5, 3), eOk);
  ASSERT_EQ(style->setTrait(17, std::int32_t(4), 2), eOk);
  QxCmColor color;
  color.setColorIndex(3);
  ASSERT_EQ(style->setTrait(9, &color, 2), eOk);
  ASSERT_EQ(style->setTrait(40, std::int32_t(9), 2), eOk);

  // The newest form gives the type first and the count after 177 and 291.
  const std::string newest = voDxfPairs(dxfText(style.get(), 31));
  EXPECT_EQ(newest.rfind("2=Shiny;70=10;177=3;291=0;70=58;", 0), 0u) << newest;
  const std::string r2007 = voDxfPairs(dxfText(style.get(), 27));
  EXPECT_NE(r2007.find("41=30.0;62=5;63="), std::string::npos) << r2007;
  EXPECT_EQ(r2007.find("176="), std::string::npos) << r2007;
  const std::string r2010 = voDxfPairs(dxfText(style.get(), 29));
  EXPECT_EQ(r2010.rfind("2=Shiny;70=10;177=2;291=0;71=2;176=1;", 0), 0u) << r2010;
  EXPECT_EQ(r2010.find("45="), std::string::npos) << r2010;

  struct Case {
    int version;
    bool operations;
    bool extraProperties;
    int formatVersion;
  };
  const Case cases[] = {{27, false, false, 3}, {29, true, false, 3}, {31, true, true, 3}, {33, true, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QxDbVisualStylePtr copy = QxDbVisualStyle::createObject();
    dxfRead(copy.get(), dxfText(style.get(), c.version), c.version);
    EXPECT_EQ(copy->description(), QxString(u"Shiny"));
    EXPECT_DOUBLE_EQ(doubleTrait(copy.get(), 13), 2.5);
    EXPECT_EQ(intTrait(copy.get(), 17), 4);
    EXPECT_EQ(copy->trait(9)->colorValue().colorIndex(), 3);
    std::int32_t operation = 0;
    copy->trait(17, &operation);
    EXPECT_EQ(operation, c.operations ? 2 : 1);
    copy->trait(9, &operation);
    EXPECT_EQ(operation, c.operations ? 2 : 1);
    EXPECT_EQ(intTrait(copy.get(), 40), c.extraProperties ? 9 : 0);
    EXPECT_EQ(copy->visualStyleImpl()->propertyFormatVersion, c.formatVersion);
  }
}

TEST_F(VisualStyleTest, DxfPropertyListCountIsChecked)
{
  // A count outside 1 to 58 fails with code 83; values before it stay.
  for (const char* count : {"0", "59"}) {
    QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
    try {
      dxfRead(style.get(), std::string("177\n3\n90\n7\n70\n") + count + "\n", 33);
      ADD_FAILURE() << count;
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), eDwgObjectImproperlyRead);
    }
    EXPECT_EQ(intTrait(style.get(), 0), 7) << count;
  }
  // Without a count the list runs to the end of the object; a value of the
  // wrong type is passed over but counts.
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  dxfRead(style.get(), "177\n3\n90\n1\n176\n2\n40\n9.0\n176\n0\n90\n3\n", 33);
  std::int32_t operation = 0;
  EXPECT_EQ(intTrait(style.get(), 0, &operation), 1);
  EXPECT_EQ(operation, 2);
  EXPECT_EQ(intTrait(style.get(), 1, &operation), 2) << "a double does not go into an integer property";
  EXPECT_EQ(operation, 0);
  EXPECT_EQ(intTrait(style.get(), 2), 3);
  // A count stops the list: what follows is read as groups of the object.
  QxDbVisualStylePtr counted = QxDbVisualStyle::createObject();
  dxfRead(counted.get(), "177\n3\n70\n1\n90\n4\n2\nAfter\n90\n5\n", 33);
  EXPECT_EQ(intTrait(counted.get(), 0), 4);
  EXPECT_EQ(intTrait(counted.get(), 1), 2);
  EXPECT_EQ(intTrait(counted.get(), 3), 5) << "90 of the property form: face modifiers";
  EXPECT_EQ(counted->description(), QxString(u"After"));
}

TEST_F(VisualStyleTest, BuiltInStylesAreAddedWhereMissing)
{
  qxEnsureBuiltInVisualStyles(db_.get());
  EXPECT_EQ(visualStyles()->numEntries(), 24u);
  QxDbVisualStylePtr wireframe = open<QxDbVisualStyle>(visualStyles()->getIdAt(QxString(u"2dWireframe")));
  ASSERT_TRUE(wireframe);
  EXPECT_EQ(wireframe->type(), 4);
  EXPECT_FALSE(wireframe->isInternalUseOnly());
  EXPECT_EQ(wireframe->description(), QxString(u"2dWireframe"));
  QxDbVisualStylePtr flat = open<QxDbVisualStyle>(visualStyles()->getIdAt(QxString(u"Flat")));
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->isInternalUseOnly());
  wireframe = nullptr;
  flat = nullptr;
  qxEnsureBuiltInVisualStyles(db_.get());
  EXPECT_EQ(visualStyles()->numEntries(), 24u) << "nothing missing, nothing added";
}

TEST_F(VisualStyleTest, BuiltInNamesMatchIgnoringAsciiCase)
{
  addStyle(u"flat");
  addStyle(u"X-RAY");
  addStyle(u"Flat ");
  addStyle(u"Shaded with edgesxxxxxxxx");
  qxEnsureBuiltInVisualStyles(db_.get());
  QxDbDictionaryPtr styles = visualStyles();
  // "flat" and "X-RAY" stand for their types; the others count for none.
  EXPECT_EQ(styles->numEntries(), 4u + 22u);
  EXPECT_FALSE(styles->has(QxString(u"X-Ray")) && styles->getIdAt(QxString(u"X-Ray")) != styles->getIdAt(QxString(u"X-RAY")));
}

TEST_F(VisualStyleTest, NewDrawingsGetTheBuiltInStyles)
{
  const QxDbObjectId id = db_->getVisualStyleDictionaryId(true);
  QxDbDictionaryPtr styles = open<QxDbDictionary>(id);
  ASSERT_TRUE(styles);
  EXPECT_EQ(styles->numEntries(), 24u);
  EXPECT_TRUE(styles->has(QxString(u"Realistic")));
}

TEST_F(VisualStyleTest, SaveToOlderVersionsKeepsWhatTheFileCannotHold)
{
  useHost(true);
  QxDbVisualStylePtr style = addStyle(u"Mine");
  ASSERT_EQ(style->setTrait(40, std::int32_t(9), 2), eOk);
  QxCmColor color;
  color.setRGB(1, 2, 3);
  ASSERT_EQ(style->setTrait(44, &color, 1), eOk);
  style->visualStyleImpl()->composeRoundTripData(style.get(), 0, 29);
  std::vector<std::string> items = roundTripItems(style.get());
  EXPECT_TRUE(hasItem(items, "102:RTVSPost2010Prop28"));
  EXPECT_TRUE(hasItem(items, "102:RTVSPost2010Prop44ColorRGB"));
  EXPECT_FALSE(hasItem(items, "102:RTVSPropertyOp0"));
  EXPECT_EQ(style->visualStyleImpl()->getXData(QxString(u"ACAD"), false), nullptr) << "AC1024 knows the class";

  style->visualStyleImpl()->composeRoundTripData(style.get(), 0, 27);
  items = roundTripItems(style.get());
  EXPECT_TRUE(hasItem(items, "102:RTVSPropertyOp57"));
  EXPECT_TRUE(hasItem(items, "102:RTVSPost2010PropOp57"));

  // Loading takes the values back and drops the used-up xrecord.
  ASSERT_EQ(style->setTrait(40, std::int32_t(0), 1), eOk);
  ASSERT_EQ(style->setTrait(44, std::int32_t(0), 1), eInvalidInput);
  QxCmColor black;
  black.setRGB(0, 0, 0);
  ASSERT_EQ(style->setTrait(44, &black, 0), eOk);
  style->visualStyleImpl()->decomposeRoundTripData(style.get(), 0, 27);
  std::int32_t operation = 0;
  EXPECT_EQ(intTrait(style.get(), 40, &operation), 9);
  EXPECT_EQ(operation, 2);
  const QxCmEntityColor restored = style->trait(44, &operation)->colorValue();
  EXPECT_EQ(restored.colorMethod(), QxCmEntityColor::kByColor);
  EXPECT_EQ(restored.blue(), 3);
  EXPECT_EQ(operation, 1);
  EXPECT_TRUE(roundTripItems(style.get()).empty());
  EXPECT_TRUE(style->extensionDictionary().isNull());

  // Files older than AC701a mark the style in its "ACAD" extended data.
  style->visualStyleImpl()->composeRoundTripData(style.get(), 0, 25);
  EXPECT_NE(style->visualStyleImpl()->getXData(QxString(u"ACAD"), false), nullptr);
  style->visualStyleImpl()->decomposeRoundTripData(style.get(), 0, 25);
  EXPECT_EQ(style->visualStyleImpl()->getXData(QxString(u"ACAD"), false), nullptr);
}

TEST_F(VisualStyleTest, LoadingWalksTheRoundTripItems)
{
  QxDbVisualStylePtr style = addStyle(u"Mine");
  // A complete chain is applied and the xrecord goes.
  QxResBufPtr marker = item(102, u"RTVSPropertyOp3");
  QxResBufPtr op = item16(70, 2);
  marker->setNext(op.get());
  setRoundTripChain(style.get(), marker.get());
  style->visualStyleImpl()->decomposeRoundTripData(style.get(), 0, 27);
  std::int32_t operation = 0;
  style->trait(3, &operation);
  EXPECT_EQ(operation, 2);
  EXPECT_TRUE(roundTripItems(style.get()).empty());

  // A chain that stops early keeps its xrecord; what came before applies.
  struct Case {
    const char* what;
    const char16_t* badMarker;
    int badCode;
  };
  const Case cases[] = {
      {"number 58 after the 2010 prefix", u"RTVSPost2010Prop58", 280},
      {"foreign marker", u"Other", 70},
      {"marker without digits", u"RTVSPropertyOp", 70},
      {"value item of another group", u"RTVSPost2010PropOp5", 90},
  };
  for (const Case& c : cases) {
    QxDbVisualStylePtr s = addStyle(u"Other");
    QxResBufPtr first = item(102, u"RTVSPropertyOp4");
    QxResBufPtr firstValue = item16(70, 0);
    QxResBufPtr bad = item(102, c.badMarker);
    QxResBufPtr badValue = QxResBuf::newRb(c.badCode);
    if (c.badCode == 90)
      badValue->setInt32(1);
    else if (c.badCode == 280)
      badValue->setInt8(1);
    else
      badValue->setInt16(1);
    first->setNext(firstValue.get());
    firstValue->setNext(bad.get());
    bad->setNext(badValue.get());
    setRoundTripChain(s.get(), first.get());
    s->visualStyleImpl()->decomposeRoundTripData(s.get(), 0, 27);
    s->trait(4, &operation);
    EXPECT_EQ(operation, 0) << c.what;
    EXPECT_EQ(roundTripItems(s.get()).size(), 4u) << c.what;
  }
}

TEST_F(VisualStyleTest, LoadedWireframeStylesShowAsThePlainStyle)
{
  QxDbVisualStylePtr style = addStyle(u"2dWireframe");
  style->setType(4);
  const std::int32_t plainEdges = intTrait(style.get(), 7);
  ASSERT_EQ(style->setTrait(7, std::int32_t(plainEdges + 5)), eOk);
  style->visualStyleImpl()->decomposeRoundTripData(style.get(), 0, 33);
  EXPECT_TRUE(style->trait(28)->booleanValue());
  EXPECT_FALSE(style->trait(30)->booleanValue());

  StyleTaker taker;
  style->setAttributes(&taker);
  ASSERT_NE(taker.received, nullptr);
  EXPECT_NE(taker.received, &style->giVisualStyle()) << "the morpher stands in";
  EXPECT_EQ(taker.received->type(), 4);
  EXPECT_EQ(taker.received->property(7)->intValue(), plainEdges) << "the plain style, not the loaded one";
  EXPECT_EQ(taker.received->property(20)->colorValue().colorMethod(), QxCmEntityColor::kNone);

  // A custom style is handed over with its own values.
  QxDbVisualStylePtr custom = addStyle(u"Custom");
  ASSERT_EQ(custom->setTrait(7, std::int32_t(3)), eOk);
  StyleTaker second;
  custom->setAttributes(&second);
  ASSERT_NE(second.received, nullptr);
  EXPECT_EQ(second.received->property(7)->intValue(), 3);
  EXPECT_EQ(second.received->property(20)->colorValue().colorMethod(), QxCmEntityColor::kNone);
}

TEST_F(VisualStyleTest, UnusedAnonymousCustomStylesGoWhenSavedToOlderVersions)
{
  useHost(true);
  for (int version : {21, 25, 29}) {
    QxDbVisualStylePtr anonymous = addStyle(u"*Temp");
    QxDbVisualStylePtr named = addStyle(u"Kept");
    anonymous->visualStyleImpl()->composeRoundTripData(anonymous.get(), 0, version);
    named->visualStyleImpl()->composeRoundTripData(named.get(), 0, version);
    EXPECT_TRUE(erased(anonymous.get())) << version;
    EXPECT_FALSE(erased(named.get())) << version;
  }
  // R14 and older: without the round-trip setting every style goes.
  useHost(false);
  QxDbVisualStylePtr named = addStyle(u"Plain");
  named->visualStyleImpl()->composeRoundTripData(named.get(), 0, 21);
  EXPECT_TRUE(erased(named.get()));
  QxDbVisualStylePtr newer = addStyle(u"Newer");
  newer->visualStyleImpl()->composeRoundTripData(newer.get(), 0, 27);
  EXPECT_FALSE(erased(newer.get()));
  EXPECT_TRUE(roundTripItems(newer.get()).empty()) << "the host keeps no round-trip data";
}
