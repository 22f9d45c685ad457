#include "geometry/QxGeReplayOpJson.h"

#include "geometry/QxGeBoundBlock3d.h"
#include "geometry/QxGeArc2dImpl.h"
#include "geometry/QxGeArc3dImpl.h"
#include "geometry/QxGeCircArc2d.h"
#include "geometry/QxGeCircArc2dImpl.h"
#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeCircArc3dImpl.h"
#include "geometry/QxGeEllipArc2d.h"
#include "geometry/QxGeEllipArc2dImpl.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeEllipArc3dImpl.h"
#include "geometry/QxGeCone.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCylinder.h"
#include "geometry/QxGeCylinderImpl.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeLine.h"
#include "geometry/QxGeLineSeg2d.h"
#include "geometry/QxGeKnotVector.h"
#include "geometry/QxGeLineSeg3d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve2dImpl.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbCurve3dImpl.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGePlane.h"
#include "geometry/QxGeRay2d.h"
#include "geometry/QxGeRay3d.h"
#include "geometry/QxGeReplay.h"
#include "geometry/QxGeReplayOperators.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePageMap.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <memory>

using JsonValue = rapidjson::Value;

struct QxJsonDocument::Data {
  rapidjson::Document document;
};

QxJsonDocument::QxJsonDocument(const std::string& text) : data_(std::make_unique<Data>())
{
  data_->document.Parse(text.c_str(), text.size());
  if (data_->document.HasParseError())
    throw QxError::fromFormat(eInvalidInput, "JSON syntax error at offset %d",
                              static_cast<int>(data_->document.GetErrorOffset()));
}

QxJsonDocument::~QxJsonDocument() = default;

const void* QxJsonDocument::root() const
{
  return &data_->document;
}

namespace {

const JsonValue& value(const void* node)
{
  return *static_cast<const JsonValue*>(node);
}

int typeOfValue(const JsonValue& v)
{
  if (v.IsString())
    return QxJsonReadCursor::kString;
  if (v.IsNumber())
    return QxJsonReadCursor::kNumber;
  if (v.IsBool())
    return QxJsonReadCursor::kBool;
  if (v.IsObject())
    return QxJsonReadCursor::kObject;
  if (v.IsArray())
    return QxJsonReadCursor::kArray;
  return 0;
}

// The named member of an object, or the element `next` of an array.
const JsonValue* lookUp(const JsonValue& node, int next, const char* name)
{
  if (name) {
    if (!node.IsObject())
      return nullptr;
    const auto it = node.FindMember(name);
    return it == node.MemberEnd() ? nullptr : &it->value;
  }
  if (!node.IsArray() || next >= static_cast<int>(node.Size()))
    return nullptr;
  return &node[static_cast<rapidjson::SizeType>(next)];
}

} // namespace

QxJsonReadCursor::QxJsonReadCursor(const QxJsonDocument& document) : QxJsonReadCursor(document.root()) {}

QxJsonReadCursor::QxJsonReadCursor(const void* node)
{
  levels_.push_back({node, 0});
}

const void* QxJsonReadCursor::findProperty(const char* name, int type) const
{
  const Level& level = levels_.back();
  const JsonValue* v = lookUp(value(level.node), level.next, name);
  if (!v || (type != kAny && typeOfValue(*v) != type))
    return nullptr;
  return v;
}

int QxJsonReadCursor::typeOf(const char* name) const
{
  const void* v = findProperty(name);
  return v ? typeOfValue(value(v)) : 0;
}

const void* QxJsonReadCursor::take(const char* name, int type)
{
  Level& level = levels_.back();
  const JsonValue* v = lookUp(value(level.node), level.next, name);
  const char* shown = name ? name : "[]";
  if (!v)
    throw QxError::fromFormat(eInvalidInput, "no property named \"%s\"", shown);
  if (type != kAny && typeOfValue(*v) != type)
    throw QxError::fromFormat(eInvalidInput, "property \"%s\" has type %d instead of %d", shown, typeOfValue(*v),
                              type);
  if (!name)
    ++level.next;
  return v;
}

double QxJsonReadCursor::readReal(const char* name)
{
  return value(take(name, kNumber)).GetDouble();
}

int QxJsonReadCursor::readInt(const char* name)
{
  const double real = readReal(name);
  if (real != std::floor(real) || std::fabs(real) > 2147483647.0)
    throw QxError::fromFormat(eInvalidInput, "expected integer, found real %0.15g", real);
  return static_cast<int>(real);
}

bool QxJsonReadCursor::readBool(const char* name)
{
  return value(take(name, kBool)).GetBool();
}

bool QxJsonReadCursor::readBoolOr(const char* name, bool fallback)
{
  const void* v = findProperty(name, kBool);
  if (!v)
    return fallback;
  if (!name)
    ++levels_.back().next;
  return value(v).GetBool();
}

QxString QxJsonReadCursor::readString(const char* name)
{
  const JsonValue& v = value(take(name, kString));
  std::u16string text;
  QxCodePageMap::utf8ToUtf16(v.GetString(), v.GetStringLength(), text);
  return QxString(text.c_str(), static_cast<int>(text.size()));
}

int QxJsonReadCursor::readEnum(const char* name, const QxJsonName* names, int count, int unknown)
{
  const QxString text = readString(name);
  for (int i = 0; i < count; ++i)
    if (text == QxString(names[i].name))
      return names[i].value;
  return unknown;
}

void QxJsonReadCursor::beginObject(const char* name)
{
  levels_.push_back({take(name, kObject), 0});
}

int QxJsonReadCursor::beginArray(const char* name)
{
  const void* v = take(name, kArray);
  levels_.push_back({v, 0});
  return static_cast<int>(value(v).Size());
}

void QxJsonReadCursor::exitNode()
{
  if (levels_.size() > 1)
    levels_.pop_back();
}

