// Multiline style objects: element order, names and their repair, flags,
// DWG and DXF filing, the audit and the drawing's standard style.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbMlineStyleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <numbers>
#include <string>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

QxCmColor indexColor(int index)
{
  QxCmColor color;
  color.setColorIndex(static_cast<std::int16_t>(index));
  return color;
}

class MlineStyleTest : public VoInitializedDrawingTest {
protected:
  QxDbDictionaryPtr styles(QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbDictionary>(db_->getMLineStyleDictionaryId(), mode);
  }
  // A style filed in the style dictionary under `name` (left open).
  QxDbMlineStylePtr addStyle(const char16_t* name)
  {
    QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
    style->setName(QxString(name));
    styles(QxDb::kForWrite)->setAt(QxString(name), style.get());
    return style;
  }
  QxDbObjectId addLinetype(const char16_t* name)
  {
    QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
    record->setName(QxString(name));
    return open<QxDbSymbolTable>(db_->getLinetypeTableId(), QxDb::kForWrite)->add(record.get());
  }
  static QxDbMlineStyleElement element(const QxDbMlineStyle* style, int index)
  {
    return style->mlineStyleImpl()->elements.at(static_cast<std::size_t>(index));
  }

  // Writes `style` with a filer of `type` at `version` and reads it into a
  // fresh style of the database; the whole stream must be read back.
  QxDbMlineStylePtr dwgCopy(QxDbMlineStyle* style, QxDbFilerType type, int version)
  {
    QxBinaryData bytes;
    VoVersionedStream out(type, version);
    out.openWriteBuffer(bytes);
    style->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, version);
    in.attachForReading(&bytes);
    QxDbMlineStylePtr copy = QxDbMlineStyle::createObject();
    copy->impl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  // The DXF text of `style` from its subclass marker on.
  std::string dxfText(QxDbMlineStyle* style, int version = 33)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    style->dxfOutFields(rig.filer.get());
    const std::string text = rig.bytes();
    std::size_t at = text.find("AcDbMlineStyle");
    if (at == std::string::npos)
      return std::string();
    return text.substr(text.find('\n', at) + 1);
  }
  // Reads `groups` (after the subclass marker) into `style`, with the
  // recovery audit `audit` when given.
  void dxfRead(QxDbMlineStyle* style, const std::string& groups, QxAuditInfo* audit = nullptr)
  {
    VoDxfRig rig(false, 33);
    rig.controller.attachDatabase(db_.get());
    rig.controller.setAuditInfo(audit);
    rig.load("100\nAcDbMlineStyle\n" + groups + "0\nEND\n");
    ASSERT_EQ(style->dxfInFields(rig.filer.get()), eOk);
  }
};

TEST_F(MlineStyleTest, ClassAndDefaults)
{
  QxRxClass* rxClass = QxDbMlineStyle::desc();
  ASSERT_NE(rxClass, nullptr);
  EXPECT_EQ(voText(rxClass->name()), u"AcDbMlineStyle");
  EXPECT_EQ(voText(rxClass->dxfName()), u"MLINESTYLE");
  EXPECT_EQ(qxDbBuiltInClass(73), rxClass);

  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  EXPECT_TRUE(style->name().isEmpty());
  EXPECT_DOUBLE_EQ(style->startAngle(), kHalfPi);
  EXPECT_DOUBLE_EQ(style->endAngle(), kHalfPi);
  EXPECT_EQ(style->flags(), 0);
  EXPECT_TRUE(style->fillColor().isByLayer());
  EXPECT_EQ(style->elementCount(), 0);

  // Reset makes the fill colour by block and drops everything else.
  style->setName(QxString(u"X"));
  style->setDescription(QxString(u"d"));
  style->setFilled(true);
  style->setStartAngle(1.0);
  style->addElement(1.0, indexColor(1), QxDbObjectId());
  style->resetStyle();
  EXPECT_TRUE(style->name().isEmpty());
  EXPECT_TRUE(style->description().isEmpty());
  EXPECT_TRUE(style->fillColor().isByBlock());
  EXPECT_EQ(style->flags(), 0);
  EXPECT_DOUBLE_EQ(style->startAngle(), kHalfPi);
  EXPECT_EQ(style->elementCount(), 0);
}

TEST_F(MlineStyleTest, UnregisteredClassNamesItself)
{
  QxDbMlineStyle::rxUninit();
  try {
    QxDbMlineStyle::createObject();
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(voText(e.description()), u"QxDbMlineStyle is not loaded");
  }
  QxDbMlineStyle::rxInit();
  EXPECT_TRUE(QxDbMlineStyle::createObject());
}

