// Filing of block references: the compact DWG scale encoding, DWG fields,
// DXF and R12 DXF groups and the attributes and sequence end that follow
// an INSERT.
#include "tests/dwg/entities/QxDbBlockReferenceTestSupport.h"

#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDwgStream.h"
#include "geometry/QxGeScale3d.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <algorithm>
#include <sstream>

namespace {

// A bit stream that answers a chosen filer type and version.
class VoTypedStream : public QxDwgStream {
public:
  explicit VoTypedStream(int version, QxDbFilerType type = kQxFileFiler) : version_(version), type_(type) {}
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }

private:
  int version_;
  QxDbFilerType type_;
};

// The written groups as "code=value;" with the padding of the codes and
// values dropped.
std::string dxfText(VoDxfRig& rig)
{
  std::istringstream lines(rig.bytes());
  std::string code, value, out;
  auto strip = [](std::string s) {
    std::erase(s, '\r');
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  while (std::getline(lines, code) && std::getline(lines, value))
    out += strip(code) + "=" + strip(value) + ";";
  return out;
}

using VoBlockReferenceFilingTest = VoBlockReferenceTest;

TEST_F(VoBlockReferenceFilingTest, ScaleFactorsTakeTheCompactEncodingOfNewerFiles)
{
  const struct {
    QxGeScale3d scale;
    int version;
    bool first, second;
    std::uint64_t bits; // 0: not checked
  } cases[] = {
      {{1, 1, 1}, 33, true, true, 2},
      {{2, 2, 2}, 33, true, false, 66},
      {{1, 3, 1}, 33, false, true, 0},
      {{2, 3, 4}, 33, false, false, 0},
      {{-1, -1, -1}, 22, true, false, 66},
      {{1, 1, 1}, 21, false, false, 6},
  };
  for (const auto& c : cases) {
    QxBinaryData bytes;
    VoTypedStream out(c.version);
    out.openWriteBuffer(bytes);
    QxDbBlockRefMath::writeScale(&out, c.scale);
    const std::uint64_t bits = out.tellBits();
    out.closeWriteBuffer();
    if (c.bits) {
      EXPECT_EQ(bits, c.bits) << c.scale.sx << " " << c.scale.sy << " " << c.scale.sz;
    }
    VoTypedStream in(c.version);
    in.attachForReading(&bytes);
    if (c.version >= 22) {
      EXPECT_EQ(in.readBool(), c.first);
      EXPECT_EQ(in.readBool(), c.second);
      in.seek(0, kQxSeekFromStart);
    }
    const QxGeScale3d back = QxDbBlockRefMath::readScale(&in);
    EXPECT_EQ(back.sx, c.scale.sx);
    EXPECT_EQ(back.sy, c.scale.sy);
    EXPECT_EQ(back.sz, c.scale.sz);
  }
}

TEST_F(VoBlockReferenceFilingTest, DwgFieldsTravelWithTheirOwnedList)
{
  const QxDbObjectId id = addReference(door_, 2);
  {
    QxDbBlockReferencePtr reference = openReference(id, QxDb::kForWrite);
    reference->setNormal({0, 0, -1});
    reference->setPosition({1, 2, 3});
    reference->setScaleFactors({2, 3, 4});
    reference->setRotation(0.5);
  }
  QxDbDwgCopyFiler filer(db_.get());
  openReference(id)->dwgOutFields(&filer);
  filer.seek(0, kQxSeekFromStart);
  QxDbBlockReferencePtr copy = QxDbBlockReference::createObject();
  ASSERT_EQ(copy->dwgInFields(&filer), eOk);
  EXPECT_TRUE(copy->position().isEqualTo({1, 2, 3}));
  EXPECT_TRUE(copy->normal().isEqualTo({0, 0, -1}));
  EXPECT_EQ(copy->scaleFactors().sz, 4.0);
  EXPECT_DOUBLE_EQ(copy->rotation(), 0.5);
  EXPECT_EQ(copy->blockTableRecord(), door_);
  // A copy takes over no owned objects.
  EXPECT_EQ(copy->blockRefImpl()->length(), 0);
  EXPECT_TRUE(copy->blockRefImpl()->sequenceEndId().isNull());

  // A clone filer carries the list and the sequence end.
  QxBinaryData bytes;
  VoTypedStream out(33, kQxDeepCloneFiler);
  out.openWriteBuffer(bytes);
  openReference(id)->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoTypedStream in(33, kQxDeepCloneFiler);
  in.attachForReading(&bytes);
  QxDbBlockReferencePtr clone = QxDbBlockReference::createObject();
  ASSERT_EQ(clone->dwgInFields(&in), eOk);
  EXPECT_EQ(clone->blockRefImpl()->length(), 2);
  EXPECT_EQ(clone->blockRefImpl()->sequenceEndId(), openReference(id)->blockRefImpl()->sequenceEndId());
}

TEST_F(VoBlockReferenceFilingTest, AZeroScaleReadsAsOne)
{
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->blockRefImpl()->scale = QxGeScale3d{0, 2, 1};
  QxDbDwgCopyFiler filer(db_.get());
  reference->dwgOutFields(&filer);
  filer.seek(0, kQxSeekFromStart);
  QxDbBlockReferencePtr copy = QxDbBlockReference::createObject();
  ASSERT_EQ(copy->dwgInFields(&filer), eOk);
  EXPECT_EQ(copy->scaleFactors().sx, 1.0);
  EXPECT_EQ(copy->scaleFactors().sy, 2.0);
}

TEST_F(VoBlockReferenceFilingTest, AnInsertWithAttributesIsFollowedByThemAndItsSequenceEnd)
{
  const QxDbObjectId plain = addReference(door_);
  const QxDbObjectId full = addReference(door_, 2);
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(db_.get());
  openReference(plain)->dxfOut(rig.filer.get());
  std::string text = dxfText(rig);
  EXPECT_EQ(text.find("66="), std::string::npos) << text;
  EXPECT_EQ(text.find("SEQEND"), std::string::npos) << text;
  EXPECT_NE(text.find("100=AcDbBlockReference;2=Door;10=0.0;20=0.0;30=0.0;"), std::string::npos) << text;

  rig.reset();
  openReference(full)->dxfOut(rig.filer.get());
  text = dxfText(rig);
  EXPECT_NE(text.find("100=AcDbBlockReference;66=1;2=Door;"), std::string::npos) << text;
  const auto firstAttribute = text.find("0=ATTRIB");
  ASSERT_NE(firstAttribute, std::string::npos) << text;
  EXPECT_NE(text.find("0=ATTRIB", firstAttribute + 1), std::string::npos) << text;
  EXPECT_NE(text.find("0=SEQEND"), std::string::npos) << text;

  // Read back into a resident reference: both attributes and the sequence
  // end are taken, the entity after them is left to the section.
  rig.load(rig.bytes() + "  0\nENDSEC\n");
  ASSERT_EQ(rig.filer->nextItem(), 0);
  ASSERT_EQ(voText(rig.filer->readString()), u"INSERT");
  QxDbBlockReferencePtr read = QxDbBlockReference::createObject();
  const QxDbObjectId readId = db_->addObject(read.get(), host_);
  ASSERT_EQ(read->dxfIn(rig.filer.get()), eOk);
  EXPECT_EQ(read->blockTableRecord(), door_);
  EXPECT_EQ(read->blockRefImpl()->length(), 2);
  ASSERT_FALSE(read->blockRefImpl()->sequenceEndId().isNull());
  EXPECT_EQ(read->blockRefImpl()->sequenceEndId().openObject()->ownerId(), readId);
  EXPECT_EQ(rig.filer->nextItem(), 0);
  EXPECT_EQ(voText(rig.filer->readString()), u"ENDSEC");
}

TEST_F(VoBlockReferenceFilingTest, DxfGroupsAreReadWithTheirDefaultsAndChecks)
{
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(db_.get());
  rig.load("100\nAcDbEntity\n100\nAcDbBlockReference\n 66\n1\n  2\nDoor\n 10\n1.0\n 20\n2.0\n 30\n0.0\n"
           " 42\n3.0\n 43\n0.0\n 50\n90.0\n210\n0.0\n220\n0.0\n230\n0.5\n"
           "  0\nSEQEND\n100\nAcDbEntity\n  0\nEOF\n");
  QxDbBlockReferencePtr read = QxDbBlockReference::createObject();
  db_->addObject(read.get(), host_);
  ASSERT_EQ(read->dxfIn(rig.filer.get()), eOk);
  const QxGeScale3d scale = read->scaleFactors();
  EXPECT_EQ(scale.sx, 1.0); // no group 41
  EXPECT_EQ(scale.sy, 3.0);
  EXPECT_EQ(scale.sz, 1.0); // zero repaired
  EXPECT_NEAR(read->rotation(), 3.14159265358979 / 2, 1e-12);
  EXPECT_TRUE(read->normal().isEqualTo(qxGeZAxis));
  EXPECT_TRUE(read->position().isEqualTo({1, 2, 0}));
  EXPECT_EQ(read->blockRefImpl()->length(), 0);
  EXPECT_FALSE(read->blockRefImpl()->sequenceEndId().isNull());

  // Data that ends right after an INSERT is an error, not a hang.
  rig.load("100\nAcDbEntity\n100\nAcDbBlockReference\n  2\nDoor\n");
  QxDbBlockReferencePtr broken = QxDbBlockReference::createObject();
  db_->addObject(broken.get(), host_);
  EXPECT_EQ(voThrownCode([&] { broken->dxfIn(rig.filer.get()); }), eEndOfFile);
}

TEST_F(VoBlockReferenceFilingTest, R12InsertsUseTheElevationWithoutZ)
{
  VoDxfRig rig(false, 16);
  rig.controller.attachDatabase(db_.get());
  rig.load("  2\nDoor\n 10\n1.0\n 20\n2.0\n 38\n5.0\n 41\n2.0\n 70\n3\n  0\nEOF\n");
  QxDbBlockReferencePtr read = QxDbBlockReference::createObject();
  db_->addObject(read.get(), host_);
  ASSERT_EQ(read->dxfInFields_R12(rig.filer.get()), eOk);
  EXPECT_EQ(read->blockTableRecord(), door_);
  EXPECT_TRUE(read->position().isEqualTo({1, 2, 5}));
  EXPECT_EQ(read->scaleFactors().sx, 2.0);
  EXPECT_TRUE(read->normal().isEqualTo(qxGeZAxis));

  read = nullptr;
  rig.reset();
  const QxDbObjectId id = addReference(door_);
  openReference(id, QxDb::kForWrite)->setScaleFactors({2, 1, 1});
  openReference(id)->dxfOutFields_R12(rig.filer.get());
  const std::string text = dxfText(rig);
  EXPECT_NE(text.find("2=Door;10=0.0;20=0.0;30=0.0;41=2.0;"), std::string::npos) << text;
  EXPECT_EQ(text.find("42="), std::string::npos) << text;
}

TEST_F(VoBlockReferenceFilingTest, AFileRefusesAReferenceWithoutBlockName)
{
  const QxDbObjectId id = addReference(QxDbObjectId());
  VoDxfRig rig(false, 33);
  rig.controller.attachDatabase(db_.get());
  EXPECT_EQ(voThrownCode([&] { openReference(id)->dxfOutFields(rig.filer.get()); }), eEmptyRecordName);
}

} // namespace