namespace {

QxString fromUtf8(const char* text, std::size_t length)
{
  std::u16string wide;
  QxCodePageMap::utf8ToUtf16(text, static_cast<int>(length), wide);
  return QxString(wide.c_str(), static_cast<int>(wide.size()));
}

// The differences below `path` between `a` (the first, older tree) and `b`.
void compareValues(const JsonValue& a, const JsonValue& b, const std::string& path, QxString& report)
{
  const QxString where = fromUtf8(path.c_str(), path.size());
  const int typeA = typeOfValue(a);
  const int typeB = typeOfValue(b);
  QxString line;
  if (typeA != typeB) {
    line.format(u"%ls: different property types %d != %d.\n", where.c_str(), typeA, typeB);
    report += line;
    return;
  }
  switch (typeA) {
  case QxJsonReadCursor::kNumber: {
    const double x = a.GetDouble();
    const double y = b.GetDouble();
    const double allowed = std::max({1.0, std::fabs(x), std::fabs(y)}) * 1e-10;
    const double diff = std::fabs(x - y);
    if (!(diff <= allowed)) {
      line.format(u"%ls: different value [%.12g != %.12g (diff = %.6g < %.6g)].\n", where.c_str(), x, y, diff,
                  allowed);
      report += line;
    }
    return;
  }
  case QxJsonReadCursor::kString:
    if (a.GetStringLength() != b.GetStringLength() || std::string(a.GetString()) != b.GetString()) {
      line.format(u"%ls: different value [%ls != %ls].\n", where.c_str(),
                  fromUtf8(a.GetString(), a.GetStringLength()).c_str(),
                  fromUtf8(b.GetString(), b.GetStringLength()).c_str());
      report += line;
    }
    return;
  case QxJsonReadCursor::kBool:
    if (a.GetBool() != b.GetBool()) {
      line.format(u"%ls: different value [%ls != %ls].\n", where.c_str(), a.GetBool() ? u"true" : u"false",
                  b.GetBool() ? u"true" : u"false");
      report += line;
    }
    return;
  case QxJsonReadCursor::kObject: {
    auto i = a.MemberBegin();
    auto j = b.MemberBegin();
    for (; i != a.MemberEnd() && j != b.MemberEnd(); ++i, ++j) {
      const std::string nameA(i->name.GetString(), i->name.GetStringLength());
      const std::string nameB(j->name.GetString(), j->name.GetStringLength());
      if (nameA != nameB) {
        line.format(u"%ls: different property names \"%ls\" != \"%ls\".\n", where.c_str(),
                    fromUtf8(nameA.c_str(), nameA.size()).c_str(), fromUtf8(nameB.c_str(), nameB.size()).c_str());
        report += line;
        continue;
      }
      compareValues(i->value, j->value, path + "/" + nameA, report);
    }
    if (i != a.MemberEnd() || j != b.MemberEnd()) {
      line.format(i != a.MemberEnd() ? u"%ls: old result contains more data.\n"
                                     : u"%ls: new result contains more data.\n",
                  where.c_str());
      report += line;
    }
    return;
  }
  case QxJsonReadCursor::kArray: {
    const rapidjson::SizeType n = std::min(a.Size(), b.Size());
    for (rapidjson::SizeType k = 0; k < n; ++k)
      compareValues(a[k], b[k], path + "/" + std::to_string(k), report);
    if (a.Size() != b.Size()) {
      line.format(a.Size() > b.Size() ? u"%ls: old result contains more data.\n"
                                      : u"%ls: new result contains more data.\n",
                  where.c_str());
      report += line;
    }
    return;
  }
  default:
    return;
  }
}

} // namespace

bool qxJsonCompareTrees(const void* first, const void* second, QxString& report)
{
  QxString found;
  compareValues(value(first), value(second), std::string(), found);
  report += found;
  return found.isEmpty();
}

void qxJsonWriteEnum(QxReplayJsonWriter& json, const char* name, int value, const QxJsonName* names, int count)
{
  const char* text = "?unknown?";
  for (int i = 0; i < count; ++i)
    if (names[i].value == value)
      text = names[i].name;
  json.writeString(name, QxString(text));
}

namespace {

// Reads exactly `count` numbers into `out`.
void readNumbers(QxJsonReadCursor& json, const char* name, int count, double* out, const char* what)
{
  const int found = json.beginArray(name);
  if (found != count) {
    json.exitNode();
    throw QxError::fromFormat(eInvalidInput, "%s: expected %d elements, found %d", what, count, found);
  }
  for (int i = 0; i < count; ++i)
    out[i] = json.readReal(nullptr);
  json.exitNode();
}

} // namespace

