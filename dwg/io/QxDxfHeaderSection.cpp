#include "dwg/io/QxDxfHeaderSection.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderChecks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxTimeStamp.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

enum class Row : int {
#define QX_DXF_HDR(Name, Var, Group, K, From, To, M) k##Name,
#include "dwg/io/QxDxfHeaderVars.def"
#undef QX_DXF_HDR
  kCount
};

enum class Mode : std::uint8_t { Var, Direct, Name, Host, View, Skip, Set, Hand };
enum class Kind : std::uint8_t { I8, I16, I32, I64, Bool, Real, Angle, Pt2, Pt3, Str, Id, Color };

struct RowInfo {
  const char* name; // with its "$"
  int group;
  Kind kind;
  int from;
  int to;
  Mode mode;
};

const RowInfo kRows[] = {
#define QX_DXF_HDR(Name, Var, Group, K, From, To, M) {"$" #Name, Group, Kind::K, From, To, Mode::M},
#include "dwg/io/QxDxfHeaderVars.def"
#undef QX_DXF_HDR
};
static_assert(sizeof kRows / sizeof kRows[0] == static_cast<std::size_t>(Row::kCount));

const RowInfo& info(Row row)
{
  return kRows[static_cast<int>(row)];
}

// The row of an upper-case name; kCount for an unknown one.
Row findRow(const QxString& upperName)
{
  static const std::map<QxString, Row> byName = [] {
    std::map<QxString, Row> map;
    for (int i = 0; i < static_cast<int>(Row::kCount); ++i)
      map.emplace(QxString(kRows[i].name), static_cast<Row>(i));
    return map;
  }();
  const auto found = byName.find(upperName);
  return found == byName.end() ? Row::kCount : found->second;
}

// ------------------------------------------------------------- writing

void putI8(QxDbDxfFiler* f, int group, auto v) { f->writeInt8(group, static_cast<std::int8_t>(v)); }
void putI16(QxDbDxfFiler* f, int group, auto v) { f->writeInt16(group, static_cast<std::int16_t>(v)); }
void putI32(QxDbDxfFiler* f, int group, auto v) { f->writeInt32(group, static_cast<std::int32_t>(v)); }
void putI64(QxDbDxfFiler* f, int group, auto v) { f->writeInt64(group, static_cast<std::int64_t>(v)); }
void putBool(QxDbDxfFiler* f, int group, auto v) { f->writeBool(group, v != 0); }
void putReal(QxDbDxfFiler* f, int group, double v) { f->writeDouble(group, v); }
void putAngle(QxDbDxfFiler* f, int group, double v) { f->writeAngle(group, v); }
void putPt2(QxDbDxfFiler* f, int group, const QxGePoint2d& v) { f->writePoint2d(group, v); }
void putPt3(QxDbDxfFiler* f, int group, const QxGePoint3d& v) { f->writePoint3d(group, v); }
void putStr(QxDbDxfFiler* f, int group, const QxString& v) { f->writeString(group, v); }
// A null id is written as handle 0: the variable's name is already out and
// must not stand without a value.
void putId(QxDbDxfFiler* f, int group, const QxDbObjectId& v) { f->writeObjectId(group, v); }
void putColor(QxDbDxfFiler* f, int group, const QxCmColor& v) { f->writeInt16(group, v.colorIndex()); }

// The name of the record behind `id`; an erased record is not written, so
// a variable naming one is written without a name.
QxString recordName(const QxDbObjectId& id)
{
  return id.isNull() || id.isErased() ? QxString() : qxDbRecordName(id);
}

void putJulian(QxDbDxfFiler* f, const QxTimeStamp& stamp, int precision)
{
  f->writeDouble(40, stamp.julianDate(), precision);
}

class Writer {
public:
  Writer(QxDbDatabase* db, QxDbDxfFiler* f) : db_(db), f_(f) { version_ = f->dwgVersion(&maintenance_); }

  void run()
  {
    f_->writeName(0, QxString(u"SECTION"));
    f_->writeString(2, QxString(u"HEADER"));
    for (int i = 0; i < static_cast<int>(Row::kCount); ++i) {
      const RowInfo& row = kRows[i];
      if (version_ < row.from || version_ > row.to)
        continue;
      write(static_cast<Row>(i), row);
    }
    f_->writeName(0, QxString(u"ENDSEC"));
  }

private:
  void name(const RowInfo& row) { f_->writeString(9, QxString(row.name)); }

  void write(Row id, const RowInfo& row)
  {
    switch (id) {
#define QX_DXF_W_Var(Name, Var, Group, K) name(row), put##K(f_, Group, db_->get##Var())
#define QX_DXF_W_Direct QX_DXF_W_Var
#define QX_DXF_W_Host(Name, Var, Group, K) name(row), put##K(f_, Group, hostValue##Var())
#define QX_DXF_W_Name(Name, Var, Group, K) name(row), putStr(f_, Group, recordNameOr(id, db_->get##Var()))
#define QX_DXF_W_Hand(Name, Var, Group, K) writeHand(id, row)
#define QX_DXF_W_View(...)
#define QX_DXF_W_Skip(...)
#define QX_DXF_W_Set(...)
#define QX_DXF_HDR(Name, Var, Group, K, From, To, M)                                                \
  case Row::k##Name:                                                                               \
    QX_DXF_W_##M(Name, Var, Group, K);                                                       \
    break;
#include "dwg/io/QxDxfHeaderVars.def"
#undef QX_DXF_HDR
    default:
      break;
    }
  }

