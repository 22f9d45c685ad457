// Text style records and their table: font description rules, shape-file
// entries, filing and the audit.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbTextStyleTableImpl.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/gi/QxGiTextStyle.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/core/QxFileDependencyTestSupport.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

class TextStyleTest : public QxDbSymbolTableTest {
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

  QxDbSymbolTablePtr styles() { return openTable(db_->getTextStyleTableId()); }

  static QxDbTextStyleTableRecordPtr newStyle(const char16_t* name)
  {
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(name));
    return style;
  }
  static QxDbTextStyleTableRecordPtr openStyle(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbTextStyleTableRecordPtr(dynamic_cast<QxDbTextStyleTableRecord*>(object.get()));
  }

  static QxDbTextStyleTableRecordPtr dwgCopy(QxDbTextStyleTableRecord* style, QxDbFilerType type)
  {
    QxBinaryData bytes;
    VoVersionedStream out(type, 27);
    out.openWriteBuffer(bytes);
    style->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, 27);
    in.attachForReading(&bytes);
    QxDbTextStyleTableRecordPtr copy = QxDbTextStyleTableRecord::createObject();
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    return copy;
  }

  static std::string dxfText(QxDbTextStyleTableRecord* style, int version = 33)
  {
    VoDxfRig rig(false, version);
    style->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    return text;
  }

  static QxDbTextStyleTableRecordPtr dxfRead(const std::string& groups, bool marker = true)
  {
    VoDxfRig rig(false, 33);
    rig.load(std::string("100\nAcDbSymbolTableRecord\n") + (marker ? "100\nAcDbTextStyleTableRecord\n" : "") +
             "2\nS\n70\n0\n" + groups + "0\nSTYLE\n");
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    EXPECT_EQ(style->dxfInFields(rig.filer.get()), eOk);
    return style;
  }
};

TEST_F(TextStyleTest, DescriptionRules)
{
  QxDbTextStyleTableRecordPtr style = newStyle(u"S");
  EXPECT_EQ(style->textSize(), 0.2);
  EXPECT_EQ(style->xScale(), 1.0);
  EXPECT_EQ(style->priorSize(), 0.2);

  style->setXScale(-2.0);
  EXPECT_EQ(style->xScale(), 1.0);

  struct Angle {
    double degrees;
    double stored;
  };
  const double lower = 1.4835298641951802;
  const double upper = 4.799655442984406;
  const Angle angles[] = {{90, 0}, {-10, 350 * kPi / 180}, {0, 0}};
  for (const Angle& a : angles) {
    style->setObliqueAngle(a.degrees * kPi / 180);
    EXPECT_NEAR(style->obliqueAngle(), a.stored, 1e-12) << a.degrees;
  }
  style->setObliqueAngle(lower);
  EXPECT_EQ(style->obliqueAngle(), lower);
  style->setObliqueAngle(upper);
  EXPECT_EQ(style->obliqueAngle(), upper);

  EXPECT_EQ(voThrownCode([&] { style->setPriorSize(0.0); }), eInvalidInput);
  EXPECT_EQ(style->priorSize(), 0.2);

  style->setFont(QxString(u"Arial"), true, false, 0, 34);
  QxString face;
  bool bold = false, italic = true;
  int charset = -1, pitch = -1;
  style->font(face, bold, italic, charset, pitch);
  EXPECT_EQ(voText(face), u"Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(pitch, 34);
  style->setFileName(QxString(u"romans"));
  style->font(face, bold, italic, charset, pitch);
  EXPECT_TRUE(face.isEmpty());

  style->setBackward(true);
  style->resetToDefaults(true);
  EXPECT_EQ(style->textSize(), 0.0);
  EXPECT_FALSE(style->isBackward());
  EXPECT_EQ(style->priorSize(), 2.5);
}

TEST_F(TextStyleTest, ShapeFileEntriesAreWalkedButNotFound)
{
  QxDbTextStyleTableRecordPtr shapes = QxDbTextStyleTableRecord::createObject();
  shapes->setShapeFile(true);
  shapes->setName(QxString());
  shapes->setFileName(QxString(u"ltypeshp.shx"));
  QxDbSymbolTablePtr table = styles();
  const QxDbObjectId id = table->add(shapes.get());
  ASSERT_FALSE(id.isNull());
  // A second nameless entry is no duplicate.
  QxDbTextStyleTableRecordPtr more = QxDbTextStyleTableRecord::createObject();
  more->setShapeFile(true);
  EXPECT_FALSE(table->add(more.get()).isNull());
  const QxDbObjectId named = table->add(newStyle(u"Notes").get());

  EXPECT_TRUE(table->getAt(QxString()).isNull());
  EXPECT_EQ(table->getAt(QxString(u"notes")), named);
  QxDbSymbolTableIteratorPtr it = table->newIterator();
  EXPECT_EQ(walk(it.get()), (std::vector<std::string>{"-", "-", "Notes"}));

  const std::string text = dxfText(shapes.get());
  EXPECT_NE(text.find("AcDbTextStyleTableRecord\n2\n\n70\n1\n"), std::string::npos) << text;
  // A named record still needs its name in DXF.
  QxDbTextStyleTableRecordPtr unnamed = QxDbTextStyleTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { dxfText(unnamed.get()); }), eInvalidSymbolTableName);
}