namespace QxGeJson {

QxGePoint3d readPoint3d(QxJsonReadCursor& json, const char* name)
{
  double v[3];
  readNumbers(json, name, 3, v, "Vector3d");
  return {v[0], v[1], v[2]};
}

QxGeVector3d readVector3d(QxJsonReadCursor& json, const char* name)
{
  const QxGePoint3d p = readPoint3d(json, name);
  return {p.x, p.y, p.z};
}

QxGePoint2d readPoint2d(QxJsonReadCursor& json, const char* name)
{
  double v[2];
  readNumbers(json, name, 2, v, "Vector2d");
  return {v[0], v[1]};
}

QxGeVector2d readVector2d(QxJsonReadCursor& json, const char* name)
{
  const QxGePoint2d p = readPoint2d(json, name);
  return {p.x, p.y};
}

void writeTolerance(QxReplayJsonWriter& json, const char* name, const QxGeTolerance& tol)
{
  json.beginArray(name);
  json.writeReal(nullptr, tol.equalPoint);
  json.writeReal(nullptr, tol.equalVector);
  json.endArray();
}

QxGeTolerance readTolerance(QxJsonReadCursor& json, const char* name)
{
  QxGeTolerance tol;
  if (json.typeOf(name) == QxJsonReadCursor::kNumber) {
    tol.equalPoint = json.readReal(name);
    return tol;
  }
  const int found = json.beginArray(name);
  if (found != 2) {
    json.exitNode();
    throw QxError::fromFormat(eInvalidInput, "Tolerance: expected 2 elements, found %d", found);
  }
  tol.equalPoint = json.readReal(nullptr);
  tol.equalVector = json.readReal(nullptr);
  json.exitNode();
  return tol;
}

QxGeInterval readInterval(QxJsonReadCursor& json, const char* name)
{
  json.beginObject(name);
  const bool below = json.readBoolOr("boundedBelow", true);
  const double lower = json.readReal("lowerBound");
  const bool above = json.readBoolOr("boundedAbove", true);
  const double upper = json.readReal("upperBound");
  json.exitNode();
  QxGeInterval interval(1e-12);
  if (below && above)
    interval.set(lower, upper);
  else if (below)
    interval.set(true, lower);
  else if (above)
    interval.set(false, upper);
  return interval;
}

void writeUvBox(QxReplayJsonWriter& json, const char* name, const QxGeUvBox& box)
{
  json.beginObject(name);
  json.writeInterval("u", box.u);
  json.writeInterval("v", box.v);
  json.endObject();
}

QxGeUvBox readUvBox(QxJsonReadCursor& json, const char* name)
{
  QxGeUvBox box;
  json.beginObject(name);
  box.u = readInterval(json, "u");
  box.v = readInterval(json, "v");
  json.exitNode();
  return box;
}

void writeBoundBlock3d(QxReplayJsonWriter& json, const char* name, const QxGeBoundBlock3d& block)
{
  json.beginObject(name);
  if (block.isBox()) {
    QxGePoint3d low;
    QxGePoint3d high;
    block.getMinMaxPoints(low, high);
    json.writePoint3d("min", low);
    json.writePoint3d("max", high);
  } else {
    json.writeBool("box", false);
    QxGePoint3d base;
    QxGeVector3d sides[3];
    block.get(base, sides[0], sides[1], sides[2]);
    json.writePoint3d("base", base);
    json.writeVector3d("side1", sides[0]);
    json.writeVector3d("side2", sides[1]);
    json.writeVector3d("side3", sides[2]);
  }
  json.endObject();
}

void readBoundBlock3d(QxJsonReadCursor& json, const char* name, QxGeBoundBlock3d& block)
{
  json.beginObject(name);
  if (json.readBoolOr("box", true)) {
    const QxGePoint3d low = readPoint3d(json, "min");
    block.setCorners(low, readPoint3d(json, "max"));
  } else {
    const QxGePoint3d base = readPoint3d(json, "base");
    const QxGeVector3d side1 = readVector3d(json, "side1");
    const QxGeVector3d side2 = readVector3d(json, "side2");
    block.set(base, side1, side2, readVector3d(json, "side3"));
  }
  json.exitNode();
}

void writeRealArray(QxReplayJsonWriter& json, const char* name, const std::vector<double>& values)
{
  json.beginArray(name);
  for (const double v : values)
    json.writeReal(nullptr, v);
  json.endArray();
}

std::vector<double> readRealArray(QxJsonReadCursor& json, const char* name)
{
  const int count = json.beginArray(name);
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    values.push_back(json.readReal(nullptr));
  json.exitNode();
  return values;
}

void writeKnotVector(QxReplayJsonWriter& json, const char* name, const QxGeKnotVector& knots)
{
  json.beginObject(name);
  json.beginArray("array");
  for (int i = 0; i < knots.length(); ++i)
    json.writeReal(nullptr, knots[i]);
  json.endArray();
  if (knots.tolerance() != 1e-9)
    json.writeReal("tolerance", knots.tolerance());
  json.endObject();
}

QxGeKnotVector readKnotVector(QxJsonReadCursor& json, const char* name)
{
  if (json.typeOf(name) == QxJsonReadCursor::kArray) {
    const std::vector<double> values = readRealArray(json, name);
    return QxGeKnotVector(static_cast<int>(values.size()), values.data(), 1e-9);
  }
  json.beginObject(name);
  const std::vector<double> values = readRealArray(json, "array");
  const double tolerance = json.typeOf("tolerance") == QxJsonReadCursor::kNumber ? json.readReal("tolerance") : 1e-9;
  json.exitNode();
  return QxGeKnotVector(static_cast<int>(values.size()), values.data(), tolerance);
}

} // namespace QxGeJson