  // Settings of the host services that old versions carry.
  QxDbHostAppServices* host() const { return db_->appServices(); }
  int hostValueDRAGMODE() const { return host() ? host()->getDRAGMODE() : 2; }
  int hostValueOSMODE() const { return host() ? host()->getOSMODE() : 37; }
  int hostValueCOORDS() const { return host() ? host()->getCOORDS() : 1; }
  int hostValueDELOBJ() const { return host() ? host()->getDELOBJ() : 1; }
  int hostValueATTDIA() const { return host() ? host()->getATTDIA() : 0; }
  int hostValueATTREQ() const { return host() ? host()->getATTREQ() : 1; }
  int hostValuePICKSTYLE() const { return host() ? host()->getPICKSTYLE() : 1; }
  int hostValuePROXYGRAPHICS() const { return db_->getPROXYGRAPHICS(); }

  QxString recordNameOr(Row id, const QxDbObjectId& recordId) const
  {
    if (!recordId.isNull())
      return recordName(recordId);
    switch (id) {
    case Row::kTEXTSTYLE:
    case Row::kDIMTXSTY:
      return QxString(u"Standard");
    case Row::kCLAYER:
      return QxString(u"0");
    case Row::kDIMSTYLE:
      return QxString(db_->getMEASUREMENT() != 0 ? u"ISO-25" : u"Standard");
    default:
      return QxString();
    }
  }