// A shape-file entry in the database, in no table, as a clone stands
// before it is placed.
QxDbTextStyleTableRecordPtr newShapeClone(QxDbDatabase* db, QxDbObjectId tableId)
{
  QxDbTextStyleTableRecordPtr clone = QxDbTextStyleTableRecord::createObject();
  clone->setShapeFile(true);
  clone->setName(QxString(u"Shapes"));
  db->addObject(clone.get(), tableId);
  return clone;
}

// Whether the table's walk meets `id` (shape files have no name index).
bool walks(QxDbSymbolTable* table, QxDbObjectId id)
{
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    if (it->getRecordId() == id)
      return true;
  return false;
}

TEST_F(TextStyleTest, ShapeFileClonesCarryNoNameOrTheXrefOne)
{
  QxDbSymbolTablePtr table = styles();
  const QxDbObjectId block = table->add(newStyle(u"XR").get()); // stands in for the xref block
  const QxDbObjectId source = db_->getObjectId(QxDbHandle(0x600), true);

  // Mangling would number a named clone; a shape file takes no name.
  QxDbIdMappingImpl wblock(db_.get(), db_.get(), QxDb::kCloneWblock, QxDb::kDuplicateMangle);
  QxDbTextStyleTableRecordPtr plain = newShapeClone(db_.get(), table->objectId());
  QxDbIdPair pair(source, plain->objectId(), true);
  plain->appendToOwner(pair, table.get(), wblock);
  EXPECT_TRUE(plain->getName().isEmpty());
  EXPECT_TRUE(walks(table.get(), plain->objectId()));

  QxDbIdMappingImpl attach(db_.get(), db_.get(), QxDb::kCloneXrefAttach, QxDb::kDuplicateIgnore);
  attach.xrefBlock = block;
  QxDbTextStyleTableRecordPtr attached = newShapeClone(db_.get(), table->objectId());
  QxDbIdPair attachedPair(source, attached->objectId(), true);
  attach.assign(attachedPair);
  attached->appendToOwner(attachedPair, table.get(), attach);
  EXPECT_EQ(std::string(attached->getName().ansiText()), "SHAPE|REF");
  EXPECT_EQ(attached->styleImpl()->xrefBlockId(), block);
  EXPECT_EQ(attached->styleImpl()->flagsByte() & (kQxSymDependent | kQxSymResolved), kQxSymDependent | kQxSymResolved);
  EXPECT_TRUE(walks(table.get(), attached->objectId()));
}