namespace {

constexpr QxJsonName kKnotParams[] = {
    {QxGe::kChord, "chord"}, {QxGe::kSqrtChord, "sqrtChord"}, {QxGe::kUniform, "uniform"},
    {QxGe::kCustomParameterization, "custom"}, {QxGe::kNotDefinedKnotParam, "undefined"}};

// A point or vector as [x, y, z], or as [x, y] for a 2D curve.
void writeXyz(QxReplayJsonWriter& json, const char* name, double x, double y, double z, bool flat)
{
  json.beginArray(name);
  json.writeReal(nullptr, x);
  json.writeReal(nullptr, y);
  if (!flat)
    json.writeReal(nullptr, z);
  json.endArray();
}

// The definition by control points and the fit data of a NURBS curve; a
// 2D curve (`flat`, its points at z = 0) is written without z.
void writeNurbCurve3d(QxReplayJsonWriter& json, const QxGeNurbCurve3d& curve, bool flat = false)
{
  double period = 0.0;
  if (curve.isPeriodic(period))
    json.writeBool("periodic", true);
  if (curve.numControlPoints() > 0) {
    int degree = 0;
    bool rational = false;
    bool periodic = false;
    QxGeKnotVector knots;
    QxGePoint3dArray points;
    QxGeDoubleArray weights;
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    json.writeReal("degree", degree);
    if (rational)
      json.writeBool("rational", true);
    QxGeJson::writeKnotVector(json, "knots", knots);
    json.beginArray("points");
    for (int i = 0; i < static_cast<int>(points.length()); ++i) {
      json.beginArray();
      json.writeReal(nullptr, points[i].x);
      json.writeReal(nullptr, points[i].y);
      if (!flat)
        json.writeReal(nullptr, points[i].z);
      if (rational)
        json.writeReal(nullptr, weights[i]);
      json.endArray();
    }
    json.endArray();
  }
  if (curve.numFitPoints() > 0) {
    QxGePoint3dArray fitPoints;
    QxGeTolerance fitTol;
    bool tangents = false;
    QxGeVector3d start;
    QxGeVector3d end;
    QxGe::QxGeKnotParameterization param = QxGe::kChord;
    curve.getFitData(fitPoints, fitTol, tangents, start, end, param);
    qxJsonWriteEnum(json, "fitKnotParametrization", param, kKnotParams, 5);
    json.beginArray("fitPoints");
    for (const QxGePoint3d& p : fitPoints)
      writeXyz(json, nullptr, p.x, p.y, p.z, flat);
    json.endArray();
    QxGeJson::writeTolerance(json, "fitTolerance", fitTol);
    if (tangents) {
      writeXyz(json, "startTangent", start.x, start.y, start.z, flat);
      writeXyz(json, "endTangent", end.x, end.y, end.z, flat);
    }
  }
}

// [x, y, z], or [x, y] at z = 0 for a 2D curve.
QxGePoint3d readXyz(QxJsonReadCursor& json, const char* name, bool flat)
{
  if (!flat)
    return QxGeJson::readPoint3d(json, name);
  const QxGePoint2d p = QxGeJson::readPoint2d(json, name);
  return {p.x, p.y, 0.0};
}

// A NURBS curve as written above; a 2D one (`flat`) comes back at z = 0.
QxGeNurbCurve3d* readNurbCurve3d(QxJsonReadCursor& json, bool flat = false)
{
  auto curve = std::make_unique<QxGeNurbCurve3d>();
  const bool periodic = json.readBoolOr("periodic", false);
  const bool hasKnots = json.has("knots");
  QxGeKnotVector knots;
  if (hasKnots)
    knots = QxGeJson::readKnotVector(json, "knots");
  const bool hasFit = json.has("fitPoints");
  QxGePoint3dArray fitPoints;
  QxGeTolerance fitTol;
  QxGeVector3d start;
  QxGeVector3d end;
  const bool tangents = hasFit && json.has("startTangent");
  int param = QxGe::kChord;
  if (hasFit) {
    const int count = json.beginArray("fitPoints");
    for (int i = 0; i < count; ++i)
      fitPoints.append(readXyz(json, nullptr, flat));
    json.exitNode();
    fitTol = QxGeJson::readTolerance(json, "fitTolerance");
    if (tangents) {
      const QxGePoint3d s = readXyz(json, "startTangent", flat);
      const QxGePoint3d e = readXyz(json, "endTangent", flat);
      start = {s.x, s.y, s.z};
      end = {e.x, e.y, e.z};
    }
    param = json.readEnum("fitKnotParametrization", kKnotParams, 5, QxGe::kNotDefinedKnotParam);
    if (hasKnots && param == QxGe::kCustomParameterization)
      curve->setFitData(knots, fitPoints, start, end, fitTol, periodic);
    else
      curve->setFitData(fitPoints, start, end, static_cast<QxGe::QxGeKnotParameterization>(param), fitTol);
  }
  if (json.has("points")) {
    const int degree = json.readInt("degree");
    const bool rational = json.readBoolOr("rational", false);
    QxGePoint3dArray points;
    QxGeDoubleArray weights;
    const int count = json.beginArray("points");
    const int wanted = (flat ? 2 : 3) + (rational ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      const int size = json.beginArray(nullptr);
      if (size != wanted) {
        json.exitNode();
        json.exitNode();
        const char* message = wanted == 4   ? "Point4d: expected 4 elements, found %d"
                              : wanted == 3 ? (rational ? "Point3d: expected 3 elements, found %d"
                                                        : "Vector3d: expected 3 elements, found %d")
                                            : "Vector2d: expected 2 elements, found %d";
        throw QxError::fromFormat(eInvalidInput, message, size);
      }
      QxGePoint3d p;
      p.x = json.readReal(nullptr);
      p.y = json.readReal(nullptr);
      p.z = flat ? 0.0 : json.readReal(nullptr);
      points.append(p);
      if (rational)
        weights.append(json.readReal(nullptr));
      json.exitNode();
    }
    json.exitNode();
    // The control points as read, the fit data kept beside them.
    if (hasFit)
      curve->set(degree, points, knots, weights, fitPoints, start, end, tangents, tangents, periodic, fitTol);
    else
      curve->set(degree, knots, points, weights, periodic);
  }
  return curve.release();
}

} // namespace

QxGeNurbCurve3d* qxGeReplayLiftedNurbCurve(const QxGeNurbCurve2d& curve)
{
  return new QxGeNurbCurve3d(new QxGeNurbCurve3dImpl(curve.nurbImpl().nurbs3d()));
}

QxGeNurbCurve2d* qxGeReplayFlatNurbCurve(const QxGeNurbCurve3d& curve)
{
  return new QxGeNurbCurve2d(
      static_cast<QxGeNurbCurve2dImpl*>(curve.curveImpl()->convertTo2d(curve, false, qxGeDefaultTol)));
}

