#include "dwg/core/QxDbHeaderFiling.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHandleTree.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <algorithm>
#include <iterator>

namespace {

// ---- which fields a filer gets -----------------------------------------------------

enum When { kAll, kUpTo14, kFrom2000, kUpTo2000, kFrom2004, kFrom2007, kFrom2010, kFrom2013 };
enum Who { kVal, kRef, kEvery, kFile, kUndo };

bool versionCarries(When when, int version)
{
  switch (when) {
  case kAll: return true;
  case kUpTo14: return version <= 21;
  case kFrom2000: return version > 21;
  case kUpTo2000: return version <= 23;
  case kFrom2004: return version > 23;
  case kFrom2007: return version >= 26;
  case kFrom2010: return version > 27;
  case kFrom2013: return version > 29;
  }
  return false;
}

bool referencesOnly(int kind) { return kind == kQxIdFiler || kind == kQxPurgeFiler; }

bool kindGets(Who who, int kind)
{
  switch (who) {
  case kVal: return !referencesOnly(kind);
  case kRef:
  case kEvery: return true;
  case kFile: return kind == kQxFileFiler;
  case kUndo: return kind == kQxUndoFiler;
  }
  return false;
}

// ---- derived values of headers up to R14 ----------------------------------------------

constexpr int kLineweights[32] = {0,  5,  9,  13,  15,  18,  20,  25,  30,  35,  40,  50,  53, 60, 70, 80,
                                  90, 100, 106, 120, 140, 158, 200, 211, 0, 0, 0, 0, 0, -1, -2, -3};

// The host's values that headers up to R14 carry: the application
// variables' defaults.
const QxDbAppVars& appDefaults()
{
  static const QxDbAppVars defaults;
  return defaults;
}

// ---- the writer -------------------------------------------------------------------------

class Writer {
public:
  Writer(const QxDbDatabaseImpl& record, QxDbDwgFiler* filer)
      : r(record), f(filer), version(filer->dwgVersion()), kind(filer->filerType())
  {
  }

  bool carries(When when, Who who) const { return versionCarries(when, version) && kindGets(who, kind); }

  template <class T> void B(const T& v) { f->writeBool(v != 0); }
  template <class T> void BS(const T& v) { f->writeInt16(std::int16_t(v)); }
  template <class T> void BL(const T& v) { f->writeInt32(std::int32_t(v)); }
  template <class T> void BLL(const T& v) { f->writeInt64(std::int64_t(v)); }
  template <class T> void RC(const T& v) { f->writeUInt8(std::uint8_t(v)); }
  void BD(double v) { f->writeDouble(v); }
  void TV(const QxString& v) { f->writeString(v); }
  void RD2(const QxGePoint2d& v) { f->writePoint2d(v); }
  void BD3(const QxGePoint3d& v) { f->writePoint3d(v); }
  void CMC(const QxCmColor& v) { v.dwgOut(f); }
  void JD(const QxTimeStamp& v)
  {
    f->writeInt32(std::int32_t(v.julianDay()));
    f->writeInt32(std::int32_t(v.msecsPastMidnight()));
  }
  void H(const QxDbObjectId& id) { f->writeHardPointerId(id); }
  void HO(const QxDbObjectId& id) { f->writeHardOwnershipId(id); }
  template <class T> void ZB(const T& v) { B(v); }
  template <class T> void ZBS(const T& v) { BS(v); }
  template <class T> void ZBL(const T& v) { BL(v); }
  void ZBD(double v) { BD(v); }

  void handseed()
  {
    const QxDbHandle next = r.handleTree ? r.handleTree->nextHandle() : QxDbHandle(1);
    f->writeDbHandle(QxDbHandle(std::max<std::uint64_t>(next.value(), r.handseedFloor)));
  }
  void dimFit()
  {
    const QxDbDimVars& d = r.header.dimVars;
    RC(qxDbDimFitFromAtfitTmove(d.m_DIMATFIT, d.m_DIMTMOVE));
  }
  void dimUnit() { BS(r.header.dimVars.dimunit()); }
  void vxTable()
  {
    if (referencesOnly(kind) || (kind == kQxFileFiler && version <= 23))
      HO(r.idVXTable);
  }
  void flagsWord()
  {
    const QxDbHeaderVars& h = r.header;
    std::uint32_t flags = std::uint32_t(qxDbLineweightIndex(h.m_CELWEIGHT));
    flags |= (std::uint32_t(h.m_ENDCAPS) & 3) << 5;
    flags |= (std::uint32_t(h.m_JOINSTYLE) & 3) << 7;
    flags |= h.m_LWDISPLAY ? 0 : 1u << 9;
    flags |= h.m_XEDIT ? 0 : 1u << 10;
    flags |= h.m_EXTNAMES ? 1u << 11 : 0;
    flags |= h.m_PSTYLEMODE ? 1u << 13 : 0;
    flags |= h.m_OLESTARTUP ? 1u << 14 : 0;
    BL(flags);
  }
  void plotStyleId()
  {
    if (r.header.m_CEPSNTYPE == 3)
      H(r.header.m_CEPSNID);
  }
  void xclipFrame() { RC(version > 28 ? r.header.m_XCLIPFRAME : r.header.m_XCLIPFRAME & 1); }
  void paperSpace() { H(r.idPaperSpace); }