TEST_F(MlineStyleTest, ElementsRunFromLargestOffsetNewestFirstAmongEquals)
{
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  EXPECT_EQ(style->addElement(0.5, indexColor(1), QxDbObjectId()), 0);
  EXPECT_EQ(style->addElement(-0.5, indexColor(2), QxDbObjectId()), 1);
  EXPECT_EQ(style->addElement(0.5, indexColor(3), QxDbObjectId()), 0);
  ASSERT_EQ(style->elementCount(), 3);
  const int expected[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    double offset = 0;
    QxCmColor color;
    QxDbObjectId linetype;
    style->getElementAt(i, offset, color, linetype);
    EXPECT_EQ(color.colorIndex(), expected[i]) << i;
  }
  double offset = 0;
  QxCmColor color;
  QxDbObjectId linetype;
  EXPECT_EQ(voThrownCode([&] { style->getElementAt(3, offset, color, linetype); }), eInvalidIndex);
}

TEST_F(MlineStyleTest, NamesAreCheckedAndRepaired)
{
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  style->setName(QxString(u"Thick_31_characters_name_xxxxxx"));
  for (const char16_t* bad : {u"two words", u"Thirty_two_characters_long_nameX"}) {
    EXPECT_EQ(voThrownCode([&] { style->setName(QxString(bad)); }), eInvalidInput);
    EXPECT_EQ(voText(style->name()), u"Thick_31_characters_name_xxxxxx");
  }
  EXPECT_EQ(voText(QxDbMlineStyleImpl::repairName(QxString(u"a b c"))), u"a_b_c");
  EXPECT_EQ(voText(QxDbMlineStyleImpl::repairName(QxString(u"0123456789 123456789012345678901234"))),
            u"0123456789_12345678901234567890");
}

TEST_F(MlineStyleTest, FlagSettersTouchOneBitEach)
{
  struct Case {
    void (QxDbMlineStyle::*set)(bool);
    std::uint16_t bit;
  };
  const Case cases[] = {
      {&QxDbMlineStyle::setFilled, 0x1},         {&QxDbMlineStyle::setShowMiters, 0x2},
      {&QxDbMlineStyle::setStartSquareCap, 0x10}, {&QxDbMlineStyle::setStartInnerArcs, 0x20},
      {&QxDbMlineStyle::setStartRoundCap, 0x40},  {&QxDbMlineStyle::setEndSquareCap, 0x100},
      {&QxDbMlineStyle::setEndInnerArcs, 0x200},  {&QxDbMlineStyle::setEndRoundCap, 0x400},
  };
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  for (const Case& c : cases) {
    (style.get()->*c.set)(true);
    EXPECT_EQ(style->flags(), c.bit);
    (style.get()->*c.set)(false);
    EXPECT_EQ(style->flags(), 0);
  }
}

TEST_F(MlineStyleTest, NewDrawingHasTheStandardStyleAsCurrent)
{
  const QxDbObjectId standard = styles()->getIdAt(QxString(u"Standard"));
  ASSERT_FALSE(standard.isNull());
  EXPECT_EQ(db_->getCMLSTYLE(), standard);
  QxDbMlineStylePtr style = open<QxDbMlineStyle>(standard);
  ASSERT_TRUE(style);
  EXPECT_EQ(voText(style->name()), u"Standard");
  ASSERT_EQ(style->elementCount(), 2);
  EXPECT_DOUBLE_EQ(element(style.get(), 0).offset, 0.5);
  EXPECT_DOUBLE_EQ(element(style.get(), 1).offset, -0.5);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(element(style.get(), i).color.isByLayer());
    EXPECT_EQ(element(style.get(), i).linetypeId, db_->getLinetypeByLayerId());
  }
}

TEST_F(MlineStyleTest, CurrentStyleConvertsToItsNameAndBack)
{
  addStyle(u"Road");
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5005);
  rb->setString(QxString(u"Road"));
  convertMlineStyleName(db_.get(), rb.get(), 1);
  const QxDbObjectId road = styles()->getIdAt(QxString(u"Road"));
  EXPECT_EQ(rb->getObjectId(db_.get()), road);
  convertMlineStyleName(db_.get(), rb.get(), 0);
  EXPECT_EQ(voText(rb->getString()), u"Road");
}

