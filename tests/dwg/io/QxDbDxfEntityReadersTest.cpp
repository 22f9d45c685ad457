// The DXF entity readers through whole DXF files: DIMENSION, INSERT,
// POLYLINE and VERTEX records of release 12 and of the subclass-marked
// form become the class their groups name, in ASCII and binary files;
// vertices and sequence ends go into their polyline; records whose class
// is missing are read over with one warning.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxEntityContainer.h"
#include "dwg/io/QxDbDxfEntityReaders.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

std::string asciiText(const Groups& groups)
{
  std::string out;
  for (const auto& [code, value] : groups)
    out += std::to_string(code) + "\r\n" + value + "\r\n";
  return out;
}

// The same groups in the binary encoding, sentinel first.
std::string binaryBytes(const Groups& groups, int version)
{
  VoDxfRig text(false, version);
  text.load(asciiText(groups));
  VoDxfRig binary(true, version);
  // Points take their y and z groups along: copied up to the EOF record.
  for (bool end = false; !end;) {
    end = text.filer->nextItem() == 0 && text.filer->readString() == u"EOF";
    text.filer->pushBackItem();
    binary.filer->copyItem(text.filer.get());
  }
  QxStreamBufPtr sentinel = QxMemoryStream::create(64);
  qxWriteBinaryDxfSentinel(sentinel.get());
  std::string out(static_cast<std::size_t>(sentinel->length()), '\0');
  sentinel->rewind();
  sentinel->getBytes(out.data(), static_cast<std::uint32_t>(out.size()));
  return out + binary.bytes();
}

// The groups of an ASCII DXF text.
Groups parse(const std::string& text)
{
  Groups out;
  std::size_t at = 0;
  auto line = [&] {
    const std::size_t end = text.find('\n', at);
    std::string one = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!one.empty() && one.back() == '\r')
      one.pop_back();
    return one;
  };
  while (at < text.size()) {
    const int code = std::stoi(line());
    out.emplace_back(code, line());
  }
  return out;
}

