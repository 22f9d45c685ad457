// Linetype records: dashes and the pattern length rule, the special
// records, DWG filing with its text area, DXF groups and the audit.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class LinetypeTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override { QxDbLinetypeTable::rxInit(); }
  void unregisterMore() override { QxDbLinetypeTable::rxUninit(); }

  QxDbSymbolTablePtr linetypes() { return openTable(db_->getLinetypeTableId()); }

  static QxDbLinetypeTableRecordPtr newLinetype(const char16_t* name, std::vector<double> lengths = {})
  {
    QxDbLinetypeTableRecordPtr linetype = QxDbLinetypeTableRecord::createObject();
    linetype->setName(QxString(name));
    linetype->setNumDashes(static_cast<int>(lengths.size()));
    for (std::size_t i = 0; i < lengths.size(); ++i)
      linetype->setDashLengthAt(static_cast<int>(i), lengths[i]);
    return linetype;
  }
  static QxDbLinetypeTableRecordPtr openLinetype(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    return QxDbLinetypeTableRecordPtr(dynamic_cast<QxDbLinetypeTableRecord*>(object.get()));
  }

  static QxDbLinetypeTableRecordPtr dwgCopy(QxDbLinetypeTableRecord* linetype, QxDbFilerType type, int version,
                                            QxBinaryData& bytes)
  {
    VoVersionedStream out(type, version);
    out.openWriteBuffer(bytes);
    linetype->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, version);
    in.attachForReading(&bytes);
    QxDbLinetypeTableRecordPtr copy = QxDbLinetypeTableRecord::createObject();
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  static std::string dxfText(QxDbLinetypeTableRecord* linetype, int version = 33, bool r12 = false)
  {
    VoDxfRig rig(false, version);
    if (r12)
      linetype->dxfOutFields_R12(rig.filer.get());
    else
      linetype->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    return text;
  }

  static QxResult dxfRead(QxDbLinetypeTableRecord* linetype, const std::string& groups, bool r12 = false)
  {
    VoDxfRig rig(false, r12 ? 16 : 33);
    rig.load((r12 ? std::string() : "100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n") + "2\nL\n70\n0\n" +
             groups + "0\nLTYPE\n");
    return r12 ? linetype->dxfInFields_R12(rig.filer.get()) : linetype->dxfInFields(rig.filer.get());
  }

  static std::vector<double> lengthsOf(const QxDbLinetypeTableRecord* linetype)
  {
    std::vector<double> lengths;
    for (int i = 0; i < linetype->numDashes(); ++i)
      lengths.push_back(linetype->dashLengthAt(i));
    return lengths;
  }
};

TEST_F(LinetypeTest, PatternLengthRule)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Dots", {0.5, -0.25, 0, -0.25});
  EXPECT_EQ(linetype->patternLength(), 0.0); // a new record knows its length: 0
  linetype->setPatternLength(0.0);
  EXPECT_EQ(linetype->patternLength(), 1.0);
  linetype->setPatternLength(2.0);
  linetype->setDashLengthAt(0, 5.0);
  EXPECT_EQ(linetype->patternLength(), 2.0);
  linetype->setPatternLength(1e-11);
  EXPECT_EQ(linetype->patternLength(), 5.5);
}

TEST_F(LinetypeTest, DashOperationsAndLimits)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"L", {1, -1});
  EXPECT_EQ(voThrownCode([&] { linetype->setNumDashes(128); }), eInvalidInput);
  EXPECT_EQ(linetype->numDashes(), 2);
  for (int index : {-1, 2})
    EXPECT_EQ(voThrownCode([&] { linetype->dashLengthAt(index); }), eInvalidIndex) << index;
  EXPECT_EQ(voThrownCode([&] { linetype->setTextAt(5, QxString(u"X")); }), eInvalidIndex);

  linetype->setShapeNumberAt(0, 131);
  EXPECT_EQ(linetype->shapeNumberAt(0), 131);
  linetype->setTextAt(0, QxString(u"GAS"));
  EXPECT_EQ(linetype->shapeNumberAt(0), 0); // no longer a shape dash
  EXPECT_EQ(linetype->linetypeImpl()->dashes[0].flags, QxGiLinetypeDashEntry::kTextDash);
  linetype->setTextAt(0, QxString());
  EXPECT_EQ(linetype->linetypeImpl()->dashes[0].flags, 0);
  linetype->setRotationAbsoluteAt(1, true);
  linetype->setUprightAt(1, true);
  EXPECT_TRUE(linetype->isRotationAbsoluteAt(1));
  EXPECT_EQ(linetype->linetypeImpl()->dashes[1].flags, 0x9);
}

