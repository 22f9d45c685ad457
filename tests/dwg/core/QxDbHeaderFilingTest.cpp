// The header section of DWG files: the header variables through the bit
// stream in the layout of every file version and filer kind, what the id
// filers see, the fields that moved between versions, the values derived
// for R14 headers, the flags word and the trailer.
#include "QxDbObjectTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHeaderFiling.h"
#include "dwg/core/QxDwgStream.h"
#include "geometry/QxGeBasics.h"
#include "geometry/QxGeScale3d.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bit stream of a chosen filer kind and file version.
class HeaderStream : public QxDwgStream {
public:
  HeaderStream(QxDbFilerType kind, int version) : kind_(kind), version_(version) {}
  QxDbFilerType filerType() const override { return kind_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addReference() override {}
  void releaseReference() override {}

private:
  QxDbFilerType kind_;
  int version_;
};

// Records the kinds of what is written: "B", "BS", "BL", "BLL", "BD",
// "RC", "TV:<text>", "RD2", "BD3", "HANDLE", "H", "HO".
class LogFiler : public QxIdFiler {
public:
  LogFiler(QxDbFilerType kind, int version) : kind_(kind), version_(version) {}
  QxDbFilerType filerType() const override { return kind_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addReference() override {}
  void releaseReference() override {}

  void writeBool(bool) override { log.push_back("B"); }
  void writeInt16(std::int16_t v) override { log.push_back("BS:" + std::to_string(v)); }
  void writeInt32(std::int32_t v) override { log.push_back("BL:" + std::to_string(v)); }
  void writeInt64(std::int64_t) override { log.push_back("BLL"); }
  void writeUInt8(std::uint8_t v) override { log.push_back("RC:" + std::to_string(v)); }
  void writeDouble(double v) override { log.push_back("BD:" + std::to_string(v)); }
  void writeString(const QxString& v) override { log.push_back("TV:" + std::string(v.ansiText())); }
  void writePoint2d(const QxGePoint2d&) override { log.push_back("RD2"); }
  void writePoint3d(const QxGePoint3d&) override { log.push_back("BD3"); }
  void writeDbHandle(const QxDbHandle&) override { log.push_back("HANDLE"); }
  void writeHardPointerId(const QxDbObjectId& id) override { log.push_back("H:" + hex(id)); }
  void writeHardOwnershipId(const QxDbObjectId& id) override { log.push_back("HO:" + hex(id)); }

  int count(const std::string& prefix) const
  {
    int n = 0;
    for (const std::string& entry : log)
      n += entry.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  std::ptrdiff_t indexOf(const std::string& entry) const
  {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i] == entry)
        return std::ptrdiff_t(i);
    return -1;
  }

  std::vector<std::string> log;

private:
  static std::string hex(const QxDbObjectId& id) { return std::string(id.handle().toHexString().ansiText()); }
  QxDbFilerType kind_;
  int version_;
};

// Every variable moved off its default, so that a field read into the
// wrong variable shows.
void perturb(double& v, int i) { v = 0.5 + 0.25 * i; }
void perturb(bool& v, int) { v = !v; }
void perturb(std::int8_t& v, int i) { v = std::int8_t(i % 4 + 1); }
void perturb(std::int16_t& v, int i) { v = std::int16_t(i % 5 + 1); }
void perturb(std::int32_t& v, int i) { v = i % 7 + 1; }
void perturb(std::int64_t& v, int i) { v = std::int64_t(i) << 33; }
void perturb(std::uint32_t& v, int i) { v = 0x02000000u + std::uint32_t(i); }
void perturb(QxGePoint2d& v, int i) { v = QxGePoint2d(i, i + 0.5); }
void perturb(QxGePoint3d& v, int i) { v = QxGePoint3d(i, -i, i + 0.25); }
void perturb(QxString& v, int i) { v = QxString(("v" + std::to_string(i)).c_str()); }
void perturb(QxCmColor& v, int i) { v.setColorIndex(std::int16_t(i % 250 + 1)); }
void perturb(QxTimeStamp& v, int i) { v.setJulian(2450000u + std::uint32_t(i), std::uint32_t(i) * 1000u); }
void perturb(QxRxObjectPtr&, int) {}
// Ids become stubs of the database being perturbed.
QxDbDatabase* g_perturbed = nullptr;
void perturb(QxDbObjectId& v, int i) { v = g_perturbed->getObjectId(QxDbHandle(0x1000u + unsigned(i)), true); }

class HeaderFiling : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    record_ = QxDbDatabaseImpl::of(database_);
  }

  void perturbAll()
  {
    QxDbHeaderVars& h = record_->header;
    g_perturbed = database_;
    int i = 0;
#define QX_HEADER_VAR(Name, ...) perturb(h.m_##Name, ++i);
#define QX_DIM_VAR(Name, ...) perturb(h.dimVars.m_##Name, ++i);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
#undef QX_DIM_VAR
    // Ids of stubs of this database; the bit stream files them as they are.
    h.m_CLAYER = database_->getObjectId(QxDbHandle(0x51), true);
    h.m_DIMSTYLE = database_->getObjectId(QxDbHandle(0x52), true);
    h.dimVars.m_DIMBLK = database_->getObjectId(QxDbHandle(0x53), true);
    record_->idBlockTable = database_->getObjectId(QxDbHandle(0x1), true);
    record_->idVXTable = database_->getObjectId(QxDbHandle(0x2), true);
    record_->idPaperSpace = database_->getObjectId(QxDbHandle(0x3), true);
    record_->idGroupDictionary = database_->getObjectId(QxDbHandle(0x4), true);
    record_->dimBlockNames[1] = QxString(u"_ArchTick");
    h.m_CEPSNTYPE = 3;
    h.m_CEPSNID = database_->getObjectId(QxDbHandle(0x5), true);
  }

  static QxBinaryData write(const QxDbDatabaseImpl& record, QxDbFilerType kind, int version)
  {
    HeaderStream out(kind, version);
    QxBinaryData bytes;
    out.openWriteBuffer(bytes);
    writeHeaderVariables(record, &out);
    writeHeaderTrailer(record, &out);
    out.closeWriteBuffer();
    return bytes;
  }

  static void read(QxDbDatabaseImpl& record, QxBinaryData& bytes, QxDbFilerType kind, int version)
  {
    HeaderStream in(kind, version);
    in.attachForReading(&bytes);
    QxString names[3];
    EXPECT_EQ(readHeaderVariables(record, &in, names), eOk);
    readHeaderTrailer(record, &in);
    EXPECT_LT(bytes.length() * 8u - in.tell(), 8u); // only the padding of the last byte is left
    EXPECT_EQ(voText(names[1]), voText(record.dimBlockNames[1]));
  }

  QxDbDatabaseImpl* record_ = nullptr;
};