TEST_F(TextStyleTest, DependentNamesFindTheirXrefBlock)
{
  QxDbSymbolTablePtr table = styles();
  const QxDbObjectId block = table->add(newStyle(u"XR").get()); // the lookup table stands in for the blocks

  // A shape-file entry whose block is not there leaves the drawing.
  QxDbTextStyleTableRecordPtr orphan = QxDbTextStyleTableRecord::createObject();
  orphan->setShapeFile(true);
  table->add(orphan.get());
  orphan->styleImpl()->setNameRaw(QxString(u"GONE|shapes"));
  orphan->styleImpl()->resolveXrefBlock(table.get());
  EXPECT_TRUE(orphan->objectId().stub()->hasFlag(kQxStubErased));

  // A dash style of a dependent linetype takes the linetype's block.
  QxDbTextStyleTableRecordPtr dashStyle = QxDbTextStyleTableRecord::createObject();
  dashStyle->setShapeFile(true);
  const QxDbObjectId dashStyleId = table->add(dashStyle.get());
  dashStyle->styleImpl()->setFlags(static_cast<std::uint8_t>(dashStyle->styleImpl()->getFlags() | kQxSymDependent));
  dashStyle = nullptr;
  QxDbLinetypeTableRecordPtr linetype = QxDbLinetypeTableRecord::createObject();
  QxDbLinetypeTableRecordImpl* impl = QxDbLinetypeTableRecordImpl::of(linetype.get());
  impl->setNameRaw(QxString(u"XR|Fence"));
  impl->dashes.resize(1);
  impl->dashes[0].style = dashStyleId;
  impl->resolveXrefBlock(table.get());
  EXPECT_EQ(impl->xrefBlockId(), block);
  QxDbTextStyleTableRecordPtr resolved = openStyle(dashStyleId, QxDb::kForRead);
  EXPECT_EQ(resolved->styleImpl()->xrefBlockId(), block);
  EXPECT_TRUE(resolved->styleImpl()->flagsByte() & kQxSymDependent);
  EXPECT_FALSE(dashStyleId.stub()->hasFlag(kQxStubErased));
}

TEST_F(TextStyleTest, DxfGroupsAndFlags)
{
  QxDbTextStyleTableRecordPtr style = dxfRead("40\n2.5\n41\n0.8\n50\n15\n71\n6\n42\n3.5\n3\nromans.shx\n4\nbig.shx\n");
  EXPECT_EQ(style->textSize(), 2.5);
  EXPECT_EQ(style->xScale(), 0.8);
  EXPECT_NEAR(style->obliqueAngle(), 15 * kPi / 180, 1e-12);
  EXPECT_TRUE(style->isBackward());
  EXPECT_TRUE(style->isUpsideDown());
  EXPECT_EQ(style->priorSize(), 3.5);
  EXPECT_EQ(voText(style->fileName()), u"romans.shx");
  EXPECT_EQ(voText(style->bigFontFileName()), u"big.shx");
  const std::string text = dxfText(style.get());
  for (const char* group : {"\n40\n2.5\n", "\n41\n0.8\n", "\n50\n15", "\n71\n6\n", "\n42\n3.5\n", "\n3\nromans.shx\n",
                            "\n4\nbig.shx\n"})
    EXPECT_NE(text.find(group), std::string::npos) << group << text;

  // Group 70 carries the shape-file and vertical bits.
  QxDbTextStyleTableRecordPtr flagged = dxfRead("70\n5\n");
  EXPECT_TRUE(flagged->isShapeFile());
  EXPECT_TRUE(flagged->isVertical());
  EXPECT_EQ(flagged->recordImpl()->getFlags(), 5);

  // Without the subclass marker nothing more is read.
  EXPECT_EQ(dxfRead("40\n9\n", false)->textSize(), 0.2);

  // A dependent style must name its xref before a bar.
  EXPECT_EQ(dxfRead("70\n48\n")->recordImpl()->getFlags(), 0);
  EXPECT_EQ(dxfRead("2\nXR|S\n70\n49\n")->recordImpl()->getFlags(), kQxSymDependent | kQxSymResolved | 1);
}

TEST_F(TextStyleTest, DwgFieldsByFilerKind)
{
  QxDbTextStyleTableRecordPtr style = newStyle(u"S");
  style->setFont(QxString(u"Arial"), false, true, 0, 0);
  style->setTextSize(3.0);
  style->setXScale(0.75);
  style->setUpsideDown(true);
  style->setVertical(true);
  style->setPriorSize(4.0);
  style->setBigFontFileName(QxString(u"gbcbig.shx"));
  for (QxDbFilerType type : {kQxFileFiler, kQxCopyFiler}) {
    QxDbTextStyleTableRecordPtr copy = dwgCopy(style.get(), type);
    EXPECT_EQ(copy->textSize(), 3.0);
    EXPECT_EQ(copy->xScale(), 0.75);
    EXPECT_TRUE(copy->isUpsideDown());
    EXPECT_FALSE(copy->isBackward());
    EXPECT_TRUE(copy->isVertical());
    EXPECT_EQ(copy->priorSize(), 4.0);
    EXPECT_EQ(voText(copy->bigFontFileName()), u"gbcbig.shx");
    QxString face;
    bool bold, italic;
    int charset, pitch;
    copy->font(face, bold, italic, charset, pitch);
    // Files keep the face in extended data, memory copies in the fields.
    EXPECT_EQ(voText(face), type == kQxFileFiler ? u"" : u"Arial") << type;
    EXPECT_EQ(italic, type != kQxFileFiler);
  }
}

