#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/gi/QxCmEntityColor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace {

// Exact equality of two field values (points coordinate by coordinate, so
// 1e20 is not "equal" to 1e20 + 1e6 through a tolerance).
bool same(double a, double b) { return a == b; }
bool same(const QxGePoint2d& a, const QxGePoint2d& b) { return a.x == b.x && a.y == b.y; }
bool same(const QxGePoint3d& a, const QxGePoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const QxString& a, const QxString& b) { return a == b; }
bool same(const QxCmColor& a, const QxCmColor& b) { return a == b; }
bool same(const QxDbObjectId& a, const QxDbObjectId& b) { return a == b; }
bool same(const QxTimeStamp& a, const QxTimeStamp& b)
{
  return a.julianDay() == b.julianDay() && a.msecsPastMidnight() == b.msecsPastMidnight();
}
bool same(const QxRxObjectPtr& a, const QxRxObjectPtr& b) { return a.get() == b.get(); }
template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
bool same(T a, T b)
{
  return a == b;
}

// The type a field of each declared kind must have.
template <class T>
constexpr std::optional<QxHeaderVarType> typeOf()
{
  if constexpr (std::is_same_v<T, double>) return QxHeaderVarType::Real;
  else if constexpr (std::is_same_v<T, bool>) return QxHeaderVarType::Bool;
  else if constexpr (std::is_same_v<T, std::int8_t>) return QxHeaderVarType::Int8;
  else if constexpr (std::is_same_v<T, std::int16_t>) return QxHeaderVarType::Int16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return QxHeaderVarType::Int32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return QxHeaderVarType::Int64;
  else if constexpr (std::is_same_v<T, QxGePoint2d>) return QxHeaderVarType::Point2d;
  else if constexpr (std::is_same_v<T, QxGePoint3d>) return QxHeaderVarType::Point3d;
  else if constexpr (std::is_same_v<T, QxDbObjectId>) return QxHeaderVarType::ObjectId;
  else if constexpr (std::is_same_v<T, QxString>) return QxHeaderVarType::String;
  else if constexpr (std::is_same_v<T, QxCmColor>) return QxHeaderVarType::Color;
  else if constexpr (std::is_same_v<T, QxTimeStamp>) return QxHeaderVarType::TimeStamp;
  else if constexpr (std::is_same_v<T, QxRxObjectPtr>) return QxHeaderVarType::AnnoScale;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return QxHeaderVarType::Transparency;
  else return std::nullopt;
}

// A field as a number for the range checks, when it is one.
template <class T>
std::optional<double> number(const T& v)
{
  if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(v);
  else return std::nullopt;
}

std::string lower(std::string s)
{
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One variable as the walk sees it: its name and the field's values in a
// fresh record, after the imperial reset and after the metric reset.
struct Walk {
  QxDbHeaderVars fresh, imperial, metric;
  Walk()
  {
    imperial.setDefaults(0);
    metric.setDefaults(1);
  }
};

template <class T>
void checkRow(const char* name, QxHeaderVarBlock block, int order, QxHeaderVarType declared, const T& fresh,
              const T& imperial, const T& metric, const T& wantImperial, const T& wantMetric)
{
  SCOPED_TRACE(name);
  const std::string n = name;
  if (n != "DWGCODEPAGE" && n != "FINGERPRINTGUID") {
    EXPECT_TRUE(same(fresh, wantImperial)) << "after construction";
    EXPECT_TRUE(same(imperial, wantImperial)) << "after the imperial reset";
    EXPECT_TRUE(same(metric, wantMetric)) << "after the metric reset";
  }
  const std::optional<QxHeaderVarType> t = typeOf<T>();
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, declared);

  const QxHeaderVarInfo* upper = qxHeaderVarFind(name);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(qxHeaderVarFind(lower(n).c_str()), upper);
  std::u16string wide(n.begin(), n.end());
  EXPECT_EQ(qxHeaderVarFind(wide.c_str()), upper);
  EXPECT_STREQ(upper->name, name);
  EXPECT_EQ(upper->type, declared);
  EXPECT_EQ(upper->block, block);
  EXPECT_EQ(upper->index, order);
  const int start = block == QxHeaderVarBlock::Header      ? 0
                    : block == QxHeaderVarBlock::Dimension ? kQxHeaderVarCount
                                                           : kQxHeaderVarCount + kQxDimVarCount;
  EXPECT_EQ(upper, qxHeaderVarTable() + start + order);

  // Every default passes the check of its own setter.
  for (const T* v : {&wantImperial, &wantMetric}) {
    if (auto x = number(*v)) {
      EXPECT_TRUE(qxHeaderVarNumberAccepted(*upper, *x)) << *x;
    }
  }
}