  void writeHand(Row id, const RowInfo& row)
  {
    switch (id) {
    case Row::kACADVER:
      name(row);
      f_->writeString(1, QxString(qxDwgVersionName(version_)));
      break;
    case Row::kACADMAINTVER:
      name(row);
      if (version_ >= 32)
        f_->writeInt32(90, maintenance_);
      else
        f_->writeInt16(70, static_cast<std::int16_t>(maintenance_));
      break;
    case Row::kDWGCODEPAGE: {
      const char16_t* text = qxDbCodePageName(db_->getDWGCODEPAGE());
      if (!text)
        throw QxError(eInvalidInput);
      QxString codePage(text);
      if (version_ >= 20)
        codePage.makeUpper();
      name(row);
      f_->writeString(3, codePage);
      break;
    }
    case Row::kTITLE:
    case Row::kSUBJECT:
    case Row::kAUTHOR:
    case Row::kKEYWORDS:
    case Row::kCOMMENTS:
    case Row::kLASTSAVEDBY:
    case Row::kREVISIONNUMBER: {
      const QxString text = summaryText(id);
      if (text.length() > 0) {
        name(row);
        f_->writeString(1, text);
      }
      break;
    }
    case Row::kCUSTOMPROPERTYTAG: {
      QxDbDatabaseSummaryInfoPtr summary = summaryInfo();
      for (int i = 0; summary && i < summary->numCustomInfo(); ++i) {
        QxString key, value;
        summary->getCustomSummaryInfo(i, key, value);
        if (key.length() == 0)
          continue;
        name(row);
        f_->writeString(1, key);
        name(info(Row::kCUSTOMPROPERTY));
        f_->writeString(1, value);
      }
      break;
    }
    case Row::kCUSTOMPROPERTY:
      break; // with its tag
    case Row::kINSBASE:
      pointByVersion(row, db_->getINSBASE(), 12);
      break;
    case Row::kEXTMIN:
      pointByVersion(row, db_->getEXTMIN(), 14);
      break;
    case Row::kEXTMAX:
      pointByVersion(row, db_->getEXTMAX(), 14);
      break;
    case Row::kCELTYPE: {
      QxDbObjectId linetype = db_->getCELTYPE();
      if (linetype.isNull())
        linetype = db_->getLinetypeByLayerId();
      QxString text = recordName(linetype);
      if (version_ <= 21 && text.compareNoCase(QxString(u"BYLAYER")) == 0)
        text.makeUpper();
      name(row);
      f_->writeString(6, text);
      break;
    }
    case Row::kDIMBLK:
      name(row), f_->writeString(1, qxDbArrowheadName(db_->getDIMBLK()));
      break;
    case Row::kDIMBLK1:
      name(row), f_->writeString(1, qxDbArrowheadName(db_->getDIMBLK1()));
      break;
    case Row::kDIMBLK2:
      name(row), f_->writeString(1, qxDbArrowheadName(db_->getDIMBLK2()));
      break;
    case Row::kDIMLDRBLK:
      name(row), f_->writeString(1, qxDbArrowheadName(db_->getDIMLDRBLK()));
      break;
    case Row::kDIMFIT:
      name(row), f_->writeInt16(70, static_cast<std::int16_t>(db_->getDIMFIT()));
      break;
    case Row::kDIMUNIT:
    {
      // What old readers expect: 8 where the combined value is 6.
      const int unit = db_->getDIMUNIT();
      name(row), f_->writeInt16(70, static_cast<std::int16_t>(unit == 6 ? 8 : unit));
      break;
    }
    case Row::kBLIPMODE:
      if (host() && host()->getBLIPMODE())
        name(row), f_->writeInt16(70, 1);
      break;
    case Row::kTDCREATE:
      name(row), putJulian(f_, db_->getTDCREATE(), 9);
      break;
    case Row::kTDUCREATE:
      name(row), putJulian(f_, db_->getTDUCREATE(), 9);
      break;
    case Row::kTDUPDATE:
      name(row), putJulian(f_, db_->getTDUPDATE(), 9);
      break;
    case Row::kTDUUPDATE:
      name(row), putJulian(f_, db_->getTDUUPDATE(), 9);
      break;
    case Row::kTDINDWG:
      name(row), putJulian(f_, db_->getTDINDWG(), 10);
      break;
    case Row::kTDUSRTIMER:
      name(row), putJulian(f_, db_->getTDUSRTIMER(), 10);
      break;
    case Row::kHANDLING:
      name(row), f_->writeInt16(70, 1);
      break;
    case Row::kHANDSEED:
      name(row), f_->writeHandle(5, db_->handseed());
      break;
    case Row::kCMLSTYLE: {
      QxString text;
      QxDbObjectPtr object = db_->getMLineStyleDictionaryId().openObject();
      if (auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get()))
        text = dictionary->nameAt(db_->getCMLSTYLE());
      name(row), f_->writeString(2, text);
      break;
    }
    case Row::kMEASUREMENT:
      name(row), f_->writeInt16(70, static_cast<std::int16_t>(db_->getMEASUREMENT()));
      break;
    case Row::kHYPERLINKBASE: {
      QxDbDatabaseSummaryInfoPtr summary = summaryInfo();
      name(row), f_->writeString(1, summary ? summary->getHyperlinkBase() : QxString());
      break;
    }
    case Row::kCEPSNID:
      if (db_->getCEPSNTYPE() == 3 && !db_->getCEPSNID().isNull())
        name(row), f_->writeObjectId(390, db_->getCEPSNID());
      break;
    case Row::kXCLIPFRAME:
      name(row);
      if (version_ <= 28)
        f_->writeBool(290, db_->getXCLIPFRAME() == 1);
      else
        f_->writeInt8(280, static_cast<std::int8_t>(db_->getXCLIPFRAME()));
      break;
    default:
      break;
    }
  }

  void pointByVersion(const RowInfo& row, const QxGePoint3d& point, int first3d)
  {
    name(row);
    if (version_ >= first3d)
      f_->writePoint3d(10, point);
    else
      f_->writePoint2d(10, QxGePoint2d(point.x, point.y));
  }

  QxDbDatabaseSummaryInfoPtr summaryInfo()
  {
    if (!summaryFetched_) {
      summaryFetched_ = true;
      summary_ = qxDbSummaryInfoOf(db_);
    }
    return summary_;
  }

  QxString summaryText(Row id)
  {
    QxDbDatabaseSummaryInfoPtr summary = summaryInfo();
    if (!summary)
      return QxString();
    switch (id) {
    case Row::kTITLE:
      return summary->getTitle();
    case Row::kSUBJECT:
      return summary->getSubject();
    case Row::kAUTHOR:
      return summary->getAuthor();
    case Row::kKEYWORDS:
      return summary->getKeywords();
    case Row::kCOMMENTS:
      return summary->getComments();
    case Row::kLASTSAVEDBY:
      return summary->getLastSavedBy();
    case Row::kREVISIONNUMBER:
      return summary->getRevisionNumber();
    default:
      return QxString();
    }
  }

  QxDbDatabase* db_;
  QxDbDxfFiler* f_;
  int version_ = 33;
  int maintenance_ = 0;
  bool summaryFetched_ = false;
  QxDbDatabaseSummaryInfoPtr summary_;
};

} // namespace

void qxDxfWriteHeaderSection(QxDbDatabase* database, QxDbDxfFiler* filer)
{
  Writer(database, filer).run();
}

// ------------------------------------------------------------- pre-scan

void qxDxfScanHeader(QxDbCommonDxfFilerImpl* filer, QxDxfHeaderScan& scan)
{
  bool inHeader = false;
  for (;;) {
    const int code = filer->nextItem();
    if (code == 0) {
      const QxString value = filer->readString();
      if (inHeader || value.compareNoCase(u"SECTION") != 0)
        return;
      if (filer->nextItem() != 2 || filer->readString().compareNoCase(u"HEADER") != 0)
        return;
      inHeader = true;
      scan.found = true;
      scan.position = filer->tell();
      scan.line = filer->lineNumber();
      // The ASCII filer has read one group ahead of the stream position
      // only when one is pending; none is here.
      continue;
    }
    if (code != 9)
      continue;
    QxString name = filer->readString();
    name.trimRight();
    filer->nextItem();
    if (name.compareNoCase(u"$ACADVER") == 0) {
      QxString value = filer->readString();
      value.trimRight();
      // Version names are plain ASCII; anything else is unknown.
      std::string ascii;
      for (int i = 0; i < value.length(); ++i)
        ascii.push_back(value[i] < 128 ? static_cast<char>(value[i]) : '?');
      scan.version = qxDwgVersionFromName(ascii.c_str());
    } else if (name.compareNoCase(u"$HANDSEED") == 0) {
      scan.handseed = filer->readHandle();
      scan.hasHandseed = true;
    } else {
      filer->pushBackItem();
    }
  }
}