TEST_F(TextStyleTest, TrueTypePartMirroredInExtendedData)
{
  QxDbTextStyleTableRecordPtr style = newStyle(u"S");
  style->setFont(QxString(u"Arial"), true, false, 0, 34);
  QxSmartPtr<QxResBuf> chain = style->xData(QxString(u"ACAD"));
  ASSERT_TRUE(chain);
  const QxResBuf* face = chain->next();
  ASSERT_TRUE(face && face->next());
  EXPECT_EQ(face->restype(), 1000);
  EXPECT_EQ(voText(face->getString()), u"Arial");
  EXPECT_EQ(face->next()->restype(), 1071);
  EXPECT_EQ(static_cast<std::uint32_t>(face->next()->getInt32()), style->styleImpl()->fontDescriptor());

  // A file reader takes the TrueType part from the extended data.
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 27);
  out.openWriteBuffer(bytes);
  style->dwgOutFields(&out);
  out.closeWriteBuffer();
  QxDbTextStyleTableRecordPtr copy = QxDbTextStyleTableRecord::createObject();
  copy->setXData(chain.get());
  VoVersionedStream in(kQxFileFiler, 27);
  in.attachForReading(&bytes);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  QxString typeface;
  bool bold = false, italic = true;
  int charset = -1, pitch = -1;
  copy->font(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(voText(typeface), u"Arial");
  EXPECT_TRUE(bold);
  EXPECT_EQ(pitch, 34);

  // An SHX font removes it.
  style->setFileName(QxString(u"romans"));
  EXPECT_FALSE(style->xData(QxString(u"ACAD")));
}

TEST_F(TextStyleTest, NewStylesTakeTextsizeAndChangesAreCounted)
{
  db_->dbImpl()->header.m_TEXTSIZE = 3.5;
  const QxDbObjectId made = styles()->add(newStyle(u"Made").get());
  db_->dbImpl()->readingFile = true;
  const QxDbObjectId read = styles()->add(newStyle(u"Read").get());
  openStyle(read)->setTextSize(1.0);
  db_->dbImpl()->readingFile = false;
  EXPECT_EQ(openStyle(made, QxDb::kForRead)->priorSize(), 3.5);
  EXPECT_EQ(openStyle(read, QxDb::kForRead)->priorSize(), 0.2) << "a style read from a file keeps its value";
  EXPECT_EQ(openStyle(made, QxDb::kForRead)->styleImpl()->changeCounter, 0u);
  EXPECT_EQ(openStyle(read, QxDb::kForRead)->styleImpl()->changeCounter, 0u);
  {
    QxDbTextStyleTableRecordPtr style = openStyle(made);
    style->setTextSize(2.0);
    style->styleImpl()->setLoaded(true);
  }
  const QxDbTextStyleTableRecordPtr changed = openStyle(made, QxDb::kForRead);
  EXPECT_EQ(changed->styleImpl()->changeCounter, 1u);
  EXPECT_FALSE(changed->styleImpl()->isLoaded()) << "the fonts load again at the next use";
  EXPECT_EQ(changed->priorSize(), 3.5);
}