// A file of `acadver` ("" for none) whose ENTITIES section holds
// `entities`. Newer files are the ezdxf drawing of that version with its
// entities replaced.
Groups drawing(const char* acadver, const Groups& entities)
{
  if (std::string(acadver) == "AC1015") {
    Groups out = parse(votest::readFile(votest::testDataPath("dxf/r2000_ascii.dxf")));
    std::size_t first = 0;
    while (!(out[first].first == 2 && out[first].second == "ENTITIES"))
      ++first;
    std::size_t last = ++first;
    while (out[last].second != "ENDSEC")
      ++last;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(first), out.begin() + static_cast<std::ptrdiff_t>(last));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), entities.begin(), entities.end());
    return out;
  }
  Groups out;
  if (*acadver)
    out = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, acadver}, {0, "ENDSEC"}};
  // The application of the extended data.
  out.insert(out.end(), {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"},
                           {2, "ACAD"}, {70, "0"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
  out.insert(out.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
  out.insert(out.end(), entities.begin(), entities.end());
  out.insert(out.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return out;
}

// The built-in classes the readers make that the kit does not have yet,
// by type number; tests register stand-ins under their names.
struct StandInClass {
  unsigned number;
  const char16_t* name;
  const char16_t* dxfName;
  bool ownsVertices;
};
const StandInClass kStandIns[] = {
    {8, u"AcDbMInsertBlock", u"INSERT", false},
    {10, u"AcDb2dVertex", u"VERTEX", false},
    {11, u"AcDb3dPolylineVertex", u"VERTEX", false},
    {12, u"AcDbPolygonMeshVertex", u"VERTEX", false},
    {13, u"AcDbPolyFaceMeshVertex", u"VERTEX", false},
    {14, u"AcDbFaceRecord", u"VERTEX", false},
    {15, u"AcDb2dPolyline", u"POLYLINE", true},
    {16, u"AcDb3dPolyline", u"POLYLINE", true},
    {20, u"AcDbOrdinateDimension", u"DIMENSION", false},
    {21, u"AcDbRotatedDimension", u"DIMENSION", false},
    {22, u"AcDbAlignedDimension", u"DIMENSION", false},
    {23, u"AcDb3PointAngularDimension", u"DIMENSION", false},
    {24, u"AcDb2LineAngularDimension", u"DIMENSION", false},
    {25, u"AcDbRadialDimension", u"DIMENSION", false},
    {26, u"AcDbDiametricDimension", u"DIMENSION", false},
    {29, u"AcDbPolyFaceMesh", u"POLYLINE", true},
    {30, u"AcDbPolygonMesh", u"POLYLINE", true},
};

// A polyline's record: its vertices and sequence end (any vertex kind is
// taken; the reader decides the kind).
class VoPolylineImpl : public QxDbEntityImpl, public QxEntitySeqEndContainer {
public:
  VoPolylineImpl() : QxEntitySeqEndContainer(8) {}
  QxDbObjectImpl* ownerImpl() const override { return const_cast<VoPolylineImpl*>(this); }
  QxEntityContainer* entityContainer() const override { return const_cast<VoPolylineImpl*>(this); }
  bool isValidSubentityClass(const QxRxClass* entityClass) const override
  {
    for (unsigned number = 10; number <= 14; ++number)
      if (entityClass == qxDbBuiltInClass(number))
        return true;
    return false;
  }
};

// A stand-in entity of built-in class `number`. It reads every group of
// its record and notes where its reading began.
class VoStandIn : public QxDbEntity {
public:
  VoStandIn(unsigned number, bool ownsVertices)
      : QxDbEntity(ownsVertices ? static_cast<QxDbEntityImpl*>(new VoPolylineImpl) : new QxDbEntityImpl),
        number_(number)
  {
  }
  QxRxClass* classDescriptor() const override { return qxDbBuiltInClass(number_); }
  QxResult dxfIn(QxDbDxfFiler* filer) override
  {
    if (auto* lines = dynamic_cast<QxDbCommonDxfFilerImpl*>(filer))
      startLine = lines->lineNumber();
    return QxDbEntity::dxfIn(filer);
  }
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override { return readAll(filer); }
  QxResult dxfInFields(QxDbDxfFiler* filer) override { return readAll(filer); }

  std::uint64_t startLine = 0;
  int firstCode = -1;
  int groups = 0;

private:
  QxResult readAll(QxDbDxfFiler* filer)
  {
    while (!filer->atEndOfObject() && !filer->atExtendedData()) {
      const int code = filer->nextItem();
      if (groups++ == 0)
        firstCode = code;
    }
    return eOk;
  }
  unsigned number_;
};

template <unsigned N, bool Owns>
QxRxObjectPtr newStandIn()
{
  return QxRxObjectPtr(new VoStandIn(N, Owns), kQxAttach);
}

QxPseudoConstructor standInMaker(unsigned number)
{
  switch (number) {
#define VO_MAKER(n, owns)                                                                                                \
  case n:                                                                                                              \
    return &newStandIn<n, owns>;
    VO_MAKER(8, false) VO_MAKER(10, false) VO_MAKER(11, false) VO_MAKER(12, false) VO_MAKER(13, false)
    VO_MAKER(14, false) VO_MAKER(15, true) VO_MAKER(16, true) VO_MAKER(20, false) VO_MAKER(21, false)
    VO_MAKER(22, false) VO_MAKER(23, false) VO_MAKER(24, false) VO_MAKER(25, false) VO_MAKER(26, false)
    VO_MAKER(29, true) VO_MAKER(30, true)
#undef VO_MAKER
  default:
    return nullptr;
  }
}

// A host that keeps every warning text.
class VoWarningLog : public QxDbHostAppServices2 {
public:
  std::vector<std::string> warnings;
  void warning(const char*, const QxString& message) override { warnings.push_back(message.ansiText()); }
};

class QxDbDxfEntityReadersTest : public VoDbIoModuleTest {
protected:
  void TearDown() override
  {
    db_ = nullptr;
    for (unsigned number : registered_)
      qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), number);
    VoDbIoModuleTest::TearDown();
  }

  void registerStandIns()
  {
    for (const StandInClass& c : kStandIns) {
      if (qxDbBuiltInClass(c.number))
        continue;
      qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), c.number, QxDbEntity::desc(), standInMaker(c.number),
                               QxString(c.name), QxString(c.dxfName), 0, 0, 0, 0);
      registered_.push_back(c.number);
    }
  }

  // Reads the file into a new database; the error code, -1 for none.
  int read(std::string bytes)
  {
    bytes_ = std::move(bytes);
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = &host_;
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes_.data(), bytes_.size());
    try {
      db_->readFile(stream.get(), false, nullptr, QxString(), false);
    } catch (const QxError& error) {
      lastError_ = error.description().ansiText();
      return error.code();
    }
    return -1;
  }
  int read(const Groups& groups, bool binary, int version)
  {
    return read(binary ? binaryBytes(groups, version) : asciiText(groups));
  }

  // The entities of model space in order.
  std::vector<QxSmartPtr<QxDbEntity>> modelSpace()
  {
    std::vector<QxSmartPtr<QxDbEntity>> out;
    QxDbObjectPtr record = db_->getModelSpaceId().openObject();
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(record.get());
    if (!block)
      return out;
    for (QxSmartPtr<QxDbObjectIterator> it = block->newIterator(); !it->done(); it->step())
      out.push_back(it->entity());
    return out;
  }

  static std::u16string nameOf(const QxDbObject* object)
  {
    return object && object->classDescriptor() ? voText(object->classDescriptor()->name()) : u"";
  }

  // The classes of a polyline's vertices, then of its sequence end.
  static std::vector<std::u16string> partsOf(QxDbEntity* polyline)
  {
    std::vector<std::u16string> out;
    auto* list = dynamic_cast<VoPolylineImpl*>(QxDbEntityImpl::of(polyline));
    if (!list)
      return out;
    for (auto p = list->ids().start(); !list->ids().done(p); list->ids().next(p))
      out.push_back(nameOf(list->ids().at(p).openObject().get()));
    out.push_back(nameOf(list->sequenceEndId().openObject().get()));
    return out;
  }

  std::string bytes_;
  std::string lastError_;
  QxStaticRxObject<VoWarningLog> host_;
  std::vector<unsigned> registered_;
};