// --------------------------------------------------------------- reading

namespace {

struct Value {
  std::int64_t integer = 0;
  double real = 0.0;
  QxGePoint3d point;
  QxString text;
  QxDbHandle handle;
};

template <class T>
T as(QxDbDatabase* db, const Value& v)
{
  if constexpr (std::is_same_v<T, bool>)
    return v.integer != 0;
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(v.integer);
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(v.real);
  else if constexpr (std::is_same_v<T, QxGePoint2d>)
    return QxGePoint2d(v.point.x, v.point.y);
  else if constexpr (std::is_same_v<T, QxGePoint3d>)
    return v.point;
  else if constexpr (std::is_same_v<T, QxString>)
    return v.text;
  else if constexpr (std::is_same_v<T, QxDbObjectId>)
    return v.handle.isNull() ? QxDbObjectId() : db->getObjectId(v.handle, false);
  else if constexpr (std::is_same_v<T, QxCmColor>) {
    QxCmColor color;
    color.setColorIndex(static_cast<std::int16_t>(v.integer));
    return color;
  } else
    static_assert(sizeof(T) == 0, "no conversion for this variable type");
}

} // namespace

struct QxDxfHeaderReader::State {
  QxString names[static_cast<int>(Row::kCount)];
  // The active viewport's values.
  // Each is set only by its own variable, so a header naming a few of them
  // keeps the defaults of the rest.
  std::optional<QxGePoint2d> viewCenter, snapUnit, snapBase, gridUnit;
  std::optional<QxGePoint3d> viewDirection;
  std::optional<double> viewSize, snapAngle;
  std::optional<int> snapMode, snapStyle, isoPlane, gridMode, fastZoom;
  QxDbDatabaseSummaryInfoPtr summary;
  QxString pendingTag;
  int maintenance = -1;
  // Object references whose objects come later in the file: set again
  // once the sections are read.
  std::vector<std::pair<Row, QxDbHandle>> laterIds;

  QxDbDatabase* db = nullptr;
  QxDbDxfFiler* f = nullptr;
  QxAuditInfo* audit = nullptr;

  void readValue(Kind kind, Value& v);
  void apply(Row id, const RowInfo& row, const Value& v);
  void applyHand(Row id, const Value& v);
  template <class Field>
  void store(const char* variable, Field& field, const Value& v);
  void report(const QxString& variable, const QxString& reason);
  void reportUnknown(const QxString& variable);
  // To the audit when there is one, else as a host warning (with the
  // reason when `reasonInWarning`).
  void tell(const QxString& what, const QxString& reason, bool reasonInWarning);
  QxDbDatabaseSummaryInfo* summaryInfo();
};

QxDxfHeaderReader::QxDxfHeaderReader() : state_(std::make_unique<State>()) {}
QxDxfHeaderReader::~QxDxfHeaderReader() = default;

void QxDxfHeaderReader::State::readValue(Kind kind, Value& v)
{
  switch (kind) {
  case Kind::I8:
    v.integer = f->readInt8();
    break;
  case Kind::I16:
  case Kind::Color:
    v.integer = f->readInt16();
    break;
  case Kind::I32:
    v.integer = f->readInt32();
    break;
  case Kind::I64:
    v.integer = f->readInt64();
    break;
  case Kind::Bool:
    v.integer = f->readBool() ? 1 : 0;
    break;
  case Kind::Real:
    v.real = f->readDouble();
    break;
  case Kind::Angle:
    v.real = f->readAngle();
    break;
  case Kind::Pt2: {
    const QxGePoint2d p = f->readPoint2d();
    v.point = QxGePoint3d(p.x, p.y, 0.0);
    break;
  }
  case Kind::Pt3:
    v.point = f->readPoint3d();
    break;
  case Kind::Str:
    v.text = f->readString();
    break;
  case Kind::Id:
    v.handle = f->readHandle();
    break;
  }
}

void QxDxfHeaderReader::State::report(const QxString& variable, const QxString& reason)
{
  QxString what;
  what.format(qxResultMessage(528).c_str(), variable.c_str());
  tell(what, reason, true);
}

void QxDxfHeaderReader::State::reportUnknown(const QxString& variable)
{
  QxString unknown;
  unknown.format(qxResultMessage(696).c_str(), variable.c_str());
  tell(unknown, qxResultMessage(549), false);
}