TEST_F(TextStyleTest, FontFilesAreFileDependencies)
{
  using Entries = std::vector<std::pair<QxString, QxString>>;
  auto fonts = [&] {
    Entries found;
    for (const auto& entry : voFileDependencies(db_.get()))
      if (entry.first == QxString(u"Acad:Text"))
        found.push_back(entry);
    return found;
  };
  auto text = [](const char16_t* name) { return std::pair{QxString(u"Acad:Text"), QxString(name)}; };
  styles()->add(newStyle(u"Standard").get()); // the first style cannot be erased

  QxDbTextStyleTableRecordPtr style = newStyle(u"Notes");
  style->setFileName(QxString(u"romans"));
  EXPECT_TRUE(fonts().empty()) << "a style outside the drawing registers nothing";
  const QxDbObjectId id = styles()->add(style.get());
  style = nullptr;
  EXPECT_EQ(fonts(), Entries{text(u"romans.shx")});

  struct Case {
    const char16_t* font;
    const char16_t* bigFont;
    Entries expected;
  };
  const Case cases[] = {
      {u"txt.abc", u"", {text(u"txt.abc")}},
      {u"abc", u"big", {text(u"abc.shx"), text(u"big.shx")}},
      {u"romans.shx", u"big.shx", {text(u"romans.shx"), text(u"big.shx")}}, // each entry moved
      {u"", u"", {}},
  };
  for (const Case& c : cases) {
    QxDbTextStyleTableRecordPtr open = openStyle(id);
    open->setFileName(QxString(c.font));
    open->setBigFontFileName(QxString(c.bigFont));
    EXPECT_EQ(fonts(), c.expected) << QxString(c.font).ansiText();
  }
  // A TrueType face without a file name depends on nothing.
  openStyle(id)->setFont(QxString(u"Arial"), false, false, 0, 0);
  EXPECT_TRUE(fonts().empty());
  openStyle(id)->setFileName(QxString(u"simplex"));
  EXPECT_EQ(fonts(), Entries{text(u"simplex.shx")});

  // Erased styles leave the list, unerased ones come back.
  ASSERT_EQ(openStyle(id)->erase(), eOk);
  EXPECT_TRUE(fonts().empty());
  QxDbObjectPtr erased = id.openObject(QxDb::kForWrite, true);
  ASSERT_EQ(erased->erase(false), eOk);
  erased = nullptr;
  EXPECT_EQ(fonts(), Entries{text(u"simplex.shx")});
}

TEST_F(TextStyleTest, FirstAndCurrentStylesStay)
{
  const QxDbObjectId first = styles()->add(newStyle(u"Standard").get());
  const QxDbObjectId current = styles()->add(newStyle(u"Current").get());
  const QxDbObjectId other = styles()->add(newStyle(u"Other").get());
  db_->dbImpl()->header.m_TEXTSTYLE = current;
  EXPECT_EQ(openStyle(first)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openStyle(current)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openStyle(other)->erase(), eOk);
}

TEST_F(TextStyleTest, AuditRepairsSizes)
{
  for (bool metric : {false, true}) {
    db_->dbImpl()->header.m_MEASUREMENT = metric ? 1 : 0;
    const QxDbObjectId id = styles()->add(newStyle(metric ? u"M" : u"I").get());
    QxDbTextStyleTableRecordPtr style = openStyle(id);
    style->styleImpl()->priorSize = 0.0;
    style->styleImpl()->QxGiTextStyle::setXScale(200.0);
    style->styleImpl()->QxGiTextStyle::setTextSize(-1.0);
    QxDbAuditInfo audit;
    audit.setFixErrors(true);
    style->audit(&audit);
    EXPECT_EQ(audit.numErrorsFound(), 3);
    EXPECT_EQ(audit.numErrorsFixed(), 3);
    EXPECT_EQ(style->priorSize(), metric ? 2.5 : 0.2);
    EXPECT_EQ(style->xScale(), 1.0);
    EXPECT_EQ(style->textSize(), 0.0);
  }
  // Zero and ordinary sizes pass.
  QxDbTextStyleTableRecordPtr fine = openStyle(styles()->add(newStyle(u"Fine").get()));
  QxDbAuditInfo audit;
  fine->audit(&audit);
  EXPECT_EQ(audit.numErrorsFound(), 0);
  fine->styleImpl()->QxGiTextStyle::setTextSize(1e-11);
  fine->audit(&audit);
  EXPECT_EQ(audit.numErrorsFound(), 1);
}

TEST_F(TextStyleTest, FillGiTextStyleCopiesTheDescription)
{
  const QxDbObjectId id = styles()->add(newStyle(u"Notes").get());
  openStyle(id)->setTextSize(5.0);
  QxGiTextStyle out = qxGiTextStyleOf(id);
  EXPECT_EQ(out.textSize(), 5.0);
  QxGiTextStyle untouched;
  untouched.setTextSize(9.0);
  qxFillGiTextStyle(QxDbObjectId(), untouched);
  EXPECT_EQ(untouched.textSize(), 9.0);
}

} // namespace