  const QxDbDatabaseImpl& r;

private:
  QxDbDwgFiler* f;
  int version;
  int kind;
};

// ---- the reader -------------------------------------------------------------------------

class Reader {
public:
  Reader(QxDbDatabaseImpl& record, QxDbDwgFiler* filer)
      : r(record), f(filer), version(filer->dwgVersion()), kind(filer->filerType())
  {
  }

  bool carries(When when, Who who) const { return versionCarries(when, version) && kindGets(who, kind); }

  template <class T> void B(T& v) { v = T(f->readBool()); }
  template <class T> void BS(T& v) { v = T(f->readInt16()); }
  template <class T> void BL(T& v) { v = T(f->readInt32()); }
  template <class T> void BLL(T& v) { v = T(f->readInt64()); }
  template <class T> void RC(T& v) { v = T(f->readUInt8()); }
  void BD(double& v) { v = f->readDouble(); }
  void TV(QxString& v) { v = f->readString(); }
  void RD2(QxGePoint2d& v) { v = f->readPoint2d(); }
  void BD3(QxGePoint3d& v) { v = f->readPoint3d(); }
  void CMC(QxCmColor& v) { v.dwgIn(f); }
  void JD(QxTimeStamp& v)
  {
    const auto day = std::uint32_t(f->readInt32());
    const auto msecs = std::uint32_t(f->readInt32());
    v.setJulian(day, msecs);
  }
  void H(QxDbObjectId& id) { id = f->readHardPointerId(); }
  void HO(QxDbObjectId& id) { id = f->readHardOwnershipId(); }
  // Constants and the host's values are read and dropped.
  template <class T> void ZB(const T&) { f->readBool(); }
  template <class T> void ZBS(const T&) { f->readInt16(); }
  template <class T> void ZBL(const T&) { f->readInt32(); }
  void ZBD(double) { f->readDouble(); }

  void handseed() { r.handseedFloor = f->readDbHandle().value(); }
  void dimFit() { r.header.dimVars.setDimfit(f->readUInt8()); }
  void dimUnit() { r.header.dimVars.setDimunit(f->readInt16()); }
  void vxTable()
  {
    if (referencesOnly(kind) || (kind == kQxFileFiler && version <= 23))
      HO(r.idVXTable);
  }
  void flagsWord()
  {
    const auto flags = std::uint32_t(f->readInt32());
    QxDbHeaderVars& h = r.header;
    h.m_CELWEIGHT = qxDbLineweightAt(int(flags & 0x1F));
    h.m_ENDCAPS = std::int32_t((flags >> 5) & 3);
    h.m_JOINSTYLE = std::int32_t((flags >> 7) & 3);
    h.m_LWDISPLAY = (flags & (1u << 9)) == 0;
    h.m_XEDIT = (flags & (1u << 10)) == 0;
    h.m_EXTNAMES = (flags & (1u << 11)) != 0;
    h.m_PSTYLEMODE = (flags & (1u << 13)) != 0;
    h.m_OLESTARTUP = (flags & (1u << 14)) != 0;
  }
  void plotStyleId()
  {
    if (r.header.m_CEPSNTYPE == 3)
      H(r.header.m_CEPSNID);
  }
  void xclipFrame() { RC(r.header.m_XCLIPFRAME); }
  // Only a file gives the database its paper-space block.
  void paperSpace()
  {
    QxDbObjectId id;
    H(id);
    if (kind == kQxFileFiler)
      r.idPaperSpace = id;
  }