void QxDxfHeaderReader::State::tell(const QxString& what, const QxString& reason, bool reasonInWarning)
{
  if (audit) {
    audit->printError(qxResultMessage(503), what, reason, qxResultMessage(698));
    audit->errorsFound(1);
    audit->errorsFixed(1);
    return;
  }
  if (QxDbHostAppServices* host = db->appServices()) {
    QxString text = qxResultMessage(503);
    text += u": ";
    text += what;
    if (reasonInWarning) {
      text += u" - ";
      text += reason;
    }
    host->warning(text);
  }
}

QxDbDatabaseSummaryInfo* QxDxfHeaderReader::State::summaryInfo()
{
  if (!summary)
    summary = qxDbSummaryInfoOf(db);
  return summary.get();
}

namespace {

// The reason a setter gave for refusing a value: the range it names when
// it has one.
QxString refusalReason(const QxError& error)
{
  QxSmartPtr<QxResBuf> lower, upper;
  if (const auto* refused = dynamic_cast<const QxError_InvalidSysvarValue*>(&error)) {
    lower = refused->lowerLimit();
    upper = refused->upperLimit();
  }
  QxString reason;
  if (lower && upper) {
    if (lower->restype() == 5001)
      reason.format(qxResultMessage(545).c_str(), lower->getDouble(), upper->getDouble());
    else
      reason.format(qxResultMessage(544).c_str(), lower->getInt32(), upper->getInt32());
    return reason;
  }
  return qxResultMessage(549);
}

} // namespace

// A value read goes into the header record directly: while a file loads,
// the drawing is not complete enough for the setters' announcements. The
// checks of the variable's table row still apply; a refused value is
// reported and the variable keeps its value.
template <class Field>
void QxDxfHeaderReader::State::store(const char* variable, Field& field, const Value& v)
{
  using T = std::remove_cvref_t<Field>;
  if constexpr (std::is_arithmetic_v<T>) {
    const double number = std::is_floating_point_v<T> ? v.real : static_cast<double>(v.integer);
    const QxHeaderVarInfo* info = qxHeaderVarFind(variable);
    if (info && !qxHeaderVarNumberAccepted(*info, number)) {
      QxString reason;
      if (info->check != QxHeaderVarCheckKind::Range)
        reason = qxResultMessage(549);
      else if (std::is_floating_point_v<T>)
        reason.format(qxResultMessage(545).c_str(), info->lower, info->upper);
      else
        reason.format(qxResultMessage(544).c_str(), static_cast<int>(info->lower), static_cast<int>(info->upper));
      report(QxString(variable), reason);
      return;
    }
  } else if constexpr (std::is_same_v<T, QxCmColor>) {
    if (static_cast<std::uint16_t>(v.integer) > 256) {
      QxString reason;
      reason.format(qxResultMessage(544).c_str(), 0, 256);
      report(QxString(variable), reason);
      return;
    }
  }
  field = as<T>(db, v);
}