bool sameBytes(const QxBinaryData& a, const QxBinaryData& b)
{
  return a.length() == b.length() && std::equal(a.begin(), a.end(), b.begin());
}

TEST_F(HeaderFiling, EveryVersionAndKindReadsBackWhatItWrote)
{
  perturbAll();
  const QxDbHeaderVars& h = record_->header;
  // The first version that carries a field; 0 for all.
  struct Carried {
    const char* name;
    int from;
    bool (*same)(const QxDbHeaderVars&, const QxDbHeaderVars&);
  } carried[] = {
      {"LTSCALE", 0, [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_LTSCALE == b.m_LTSCALE; }},
      {"DIMPOST", 0,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.dimVars.m_DIMPOST == b.dimVars.m_DIMPOST; }},
      {"CLAYER", 0, [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_CLAYER == b.m_CLAYER; }},
      {"TDINDWG", 0,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) {
         return a.m_TDINDWG.julianDate() == b.m_TDINDWG.julianDate();
       }},
      {"PSVPSCALE", 23,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_PSVPSCALE == b.m_PSVPSCALE; }},
      {"DIMBLK", 23,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.dimVars.m_DIMBLK == b.dimVars.m_DIMBLK; }},
      {"SORTENTS", 25, [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_SORTENTS == b.m_SORTENTS; }},
      {"CMATERIAL", 26,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_CMATERIAL == b.m_CMATERIAL; }},
      {"DIMFXL", 26,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.dimVars.m_DIMFXL == b.dimVars.m_DIMFXL; }},
      {"DIMMZS", 28,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.dimVars.m_DIMMZS == b.dimVars.m_DIMMZS; }},
      {"REQUIREDVERSIONS", 30,
       [](const QxDbHeaderVars& a, const QxDbHeaderVars& b) { return a.m_REQUIREDVERSIONS == b.m_REQUIREDVERSIONS; }},
  };
  for (int version : {19, 21, 23, 25, 27, 29, 31, 33}) {
    for (QxDbFilerType kind : {kQxFileFiler, kQxCopyFiler, kQxUndoFiler}) {
      SCOPED_TRACE("version " + std::to_string(version) + " kind " + std::to_string(kind));
      QxBinaryData bytes = write(*record_, kind, version);
      QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
      QxDbDatabaseImpl* target = QxDbDatabaseImpl::of(copy.get());
      read(*target, bytes, kind, version);
      for (const Carried& c : carried)
        EXPECT_EQ(c.same(h, target->header), version >= c.from) << c.name;
      // Only a file gives the database its paper-space block.
      EXPECT_EQ(target->idPaperSpace == record_->idPaperSpace, kind == kQxFileFiler);
      target->idPaperSpace = record_->idPaperSpace;
      EXPECT_TRUE(sameBytes(write(*target, kind, version), bytes));
      EXPECT_EQ(target->handseedFloor != 0, kind == kQxFileFiler);
      EXPECT_EQ(target->idGroupDictionary, record_->idGroupDictionary);
    }
  }
}