TEST_F(QxDbDxfEntityReadersTest, RecordsBecomeTheClassTheirGroupsName)
{
  registerStandIns();
  struct Case {
    const char* title;
    const char* acadver;
    Groups entities;
    std::u16string entityClass;
    std::vector<std::u16string> parts; // a polyline's vertices and sequence end
  };
  const Case cases[] = {
      // Dimensions: the low four bits of 70 are the type.
      {"R12 dimension 70=33", "AC1009", {{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {70, "33"}}, u"AcDbAlignedDimension", {}},
      {"R12 dimension 70=6", "AC1009", {{0, "DIMENSION"}, {8, "0"}, {70, "6"}}, u"AcDbOrdinateDimension", {}},
      {"R12 dimension 70=2", "AC1009", {{0, "DIMENSION"}, {70, "2"}, {70, "5"}}, u"AcDb2LineAngularDimension", {}},
      {"R12 dimension without 70 before its extended data",
       "AC1009",
       {{0, "DIMENSION"}, {8, "0"}, {10, "1.0"}, {1001, "ACAD"}, {1070, "3"}},
       u"AcDbRotatedDimension", {}},
      {"no header: release 12", "", {{0, "DIMENSION"}, {70, "4"}}, u"AcDbRadialDimension", {}},
      {"marked dimension",
       "AC1015",
       {{0, "DIMENSION"}, {5, "F02A"}, {100, "AcDbEntity"}, {8, "0"}, {70, "9"}, {100, "AcDbDimension"},
        {2, "*D1"}, {70, "37"}, {100, "AcDbAlignedDimension"}},
       u"AcDb3PointAngularDimension", {}},
      {"marked dimension without a 70 in its data",
       "AC1015",
       {{0, "DIMENSION"}, {5, "F02A"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbDimension"}, {2, "*D1"},
        {100, "AcDbDiametricDimension"}, {70, "3"}},
       u"AcDbRotatedDimension", {}},
      // Inserts: a column or row count group makes a multiple insert.
      {"R12 insert", "AC1009", {{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "1.0"}}, u"AcDbBlockReference", {}},
      {"R12 insert 70=1", "AC1009", {{0, "INSERT"}, {2, "B"}, {70, "1"}}, u"AcDbMInsertBlock", {}},
      {"R12 insert 71=0", "AC1009", {{0, "INSERT"}, {2, "B"}, {71, "0"}}, u"AcDbMInsertBlock", {}},
      {"R12 insert with counts only in its extended data",
       "AC1009",
       {{0, "INSERT"}, {2, "B"}, {1001, "ACAD"}, {1070, "2"}},
       u"AcDbBlockReference", {}},
      {"marked multiple insert",
       "AC1015",
       {{0, "INSERT"}, {5, "F02B"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMInsertBlock"}, {2, "B"}},
       u"AcDbMInsertBlock", {}},
      {"marked block reference with counts",
       "AC1015",
       {{0, "INSERT"}, {5, "F02B"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockReference"}, {2, "B"},
        {70, "2"}},
       u"AcDbBlockReference", {}},
      // Polylines and the vertex class they choose.
      {"R12 polyface mesh: its vertices through the vertex reader",
       "AC1009",
       {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "72"}, {0, "VERTEX"}, {8, "0"}, {70, "192"}, {0, "VERTEX"},
        {8, "0"}, {70, "128"}, {71, "1"}, {0, "SEQEND"}, {8, "0"}},
       u"AcDbPolyFaceMesh",
       {u"AcDbPolyFaceMeshVertex", u"AcDbFaceRecord", u"AcDbSequenceEnd"}},
      {"R12 3D polyline: every vertex is a 3D vertex",
       "AC1009",
       {{0, "POLYLINE"}, {66, "1"}, {70, "8"}, {0, "VERTEX"}, {70, "0"}, {0, "VERTEX"}, {70, "32"}, {0, "SEQEND"}},
       u"AcDb3dPolyline",
       {u"AcDb3dPolylineVertex", u"AcDb3dPolylineVertex", u"AcDbSequenceEnd"}},
      {"R12 polygon mesh",
       "AC1009",
       {{0, "POLYLINE"}, {70, "16"}, {0, "VERTEX"}, {70, "64"}, {0, "SEQEND"}},
       u"AcDbPolygonMesh",
       {u"AcDbPolygonMeshVertex", u"AcDbSequenceEnd"}},
      {"R12 2D polyline, last 70 wins",
       "AC1009",
       {{0, "POLYLINE"}, {70, "64"}, {70, "1"}, {0, "VERTEX"}, {70, "192"}, {0, "SEQEND"}},
       u"AcDb2dPolyline",
       {u"AcDb2dVertex", u"AcDbSequenceEnd"}},
      {"marker AcDb3dPolyline wins over 70",
       "AC1015",
       {{0, "POLYLINE"}, {5, "F030"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDb3dPolyline"}, {70, "64"},
        {0, "VERTEX"}, {5, "F031"}, {100, "AcDbEntity"}, {100, "AcDbVertex"}, {100, "AcDb3dPolylineVertex"},
        {0, "SEQEND"}, {5, "F032"}, {100, "AcDbEntity"}},
       u"AcDb3dPolyline",
       {u"AcDb3dPolylineVertex", u"AcDbSequenceEnd"}},
      {"marked polyface mesh",
       "AC1015",
       {{0, "POLYLINE"}, {5, "F030"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyFaceMesh"}, {70, "64"},
        {0, "VERTEX"}, {5, "F031"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbVertex"}, {10, "1.0"},
        {100, "AcDbPolyFaceMeshVertex"}, {70, "0"}, {0, "VERTEX"}, {5, "F032"}, {100, "AcDbEntity"},
        {100, "AcDbVertex"}, {100, "AcDbFaceRecord"}, {0, "VERTEX"}, {5, "F033"}, {100, "AcDbEntity"},
        {100, "AcDbVertex"}, {70, "192"}, {0, "SEQEND"}, {5, "F034"}, {100, "AcDbEntity"}},
       u"AcDbPolyFaceMesh",
       {u"AcDbPolyFaceMeshVertex", u"AcDbFaceRecord", u"AcDbPolyFaceMeshVertex", u"AcDbSequenceEnd"}},
      // Records without class markers in a newer file: the 70 groups.
      {"unmarked polyface mesh",
       "AC1015",
       {{0, "POLYLINE"}, {5, "F030"}, {8, "0"}, {66, "1"}, {70, "1"}, {70, "64"}, {0, "VERTEX"}, {5, "F031"},
        {70, "192"}, {70, "0"}, {0, "VERTEX"}, {5, "F032"}, {70, "128"}, {0, "SEQEND"}, {5, "F033"}},
       u"AcDbPolyFaceMesh",
       {u"AcDbPolyFaceMeshVertex", u"AcDbFaceRecord", u"AcDbSequenceEnd"}},
      {"unmarked dimension", "AC1015", {{0, "DIMENSION"}, {5, "F02A"}, {8, "0"}, {70, "33"}, {70, "6"}},
       u"AcDbAlignedDimension", {}},
      {"unmarked multiple insert", "AC1015", {{0, "INSERT"}, {5, "F02A"}, {2, "B"}, {71, "2"}}, u"AcDbMInsertBlock", {}},
  };
  for (const bool binary : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.title) + (binary ? " (binary)" : " (ASCII)"));
      const int version = std::string(c.acadver) == "AC1015" ? 23 : 16;
      ASSERT_EQ(read(drawing(c.acadver, c.entities), binary, version), -1) << lastError_;
      std::vector<QxSmartPtr<QxDbEntity>> entities = modelSpace();
      ASSERT_EQ(entities.size(), 1u);
      EXPECT_EQ(nameOf(entities[0].get()), c.entityClass);
      if (!c.parts.empty()) {
        EXPECT_EQ(partsOf(entities[0].get()), c.parts);
      }
      // Nothing of the record is left out (the ezdxf drawing's block and
      // objects may be).
      for (const std::string& warning : host_.warnings)
        for (const char* name : {"DIMENSION", "INSERT", "POLYLINE", "VERTEX", "SEQEND", "subentity"})
          EXPECT_EQ(warning.find(name), std::string::npos) << warning;
      host_.warnings.clear();
    }
  }
}

TEST_F(QxDbDxfEntityReadersTest, TheEntityReadsItsWholeRecordFromItsStart)
{
  registerStandIns();
  const Groups file = drawing("AC1009", {{0, "DIMENSION"}, {8, "0"}, {5, "4F"}, {70, "1"}, {10, "2.0"},
                                         {20, "3.0"}, {30, "0.0"}, {1001, "ACAD"}, {1000, "x"},
                                         {0, "LINE"}, {8, "0"}});
  // The line of the record name's value.
  std::uint64_t nameLine = 0;
  while (file[nameLine / 2].second != "DIMENSION")
    nameLine += 2;
  nameLine += 2;
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    ASSERT_EQ(read(file, binary, 16), -1) << lastError_;
    std::vector<QxSmartPtr<QxDbEntity>> entities = modelSpace();
    ASSERT_FALSE(entities.empty());
    auto* dimension = dynamic_cast<VoStandIn*>(entities[0].get());
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(nameOf(dimension), u"AcDbAlignedDimension");
    EXPECT_EQ(dimension->firstCode, 8);
    EXPECT_EQ(dimension->groups, 6);
    if (!binary) {
      EXPECT_EQ(dimension->startLine, nameLine);
    }
  }
}

TEST_F(QxDbDxfEntityReadersTest, MissingClassesLeaveTheirRecordsOutOfALoad)
{
  // Without stand-ins only block references exist: the other records and
  // their vertices and sequence ends are read over, named once.
  const Groups file = drawing(
      "AC1009", {{0, "LINE"}, {8, "0"}, {0, "POLYLINE"}, {66, "1"}, {70, "8"}, {0, "VERTEX"}, {70, "32"},
                 {0, "VERTEX"}, {70, "32"}, {0, "SEQEND"}, {0, "DIMENSION"}, {70, "1"}, {0, "INSERT"}, {2, "B"},
                 {70, "2"}, {66, "1"}, {0, "ATTRIB"}, {2, "TAG"}, {0, "SEQEND"}, {0, "INSERT"}, {2, "B"}});
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    host_.warnings.clear();
    ASSERT_EQ(read(file, binary, 16), -1) << lastError_;
    std::vector<QxSmartPtr<QxDbEntity>> entities = modelSpace();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(nameOf(entities[0].get()), u"AcDbBlockReference");
    // The file never defines block B: it is made empty, with a warning.
    ASSERT_EQ(host_.warnings.size(), 2u);
    EXPECT_NE(host_.warnings[0].find("BlockTableRecord B is missing - Created"), std::string::npos)
        << host_.warnings[0];
    EXPECT_EQ(host_.warnings[1], "Objects left out (class not available): DIMENSION INSERT LINE POLYLINE");
  }
}

TEST_F(QxDbDxfEntityReadersTest, ReadersNameTheMissingClassOrRefuseTheType)
{
  struct Case {
    const char* reader;
    int version;
    std::string groups;
    const char* message; // null: 69 and nothing made
  };
  const Case cases[] = {
      {"QxDbDxfDimension", 16, "70\n0\n0\nEOF\n", "QxDbQxDbRotatedDimensionis not loaded"},
      {"QxDbDxfDimension", 16, "70\n17\n0\nEOF\n", "QxDbQxDbAlignedDimensionis not loaded"},
      {"QxDbDxfDimension", 16, "70\n7\n0\nEOF\n", nullptr},
      {"QxDbDxfDimension", 16, "70\n15\n0\nEOF\n", nullptr},
      {"QxDbDxfDimension", 23, "100\nAcDbEntity\n100\nAcDbDimension\n70\n6\n0\nEOF\n",
       "QxDbQxDbOrdinateDimensionis not loaded"},
      {"QxDbDxfInsert", 16, "71\n1\n0\nEOF\n", "QxDbQxDbMInsertBlockis not loaded"},
      {"QxDbDxfPolyline", 16, "70\n64\n0\nEOF\n", "QxDbQxDbPolyFaceMeshis not loaded"},
      {"QxDbDxfPolyline", 16, "70\n16\n0\nEOF\n", "QxDbQxDbPolygonMeshis not loaded"},
      {"QxDbDxfPolyline", 23, "100\nAcDbEntity\n100\nAcDb3dPolyline\n0\nEOF\n", "QxDbQxDb3dPolylineis not loaded"},
      {"QxDbDxfPolyline", 16, "0\nEOF\n", "QxDbQxDb2dPolylineis not loaded"},
      {"QxDbDxfVertex", 16, "70\n192\n0\nEOF\n", "QxDbQxDbPolyFaceMeshVertexis not loaded"},
      {"QxDbDxfVertex", 16, "70\n128\n0\nEOF\n", "QxDbQxDbFaceRecordis not loaded"},
      {"QxDbDxfVertex", 16, "70\n64\n0\nEOF\n", "QxDbQxDbPolygonMeshVertexis not loaded"},
      {"QxDbDxfVertex", 16, "70\n32\n0\nEOF\n", "QxDbQxDb3dPolylineVertexis not loaded"},
      {"QxDbDxfVertex", 23, "100\nAcDbEntity\n100\nAcDbVertex\n10\n1.0\n100\nAcDb2dVertex\n0\nEOF\n",
       "QxDbQxDb2dVertexis not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reader) + " " + c.groups);
    VoDxfRig rig(false, c.version);
    rig.load(c.groups);
    QxRxObjectPtr made = qxCreateObject(QxString(c.reader));
    auto* reader = dynamic_cast<QxDbDxfBase*>(made.get());
    ASSERT_NE(reader, nullptr);
    if (!c.message) {
      EXPECT_EQ(reader->dxfIn(rig.filer.get()), eBadDxfSequence);
      EXPECT_EQ(reader->createdEntity(), nullptr);
      continue;
    }
    try {
      reader->dxfIn(rig.filer.get());
      ADD_FAILURE() << "no error";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), eExtendedError);
      EXPECT_STREQ(error.description().ansiText(), c.message);
    }
  }
}

TEST_F(QxDbDxfEntityReadersTest, EzdxfInsertsBecomeBlockReferences)
{
  for (const char* name : {"r12_ascii.dxf", "r12_binary.dxf", "r2000_ascii.dxf", "r2000_binary.dxf",
                           "r2018_ascii.dxf", "r2018_binary.dxf"}) {
    SCOPED_TRACE(name);
    host_.warnings.clear();
    ASSERT_EQ(read(votest::readFile(votest::testDataPath(std::string("dxf/") + name))), -1) << lastError_;
    int references = 0;
    for (const QxSmartPtr<QxDbEntity>& entity : modelSpace()) {
      if (nameOf(entity.get()) != u"AcDbBlockReference")
        continue;
      ++references;
      QxDbObjectPtr block = static_cast<QxDbBlockReference*>(entity.get())->blockTableRecord().openObject();
      auto* record = dynamic_cast<QxDbBlockTableRecord*>(block.get());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(voText(record->getName()), u"MARK");
    }
    EXPECT_EQ(references, 1);
    // Sequence ends of left-out polylines are not reported on their own.
    for (const std::string& warning : host_.warnings)
      EXPECT_EQ(warning.find("subentity"), std::string::npos) << warning;
  }
}

} // namespace

