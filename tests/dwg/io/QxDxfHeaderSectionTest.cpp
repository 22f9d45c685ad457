// The DXF HEADER section: which variables each version carries, the
// pre-scan, reading values back (both encodings, every version, a second
// generation byte-identical), the fixtures ezdxf made, and damaged or
// unusual headers.
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/io/QxDxfHeaderSection.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

class Controller : public QxDbFilerController {
public:
  using QxDbFilerController::setDwgVersion;
  void addReference() override {}
  void releaseReference() override {}
};

// A filer of either encoding over a memory stream, bound to a database.
struct Rig {
  Rig(QxDbDatabase* db, bool binary, int version)
  {
    if (binary) {
      auto b = std::make_unique<QxDbBinaryDxfFilerImpl>();
      b->setCodeWidth(version >= 19 ? 2 : 1);
      filer = std::move(b);
    } else {
      filer = std::make_unique<QxDbAsciiDxfFilerImpl>();
    }
    controller.setDwgVersion(version, version >= 20 ? 7 : 0);
    controller.attachDatabase(db);
    stream = QxMemoryStream::create(64);
    controller.setStream(stream.get());
    filer->setController(&controller);
  }
  ~Rig() { controller.attachDatabase(nullptr); }

  void load(const std::string& bytes)
  {
    stream = QxMemoryStream::create(64);
    stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream->rewind();
    controller.setStream(stream.get());
    filer->seek(0, kQxSeekFromStart);
  }
  std::string bytes()
  {
    std::string out(static_cast<std::size_t>(stream->length()), '\0');
    stream->rewind();
    if (!out.empty())
      stream->getBytes(out.data(), static_cast<std::uint32_t>(out.size()));
    stream->rewind();
    return out;
  }

  Controller controller;
  QxSmartPtr<QxMemoryStream> stream;
  std::unique_ptr<QxDbCommonDxfFilerImpl> filer;
};

// The variables of an ASCII section in order, with the code of their
// first value group.
std::vector<std::pair<std::string, int>> variables(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::vector<std::pair<std::string, int>> out;
  for (std::size_t i = 0; i + 2 < lines.size(); i += 2)
    if (std::stoi(lines[i]) == 9)
      out.emplace_back(lines[i + 1], std::stoi(lines[i + 2]));
  return out;
}

class DxfHeaderSection : public VoInitializedDrawingTest {
protected:
  void SetUp() override
  {
    setenv("TZ", "UTC", 1);
    tzset();
    VoInitializedDrawingTest::SetUp();
  }

  std::map<std::string, int> writtenFor(int version)
  {
    Rig rig(db_.get(), false, version);
    qxDxfWriteHeaderSection(db_.get(), rig.filer.get());
    std::map<std::string, int> out;
    for (const auto& [name, code] : variables(rig.bytes()))
      out.emplace(name, code);
    return out;
  }

  // Reads a section that `text` holds (groups only, from its first 9).
  void readInto(QxDbDatabase* db, int version, const std::string& text, QxAuditInfo* audit = nullptr)
  {
    Rig rig(db, false, version);
    rig.load(text + "  0\r\nENDSEC\r\n");
    QxDxfHeaderReader reader;
    reader.read(db, rig.filer.get(), audit);
    reader.resolve(db);
  }
};