TEST_F(HeaderFiling, DamagedDataIsAnErrorNotACrash)
{
  perturbAll();
  QxBinaryData bytes = write(*record_, kQxFileFiler, 25);
  for (std::uint32_t cut : {0u, 1u, bytes.length() / 2, bytes.length() - 12}) {
    QxBinaryData part;
    for (std::uint32_t i = 0; i < cut; ++i)
      part.append(bytes[i]);
    HeaderStream in(kQxFileFiler, 25);
    in.attachForReading(&part);
    QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
    EXPECT_EQ(voThrownCode([&] { readHeaderVariables(*QxDbDatabaseImpl::of(copy.get()), &in, nullptr); }),
              eDwgObjectImproperlyRead)
        << cut;
  }
}

TEST_F(HeaderFiling, IdFilersSeeReferencesOnly)
{
  perturbAll();
  for (QxDbFilerType kind : {kQxIdFiler, kQxPurgeFiler}) {
    LogFiler ids(kind, 33);
    writeHeaderVariables(*record_, &ids);
    EXPECT_EQ(ids.count("TV"), 0);
    EXPECT_EQ(ids.count("BD3"), 0);
    EXPECT_EQ(ids.count("HANDLE"), 0);
    EXPECT_NE(ids.indexOf("H:51"), -1);    // CLAYER
    EXPECT_NE(ids.indexOf("H:52"), -1);    // DIMSTYLE
    EXPECT_NE(ids.indexOf("HO:1"), -1);    // the block table
    EXPECT_NE(ids.indexOf("HO:2"), -1);    // the viewport entity header table
    EXPECT_NE(ids.indexOf("H:3"), -1);     // paper space
    EXPECT_NE(ids.indexOf("H:5"), -1);     // the current plot style
  }
  LogFiler file(kQxFileFiler, 33);
  writeHeaderVariables(*record_, &file);
  EXPECT_EQ(file.count("HANDLE"), 1);
  EXPECT_GT(file.count("TV"), 0);
}

TEST_F(HeaderFiling, FieldsMoveBetweenVersions)
{
  perturbAll();
  QxDbDimVars& d = record_->header.dimVars;
  d.m_DIMPOST = QxString(u"post");
  d.m_DIMTM = 7.0;
  d.m_DIMGAP = 9.0;
  record_->header.m_UCSORGBACK = QxGePoint3d(1, 2, 3);

  // R14: the texts after the dimension distances, the blocks by name.
  LogFiler r14(kQxFileFiler, 21);
  writeHeaderVariables(*record_, &r14);
  EXPECT_GT(r14.indexOf("TV:post"), r14.indexOf("BD:9.000000"));
  EXPECT_NE(r14.indexOf("TV:_ArchTick"), -1);
  EXPECT_EQ(r14.indexOf("H:53"), -1);
  // R2000: the texts right after the UCS section, the blocks by id.
  LogFiler r2000(kQxFileFiler, 23);
  writeHeaderVariables(*record_, &r2000);
  EXPECT_LT(r2000.indexOf("TV:post"), r2000.indexOf("BD:7.000000"));
  EXPECT_EQ(r2000.indexOf("TV:_ArchTick"), -1);
  EXPECT_NE(r2000.indexOf("H:53"), -1);

  // The viewport entity header table is in file headers up to R2000.
  EXPECT_NE(r2000.indexOf("HO:2"), -1);
  LogFiler r2004(kQxFileFiler, 25);
  writeHeaderVariables(*record_, &r2004);
  EXPECT_EQ(r2004.indexOf("HO:2"), -1);
  LogFiler undo(kQxUndoFiler, 23);
  writeHeaderVariables(*record_, &undo);
  EXPECT_EQ(undo.indexOf("HO:2"), -1);
}