void QxDxfHeaderReader::State::apply(Row id, const RowInfo& row, const Value& v)
{
  try {
    switch (id) {
#define QX_DXF_R_Var(Name, Var, K)                                                                  \
  store(#Var, [](auto& h) -> auto& {                                                               \
    if constexpr (requires { h.m_##Var; })                                                         \
      return h.m_##Var;                                                                            \
    else                                                                                           \
      return h.dimVars.m_##Var;                                                                    \
  }(db->dbImpl()->header), v)
#define QX_DXF_R_Set QX_DXF_R_Var
#define QX_DXF_R_Direct(Name, Var, K)                                                            \
  db->dbImpl()->header.m_##Var = as<std::remove_cvref_t<decltype(db->dbImpl()->header.m_##Var)>>(db, v)
#define QX_DXF_R_Name(Name, Var, K) names[static_cast<int>(id)] = v.text
#define QX_DXF_R_Hand(Name, Var, K) applyHand(id, v)
#define QX_DXF_R_Host(...)
#define QX_DXF_R_Skip(...)
#define QX_DXF_R_View(...) applyHand(id, v)
#define QX_DXF_HDR(Name, Var, Group, K, From, To, M)                                                \
  case Row::k##Name:                                                                               \
    QX_DXF_R_##M(Name, Var, K);                                                              \
    break;
#include "dwg/io/QxDxfHeaderVars.def"
#undef QX_DXF_HDR
    default:
      break;
    }
  } catch (const QxError& error) {
    // A refused value keeps the variable's value; anything else ends the
    // load.
    if (qxSysvarErrorVariableName(error).length() == 0)
      throw;
    report(QxString(row.name).mid(1), refusalReason(error));
  }
}

namespace {

// A Julian date (day and fraction of a day) to the nearest millisecond, so
// that an exactly stored date reads back as the stamp it was written
// from. Negative and out-of-range dates stay zero.
QxTimeStamp julianStamp(double julian)
{
  QxTimeStamp stamp(QxTimeStamp::kInitZero);
  if (!(julian >= 0.0) || julian >= 4294967295.0)
    return stamp;
  constexpr double kMsPerDay = 86400000.0;
  double day = std::floor(julian);
  double ms = std::round((julian - day) * kMsPerDay);
  if (ms >= kMsPerDay) {
    day += 1.0;
    ms = 0.0;
  }
  stamp.setPackedValues(static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(ms));
  return stamp;
}

} // namespace

void QxDxfHeaderReader::State::applyHand(Row id, const Value& v)
{
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxDbHeaderVars& header = impl->header;
  switch (id) {
  case Row::kACADMAINTVER:
    maintenance = static_cast<int>(v.integer);
    break;
  case Row::kDWGCODEPAGE: {
    // An unknown or unset code page leaves the one the database had.
    const int number = qxDbCodePageNumber(v.text);
    if (number >= 2)
      header.m_DWGCODEPAGE = number;
    break;
  }
  case Row::kTITLE:
    summaryInfo()->setTitle(v.text);
    break;
  case Row::kSUBJECT:
    summaryInfo()->setSubject(v.text);
    break;
  case Row::kAUTHOR:
    summaryInfo()->setAuthor(v.text);
    break;
  case Row::kKEYWORDS:
    summaryInfo()->setKeywords(v.text);
    break;
  case Row::kCOMMENTS:
    summaryInfo()->setComments(v.text);
    break;
  case Row::kLASTSAVEDBY:
    summaryInfo()->setLastSavedBy(v.text);
    break;
  case Row::kREVISIONNUMBER:
    summaryInfo()->setRevisionNumber(v.text);
    break;
  case Row::kHYPERLINKBASE:
    summaryInfo()->setHyperlinkBase(v.text);
    break;
  case Row::kCUSTOMPROPERTYTAG:
    pendingTag = v.text;
    break;
  case Row::kCUSTOMPROPERTY:
    summaryInfo()->addCustomSummaryInfo(pendingTag, v.text);
    break;
  case Row::kINSBASE:
    header.m_INSBASE = v.point;
    break;
  case Row::kEXTMIN:
    header.m_EXTMIN = v.point;
    break;
  case Row::kEXTMAX:
    header.m_EXTMAX = v.point;
    break;
  case Row::kCELTYPE:
  case Row::kDIMBLK:
  case Row::kDIMBLK1:
  case Row::kDIMBLK2:
  case Row::kDIMLDRBLK:
  case Row::kCMLSTYLE:
    names[static_cast<int>(id)] = v.text;
    break;
  case Row::kDIMFIT:
    db->applyLegacyDimfit(static_cast<std::int32_t>(v.integer));
    break;
  case Row::kDIMUNIT:
    db->applyLegacyDimunit(static_cast<std::int32_t>(v.integer));
    break;
  case Row::kTDCREATE:
  case Row::kTDUPDATE:
  case Row::kTDUCREATE:
  case Row::kTDUUPDATE: {
    QxTimeStamp stamp = julianStamp(v.real);
    if (v.real >= 0.0) {
      if (id == Row::kTDCREATE || id == Row::kTDUPDATE)
        stamp.localToUniversal();
    }
    (id == Row::kTDCREATE || id == Row::kTDUCREATE ? header.m_TDUCREATE : header.m_TDUUPDATE) = stamp;
    break;
  }
  case Row::kTDINDWG:
  case Row::kTDUSRTIMER: {
    const QxTimeStamp stamp = julianStamp(v.real);
    (id == Row::kTDINDWG ? header.m_TDINDWG : header.m_TDUSRTIMER) = stamp;
    break;
  }
  case Row::kMEASUREMENT:
    if (v.integer == 0 || v.integer == 1)
      header.m_MEASUREMENT = static_cast<std::int32_t>(v.integer);
    break;
  case Row::kCEPSNID:
    header.m_CEPSNID = as<QxDbObjectId>(db, v);
    break;
  case Row::kXCLIPFRAME:
    header.m_XCLIPFRAME = static_cast<std::int16_t>(v.integer);
    break;
  // The active viewport's values.
  case Row::kVIEWCTR:
    viewCenter = as<QxGePoint2d>(db, v);
    break;
  case Row::kVIEWSIZE:
    viewSize = v.real;
    break;
  case Row::kVIEWDIR:
    viewDirection = v.point;
    break;
  case Row::kSNAPMODE:
    snapMode = static_cast<int>(v.integer);
    break;
  case Row::kSNAPUNIT:
    snapUnit = as<QxGePoint2d>(db, v);
    break;
  case Row::kSNAPBASE:
    snapBase = as<QxGePoint2d>(db, v);
    break;
  case Row::kSNAPANG:
    snapAngle = v.real;
    break;
  case Row::kSNAPSTYLE:
    snapStyle = static_cast<int>(v.integer);
    break;
  // The isometric plane (0 left, 1 top, 2 right); $SNAPSTYLE only says
  // whether the snap is isometric.
  case Row::kSNAPISOPAIR:
    if (v.integer >= 0 && v.integer <= 2)
      isoPlane = static_cast<int>(v.integer);
    break;
  case Row::kGRIDMODE:
    gridMode = static_cast<int>(v.integer);
    break;
  case Row::kGRIDUNIT:
    gridUnit = as<QxGePoint2d>(db, v);
    break;
  case Row::kFASTZOOM:
    fastZoom = static_cast<int>(v.integer);
    break;
  default:
    break; // $ACADVER and $HANDSEED: the pre-scan took them
  }
}

void QxDxfHeaderReader::read(QxDbDatabase* database, QxDbDxfFiler* filer, QxAuditInfo* audit)
{
  State& s = *state_;
  s.db = database;
  s.f = filer;
  s.audit = audit;
  const int version = filer->dwgVersion();
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextItem() != 9)
      throw QxError(eInvalidGroupCode);
    QxString name = filer->readString();
    name.trimRight();
    name.makeUpper();
    const int valueCode = filer->nextItem();
    if (valueCode == 9 || valueCode == 0) {
      // A name without a value.
      filer->pushBackItem();
      continue;
    }
    const Row id = name.length() < 2 ? Row::kCount : findRow(name);
    if (id == Row::kCount) {
      s.reportUnknown(name);
      for (;;) {
        const int code = filer->nextItem();
        if (code == 9 || code == 0) {
          filer->pushBackItem();
          break;
        }
      }
      continue;
    }
    const RowInfo& row = info(id);
    Kind kind = row.kind;
    // Kinds the file version decides.
    if (id == Row::kACADMAINTVER && valueCode == 90)
      kind = Kind::I32;
    else if (id == Row::kXCLIPFRAME)
      kind = version > 28 ? Kind::I8 : Kind::Bool;
    Value v;
    s.readValue(kind, v);
    s.apply(id, row, v);
    if (row.kind == Kind::Id && !v.handle.isNull() && database->getObjectId(v.handle, false).isNull())
      s.laterIds.emplace_back(id, v.handle);
  }
  if (s.summary)
    qxDbStoreSummaryInfo(s.summary.get());
}