TEST_F(DxfHeaderSection, EachVersionCarriesItsVariables)
{
  const auto r12 = writtenFor(16);
  EXPECT_FALSE(r12.count("$ACADMAINTVER"));
  EXPECT_FALSE(r12.count("$CELTSCALE"));
  EXPECT_FALSE(r12.count("$TITLE"));
  for (const char* name : {"$HANDLING", "$HANDSEED", "$DRAGMODE", "$OSMODE", "$COORDS", "$DIMSTYLE", "$EXTMIN"})
    EXPECT_TRUE(r12.count(name)) << name;

  const auto r13 = writtenFor(19);
  EXPECT_TRUE(r13.count("$SAVEIMAGES"));
  EXPECT_FALSE(r13.count("$PROXYGRAPHICS"));
  for (const char* name : {"$DIMFIT", "$DIMUNIT", "$PICKSTYLE", "$DELOBJ"})
    EXPECT_TRUE(r13.count(name)) << name;
  EXPECT_FALSE(r13.count("$ACADMAINTVER"));
  EXPECT_EQ(writtenFor(21).at("$ACADMAINTVER"), 70);

  const auto r2018 = writtenFor(33);
  EXPECT_EQ(r2018.at("$ACADMAINTVER"), 90);
  EXPECT_EQ(r2018.at("$REQUIREDVERSIONS"), 160);
  EXPECT_EQ(r2018.at("$XCLIPFRAME"), 280);
  EXPECT_EQ(writtenFor(27).at("$XCLIPFRAME"), 290);
  for (const char* name : {"$DIMFIT", "$HANDLING", "$DRAGMODE", "$SAVEIMAGES"})
    EXPECT_FALSE(r2018.count(name)) << name;
}