  QxDbDatabaseImpl& r;

private:
  QxDbDwgFiler* f;
  int version;
  int kind;
};

// The layout, one pass over the rows for either direction.
template <class IO, class Record>
void fileHeader(IO& io, Record& r)
{
  auto& h = r.header;
  auto& d = r.header.dimVars;
  const QxDbAppVars& a = appDefaults();
  (void)a;
#define QX_HDR_CALL_Fn(target) io.target()
#define QX_HDR_ROW(When, Who, Code, Target)                                                                          \
  if (io.carries(k##When, k##Who))                                                                                   \
    QX_HDR_CALL(Code, Target);
#define QX_HDR_CALL(Code, Target) QX_HDR_CALL_##Code(Target)
#define QX_HDR_CALL_B(t) io.B(t)
#define QX_HDR_CALL_BS(t) io.BS(t)
#define QX_HDR_CALL_BL(t) io.BL(t)
#define QX_HDR_CALL_BLL(t) io.BLL(t)
#define QX_HDR_CALL_BD(t) io.BD(t)
#define QX_HDR_CALL_RC(t) io.RC(t)
#define QX_HDR_CALL_TV(t) io.TV(t)
#define QX_HDR_CALL_RD2(t) io.RD2(t)
#define QX_HDR_CALL_BD3(t) io.BD3(t)
#define QX_HDR_CALL_CMC(t) io.CMC(t)
#define QX_HDR_CALL_JD(t) io.JD(t)
#define QX_HDR_CALL_H(t) io.H(t)
#define QX_HDR_CALL_HO(t) io.HO(t)
#define QX_HDR_CALL_ZB(t) io.ZB(t)
#define QX_HDR_CALL_ZBS(t) io.ZBS(t)
#define QX_HDR_CALL_ZBL(t) io.ZBL(t)
#define QX_HDR_CALL_ZBD(t) io.ZBD(t)
#include "dwg/core/QxDbHeaderFiling.def"
#undef QX_HDR_ROW
#undef QX_HDR_CALL
#undef QX_HDR_CALL_Fn
#undef QX_HDR_CALL_B
#undef QX_HDR_CALL_BS
#undef QX_HDR_CALL_BL
#undef QX_HDR_CALL_BLL
#undef QX_HDR_CALL_BD
#undef QX_HDR_CALL_RC
#undef QX_HDR_CALL_TV
#undef QX_HDR_CALL_RD2
#undef QX_HDR_CALL_BD3
#undef QX_HDR_CALL_CMC
#undef QX_HDR_CALL_JD
#undef QX_HDR_CALL_H
#undef QX_HDR_CALL_HO
#undef QX_HDR_CALL_ZB
#undef QX_HDR_CALL_ZBS
#undef QX_HDR_CALL_ZBL
#undef QX_HDR_CALL_ZBD
}

} // namespace

int qxDbLineweightIndex(int lineweight)
{
  const int* at = std::find(std::begin(kLineweights), std::end(kLineweights), lineweight);
  return at == std::end(kLineweights) ? 31 : int(at - std::begin(kLineweights));
}

int qxDbLineweightAt(int index) { return index >= 0 && index < 32 ? kLineweights[index] : -3; }

void writeHeaderVariables(const QxDbDatabaseImpl& record, QxDbDwgFiler* filer)
{
  if (!filer)
    throw QxError(eNullObjectPointer);
  Writer writer(record, filer);
  fileHeader(writer, record);
}

QxResult readHeaderVariables(QxDbDatabaseImpl& record, QxDbDwgFiler* filer, QxString* dimBlockNames)
{
  if (!filer)
    throw QxError(eNullObjectPointer);
  Reader reader(record, filer);
  fileHeader(reader, record);
  if (dimBlockNames)
    std::copy(std::begin(record.dimBlockNames), std::end(record.dimBlockNames), dimBlockNames);
  return eOk;
}

void writeHeaderTrailer(const QxDbDatabaseImpl&, QxDbDwgFiler* filer)
{
  const int version = filer->dwgVersion();
  if (version < 20)
    return;
  for (int i = 0; i < 4; ++i)
    filer->writeInt16(-1);
  if (version < 24)
    return;
  filer->writeInt32(0);
  filer->writeInt32(0);
  filer->writeBool(false);
}

void readHeaderTrailer(QxDbDatabaseImpl&, QxDbDwgFiler* filer)
{
  const int version = filer->dwgVersion();
  try {
    if (version < 20)
      return;
    for (int i = 0; i < 4; ++i)
      filer->readInt16();
    if (version < 24)
      return;
    filer->readInt32();
    filer->readInt32();
    filer->readBool();
  } catch (const QxError& error) {
    if (error.code() != eDwgObjectImproperlyRead)
      throw;
  }
}

// ---- references that keep standard objects alive ------------------------------------------

namespace {

// Sends the ids that are set, as hard references.
class References {
public:
  explicit References(QxDbDwgFiler* filer) : filer_(filer) {}
  void add(const QxDbObjectId& id)
  {
    if (!id.isNull())
      filer_->writeHardPointerId(id);
  }
  // A style dictionary, the current style and the dictionary's "Standard"
  // entry when that is another one.
  void styles(const QxDbObjectId& dictionaryId, const QxDbObjectId& current)
  {
    add(dictionaryId);
    add(current);
    const QxDbObjectId standard = entry(dictionaryId, u"Standard");
    if (standard != current)
      add(standard);
  }
  static QxDbObjectId entry(const QxDbObjectId& dictionaryId, const char16_t* name)
  {
    const QxDbObjectPtr object = dictionaryId.openObject(QxDb::kForRead);
    const auto* dictionary = dynamic_cast<const QxDbDictionary*>(object.get());
    return dictionary ? dictionary->getIdAt(QxString(name)) : QxDbObjectId();
  }

private:
  QxDbDwgFiler* filer_;
};

// The visual styles every drawing keeps, whether used or not.
const char16_t* const kKeptVisualStyles[] = {
    u"Flat",         u"FlatWithEdges", u"Gouraud",      u"GouraudWithEdges", u"2dWireframe", u"Wireframe",
    u"Hidden",       u"Basic",         u"Realistic",    u"Conceptual",       u"Dim",         u"Brighten",
    u"Thicken",      u"Linepattern",   u"Facepattern",  u"ColorChange",      u"JitterOff",   u"OverhangOff",
    u"EdgeColorOff", u"Shades of Gray", u"Sketchy",     u"X-Ray",            u"Shaded with edges", u"Shaded"};

} // namespace

// A purge never removes what these reach: the application "ACAD", the
// current and standard styles with their dictionaries, the scale list,
// the "*Active" viewports and the standard visual styles.
void writePurgeReferences(const QxDbDatabase* database, QxDbDwgFiler* filer)
{
  References refs(filer);
  refs.add(database->getRegAppAcadId());
  refs.styles(database->getMLineStyleDictionaryId(false), database->getCMLSTYLE());
  const QxDbObjectId scaleList = database->getScaleListDictionaryId(false);
  refs.add(scaleList);
  refs.styles(database->getTableStyleDictionaryId(false), database->getCTABLESTYLE());
  refs.styles(database->getMLeaderStyleDictionaryId(false), database->getCMLEADERSTYLE());
  refs.add(database->getDetailViewStyleDictionaryId(false));
  refs.add(database->getSectionViewStyleDictionaryId(false));
  if (const QxDbObjectPtr object = database->getViewportTableId().openObject(QxDb::kForRead)) {
    if (const auto* table = dynamic_cast<const QxDbSymbolTable*>(object.get())) {
      for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
        const QxDbObjectPtr record = it->getRecordId().openObject(QxDb::kForRead);
        const auto* viewport = dynamic_cast<const QxDbSymbolTableRecord*>(record.get());
        if (viewport && viewport->getName().compareNoCase(u"*Active") == 0)
          refs.add(viewport->objectId());
      }
    }
  }
  const QxDbObjectId visualStyles = database->getVisualStyleDictionaryId(false);
  for (const char16_t* name : kKeptVisualStyles)
    refs.add(References::entry(visualStyles, name));
}

// A write block always carries the application "ACAD", layer "0", the text
// style "Standard" and the standard dimension style.
void writeWblockReferences(const QxDbDatabase* database, QxDbDwgFiler* filer)
{
  References refs(filer);
  refs.add(database->getRegAppAcadId());
  refs.add(database->getLayerZeroId());
  refs.add(database->getTextStyleStandardId());
  refs.add(database->getDimStyleStandardId());
}

// ---- the database's object data -----------------------------------------------------------

QxResult QxDbDatabase::dwgInFields(QxDbDwgFiler* filer)
{
  return readHeaderVariables(*QxDbDatabaseImpl::of(this), filer, nullptr);
}

void QxDbDatabase::dwgOutFields(QxDbDwgFiler* filer) const
{
  writeHeaderVariables(*QxDbDatabaseImpl::of(this), filer);
  const int kind = filer->filerType();
  if (kind == kQxPurgeFiler)
    writePurgeReferences(this, filer);
  else if (kind == kQxWblockCloneFiler)
    writeWblockReferences(this, filer);
}