int QxDxfHeaderReader::maintenanceRelease() const
{
  return state_->maintenance;
}

// ----------------------------------------------------------- resolution

namespace {

QxDbSymbolTable* openTable(const QxDbObjectId& tableId, QxDbObjectPtr& holder)
{
  holder = tableId.openObject();
  return dynamic_cast<QxDbSymbolTable*>(holder.get());
}

// The record named `name`, or with `firstOtherwise` the table's first
// record when there is none of that name.
QxDbObjectId lookUp(const QxDbObjectId& tableId, const QxString& name, bool firstOtherwise)
{
  QxDbObjectId id = qxDbLookUpRecord(tableId, name);
  if (!id.isNull() || !firstOtherwise)
    return id;
  QxDbObjectPtr holder;
  if (QxDbSymbolTable* table = openTable(tableId, holder)) {
    QxDbSymbolTableIteratorPtr it = table->newIterator();
    if (it && !it->done())
      id = it->getRecordId();
  }
  return id;
}

} // namespace

void QxDxfHeaderReader::resolve(QxDbDatabase* db)
{
  State& s = *state_;
  s.db = db;
  for (const auto& [row, handle] : s.laterIds) {
    if (db->getObjectId(handle, false).isNull())
      continue;
    Value v;
    v.handle = handle;
    s.apply(row, kRows[static_cast<int>(row)], v);
  }
  s.laterIds.clear();
  const auto name = [&](Row id) -> const QxString& { return s.names[static_cast<int>(id)]; };
  // A name that is no longer valid keeps the variable as it is.
  const auto quietly = [](auto&& set) {
    try {
      set();
    } catch (const QxError& error) {
      if (qxSysvarErrorVariableName(error).length() == 0)
        throw;
    }
  };
  if (name(Row::kCLAYER).length() > 0) {
    const QxDbObjectId id = lookUp(db->getLayerTableId(), name(Row::kCLAYER), true);
    if (!id.isNull())
      quietly([&] { db->setCLAYER(id); });
  }
  if (name(Row::kCELTYPE).length() > 0) {
    const QxDbObjectId id = lookUp(db->getLinetypeTableId(), name(Row::kCELTYPE), true);
    if (!id.isNull())
      quietly([&] { db->setCELTYPE(id); });
  }
  if (name(Row::kCMLSTYLE).length() > 0) {
    QxDbObjectPtr object = db->getMLineStyleDictionaryId().openObject();
    if (auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get())) {
      const QxDbObjectId id = dictionary->getIdAt(name(Row::kCMLSTYLE));
      if (!id.isNull())
        quietly([&] { db->setCMLSTYLE(id); });
    }
  }
  const std::pair<Row, void (QxDbDatabase::*)(const QxDbObjectId&)> arrows[] = {
      {Row::kDIMBLK, &QxDbDatabase::setDIMBLK},
      {Row::kDIMBLK1, &QxDbDatabase::setDIMBLK1},
      {Row::kDIMBLK2, &QxDbDatabase::setDIMBLK2},
      {Row::kDIMLDRBLK, &QxDbDatabase::setDIMLDRBLK},
  };
  for (const auto& [row, set] : arrows) {
    const QxString& text = name(row);
    if (text.length() == 0 || text.compare(u".") == 0)
      continue;
    const QxDbObjectId id = qxDbArrowheadBlockId(text, db);
    if (!id.isNull())
      quietly([&] { (db->*set)(id); });
  }
  if (name(Row::kDIMSTYLE).length() > 0) {
    const QxDbObjectId id = lookUp(db->getDimStyleTableId(), name(Row::kDIMSTYLE), false);
    if (!id.isNull())
      db->dbImpl()->header.m_DIMSTYLE = id;
  }
  if (name(Row::kTEXTSTYLE).length() > 0) {
    const QxDbObjectId id = lookUp(db->getTextStyleTableId(), name(Row::kTEXTSTYLE), true);
    if (!id.isNull())
      quietly([&] { db->setTEXTSTYLE(id); });
  }
  if (name(Row::kDIMTXSTY).length() > 0) {
    const QxDbObjectId id = lookUp(db->getTextStyleTableId(), name(Row::kDIMTXSTY), true);
    if (!id.isNull())
      quietly([&] { db->setDIMTXSTY(id); });
  }
  const QxDbObjectId ucsTable = db->getUCSTableId();
  const auto ucs = [&](Row row) { return lookUp(ucsTable, name(row), false); };
  if (name(Row::kUCSNAME).length() > 0)
    quietly([&] { db->setUCSNAME(ucs(Row::kUCSNAME)); });
  if (name(Row::kUCSBASE).length() > 0)
    quietly([&] { db->setUCSBASE(ucs(Row::kUCSBASE)); });
  if (name(Row::kPUCSBASE).length() > 0)
    quietly([&] { db->setPUCSBASE(ucs(Row::kPUCSBASE)); });
  // The orthographic references are read under their own names but name
  // the base records.
  if (name(Row::kUCSORTHOREF).length() > 0)
    db->dbImpl()->header.m_UCSBASE = ucs(Row::kUCSORTHOREF);
  if (name(Row::kPUCSORTHOREF).length() > 0)
    db->dbImpl()->header.m_PUCSBASE = ucs(Row::kPUCSORTHOREF);
  const std::pair<Row, void (QxDbDatabase::*)(const QxDbObjectId&)> dimLinetypes[] = {
      {Row::kDIMLTYPE, &QxDbDatabase::setDIMLTYPE},
      {Row::kDIMLTEX1, &QxDbDatabase::setDIMLTEX1},
      {Row::kDIMLTEX2, &QxDbDatabase::setDIMLTEX2},
  };
  for (const auto& [row, set] : dimLinetypes) {
    if (name(row).length() == 0)
      continue;
    const QxDbObjectId id = lookUp(db->getLinetypeTableId(), name(row), false);
    if (!id.isNull())
      quietly([&] { (db->*set)(id); });
  }
}