TEST_F(DxfHeaderSection, WrittenValuesHaveTheirFileForms)
{
  Rig rig(db_.get(), false, 21);
  qxDxfWriteHeaderSection(db_.get(), rig.filer.get());
  const std::string text = rig.bytes();
  EXPECT_EQ(text.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1014\r\n", 0), 0u);
  EXPECT_NE(text.find("$DWGCODEPAGE\r\n  3\r\nANSI_1252\r\n"), std::string::npos);
  EXPECT_NE(text.find("$CLAYER\r\n  8\r\n0\r\n"), std::string::npos);
  EXPECT_NE(text.find("$CELTYPE\r\n  6\r\nBYLAYER\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "  0\r\nENDSEC\r\n");

  Rig old(db_.get(), false, 16);
  qxDxfWriteHeaderSection(db_.get(), old.filer.get());
  EXPECT_NE(old.bytes().find("$DWGCODEPAGE\r\n  3\r\nansi_1252\r\n"), std::string::npos);
}

// Values set on one drawing, written, read into another: equal, and the
// second drawing writes the same bytes, for every version and encoding.
TEST_F(DxfHeaderSection, ValuesRoundTripInBothEncodingsAndEveryVersion)
{
  db_->setLTSCALE(2.5);
  db_->setUSERI1(42);
  db_->setUSERR2(1.25);
  db_->setANGBASE(std::numbers::pi / 2);
  db_->setPDMODE(3);
  db_->setDIMSCALE(4.0);
  db_->setDIMTAD(1);
  db_->setEXTMIN(QxGePoint3d(-1.5, -2.5, 0.0));
  db_->setEXTMAX(QxGePoint3d(10.0, 20.0, 0.0));
  QxCmColor red;
  red.setColorIndex(1);
  db_->setCECOLOR(red);
  db_->setMEASUREMENT(1);
  for (bool binary : {false, true}) {
    for (int version : {16, 18, 19, 21, 23, 25, 27, 29, 31, 33}) {
      SCOPED_TRACE(testing::Message() << (binary ? "binary " : "ascii ") << version);
      Rig first(db_.get(), binary, version);
      qxDxfWriteHeaderSection(db_.get(), first.filer.get());
      const std::string written = first.bytes();

      QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
      copy->initialize(0);
      Rig reading(copy.get(), binary, version);
      reading.load(written);
      ASSERT_EQ(reading.filer->nextItem(), 0);
      ASSERT_EQ(reading.filer->nextItem(), 2);
      QxDxfHeaderReader reader;
      reader.read(copy.get(), reading.filer.get());
      reader.resolve(copy.get());
      EXPECT_EQ(reading.filer->nextItem(), 0);

      EXPECT_DOUBLE_EQ(copy->getLTSCALE(), 2.5);
      EXPECT_EQ(copy->getUSERI1(), 42);
      EXPECT_DOUBLE_EQ(copy->getUSERR2(), 1.25);
      EXPECT_NEAR(copy->getANGBASE(), std::numbers::pi / 2, 1e-12);
      EXPECT_EQ(copy->getPDMODE(), 3);
      EXPECT_DOUBLE_EQ(copy->getDIMSCALE(), 4.0);
      EXPECT_EQ(copy->getDIMTAD(), 1);
      EXPECT_EQ(copy->getEXTMIN(), QxGePoint3d(-1.5, -2.5, 0.0));
      EXPECT_EQ(copy->getCECOLOR().colorIndex(), 1);
      // Files before release 13 (AC1012) do not carry MEASUREMENT.
      EXPECT_EQ(copy->getMEASUREMENT(), version >= 20 ? 1 : 0);
      EXPECT_EQ(reader.maintenanceRelease(), version >= 20 ? 7 : -1);

      Rig second(copy.get(), binary, version);
      qxDxfWriteHeaderSection(copy.get(), second.filer.get());
      EXPECT_EQ(second.bytes(), written);
    }
  }
}

TEST_F(DxfHeaderSection, PreScanFindsVersionAndHandleSeed)
{
  struct Case {
    const char* what;
    std::string text;
    int version;
    bool found;
    std::uint64_t handseed;
  };
  const Case cases[] = {
      {"no header section", "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nEOF\r\n", 16,
       false, 0},
      {"no sections at all", "  0\r\nEOF\r\n", 16, false, 0},
      {"unknown version", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC9999\r\n  0\r\nENDSEC\r\n",
       kQxDwgVersionUnknown, true, 0},
      {"lower case names, trailing blanks",
       "  0\r\nsection\r\n  2\r\nheader\r\n  9\r\n$acadver  \r\n  1\r\nAC1032\r\n  9\r\n$handseed\r\n  5\r\n2F0\r\n"
       "  0\r\nENDSEC\r\n",
       33, true, 0x2F0},
      {"seed near the top", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$HANDSEED\r\n  5\r\nFFFFFFFFFFFFFFFF\r\n  0\r\nENDSEC\r\n",
       16, true, ~std::uint64_t(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(db_.get(), false, 33);
    rig.load(c.text);
    QxDxfHeaderScan scan;
    qxDxfScanHeader(rig.filer.get(), scan);
    EXPECT_EQ(scan.version, c.version);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.hasHandseed, c.handseed != 0);
    EXPECT_EQ(static_cast<std::uint64_t>(scan.handseed), c.handseed);
    if (c.found) {
      EXPECT_EQ(scan.line, 4u);
    }
  }
}

TEST_F(DxfHeaderSection, EzdxfFixturesReadInBothEncodings)
{
  struct Case {
    const char* file;
    int version;
  };
  const Case cases[] = {{"r12_ascii.dxf", 16},  {"r12_binary.dxf", 16},  {"r2000_ascii.dxf", 23},
                        {"r2000_binary.dxf", 23}, {"r2018_ascii.dxf", 33}, {"r2018_binary.dxf", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = votest::readFile(votest::testDataPath(std::string("dxf/") + c.file));
    const bool binary = qxIsBinaryDxf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(binary, std::string(c.file).find("binary") != std::string::npos);
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->initialize(0);
    Rig rig(db.get(), binary, 33);
    if (binary) {
      static_cast<QxDbBinaryDxfFilerImpl&>(*rig.filer)
          .setCodeWidth(qxBinaryDxfCodeWidth(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      rig.load(bytes.substr(kQxBinaryDxfSentinelLength));
    } else {
      rig.load(bytes);
    }
    QxDxfHeaderScan scan;
    qxDxfScanHeader(rig.filer.get(), scan);
    ASSERT_EQ(scan.version, c.version);
    ASSERT_TRUE(scan.found);
    EXPECT_TRUE(scan.hasHandseed);
    rig.controller.setDwgVersion(scan.version, 0);
    rig.filer->seek(static_cast<std::int64_t>(scan.position), kQxSeekFromStart);
    QxDxfHeaderReader reader;
    QxAuditInfo audit;
    reader.read(db.get(), rig.filer.get(), &audit);
    reader.resolve(db.get());
    EXPECT_EQ(audit.numErrorsFound(), 0);
    EXPECT_DOUBLE_EQ(db->getLTSCALE(), 2.5);
    EXPECT_DOUBLE_EQ(db->getTEXTSIZE(), 3.5);
    EXPECT_EQ(db->getPDMODE(), 3);
    EXPECT_EQ(db->getUSERI1(), 42);
    EXPECT_DOUBLE_EQ(db->getUSERR2(), 1.25);
    EXPECT_NEAR(db->getANGBASE(), std::numbers::pi / 2, 1e-12);
    if (c.version > 16) {
      EXPECT_EQ(db->getINSUNITS(), 4);
    }
    EXPECT_EQ(rig.filer->nextItem(), 0);
    EXPECT_EQ(rig.filer->readString().compare(u"ENDSEC"), 0);
  }
}

TEST_F(DxfHeaderSection, UnusualValuesAreReportedOrKeptAside)
{
  QxAuditInfo audit;
  const int before = db_->getCECOLOR().colorIndex();
  readInto(db_.get(), 33,
           "  9\r\n$NOSUCHVAR\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n"
           "  9\r\n$CECOLOR\r\n 62\r\n300\r\n"
           "  9\r\n$dwgcodepage\r\n  3\r\nutf-8\r\n"
           "  9\r\n$LTSCALE\r\n 40\r\n3.0\r\n",
           &audit);
  EXPECT_EQ(audit.numErrorsFound(), 2);
  EXPECT_EQ(audit.numErrorsFixed(), 2);
  EXPECT_EQ(db_->getCECOLOR().colorIndex(), before);
  EXPECT_EQ(db_->getDWGCODEPAGE(), 30);
  EXPECT_DOUBLE_EQ(db_->getLTSCALE(), 3.0);

  for (const char* name : {"ANSI_1251", "ansi_1251"}) {
    readInto(db_.get(), 33, std::string("  9\r\n$DWGCODEPAGE\r\n  3\r\n") + name + "\r\n");
    EXPECT_EQ(db_->getDWGCODEPAGE(), 29) << name;
  }

  // $TDCREATE (local) and $TDUCREATE (universal) set the same stamp: the
  // one read last wins, whichever it is.
  readInto(db_.get(), 33,
           "  9\r\n$TDUCREATE\r\n 40\r\n2450000.5\r\n  9\r\n$TDCREATE\r\n 40\r\n2460000.25\r\n");
  EXPECT_DOUBLE_EQ(db_->getTDUCREATE().julianDate(), 2460000.25);
  readInto(db_.get(), 33,
           "  9\r\n$TDCREATE\r\n 40\r\n2460000.25\r\n  9\r\n$TDUCREATE\r\n 40\r\n2450000.5\r\n");
  EXPECT_DOUBLE_EQ(db_->getTDUCREATE().julianDate(), 2450000.5);

  // Names resolve after the other sections: a lower-case $CLAYER still
  // finds its layer; a missing one falls back to the table's first.
  readInto(db_.get(), 33, "  9\r\n$clayer\r\n  8\r\n0\r\n  9\r\n$DIMBLK\r\n  1\r\n.\r\n");
  EXPECT_FALSE(db_->getCLAYER().isNull());
  EXPECT_TRUE(db_->getDIMBLK().isNull());
}

TEST_F(DxfHeaderSection, DamagedSectionsFail)
{
  QxDxfHeaderReader reader;
  Rig rig(db_.get(), false, 33);
  rig.load("  9\r\n$LTSCALE\r\n 40\r\n1.0\r\n 40\r\n2.0\r\n  0\r\nENDSEC\r\n");
  try {
    reader.read(db_.get(), rig.filer.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidGroupCode);
  }
  // A name whose value never comes, then the end of the section.
  rig.load("  9\r\n$LTSCALE\r\n  0\r\nENDSEC\r\n");
  reader.read(db_.get(), rig.filer.get());
  EXPECT_EQ(rig.filer->nextItem(), 0);
  // Cut in the middle.
  rig.load("  9\r\n$EXTMIN\r\n 10\r\n1.0\r\n 20\r\n");
  try {
    reader.read(db_.get(), rig.filer.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eEndOfFile);
  }
}

} // namespace