TEST_F(LinetypeTest, SpecialRecordsKeepNamesAndStay)
{
  const QxDbObjectId continuous = linetypes()->add(newLinetype(u"Continuous").get());
  const QxDbObjectId current = linetypes()->add(newLinetype(u"Dashed", {1, -1}).get());
  const QxDbObjectId unused = linetypes()->add(newLinetype(u"Unused", {1, -1}).get());
  db_->dbImpl()->idLinetypeContinuous = continuous;
  db_->dbImpl()->header.m_CELTYPE = current;

  openLinetype(continuous)->setName(QxString(u"CONTINUOUS"));
  EXPECT_EQ(voThrownCode([&] { openLinetype(continuous)->setName(QxString(u"Solid")); }), eInvalidInput);
  EXPECT_EQ(openLinetype(continuous)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openLinetype(current)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openLinetype(unused)->erase(), eOk);
}

TEST_F(LinetypeTest, DwgTextAreaByVersion)
{
  const QxDbObjectId style = db_->getObjectId(QxDbHandle(0x11), true);
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Gas", {0.5, -0.2, -0.25});
  linetype->setComments(QxString(u"Gas line"));
  linetype->setTextAt(1, QxString(u"GAS"));
  linetype->setShapeStyleAt(1, style);
  linetype->setShapeScaleAt(1, 0.1);
  linetype->setShapeOffsetAt(1, QxGeVector2d{-0.1, -0.05});
  linetype->setScaledToFit(true);
  for (int version : {25, 27}) {
    SCOPED_TRACE(version);
    QxBinaryData bytes;
    QxDbLinetypeTableRecordPtr copy = dwgCopy(linetype.get(), kQxFileFiler, version, bytes);
    EXPECT_EQ(voText(copy->textAt(1)), u"GAS");
    EXPECT_EQ(copy->shapeStyleAt(1), style);
    EXPECT_EQ(copy->shapeScaleAt(1), 0.1);
    EXPECT_EQ(copy->shapeOffsetAt(1).y, -0.05);
    EXPECT_EQ(copy->shapeNumberAt(1), 0);
    EXPECT_EQ(voText(copy->comments()), u"Gas line");
    EXPECT_TRUE(copy->isScaledToFit());
    EXPECT_EQ(lengthsOf(copy.get()), (std::vector<double>{0.5, -0.2, -0.25}));
  }
  // A later file carries its 512-byte area only with a text dash; an
  // R2004 file always has its 256 bytes.
  QxDbLinetypeTableRecordPtr plain = newLinetype(u"Gas", {0.5, -0.2, -0.25});
  QxBinaryData later, withText, r2004;
  dwgCopy(plain.get(), kQxFileFiler, 27, later);
  dwgCopy(linetype.get(), kQxFileFiler, 27, withText);
  dwgCopy(plain.get(), kQxFileFiler, 25, r2004);
  EXPECT_GE(withText.length(), later.length() + 512);
  EXPECT_GE(r2004.length(), later.length() + 256);
}

TEST_F(LinetypeTest, DwgTextsThatDoNotFitAreLeftOut)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Long", {1, 1, 1});
  linetype->setTextAt(0, QxString(std::u16string(200, u'a').c_str()));
  linetype->setTextAt(1, QxString(std::u16string(100, u'b').c_str()));
  linetype->setTextAt(2, QxString(u"c"));
  QxBinaryData bytes;
  QxDbLinetypeTableRecordPtr copy = dwgCopy(linetype.get(), kQxFileFiler, 25, bytes);
  EXPECT_EQ(copy->textAt(0).length(), 200);
  // The second text is left out; its dash points where the third starts.
  EXPECT_EQ(voText(copy->textAt(1)), u"c");
  EXPECT_EQ(voText(copy->textAt(2)), u"c");
}