void QxDxfHeaderReader::addActiveViewport(QxDbDatabase* db)
{
  const State& s = *state_;
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxDbSymbolTablePtr table =
      qxAuditOpenSymbolTable(db, nullptr, true, db->appServices(), impl->idViewportTable, QxDbViewportTable::desc());
  if (!table || table->has(QxString(u"*Active")))
    return;
  QxDbViewportTableRecordPtr active = QxDbViewportTableRecord::createObject();
  active->setName(QxString(u"*Active"));
  active->resetToDefaults(impl->header.m_MEASUREMENT != 0);
  const auto finite2d = [](const QxGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (s.viewCenter && finite2d(*s.viewCenter))
    active->setCenterPoint(*s.viewCenter);
  // A view needs a height and a direction; the defaults stay otherwise.
  if (s.viewSize && std::isfinite(*s.viewSize) && *s.viewSize > 0.0) {
    const double aspect = active->width() / active->height();
    active->setHeight(*s.viewSize);
    active->setWidth(*s.viewSize * aspect);
  }
  if (s.viewDirection) {
    const QxGeVector3d direction(s.viewDirection->x, s.viewDirection->y, s.viewDirection->z);
    if (std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z) &&
        direction.length() > 1e-12)
      active->setViewDirection(direction);
  }
  if (s.snapMode)
    active->setSnapOn(*s.snapMode != 0);
  if (s.snapUnit && s.snapUnit->x > 0.0 && s.snapUnit->y > 0.0 && finite2d(*s.snapUnit))
    active->setSnapIncrement(QxGeVector2d(s.snapUnit->x, s.snapUnit->y));
  if (s.snapBase && finite2d(*s.snapBase))
    active->setSnapBase(*s.snapBase);
  if (s.snapAngle && std::isfinite(*s.snapAngle))
    active->setSnapAngle(*s.snapAngle);
  if (s.snapStyle)
    active->setIsoSnapStyle(*s.snapStyle != 0);
  if (s.isoPlane)
    active->setSnapIsoPair(static_cast<std::uint16_t>(*s.isoPlane));
  if (s.gridMode)
    active->setGridOn(*s.gridMode != 0);
  if (s.gridUnit && s.gridUnit->x >= 0.0 && s.gridUnit->y >= 0.0 && finite2d(*s.gridUnit))
    active->setGridIncrement(QxGeVector2d(s.gridUnit->x, s.gridUnit->y));
  if (s.fastZoom)
    active->setFastZoom(*s.fastZoom != 0);
  table->add(active.get());
}