TEST_F(MlineStyleTest, DwgFilingKeepsEverythingAndSwapsFlagPairs)
{
  const QxDbObjectId dashed = addLinetype(u"DASHED");
  // Outside the dictionary: file streams keep no owner reactor here.
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  db_->addObject(style.get());
  style->setName(QxString(u"Road"));
  style->setDescription(QxString(u"two lanes"));
  style->setFilled(true);
  style->setStartRoundCap(true);
  style->setEndInnerArcs(true);
  style->setEndSquareCap(true);
  style->setFillColor(indexColor(5));
  style->setStartAngle(0.5);
  style->setEndAngle(2.0);
  style->addElement(1.0, indexColor(1), dashed);
  style->addElement(0.0, indexColor(2), db_->getLinetypeByBlockId());
  style->addElement(-1.0, indexColor(3), db_->getLinetypeByLayerId());

  struct Case {
    QxDbFilerType type;
    int version;
  };
  // Indexes for files up to R2013, handles later and in memory.
  for (const Case& c : {Case{kQxFileFiler, 31}, Case{kQxFileFiler, 33}, Case{kQxCopyFiler, 27}}) {
    SCOPED_TRACE(c.version);
    QxDbMlineStylePtr copy = dwgCopy(style.get(), c.type, c.version);
    EXPECT_EQ(voText(copy->name()), u"Road");
    EXPECT_EQ(voText(copy->description()), u"two lanes");
    EXPECT_EQ(copy->flags(), style->flags());
    EXPECT_EQ(copy->fillColor().colorIndex(), 5);
    EXPECT_DOUBLE_EQ(copy->startAngle(), 0.5);
    EXPECT_DOUBLE_EQ(copy->endAngle(), 2.0);
    ASSERT_EQ(copy->elementCount(), 3);
    const QxDbObjectId linetypes[] = {dashed, db_->getLinetypeByBlockId(), db_->getLinetypeByLayerId()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(element(copy.get(), i).offset, 1.0 - i);
      EXPECT_EQ(element(copy.get(), i).color.colorIndex(), i + 1);
      EXPECT_EQ(element(copy.get(), i).linetypeId, linetypes[i]);
    }
  }

  // The DWG form of the flags: fill 0x2, start round 0x20, end inner arcs
  // 0x400, end square unchanged.
  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  style->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  QxDbMlineStylePtr plain = QxDbMlineStyle::createObject();
  plain->QxDbObject::dwgInFields(&in);
  in.readString();
  in.readString();
  EXPECT_EQ(in.readInt16(), 0x2 | 0x20 | 0x400 | 0x100);
}

TEST_F(MlineStyleTest, DwgKeepsAtMostTheElementsItsCountCanName)
{
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  for (int i = 0; i < 300; ++i)
    style->addElement(i, indexColor(1), db_->getLinetypeByLayerId());
  // The whole stream is read back (checked by dwgCopy) and the count fits.
  QxDbMlineStylePtr copy = dwgCopy(style.get(), kQxCopyFiler, 33);
  ASSERT_EQ(copy->elementCount(), 255);
  EXPECT_DOUBLE_EQ(element(copy.get(), 0).offset, 299.0);
}

TEST_F(MlineStyleTest, DwgIndexOfALinetypeOutsideTheTableFails)
{
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  db_->addObject(style.get());
  // A linetype record of no table.
  QxDbLinetypeTableRecordPtr loose = QxDbLinetypeTableRecord::createObject();
  const QxDbObjectId looseId = db_->addObject(loose.get());
  loose = nullptr;
  style->addElement(0.0, indexColor(1), looseId);
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 31);
  out.openWriteBuffer(bytes);
  EXPECT_EQ(voThrownCode([&] { style->dwgOutFields(&out); }), eInvalidKey);
  out.closeWriteBuffer();
}

TEST_F(MlineStyleTest, DxfWritesDegreesAndLinetypeNames)
{
  const QxDbObjectId dashed = addLinetype(u"DASHED");
  QxDbMlineStylePtr style = addStyle(u"Road");
  style->setFilled(true);
  style->setStartAngle(std::numbers::pi / 4);
  style->addElement(0.25, indexColor(1), dashed);
  style->addElement(0.0, indexColor(2), db_->getLinetypeByBlockId());
  style->addElement(-0.25, QxCmColor(), db_->getLinetypeByLayerId());
  EXPECT_EQ(voDxfPairs(dxfText(style.get())), "2=Road;70=1;3=;62=256;51=45.0;52=90.0;71=3;"
                                               "49=0.25;62=1;6=DASHED;"
                                               "49=0.0;62=2;6=BYBLOCK;"
                                               "49=-0.25;62=256;6=BYLAYER;");
}