TEST_F(LinetypeTest, MemoryCopiesKeepComplexDashes)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Mixed", {0.5, -0.2, 0.3});
  linetype->setShapeNumberAt(0, 132);
  linetype->setShapeRotationAt(0, 1.5);
  linetype->setTextAt(1, QxString(u"W"));
  linetype->setUprightAt(1, true);
  QxBinaryData bytes;
  QxDbLinetypeTableRecordPtr copy = dwgCopy(linetype.get(), kQxCopyFiler, 33, bytes);
  EXPECT_EQ(copy->shapeNumberAt(0), 132);
  EXPECT_EQ(copy->shapeRotationAt(0), 1.5);
  EXPECT_EQ(voText(copy->textAt(1)), u"W");
  EXPECT_EQ(copy->linetypeImpl()->dashes[1].flags, 0xA);
  EXPECT_EQ(copy->linetypeImpl()->dashes[2].flags, 0);
}

TEST_F(LinetypeTest, DxfWritesAtMostTwelveDashes)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Many", std::vector<double>(14, 0.5));
  const std::string text = dxfText(linetype.get());
  EXPECT_NE(text.find("\n73\n12\n"), std::string::npos) << text;
  std::size_t dashes = 0;
  for (std::size_t at = text.find("\n49\n"); at != std::string::npos; at = text.find("\n49\n", at + 1))
    ++dashes;
  EXPECT_EQ(dashes, 12u);
  QxBinaryData bytes;
  EXPECT_EQ(dwgCopy(linetype.get(), kQxFileFiler, 33, bytes)->numDashes(), 14);
}

TEST_F(LinetypeTest, DxfDashesReadBack)
{
  QxDbLinetypeTableRecordPtr linetype = QxDbLinetypeTableRecord::createObject();
  ASSERT_EQ(dxfRead(linetype.get(), "3\nGas line\n72\n65\n73\n3\n40\n0.95\n49\n0.5\n74\n0\n49\n-0.2\n74\n2\n75\n0\n"
                                    "46\n0.1\n50\n90\n44\n-0.1\n45\n-0.05\n9\nGAS\n49\n-0.25\n74\n0\n"),
            eOk);
  EXPECT_EQ(lengthsOf(linetype.get()), (std::vector<double>{0.5, -0.2, -0.25}));
  EXPECT_EQ(voText(linetype->textAt(1)), u"GAS");
  EXPECT_NEAR(linetype->shapeRotationAt(1), 1.5707963267948966, 1e-12);
  EXPECT_EQ(linetype->patternLength(), 0.95);
  const std::string text = dxfText(linetype.get());
  EXPECT_NE(text.find("\n49\n-0.2\n74\n2\n75\n0\n340\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n46\n0.1\n50\n90"), std::string::npos) << text;
  EXPECT_NE(text.find("\n9\nGAS\n"), std::string::npos) << text;

  // A dependent linetype must name its xref before a bar, in both forms.
  for (bool r12 : {false, true}) {
    QxDbLinetypeTableRecordPtr plain = QxDbLinetypeTableRecord::createObject();
    ASSERT_EQ(dxfRead(plain.get(), "70\n48\n", r12), eOk);
    EXPECT_EQ(plain->recordImpl()->getFlags(), 0) << r12;
    QxDbLinetypeTableRecordPtr dependent = QxDbLinetypeTableRecord::createObject();
    ASSERT_EQ(dxfRead(dependent.get(), "2\nXR|L\n70\n48\n", r12), eOk);
    EXPECT_EQ(dependent->recordImpl()->getFlags(), kQxSymDependent | kQxSymResolved) << r12;
  }
}

TEST_F(LinetypeTest, R12Dxf)
{
  QxDbLinetypeTableRecordPtr linetype = newLinetype(u"Dashed", {0.5, -0.25});
  linetype->setPatternLength(0.0);
  linetype->setTextAt(0, QxString(u"X"));
  const std::string text = dxfText(linetype.get(), 16, true);
  EXPECT_NE(text.find("73\n2\n40\n0.75\n49\n0.5\n49\n-0.25\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n74\n"), std::string::npos);

  QxDbLinetypeTableRecordPtr back = QxDbLinetypeTableRecord::createObject();
  ASSERT_EQ(dxfRead(back.get(), "73\n3\n40\n0.75\n49\n0.5\n49\n-0.25\n", true), eOk);
  EXPECT_EQ(lengthsOf(back.get()), (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(back->patternLength(), 0.75);
  // More 49 groups than group 73 announced.
  QxDbLinetypeTableRecordPtr bad = QxDbLinetypeTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { dxfRead(bad.get(), "49\n0.5\n", true); }), eInvalidIndex);
}