namespace {

TEST_F(QxDbDxfEntityReadersTest, TheModuleRegistersTheReaders)
{
  QxRxClass* base = qxDbRegisteredClass(QxString(u"QxDbDxfBase"));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->parent(), QxDbEntity::desc());
  EXPECT_THROW(base->create(), QxError);
  for (const char16_t* name : {u"QxDbDxfDimension", u"QxDbDxfInsert", u"QxDbDxfPolyline", u"QxDbDxfVertex"}) {
    SCOPED_TRACE(QxString(name).ansiText());
    QxRxClass* reader = qxDbRegisteredClass(QxString(name));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->parent(), base);
    EXPECT_TRUE(reader->dxfName().isEmpty());
    QxRxObjectPtr made = reader->create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->classDescriptor(), reader);
    EXPECT_EQ(static_cast<QxDbDxfBase*>(made.get())->flags(), 0);
    EXPECT_EQ(static_cast<QxDbDxfBase*>(made.get())->createdEntity(), nullptr);
  }
}

TEST_F(QxDbDxfEntityReadersTest, SampleDrawingsGetEveryDimensionKindAndWholePolylines)
{
  registerStandIns();
  // One drawing saved as release 12, 2000 and 2018.
  for (const char* name : {"sample_AC1009_ascii.dxf", "sample_AC1009_binary.dxf", "sample_AC1015_ascii.dxf",
                           "sample_AC1032_binary.dxf"}) {
    SCOPED_TRACE(name);
    host_.warnings.clear();
    ASSERT_EQ(read(votest::readFile(votest::testDataPath(std::string("acadsharp/") + name))), -1) << lastError_;
    std::map<std::u16string, int> counts;
    for (const QxSmartPtr<QxDbEntity>& entity : modelSpace()) {
      const std::u16string kind = nameOf(entity.get());
      ++counts[kind];
      if (kind.find(u"Poly") == std::u16string::npos)
        continue;
      std::vector<std::u16string> parts = partsOf(entity.get());
      ASSERT_FALSE(parts.empty());
      EXPECT_EQ(parts.back(), u"AcDbSequenceEnd");
      parts.pop_back();
      for (const std::u16string& part : parts)
        ++counts[u"part " + part];
    }
    const std::map<std::u16string, int> dimensions = {
        {u"AcDbRotatedDimension", 3}, {u"AcDbAlignedDimension", 2},        {u"AcDbOrdinateDimension", 2},
        {u"AcDbRadialDimension", 1},  {u"AcDbDiametricDimension", 1},      {u"AcDb2LineAngularDimension", 1},
        {u"AcDb3PointAngularDimension", 1}, {u"AcDbPolyFaceMesh", 1}, {u"part AcDbPolyFaceMeshVertex", 5},
        {u"part AcDbFaceRecord", 2}};
    for (const auto& [kind, count] : dimensions)
      EXPECT_EQ(counts[kind], count) << QxString(kind.c_str()).ansiText();
    for (const std::string& warning : host_.warnings)
      EXPECT_EQ(warning.find("subentity"), std::string::npos) << warning;
  }
}

} // namespace