TEST_F(MlineStyleTest, DxfReadFillsMissingElementGroups)
{
  const QxDbObjectId dashed = addLinetype(u"DASHED");
  QxDbMlineStylePtr style = addStyle(u"Read");
  style->addElement(9.0, indexColor(9), dashed);
  dxfRead(style.get(),
          "2\n  Read\n70\n1026\n3\nnotes\n62\n3\n51\n45\n52\n135\n71\n3\n"
          "49\n-1\n6\nDASHED\n"
          "49\n2\n62\n4\n"
          "49\n0.5\n6\nNOSUCH\n");
  EXPECT_EQ(voText(style->name()), u"Read");
  EXPECT_EQ(style->flags(), 1026);
  EXPECT_EQ(voText(style->description()), u"notes");
  EXPECT_EQ(style->fillColor().colorIndex(), 3);
  EXPECT_NEAR(style->startAngle(), std::numbers::pi / 4, 1e-12);
  EXPECT_NEAR(style->endAngle(), 3 * std::numbers::pi / 4, 1e-12);
  // The old element is gone; the new ones are sorted.
  ASSERT_EQ(style->elementCount(), 3);
  const QxDbObjectId continuous = db_->getLinetypeContinuousId();
  struct Expected {
    double offset;
    int color;
    QxDbObjectId linetype;
  };
  const Expected expected[] = {{2.0, 4, continuous}, {0.5, 0, continuous}, {-1.0, 0, dashed}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(element(style.get(), i).offset, expected[i].offset) << i;
    EXPECT_EQ(element(style.get(), i).color.colorIndex(), expected[i].color) << i;
    EXPECT_EQ(element(style.get(), i).linetypeId, expected[i].linetype) << i;
  }

  // Without its subclass marker the style reads nothing of its own.
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(db_.get());
  rig.load("2\nOther\n0\nEND\n");
  EXPECT_EQ(style->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(voText(style->name()), u"Read");
  EXPECT_EQ(style->elementCount(), 3);
}

TEST_F(MlineStyleTest, DxfReadRepairsInvalidNamesUniquely)
{
  const std::string longName = "A name of forty characters with spaces!!";
  ASSERT_EQ(longName.size(), 40u);
  const char16_t* repaired = u"A_name_of_forty_characters_with";
  // The repaired name and its first suffixed forms are taken already.
  addStyle(repaired);
  addStyle(u"A_name_of_forty_characters_wit0");

  // A style filed under its invalid name, as a file brings it.
  const QxString key(longName.c_str());
  auto fileUnderLongName = [&] {
    QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
    styles(QxDb::kForWrite)->setAt(key, style.get());
    return style;
  };
  // Without an audit the repair is silent; the entry takes the new name.
  {
    QxDbMlineStylePtr style = fileUnderLongName();
    dxfRead(style.get(), "2\n" + longName + "\n");
    EXPECT_EQ(voText(style->name()), u"A_name_of_forty_characters_wit1");
    EXPECT_EQ(voText(styles()->nameAt(style->objectId())), u"A_name_of_forty_characters_wit1");
  }
  // A recovering read reports it; an audit that does not fix leaves it.
  struct Case {
    bool fix;
    const char16_t* name;
  };
  for (const Case& c : {Case{false, nullptr}, Case{true, u"A_name_of_forty_characters_wit2"}}) {
    QxDbAuditInfo audit;
    audit.setFixErrors(c.fix);
    QxDbMlineStylePtr style = fileUnderLongName();
    dxfRead(style.get(), "2\n" + longName + "\n", &audit);
    EXPECT_EQ(audit.numErrorsFound(), 1);
    EXPECT_EQ(audit.numErrorsFixed(), c.fix ? 1 : 0);
    if (c.name)
      EXPECT_EQ(voText(style->name()), c.name);
    else
      EXPECT_EQ(style->name().ansiText(), longName);
    if (!c.fix)
      style->erase();
  }
}

TEST_F(MlineStyleTest, AuditCountsReportsAndRepairs)
{
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QxDbMlineStylePtr style = addStyle(fix ? u"Fixed" : u"Seen");
    style->setStartAngle(5.0 / 180.0 * std::numbers::pi);
    style->setEndAngle(175.0 / 180.0 * std::numbers::pi);
    QxDbAuditInfo audit;
    audit.setFixErrors(fix);
    style->audit(&audit);
    // Two angles and no elements.
    EXPECT_EQ(audit.numErrorsFound(), 3);
    EXPECT_EQ(audit.numErrorsFixed(), fix ? 3 : 0);
    EXPECT_DOUBLE_EQ(style->startAngle(), fix ? kHalfPi : 5.0 / 180.0 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(style->endAngle(), fix ? kHalfPi : 175.0 / 180.0 * std::numbers::pi);
    ASSERT_EQ(style->elementCount(), fix ? 1 : 0);
    if (fix) {
      EXPECT_DOUBLE_EQ(element(style.get(), 0).offset, 0.0);
      EXPECT_EQ(element(style.get(), 0).linetypeId, db_->getLinetypeByLayerId());
    }
  }

  // An element whose linetype does not open becomes BYLAYER.
  QxDbMlineStylePtr style = addStyle(u"Broken");
  style->addElement(0.0, indexColor(1), QxDbObjectId());
  QxDbAuditInfo audit;
  audit.setFixErrors(true);
  style->audit(&audit);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(element(style.get(), 0).linetypeId, db_->getLinetypeByLayerId());
  // A sound style audits clean.
  QxDbAuditInfo again;
  style->audit(&again);
  EXPECT_EQ(again.numErrorsFound(), 0);
}

} // namespace