TEST_F(LinetypeTest, AuditRepairsPatterns)
{
  QxDbLinetypeTableRecordPtr oneDash = newLinetype(u"One", {0.5});
  QxDbAuditInfo audit;
  audit.setFixErrors(true);
  oneDash->audit(&audit);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(audit.numErrorsFixed(), 1);
  EXPECT_EQ(oneDash->numDashes(), 0);
  EXPECT_EQ(oneDash->patternLength(), 0.0);

  QxDbLinetypeTableRecordPtr bad = newLinetype(u"Bad", {0.5, -0.5});
  bad->linetypeImpl()->dashes[1].flags = 16;
  bad->linetypeImpl()->dashes[1].text = QxString(u"x");
  bad->setComments(QxString(u"a\tb"));
  QxDbAuditInfo report;
  bad->audit(&report);
  EXPECT_EQ(report.numErrorsFound(), 2);
  EXPECT_EQ(bad->linetypeImpl()->dashes[1].flags, 16); // reported only
  QxDbAuditInfo repair;
  repair.setFixErrors(true);
  bad->audit(&repair);
  EXPECT_EQ(bad->linetypeImpl()->dashes[1].flags, 0);
  EXPECT_TRUE(bad->textAt(1).isEmpty());
  EXPECT_EQ(voText(bad->comments()), u"ab");

  QxDbLinetypeTableRecordPtr continuous = newLinetype(u"Continuous");
  continuous->setPatternLength(3.0);
  QxDbAuditInfo lengthAudit;
  continuous->audit(&lengthAudit);
  EXPECT_EQ(lengthAudit.numErrorsFound(), 1);
}

// A table with its two slots and Continuous filled.
class LinetypeTableTest : public LinetypeTest {
protected:
  void fill()
  {
    QxDbSymbolTablePtr table = linetypes();
    byBlock_ = table->add(newLinetype(u"ByBlock").get());
    byLayer_ = table->add(newLinetype(u"BYLAYER").get());
    continuous_ = table->add(newLinetype(u"Continuous").get());
  }
  static std::string nameOfId(QxDbObjectId id) { return std::string(QxDbSymbolTableImpl::keyOf(id).ansiText()); }

  QxDbObjectId byBlock_, byLayer_, continuous_;
};

TEST_F(LinetypeTableTest, SlotsHoldByBlockAndByLayer)
{
  fill();
  QxDbSymbolTablePtr table = linetypes();
  EXPECT_EQ(table->getAt(QxString(u"bylayer")), byLayer_);
  EXPECT_EQ(table->getAt(QxString(u"BYBLOCK")), byBlock_);
  EXPECT_EQ(db_->getLinetypeByLayerId(), byLayer_);
  EXPECT_EQ(db_->getLinetypeByBlockId(), byBlock_);
  EXPECT_TRUE(table->has(QxString(u"ByLayer")));
  EXPECT_TRUE(table->has(byBlock_));
  EXPECT_FALSE(table->has(QxDbObjectId()));
  // Only Continuous is an item.
  EXPECT_EQ(table->tableImpl()->items.length(), 1u);
  EXPECT_EQ(table->tableImpl()->findIdIndex(QxDbObjectId()), 32767);
  EXPECT_EQ(table->tableImpl()->findIdIndex(byBlock_), 32766);
  EXPECT_EQ(table->tableImpl()->getIdAt(32767), byLayer_);
  QxDbSymbolTableRecordPtr slot = table->getAt(QxString(u"ByLayer"), QxDb::kForRead);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->objectId(), byLayer_);

  EXPECT_EQ(voThrownCode([&] { table->add(newLinetype(u"ByLayer").get()); }), eDuplicateRecordName);
}