#define QX_HDR_WANT_Real(v) double(v)
#define QX_HDR_WANT_Bool(v) bool(v)
#define QX_HDR_WANT_Int8(v) std::int8_t(v)
#define QX_HDR_WANT_Int16(v) std::int16_t(v)
#define QX_HDR_WANT_Int32(v) std::int32_t(v)
#define QX_HDR_WANT_Int64(v) std::int64_t(v)
#define QX_HDR_WANT_Point2d(v) (v)
#define QX_HDR_WANT_Point3d(v) (v)
#define QX_HDR_WANT_ObjectId(v) QxDbObjectId()
#define QX_HDR_WANT_String(v) QxString(v)
#define QX_HDR_WANT_Color(v) QxCmColor(QxCmEntityColor::v)
#define QX_HDR_WANT_TimeStamp(v) QxTimeStamp()
#define QX_HDR_WANT_Transparency(v) std::uint32_t(v)
#define QX_HDR_WANT_AnnoScale(v) QxRxObjectPtr()

TEST(QxDbHeaderVars, TableWalkDefaultsTypesAndLookup)
{
  Walk w;
  int order = 0;
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                     \
  checkRow<decltype(w.fresh.m_##Name)>(#Name, QxHeaderVarBlock::Header, order++, QxHeaderVarType::Type, w.fresh.m_##Name,                \
                                       w.imperial.m_##Name, w.metric.m_##Name, QX_HDR_WANT_##Type(Imperial),          \
                                       QX_HDR_WANT_##Type(Metric));
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
  EXPECT_EQ(order, kQxHeaderVarCount);
  order = 0;
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                                        \
  checkRow<decltype(w.fresh.dimVars.m_##Name)>(#Name, QxHeaderVarBlock::Dimension, order++, QxHeaderVarType::Type, w.fresh.dimVars.m_##Name, \
                                               w.imperial.dimVars.m_##Name, w.metric.dimVars.m_##Name,                \
                                               QX_HDR_WANT_##Type(Imperial), QX_HDR_WANT_##Type(Metric));
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  EXPECT_EQ(order, kQxDimVarCount);
  order = 0;
  const QxDbAppVars app;
#define QX_APP_VAR(Name, Type, Default, Check, Lo, Hi, Rb)                                                           \
  checkRow<decltype(app.m_##Name)>(#Name, QxHeaderVarBlock::Application, order++, QxHeaderVarType::Type, app.m_##Name, \
                                   app.m_##Name, app.m_##Name, QX_HDR_WANT_##Type(Default),                          \
                                   QX_HDR_WANT_##Type(Default));
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR
  EXPECT_EQ(order, kQxAppVarCount);
  EXPECT_EQ(qxHeaderVarTableSize(), kQxHeaderVarCount + kQxDimVarCount + kQxAppVarCount);
}

// The names of the fields that differ between the imperial and the metric
// reset, found by comparing the two records field by field.
std::set<std::string> metricDifferences(bool dimension)
{
  QxDbHeaderVars a, b;
  a.setDefaults(0);
  b.setDefaults(1);
  std::set<std::string> out;
  if (!dimension) {
#define QX_HEADER_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  if (!same(a.m_##Name, b.m_##Name) && std::string(#Name) != "FINGERPRINTGUID")  \
    out.insert(#Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_HEADER_VAR
  } else {
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  if (!same(a.dimVars.m_##Name, b.dimVars.m_##Name))                        \
    out.insert(#Name);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  }
  return out;
}

TEST(QxDbHeaderVars, ImperialAndMetricDifferInExactlyTheListedVariables)
{
  const std::set<std::string> header = {"LIMMAX",    "PLIMMAX",   "TEXTSIZE",  "TRACEWID",  "SKETCHINC",
                                        "CMLSCALE",  "MEASUREMENT", "INSUNITS", "PSOLWIDTH", "PSOLHEIGHT",
                                        "CENTEREXE", "CENTERLTYPEFILE"};
  EXPECT_EQ(metricDifferences(false), header);
  const std::set<std::string> dims = {"DIMALTD", "DIMALTF", "DIMALTTD", "DIMASZ",  "DIMCEN",  "DIMDEC",  "DIMDLI",
                                      "DIMDSEP", "DIMEXE",  "DIMEXO",   "DIMGAP",  "DIMTAD",  "DIMTDEC", "DIMTIH",
                                      "DIMTOFL", "DIMTOH",  "DIMTOLJ",  "DIMTXT",  "DIMTZIN", "DIMZIN"};
  EXPECT_EQ(metricDifferences(true), dims);
}

TEST(QxDbHeaderVars, DefaultValues)
{
  QxDbHeaderVars h;
  EXPECT_EQ(h.m_EXTMIN.x, 1e20);
  EXPECT_EQ(h.m_EXTMAX.z, -1e20);
  EXPECT_EQ(h.m_PEXTMIN.y, 1e20);
  EXPECT_EQ(h.m_LIMMAX.x, 12.0);
  EXPECT_EQ(h.m_LIMMAX.y, 9.0);
  EXPECT_EQ(h.m_UCSXDIR.x, 1.0);
  EXPECT_EQ(h.m_PUCSYDIR.y, 1.0);
  EXPECT_EQ(h.m_CECOLOR.colorMethod(), QxCmEntityColor::kByLayer);
  EXPECT_EQ(h.m_HPCOLOR.colorMethod(), QxCmEntityColor::kNone);
  EXPECT_EQ(h.m_HPBACKGROUNDCOLOR.colorMethod(), QxCmEntityColor::kNone);
  EXPECT_EQ(h.m_INTERFERECOLOR.colorMethod(), QxCmEntityColor::kByLayer);
  EXPECT_EQ(h.m_HPTRANSPARENCY, 0x03000000u);
  EXPECT_EQ(h.m_CETRANSPARENCY, 0u);
  EXPECT_EQ(h.m_LOFTANG1, 1.5707963267948966);
  EXPECT_EQ(h.m_TIMEZONE, -8000);
  EXPECT_EQ(h.m_TREEDEPTH, 3020);
  EXPECT_EQ(h.m_CELWEIGHT, -1);
  EXPECT_EQ(h.m_LONGITUDE, -122.394);
  EXPECT_TRUE(h.m_MENUNAME == u".");
  EXPECT_TRUE(h.m_HPLAYER == u".");
  EXPECT_TRUE(h.m_HYPERLINKBASE.isEmpty());
  EXPECT_TRUE(h.m_VERSIONGUID == u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");
  EXPECT_TRUE(h.m_CENTERCROSSGAP == u"0.05x");
  EXPECT_TRUE(h.m_CENTERLTYPEFILE == u"acad.lin");
  EXPECT_TRUE(h.m_VSAZEBRACOLOR1 == u"RGB:255,255,255");
  EXPECT_EQ(h.m_TDUCREATE.julianDay(), 0u);
  EXPECT_EQ(h.dimVars.m_DIMDSEP, '.');
  EXPECT_EQ(h.dimVars.m_DIMLWD, -2);
  EXPECT_EQ(h.dimVars.m_DIMCLRD.colorMethod(), QxCmEntityColor::kByBlock);
  EXPECT_EQ(h.dimVars.m_DIMJOGANG, 0.7853981633974483);

  const QxDbAppVars app;
  EXPECT_EQ(app.m_OSMODE, 37);
  EXPECT_EQ(app.m_LWDISPSCALE, 0.55);
  EXPECT_TRUE(app.m_FONTALT == u"simplex.shx");
  EXPECT_EQ(app.m_SILHWIDTH, -4);
  EXPECT_EQ(app.m_VerticalApplicationsMode, -5);
  EXPECT_EQ(static_cast<std::uint32_t>(app.m_TableIndicatorColor), 0xC2ADADADu);
  EXPECT_EQ(app.m_POINTCLOUDPOINTMAX, 1500000);
  EXPECT_TRUE(app.m_RestoreHatchFromBlkRef);

  h.setDefaults(1);
  EXPECT_EQ(h.m_LIMMAX.x, 420.0);
  EXPECT_EQ(h.m_PLIMMAX.y, 297.0);
  EXPECT_EQ(h.m_TEXTSIZE, 2.5);
  EXPECT_EQ(h.m_INSUNITS, 4);
  EXPECT_EQ(h.m_PSOLHEIGHT, 80.0);
  EXPECT_TRUE(h.m_CENTERLTYPEFILE == u"acadiso.lin");
  EXPECT_EQ(h.dimVars.m_DIMDSEP, ',');
  EXPECT_EQ(h.dimVars.m_DIMALTF, 0.03937007874016);
  EXPECT_FALSE(h.dimVars.m_DIMTIH);
}

// Stands for an annotation scale; counts the live ones.
struct Scale : QxRxObject {
  static inline int alive = 0;
  Scale() { ++alive; }
  ~Scale() override { --alive; }
};

bool bracedGuid(const QxString& s)
{
  return s.length() == 38 && s.charAt(0) == u'{' && s.charAt(37) == u'}';
}

TEST(QxDbHeaderVars, ResetByMeasurement)
{
  QxDbHeaderVars h;
  // Construction leaves the code page at 0; the reset sets 30.
  EXPECT_EQ(h.m_DWGCODEPAGE, 0);
  EXPECT_TRUE(bracedGuid(h.m_FINGERPRINTGUID));

  // Any non-zero measurement is metric.
  h.setDefaults(2);
  EXPECT_EQ(h.m_DWGCODEPAGE, 30);
  EXPECT_EQ(h.m_MEASUREMENT, 1);
  EXPECT_EQ(h.m_TEXTSIZE, 2.5);
  EXPECT_EQ(h.dimVars.m_DIMTXT, 2.5);

  // A reset puts back changed values, releases the annotation scale and
  // gives a new fingerprint; twice in a row only the fingerprint differs.
  h.m_CANNOSCALE = QxRxObjectImpl<Scale, QxRxObject>::createObject();
  EXPECT_EQ(Scale::alive, 1);
  h.m_CLAYER = QxDbObjectId(reinterpret_cast<QxDbStub*>(&h));
  h.m_CENTERMARKEXE = false;
  h.m_USERR3 = 7.0;
  h.dimVars.m_DIMSCALE = 3.0;
  h.setDefaults(0);
  EXPECT_EQ(h.m_CANNOSCALE.get(), nullptr);
  EXPECT_EQ(Scale::alive, 0);
  EXPECT_TRUE(h.m_CLAYER.isNull());
  EXPECT_TRUE(h.m_CENTERMARKEXE);
  EXPECT_EQ(h.m_USERR3, 0.0);
  EXPECT_EQ(h.dimVars.m_DIMSCALE, 1.0);
  EXPECT_EQ(h.m_MEASUREMENT, 0);

  const QxString first = h.m_FINGERPRINTGUID;
  QxDbHeaderVars again = QxDbHeaderVars();
  again.setDefaults(0);
  EXPECT_TRUE(bracedGuid(first));
  EXPECT_FALSE(first == again.m_FINGERPRINTGUID);
  h.setDefaults(0);
  EXPECT_FALSE(first == h.m_FINGERPRINTGUID);
}

TEST(QxDbHeaderVars, LookupByName)
{
  // Unknown, null, empty, too long and non-ASCII names find nothing.
  const char* misses[] = {"NOSUCHVAR", "", "ANGBASEX", "ANGBAS", "DIMUNIT", "DIMFIT", "TDCREATE",
                          "ANGBASEANGBASEANGBASEANGBASEANGBASE"};
  for (const char* name : misses)
    EXPECT_EQ(qxHeaderVarFind(name), nullptr) << name;
  EXPECT_EQ(qxHeaderVarFind(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(qxHeaderVarFind(static_cast<const char16_t*>(nullptr)), nullptr);
  EXPECT_EQ(qxHeaderVarFind(u"ANGBAS\u00c9"), nullptr);

  // Names are unique without regard to case; the database's are upper case.
  std::set<std::string> names;
  for (int i = 0; i < qxHeaderVarTableSize(); ++i) {
    const QxHeaderVarInfo& e = qxHeaderVarTable()[i];
    std::string n = e.name;
    if (e.block != QxHeaderVarBlock::Application) {
      for (char c : n)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) << n;
    }
    for (char& c : n)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(names.insert(n).second) << n;
  }

  struct Row {
    const char* name;
    QxHeaderVarType type;
    QxHeaderVarBlock block;
    int undo, dxf, rb;
  };
  const Row rows[] = {
      {"DimAdec", QxHeaderVarType::Int16, QxHeaderVarBlock::Dimension, 352, 179, 5003},
      {"dimaltmzs", QxHeaderVarType::String, QxHeaderVarBlock::Dimension, 429, 296, 5005},
      {"3ddwfprec", QxHeaderVarType::Real, QxHeaderVarBlock::Header, 190, 40, 5001},
      {"angbase", QxHeaderVarType::Real, QxHeaderVarBlock::Header, 16, 50, 5008},
      {"OrthoMode", QxHeaderVarType::Bool, QxHeaderVarBlock::Header, 23, 70, 5003},
      {"hidetext", QxHeaderVarType::Bool, QxHeaderVarBlock::Header, 157, 280, 290},
      {"textstyle", QxHeaderVarType::ObjectId, QxHeaderVarBlock::Header, 9, 7, 0},
      {"TEXTSIZE", QxHeaderVarType::Real, QxHeaderVarBlock::Header, 10, 40, 5001},
      {"tilemode", QxHeaderVarType::Bool, QxHeaderVarBlock::Header, 0, 70, 5003},
      {"cecolor", QxHeaderVarType::Color, QxHeaderVarBlock::Header, 33, 62, 5011},
      {"requiredversions", QxHeaderVarType::Int64, QxHeaderVarBlock::Header, 0, 160, 160},
      {"centermarkexe", QxHeaderVarType::Bool, QxHeaderVarBlock::Header, 244, -1, 5003},
      {"dimblk1", QxHeaderVarType::ObjectId, QxHeaderVarBlock::Dimension, 367, 343, 330},
      {"r12savedeviation", QxHeaderVarType::Real, QxHeaderVarBlock::Application, 0, -1, 5001},
      {"ACISPROXYMODE", QxHeaderVarType::Int8, QxHeaderVarBlock::Application, 0, -1, 280},
      {"attreq", QxHeaderVarType::Int8, QxHeaderVarBlock::Application, 0, -1, 5003},
      {"SaveRoundTrip", QxHeaderVarType::Bool, QxHeaderVarBlock::Application, 0, -1, 290},
      {"maxhatchdensity", QxHeaderVarType::Int32, QxHeaderVarBlock::Application, 0, -1, 5010},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QxHeaderVarInfo* e = qxHeaderVarFind(r.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, r.type);
    EXPECT_EQ(e->block, r.block);
    EXPECT_EQ(e->undoCode, r.undo);
    EXPECT_EQ(e->dxfGroup, r.dxf);
    EXPECT_EQ(e->resbufCode, r.rb);
  }

  // The variables without a setter by name among the header variables.
  std::set<std::string> readOnly;
  for (int i = 0; i < qxHeaderVarTableSize(); ++i)
    if (qxHeaderVarTable()[i].check == QxHeaderVarCheckKind::ReadOnly)
      readOnly.insert(qxHeaderVarTable()[i].name);
  const std::set<std::string> want = {"TDUCREATE",  "TDUUPDATE",   "TDINDWG",         "TDUSRTIMER",
                                      "PSTYLEMODE", "DWGCODEPAGE", "REQUIREDVERSIONS"};
  EXPECT_EQ(readOnly, want);
}

TEST(QxDbHeaderVars, NumberChecks)
{
  struct Row {
    const char* name;
    double value;
    bool accepted;
  };
  const Row rows[] = {
      {"ATTMODE", 2, true},        {"ATTMODE", 3, false},      {"ATTMODE", -1, false},
      {"LUNITS", 0, false},        {"LUNITS", 5, true},        {"LATITUDE", 90.00000000005, true},
      {"LATITUDE", 90.001, false}, {"CELTSCALE", 0, false},    {"CELTSCALE", 1e-9, true},
      {"PSVPSCALE", 0, true},      {"PSVPSCALE", -1e-9, false}, {"DIMLWD", 211, true},
      {"DIMLWD", 12, false},       {"DIMLWE", -3, true},       {"DIMLWE", -4, false},
      {"ANGBASE", -1e300, true},   {"DIMALTU", 0, false},      {"DIMALTU", 8, true},
      {"LWDISPSCALE", 0.05, false}, {"LWDEFAULT", 25, true},   {"GRIPCOLOR", 0, false},
  };
  for (const Row& r : rows) {
    const QxHeaderVarInfo* e = qxHeaderVarFind(r.name);
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(qxHeaderVarNumberAccepted(*e, r.value), r.accepted) << r.name << " " << r.value;
  }
}

TEST(QxDbHeaderVars, DatabaseCarriesTheVariables)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_EQ(db->getDWGCODEPAGE(), 0);
  EXPECT_EQ(db->getLIMMAX().x, 12.0);
  EXPECT_EQ(db->getDIMTXT(), 0.18);
  EXPECT_EQ(db->getCECOLOR().colorMethod(), QxCmEntityColor::kByLayer);
  EXPECT_TRUE(db->getCLAYER().isNull());
  EXPECT_EQ(db->get3DDWFPREC(), 2.0);

  QxDbDatabaseImpl::of(db.get())->setHeaderDefaults(1);
  EXPECT_EQ(db->getDWGCODEPAGE(), 30);
  EXPECT_EQ(db->getMEASUREMENT(), 1);
  EXPECT_EQ(db->getLIMMAX().y, 297.0);
  EXPECT_TRUE(db->getCENTERLTYPEFILE() == u"acadiso.lin");
  EXPECT_EQ(db->getDIMTXT(), 2.5);
  EXPECT_EQ(db->getDIMTOLJ(), 0);
}

} // namespace