namespace {

// The start and end angles of an arc (parameters plus the offset) and,
// when the offset is not 0, the offset and the parameters.
void writeArcAngles(QxReplayJsonWriter& json, double startParam, double endParam, double offset)
{
  json.writeReal("startAngle", startParam + offset);
  json.writeReal("endAngle", endParam + offset);
  if (offset != 0.0) {
    json.writeReal("paramToAngle", offset);
    json.writeReal("startParam", startParam);
    json.writeReal("endParam", endParam);
  }
}

struct ArcAngles {
  double startAngle;
  double endAngle;
  double offset;
  double startParam;
  double endParam;
};

ArcAngles readArcAngles(QxJsonReadCursor& json)
{
  ArcAngles a{};
  a.startAngle = json.readReal("startAngle");
  a.endAngle = json.readReal("endAngle");
  a.startParam = json.has("startParam") ? json.readReal("startParam") : a.startAngle;
  a.offset = json.has("paramToAngle") ? json.readReal("paramToAngle") : a.startAngle - a.startParam;
  a.endParam = json.has("endParam") ? json.readReal("endParam") : a.endAngle - a.offset;
  return a;
}

// Gives an arc built over [startAngle, endAngle] the offset and the
// parameters read.
template <class Impl, class Curve>
void applyArcAngles(Curve& arc, const ArcAngles& a)
{
  if (a.offset == 0.0)
    return;
  static_cast<Impl&>(*arc.impl()).setAngleOffset(a.offset);
  arc.setInterval(QxGeInterval(a.startParam, a.endParam));
}

// The geometry kinds that have a JSON form, by family.
constexpr QxJsonName kCurve2dTypes[] = {{kLine2d, "line2d"},         {kRay2d, "ray2d"},
                                        {kLineSeg2d, "lineseg2d"},   {kCircArc2d, "circarc2d"},
                                        {kEllipArc2d, "elliparc2d"}, {kNurbCurve2d, "nurbcurve2d"}};
constexpr QxJsonName kCurve3dTypes[] = {{kLine3d, "line3d"},         {kRay3d, "ray3d"},
                                        {kLineSeg3d, "lineseg3d"},   {kCircArc3d, "circarc3d"},
                                        {kEllipArc3d, "elliparc3d"}, {kNurbCurve3d, "nurbcurve3d"}};
constexpr int kCurve2dTypeCount = sizeof kCurve2dTypes / sizeof kCurve2dTypes[0];
constexpr int kCurve3dTypeCount = sizeof kCurve3dTypes / sizeof kCurve3dTypes[0];
constexpr QxJsonName kSurfaceTypes[] = {
    {kPlane, "plane"}, {kCylinder, "cylinder"}, {kCone, "cone"}, {kNurbSurface, "nurbsurface"}};
constexpr int kSurfaceTypeCount = sizeof kSurfaceTypes / sizeof kSurfaceTypes[0];

// The placement of a cylinder or cone after its size members.
void writeAxialFrame(QxReplayJsonWriter& json, const QxGeAxialFrame& frame)
{
  json.writeVector3d("axisOfSymmetry", frame.axis);
  json.writeVector3d("refAxis", frame.refAxis);
  json.writeInterval("height", frame.height);
  json.writeReal("startAngle", frame.startAngle);
  json.writeReal("endAngle", frame.endAngle);
}

void writeCylinder(QxReplayJsonWriter& json, const QxGeCylinder& cylinder)
{
  const QxGeCylinderImpl& impl = cylinder.cylinderImpl();
  const double radius = std::fabs(impl.radius());
  json.writeReal("radius", radius);
  json.writePoint3d("origin", impl.frame().origin);
  writeAxialFrame(json, impl.frame());
  // The signed radius scales u; its sign is the outer-normal flag.
  if (impl.radius() != radius)
    json.writeReal("uScale", impl.radius());
  if (!((impl.radius() > 0.0) != cylinder.isNormalReversed()))
    json.writeBool("outerNormal", false);
}

QxGeSurface* readCylinder(QxJsonReadCursor& json)
{
  const double radius = std::fabs(json.readReal("radius"));
  const QxGePoint3d origin = QxGeJson::readPoint3d(json, "origin");
  const QxGeVector3d axis = QxGeJson::readVector3d(json, "axisOfSymmetry");
  const QxGeVector3d refAxis = QxGeJson::readVector3d(json, "refAxis");
  const QxGeInterval height = QxGeJson::readInterval(json, "height");
  const double startAngle = json.readReal("startAngle");
  const double endAngle = json.readReal("endAngle");
  const double uScale = json.typeOf("uScale") == QxJsonReadCursor::kNumber ? json.readReal("uScale") : radius;
  const bool outerNormal = json.readBoolOr("outerNormal", true);
  auto cylinder = std::make_unique<QxGeCylinder>(radius, origin, axis, refAxis, height, startAngle, endAngle);
  cylinder->setOuterNormal(outerNormal);
  cylinder->setRadiusValue(uScale);
  // A change of sign of the scale exchanged the height's ends.
  cylinder->setHeight(height);
  return cylinder.release();
}

void writeCone(QxReplayJsonWriter& json, const QxGeCone& cone)
{
  const QxGeConeImpl& impl = cone.coneImpl();
  json.writeReal("baseRadius", impl.baseRadius());
  json.writePoint3d("baseCenter", impl.frame().origin);
  writeAxialFrame(json, impl.frame());
  double c = 0.0;
  double s = 0.0;
  impl.getHalfAngle(c, s);
  json.writeReal("halfAngle", std::atan2(s, c));
  if (impl.radiusValue() != impl.baseRadius())
    json.writeReal("uScale", impl.radiusValue());
}

QxGeSurface* readCone(QxJsonReadCursor& json)
{
  const double baseRadius = json.readReal("baseRadius");
  const QxGePoint3d center = QxGeJson::readPoint3d(json, "baseCenter");
  const QxGeVector3d axis = QxGeJson::readVector3d(json, "axisOfSymmetry");
  const QxGeVector3d refAxis = QxGeJson::readVector3d(json, "refAxis");
  const QxGeInterval height = QxGeJson::readInterval(json, "height");
  const double startAngle = json.readReal("startAngle");
  const double endAngle = json.readReal("endAngle");
  const double halfAngle = json.readReal("halfAngle");
  const double uScale = json.typeOf("uScale") == QxJsonReadCursor::kNumber ? json.readReal("uScale") : baseRadius;
  auto cone = std::make_unique<QxGeCone>(std::cos(halfAngle), std::sin(halfAngle), center, baseRadius, axis, refAxis,
                                         height, startAngle, endAngle);
  cone->setRadiusValue(uScale);
  cone->setHeight(height);
  return cone.release();
}

// The flags of one direction of a NURBS surface by their names; the pole
// bits 32, 64 and 128 are written as "poleMin" and "poleMax".
void writeSurfaceProps(QxReplayJsonWriter& json, int props, const char* closed, const char* periodic,
                       const char* rational, const char* poleMin, const char* poleMax)
{
  if (props & 2)
    json.writeBool(closed, true);
  if (props & 4)
    json.writeBool(periodic, true);
  if (props & 8)
    json.writeBool(rational, true);
  if (props & (32 | 128))
    json.writeBool(poleMin, true);
  if (props & (64 | 128))
    json.writeBool(poleMax, true);
}

int readSurfaceProps(QxJsonReadCursor& json, const char* closed, const char* periodic, const char* rational,
                     const char* poleMin, const char* poleMax)
{
  const bool low = json.readBoolOr(poleMin, false);
  const bool high = json.readBoolOr(poleMax, false);
  return (json.readBoolOr(closed, false) ? 2 : 1) | (json.readBoolOr(periodic, false) ? 4 : 0) |
         (json.readBoolOr(rational, false) ? 8 : 0) | (low ? (high ? 128 : 32) : (high ? 64 : 16));
}

void writeNurbSurface(QxReplayJsonWriter& json, const QxGeNurbSurface& surface)
{
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, countU = 0, countV = 0;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  QxGeKnotVector knotsU;
  QxGeKnotVector knotsV;
  surface.getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
  json.writeReal("degreeU", degreeU);
  json.writeReal("degreeV", degreeV);
  json.writeReal("pointsCountU", countU);
  json.writeReal("pointsCountV", countV);
  writeSurfaceProps(json, propsU, "closedU", "periodicU", "rationalU", "poleMinU", "poleMaxU");
  writeSurfaceProps(json, propsV, "closedV", "periodicV", "rationalV", "poleMinV", "poleMaxV");
  QxGeJson::writeKnotVector(json, "knotsU", knotsU);
  QxGeJson::writeKnotVector(json, "knotsV", knotsV);
  const bool rational = ((propsU | propsV) & 8) != 0 && weights.length() == points.length();
  json.beginArray("points");
  for (std::uint32_t i = 0; i < points.length(); ++i) {
    json.beginArray();
    json.writeReal(nullptr, points[i].x);
    json.writeReal(nullptr, points[i].y);
    json.writeReal(nullptr, points[i].z);
    if (rational)
      json.writeReal(nullptr, weights[i]);
    json.endArray();
  }
  json.endArray();
  QxGeUvBox box;
  surface.getEnvelope(box);
  const auto natural = [](const QxGeInterval& interval, const QxGeKnotVector& knots, int degree, int count) {
    return interval.isBounded() && degree < knots.length() && count < knots.length() &&
           interval.lowerBound() == knots[degree] && interval.upperBound() == knots[count];
  };
  if (!natural(box.u, knotsU, degreeU, countU) || !natural(box.v, knotsV, degreeV, countV))
    QxGeJson::writeUvBox(json, "envelope", box);
}

QxGeSurface* readNurbSurface(QxJsonReadCursor& json)
{
  const int degreeU = json.readInt("degreeU");
  const int degreeV = json.readInt("degreeV");
  const int countU = json.readInt("pointsCountU");
  const int countV = json.readInt("pointsCountV");
  const int propsU = readSurfaceProps(json, "closedU", "periodicU", "rationalU", "poleMinU", "poleMaxU");
  const int propsV = readSurfaceProps(json, "closedV", "periodicV", "rationalV", "poleMinV", "poleMaxV");
  const QxGeKnotVector knotsU = QxGeJson::readKnotVector(json, "knotsU");
  const QxGeKnotVector knotsV = QxGeJson::readKnotVector(json, "knotsV");
  const bool rational = ((propsU | propsV) & 8) != 0;
  QxGePoint3dArray points;
  QxGeDoubleArray weights;
  const int count = json.beginArray("points");
  for (int i = 0; i < count; ++i) {
    const int size = json.beginArray(nullptr);
    if (size != (rational ? 4 : 3)) {
      json.exitNode();
      json.exitNode();
      throw QxError::fromFormat(eInvalidInput, rational ? "Point4d: expected 4 elements, found %d"
                                                        : "Vector3d: expected 3 elements, found %d",
                                size);
    }
    QxGePoint3d p;
    p.x = json.readReal(nullptr);
    p.y = json.readReal(nullptr);
    p.z = json.readReal(nullptr);
    points.append(p);
    if (rational)
      weights.append(json.readReal(nullptr));
    json.exitNode();
  }
  json.exitNode();
  auto surface = std::make_unique<QxGeNurbSurface>(degreeU, degreeV, propsU, propsV, countU, countV, points,
                                                   weights, knotsU, knotsV);
  if (json.has("envelope")) {
    // NURBS surfaces here keep the parameter range of their knots: an
    // envelope that is that range is already in place.
    const QxGeUvBox box = QxGeJson::readUvBox(json, "envelope");
    QxGeUvBox own;
    surface->getEnvelope(own);
    const auto same = [](const QxGeInterval& a, const QxGeInterval& b) {
      return a.isBoundedBelow() == b.isBoundedBelow() && a.isBoundedAbove() == b.isBoundedAbove() &&
             a.lowerBound() == b.lowerBound() && a.upperBound() == b.upperBound();
    };
    if (!same(box.u, own.u) || !same(box.v, own.v))
      surface->setEnvelope(box.u, box.v);
  }
  return surface.release();
}

template <int N>
int kindOfType(const QxJsonReadCursor& json, const char* name, const QxJsonName (&table)[N])
{
  const void* node = json.findProperty(name, QxJsonReadCursor::kObject);
  if (!node)
    return -1;
  QxJsonReadCursor inner(node);
  if (!inner.has("type") || inner.typeOf("type") != QxJsonReadCursor::kString)
    return -1;
  return inner.readEnum("type", table, N, -1);
}

// Enters the named geometry object and returns its kind; an unknown type
// throws `message`.
template <int N>
int enterGeometry(QxJsonReadCursor& json, const char* name, const QxJsonName (&table)[N], const char* message)
{
  json.beginObject(name);
  const int kind = json.readEnum("type", table, N, -1);
  if (kind < 0) {
    json.exitNode();
    throw QxError(eInvalidInput, message);
  }
  return kind;
}

// The interval of a segment; the 3D form defaults to [0, 1].
QxGeInterval segmentInterval(QxJsonReadCursor& json, bool required)
{
  if (!required && !json.has("interval"))
    return QxGeInterval(0.0, 1.0);
  return QxGeJson::readInterval(json, "interval");
}

// What the JSON forms of straight curves and elliptical arcs need of the
// dimension: 2D ones (Flat) and 3D ones (Space).
struct Flat {
  using Curve = QxGeCurve2d;
  using Point = QxGePoint2d;
  using Vector = QxGeVector2d;
  using Line = QxGeLine2d;
  using Ray = QxGeRay2d;
  using Segment = QxGeLineSeg2d;
  using Ellipse = QxGeEllipArc2d;
  using EllipseImpl = EllipImpl2d;
  static constexpr int kLine = kLine2d;
  static constexpr int kRay = kRay2d;
  static constexpr int kSegment = kLineSeg2d;
  // A 2D segment's "interval" is required, a 3D one's defaults to [0, 1].
  static constexpr bool kIntervalRequired = true;
  static void write(QxReplayJsonWriter& json, const char* name, const Point& p) { json.writePoint2d(name, p); }
  static void write(QxReplayJsonWriter& json, const char* name, const Vector& v) { json.writePoint2d(name, {v.x, v.y}); }
  static Point readPoint(QxJsonReadCursor& json, const char* name) { return QxGeJson::readPoint2d(json, name); }
  static Vector readVector(QxJsonReadCursor& json, const char* name) { return QxGeJson::readVector2d(json, name); }
  static Vector difference(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
  static Vector negated(const Vector& v) { return {-v.x, -v.y}; }
};

struct Space {
  using Curve = QxGeCurve3d;
  using Point = QxGePoint3d;
  using Vector = QxGeVector3d;
  using Line = QxGeLine3d;
  using Ray = QxGeRay3d;
  using Segment = QxGeLineSeg3d;
  using Ellipse = QxGeEllipArc3d;
  using EllipseImpl = EllipImpl;
  static constexpr int kLine = kLine3d;
  static constexpr int kRay = kRay3d;
  static constexpr int kSegment = kLineSeg3d;
  static constexpr bool kIntervalRequired = false;
  static void write(QxReplayJsonWriter& json, const char* name, const Point& p) { json.writePoint3d(name, p); }
  static void write(QxReplayJsonWriter& json, const char* name, const Vector& v) { json.writeVector3d(name, v); }
  static Point readPoint(QxJsonReadCursor& json, const char* name) { return QxGeJson::readPoint3d(json, name); }
  static Vector readVector(QxJsonReadCursor& json, const char* name) { return QxGeJson::readVector3d(json, name); }
  static Vector difference(const Point& a, const Point& b) { return a - b; }
  static Vector negated(const Vector& v) { return -v; }
};

bool isStraight(int kind)
{
  return kind == kLine2d || kind == kRay2d || kind == kLineSeg2d || kind == kLine3d || kind == kRay3d ||
         kind == kLineSeg3d;
}

// A line or ray by its origin and its point at 1 less the origin, a
// segment by its carrier's points at 0 and 1 and its interval.
template <class D>
void writeStraight(QxReplayJsonWriter& json, const typename D::Curve& curve, int kind)
{
  const typename D::Point origin = curve.evalPoint(0.0);
  const typename D::Point one = curve.evalPoint(1.0);
  QxGeInterval interval;
  curve.getInterval(interval);
  if (kind == D::kSegment) {
    D::write(json, "start", origin);
    D::write(json, "end", one);
    json.writeInterval("interval", interval);
    return;
  }
  D::write(json, "origin", origin);
  D::write(json, "direction", D::difference(one, origin));
  if (kind == D::kRay && interval.isBoundedAbove())
    json.writeBool("reversed", true);
}

template <class D>
typename D::Curve* readStraight(QxJsonReadCursor& json, int kind)
{
  if (kind == D::kSegment) {
    const typename D::Point start = D::readPoint(json, "start");
    auto segment = std::make_unique<typename D::Segment>(start, D::readPoint(json, "end"));
    segment->setInterval(segmentInterval(json, D::kIntervalRequired));
    return segment.release();
  }
  const typename D::Point origin = D::readPoint(json, "origin");
  const typename D::Vector direction = D::readVector(json, "direction");
  if (kind == D::kLine)
    return new typename D::Line(origin, direction);
  if (!json.readBoolOr("reversed", false))
    return new typename D::Ray(origin, direction);
  // Reversed: ends at its origin, with the written parameter direction.
  auto ray = std::make_unique<typename D::Ray>(origin, D::negated(direction));
  ray->reverseParam();
  return ray.release();
}

template <class D>
void writeEllipse(QxReplayJsonWriter& json, const typename D::Ellipse& arc)
{
  const typename D::EllipseImpl& impl = arc.ellipImpl();
  D::write(json, "center", impl.center());
  D::write(json, "majorAxis", impl.majorAxis());
  D::write(json, "minorAxis", impl.minorAxis());
  json.writeReal("majorRadius", arc.majorRadius());
  json.writeReal("minorRadius", impl.minorRadius());
  writeArcAngles(json, impl.startAngle(), impl.endAngle(), impl.angleOffset());
}

template <class D>
typename D::Curve* readEllipse(QxJsonReadCursor& json)
{
  const typename D::Point center = D::readPoint(json, "center");
  const typename D::Vector major = D::readVector(json, "majorAxis");
  const typename D::Vector minor = D::readVector(json, "minorAxis");
  const double majorRadius = std::fabs(json.readReal("majorRadius"));
  const double minorRadius = std::fabs(json.readReal("minorRadius"));
  const ArcAngles angles = readArcAngles(json);
  auto arc = std::make_unique<typename D::Ellipse>(center, major, minor, majorRadius, minorRadius, angles.startAngle,
                                                   angles.endAngle);
  applyArcAngles<typename D::EllipseImpl>(*arc, angles);
  return arc.release();
}

} // namespace

namespace QxGeJson {

void writeCurve2d(QxReplayJsonWriter& json, const char* name, const QxGeCurve2d& curve)
{
  json.beginObject(name);
  const int kind = curve.type();
  qxJsonWriteEnum(json, "type", kind, kCurve2dTypes, kCurve2dTypeCount);
  if (isStraight(kind)) {
    writeStraight<Flat>(json, curve, kind);
  } else if (kind == kCircArc2d) {
    const auto& arc = static_cast<const QxGeCircArc2d&>(curve).circImpl();
    const QxGeVector2d ref = arc.majorAxis();
    const QxGeVector2d minor = arc.minorAxis();
    json.writePoint2d("center", arc.center());
    json.writePoint2d("refVec", {ref.x, ref.y});
    json.writePoint2d("minorAxis", {minor.x, minor.y});
    json.writeReal("radius", static_cast<const QxGeCircArc2d&>(curve).radius());
    writeArcAngles(json, arc.startAngle(), arc.endAngle(), arc.angleOffset());
    json.writeBool("clockwise", arc.isClockWise());
  } else if (kind == kEllipArc2d) {
    writeEllipse<Flat>(json, static_cast<const QxGeEllipArc2d&>(curve));
  } else if (kind == kNurbCurve2d) {
    const std::unique_ptr<QxGeNurbCurve3d> embedded(
        qxGeReplayLiftedNurbCurve(static_cast<const QxGeNurbCurve2d&>(curve)));
    writeNurbCurve3d(json, *embedded, true);
  }
  json.endObject();
}

QxGeCurve2d* readCurve2d(QxJsonReadCursor& json, const char* name)
{
  const int kind = enterGeometry(json, name, kCurve2dTypes, "unknown curve2d type");
  std::unique_ptr<QxGeCurve2d> curve;
  if (isStraight(kind)) {
    curve.reset(readStraight<Flat>(json, kind));
  } else if (kind == kCircArc2d) {
    const QxGePoint2d center = readPoint2d(json, "center");
    const QxGeVector2d refVec = readVector2d(json, "refVec");
    bool clockwise = false;
    if (json.has("minorAxis")) {
      const QxGeVector2d minor = readVector2d(json, "minorAxis");
      clockwise = refVec.x * minor.y - refVec.y * minor.x < 0.0;
    } else {
      clockwise = json.readBool("clockwise");
    }
    const double radius = std::fabs(json.readReal("radius"));
    const ArcAngles angles = readArcAngles(json);
    auto arc = std::make_unique<QxGeCircArc2d>(center, radius, angles.startAngle, angles.endAngle, refVec, clockwise);
    applyArcAngles<EllipImpl2d>(*arc, angles);
    curve = std::move(arc);
  } else if (kind == kEllipArc2d) {
    curve.reset(readEllipse<Flat>(json));
  } else if (kind == kNurbCurve2d) {
    const std::unique_ptr<QxGeNurbCurve3d> embedded(readNurbCurve3d(json, true));
    curve.reset(qxGeReplayFlatNurbCurve(*embedded));
  }
  json.exitNode();
  return curve.release();
}

void writeCurve3d(QxReplayJsonWriter& json, const char* name, const QxGeCurve3d& curve)
{
  json.beginObject(name);
  const int kind = curve.type();
  qxJsonWriteEnum(json, "type", kind, kCurve3dTypes, kCurve3dTypeCount);
  if (isStraight(kind)) {
    writeStraight<Space>(json, curve, kind);
  } else if (kind == kCircArc3d) {
    const auto& arc = static_cast<const QxGeCircArc3d&>(curve);
    json.writePoint3d("center", arc.center());
    json.writeVector3d("normal", arc.normal());
    json.writeVector3d("refVec", arc.refVec());
    json.writeVector3d("minorAxis", arc.normal().crossProduct(arc.refVec()));
    json.writeReal("radius", arc.radius());
    const EllipImpl& impl = arc.circImpl();
    writeArcAngles(json, impl.startAngle(), impl.endAngle(), impl.angleOffset());
  } else if (kind == kEllipArc3d) {
    writeEllipse<Space>(json, static_cast<const QxGeEllipArc3d&>(curve));
  } else if (kind == kNurbCurve3d) {
    writeNurbCurve3d(json, static_cast<const QxGeNurbCurve3d&>(curve));
  }
  json.endObject();
}

QxGeCurve3d* readCurve3d(QxJsonReadCursor& json, const char* name)
{
  const int kind = enterGeometry(json, name, kCurve3dTypes, "unknown curve3d type");
  std::unique_ptr<QxGeCurve3d> curve;
  if (kind == kNurbCurve3d) {
    curve.reset(readNurbCurve3d(json));
  } else if (isStraight(kind)) {
    curve.reset(readStraight<Space>(json, kind));
  } else if (kind == kCircArc3d) {
    const QxGePoint3d center = readPoint3d(json, "center");
    const QxGeVector3d refVec = readVector3d(json, "refVec");
    QxGeVector3d normal;
    if (json.has("minorAxis"))
      normal = refVec.crossProduct(readVector3d(json, "minorAxis"));
    else
      normal = readVector3d(json, "normal");
    const double radius = std::fabs(json.readReal("radius"));
    const ArcAngles angles = readArcAngles(json);
    auto arc = std::make_unique<QxGeCircArc3d>(center, normal, refVec, radius, angles.startAngle, angles.endAngle);
    applyArcAngles<EllipImpl>(*arc, angles);
    curve = std::move(arc);
    if (json.readBoolOr("reversed", false))
      curve->reverseParam();
  } else if (kind == kEllipArc3d) {
    curve.reset(readEllipse<Space>(json));
  }
  json.exitNode();
  return curve.release();
}

void writeSurface(QxReplayJsonWriter& json, const char* name, const QxGeSurface& surface)
{
  json.beginObject(name);
  const int kind = surface.type();
  qxJsonWriteEnum(json, "type", kind, kSurfaceTypes, kSurfaceTypeCount);
  if (kind == kPlane || kind == kCylinder || kind == kCone || kind == kNurbSurface) {
    if (surface.isNormalReversed())
      json.writeBool("reversed", true);
  }
  if (kind == kPlane) {
    QxGePoint3d origin;
    QxGeVector3d u;
    QxGeVector3d v;
    static_cast<const QxGePlane&>(surface).getCoordSystem(origin, u, v);
    json.writePoint3d("origin", origin);
    json.writeVector3d("u", u);
    json.writeVector3d("v", v);
    QxGeUvBox box;
    surface.getEnvelope(box);
    writeUvBox(json, "dom", box);
  } else if (kind == kCylinder) {
    writeCylinder(json, static_cast<const QxGeCylinder&>(surface));
  } else if (kind == kCone) {
    writeCone(json, static_cast<const QxGeCone&>(surface));
  } else if (kind == kNurbSurface) {
    writeNurbSurface(json, static_cast<const QxGeNurbSurface&>(surface));
  }
  json.endObject();
}

QxGeSurface* readSurface(QxJsonReadCursor& json, const char* name)
{
  const int kind = enterGeometry(json, name, kSurfaceTypes, "unknown surface type");
  const bool reversed = json.readBoolOr("reversed", false);
  std::unique_ptr<QxGeSurface> surface;
  if (kind == kNurbSurface) {
    surface.reset(readNurbSurface(json));
  } else if (kind == kCylinder) {
    surface.reset(readCylinder(json));
  } else if (kind == kCone) {
    surface.reset(readCone(json));
  } else {
    const QxGePoint3d origin = readPoint3d(json, "origin");
    const QxGeVector3d u = readVector3d(json, "u");
    const QxGeVector3d v = readVector3d(json, "v");
    const QxGeUvBox box = readUvBox(json, "dom");
    auto plane = std::make_unique<QxGePlane>(origin, u, v);
    plane->setEnvelope(box.u, box.v);
    surface = std::move(plane);
  }
  json.exitNode();
  if (reversed)
    surface->reverseNormal();
  return surface.release();
}

bool isCurve2d(const QxJsonReadCursor& json, const char* name)
{
  return kindOfType(json, name, kCurve2dTypes) >= 0;
}

bool isCurve3d(const QxJsonReadCursor& json, const char* name)
{
  return kindOfType(json, name, kCurve3dTypes) >= 0;
}

bool isSurface(const QxJsonReadCursor& json, const char* name)
{
  return kindOfType(json, name, kSurfaceTypes) >= 0;
}

} // namespace QxGeJson