TEST_F(LinetypeTableTest, SpecialLinetypesTellTheGraphicsWhichTheyAre)
{
  fill();
  db_->dbImpl()->idLinetypeContinuous = continuous_;
  struct Case {
    QxDbObjectId id;
    std::uint32_t bits;
  };
  const Case cases[] = {{continuous_, 0x80000}, {byBlock_, 0x20000}, {byLayer_, 0x40000}};
  for (const Case& c : cases)
    EXPECT_EQ(openLinetype(c.id)->subSetAttributes(nullptr), c.bits);
  const QxDbObjectId dashed = linetypes()->add(newLinetype(u"Dashed", {1, -1}).get());
  EXPECT_EQ(openLinetype(dashed)->subSetAttributes(nullptr), 0u);
}

TEST_F(LinetypeTableTest, IteratorsVisitTheSlotsFirst)
{
  fill();
  QxDbSymbolTablePtr table = linetypes();
  QxDbSymbolTableIteratorPtr forward = table->newIterator();
  EXPECT_EQ(walk(forward.get()), (std::vector<std::string>{"ByBlock", "BYLAYER", "Continuous"}));
  QxDbSymbolTableIteratorPtr backward = table->newIterator(false);
  EXPECT_EQ(walk(backward.get(), false), (std::vector<std::string>{"Continuous", "BYLAYER", "ByBlock"}));
  QxDbSymbolTableIteratorPtr sought = table->newIterator();
  ASSERT_TRUE(sought->seek(byLayer_));
  EXPECT_EQ(walk(sought.get()), (std::vector<std::string>{"BYLAYER", "Continuous"}));
}

TEST_F(LinetypeTableTest, R12DxfLeavesTheSlotsOut)
{
  fill();
  for (int version : {16, 33}) {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    linetypes()->dxfOut(rig.filer.get());
    const std::string text = rig.bytes();
    EXPECT_NE(text.find("Continuous"), std::string::npos) << version;
    EXPECT_EQ(text.find("ByBlock") != std::string::npos, version > 16) << version;
    EXPECT_EQ(text.find("BYLAYER") != std::string::npos, version > 16) << version;
  }
}

TEST_F(LinetypeTableTest, DwgFieldsCarryTheSlots)
{
  fill();
  QxDbSymbolTablePtr table = linetypes();
  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  table->dwgOutFields(&out);
  out.closeWriteBuffer();
  QxDbLinetypeTablePtr copy(new QxDbLinetypeTable, kQxAttach);
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->getAt(QxString(u"ByBlock")), byBlock_);
  EXPECT_EQ(copy->getAt(QxString(u"ByLayer")), byLayer_);
  EXPECT_EQ(copy->getAt(QxString(u"Continuous")), continuous_);
}

TEST_F(LinetypeTableTest, AuditSwapsMisplacedSlotsAndCreatesContinuous)
{
  fill();
  {
    QxDbSymbolTablePtr table = linetypes();
    auto* t = static_cast<QxDbLinetypeTableImpl*>(table->tableImpl());
    std::swap(t->byBlockId, t->byLayerId);
  }
  QxDbAuditInfo report;
  linetypes()->audit(&report);
  EXPECT_EQ(report.numErrorsFound(), 2);
  QxDbAuditInfo repair;
  repair.setFixErrors(true);
  linetypes()->audit(&repair);
  EXPECT_EQ(repair.numErrorsFixed(), 2);
  EXPECT_EQ(linetypes()->getAt(QxString(u"ByBlock")), byBlock_);
  EXPECT_EQ(linetypes()->getAt(QxString(u"ByLayer")), byLayer_);
  EXPECT_EQ(db_->getLinetypeByBlockId(), byBlock_);
  EXPECT_EQ(db_->getLinetypeByLayerId(), byLayer_);

  // A damaged drawing: Continuous erased behind the database's back (the
  // database refuses to erase the Continuous it knows).
  db_->dbImpl()->idLinetypeContinuous = byLayer_;
  openLinetype(continuous_)->erase();
  QxDbAuditInfo missing;
  missing.setFixErrors(true);
  linetypes()->audit(&missing);
  // Missing, and once created behind the erased one, not first.
  EXPECT_EQ(missing.numErrorsFound(), 2);
  const QxDbObjectId created = linetypes()->getAt(QxString(u"Continuous"));
  EXPECT_FALSE(created.isNull());
  EXPECT_NE(created, continuous_);
  EXPECT_EQ(linetypes()->tableImpl()->items.getAt(0), created);
}

} // namespace