TEST_F(HeaderFiling, R14DerivesDimFitAndDimUnit)
{
  struct Case {
    int atFit, tMove, fit;
    int lUnit, frac, unit;
  } cases[] = {
      {3, 2, 5, 5, 2, 7}, {3, 1, 4, 4, 2, 6}, {2, 0, 2, 6, 0, 8}, {1, 0, 1, 1, 1, 1}, {4, 0, 3, 7, 0, 2},
  };
  for (const Case& c : cases) {
    QxDbDimVars& d = record_->header.dimVars;
    d.m_DIMATFIT = std::int16_t(c.atFit);
    d.m_DIMTMOVE = std::int16_t(c.tMove);
    d.m_DIMLUNIT = std::int16_t(c.lUnit);
    d.m_DIMFRAC = std::int16_t(c.frac);
    LogFiler log(kQxFileFiler, 21);
    writeHeaderVariables(*record_, &log);
    EXPECT_NE(log.indexOf("RC:" + std::to_string(c.fit)), -1) << c.atFit << " " << c.tMove;
    EXPECT_NE(log.indexOf("BS:" + std::to_string(c.unit)), -1) << c.lUnit << " " << c.frac;

    QxBinaryData bytes = write(*record_, kQxFileFiler, 21);
    QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
    QxDbDatabaseImpl* target = QxDbDatabaseImpl::of(copy.get());
    read(*target, bytes, kQxFileFiler, 21);
    const QxDbDimVars& back = target->header.dimVars;
    // DIMFIT 5 reads as DIMATFIT 3 and DIMTMOVE 2; DIMUNIT 7 as DIMLUNIT 5
    // and DIMFRAC 2.
    if (c.fit == 5) {
      EXPECT_EQ(back.m_DIMATFIT, 3);
      EXPECT_EQ(back.m_DIMTMOVE, 2);
    }
    if (c.unit == 7) {
      EXPECT_EQ(back.m_DIMLUNIT, 5);
      EXPECT_EQ(back.m_DIMFRAC, 2);
    }
    if (c.unit == 2) {
      EXPECT_EQ(back.m_DIMLUNIT, 2);
      EXPECT_EQ(back.m_DIMFRAC, 0);
    }
  }
}

TEST_F(HeaderFiling, FlagsWordCarriesLineweightAndSwitches)
{
  struct Case {
    int lineweight, index;
  } cases[] = {{0, 0}, {211, 23}, {-1, 29}, {-2, 30}, {-3, 31}, {17, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(qxDbLineweightIndex(c.lineweight), c.index) << c.lineweight;
    if (c.lineweight != 17) {
      EXPECT_EQ(qxDbLineweightAt(c.index), c.lineweight);
    }
  }
  QxDbHeaderVars& h = record_->header;
  h.m_CELWEIGHT = -2;
  h.m_ENDCAPS = 2;
  h.m_JOINSTYLE = 1;
  h.m_LWDISPLAY = false;
  h.m_XEDIT = true;
  h.m_EXTNAMES = true;
  h.m_PSTYLEMODE = false;
  h.m_OLESTARTUP = true;
  LogFiler log(kQxFileFiler, 33);
  writeHeaderVariables(*record_, &log);
  const int flags = 30 | 2 << 5 | 1 << 7 | 1 << 9 | 1 << 11 | 1 << 14;
  EXPECT_NE(log.indexOf("BL:" + std::to_string(flags)), -1);

  QxBinaryData bytes = write(*record_, kQxFileFiler, 33);
  QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
  QxDbHeaderVars& back = QxDbDatabaseImpl::of(copy.get())->header;
  back.m_LWDISPLAY = true;
  read(*QxDbDatabaseImpl::of(copy.get()), bytes, kQxFileFiler, 33);
  EXPECT_EQ(back.m_CELWEIGHT, -2);
  EXPECT_EQ(back.m_ENDCAPS, 2);
  EXPECT_EQ(back.m_JOINSTYLE, 1);
  EXPECT_FALSE(back.m_LWDISPLAY);
  EXPECT_TRUE(back.m_XEDIT);
  EXPECT_TRUE(back.m_EXTNAMES);
  EXPECT_FALSE(back.m_PSTYLEMODE);
  EXPECT_TRUE(back.m_OLESTARTUP);
}

TEST_F(HeaderFiling, TrailerByVersionAndShortTrailersReadQuietly)
{
  for (int version : {19, 20, 23, 24, 33}) {
    LogFiler log(kQxFileFiler, version);
    writeHeaderTrailer(*record_, &log);
    const std::size_t expected = version < 20 ? 0 : version < 24 ? 4 : 7;
    EXPECT_EQ(log.log.size(), expected) << version;
    if (expected) {
      EXPECT_EQ(log.log[0], "BS:-1");
    }
  }
  QxBinaryData empty;
  HeaderStream in(kQxFileFiler, 33);
  in.attachForReading(&empty);
  readHeaderTrailer(*record_, &in); // nothing there: no error
}

TEST_F(HeaderFiling, DatabaseFilesItsHeaderAsObjectData)
{
  perturbAll();
  HeaderStream out(kQxUndoFiler, 33);
  QxBinaryData bytes;
  out.openWriteBuffer(bytes);
  database_->dwgOutFields(&out);
  out.closeWriteBuffer();
  QxSmartPtr<QxDbDatabase> copy = QxDbDatabase::createObject();
  HeaderStream in(kQxUndoFiler, 33);
  in.attachForReading(&bytes);
  EXPECT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->getLTSCALE(), database_->getLTSCALE());
  EXPECT_EQ(QxDbDatabaseImpl::of(copy.get())->idGroupDictionary, record_->idGroupDictionary);
}

} // namespace
