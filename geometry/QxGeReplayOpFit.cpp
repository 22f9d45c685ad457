#include "geometry/QxGeReplayOpFit.h"

#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeReplayOpJson.h"
#include "runtime/core/QxError.h"

#include <memory>

namespace {

constexpr QxJsonName kKnotParams[] = {{QxGe::kChord, "chord"},
                                      {QxGe::kSqrtChord, "sqrtChord"},
                                      {QxGe::kUniform, "uniform"},
                                      {QxGe::kCustomParameterization, "customParameterization"},
                                      {QxGe::kNotDefinedKnotParam, "notDefinedKnotParam"}};
constexpr QxJsonName kRefKinds[] = {{QxGeReplayOperand::kCurve2d, "curve2d"},
                                    {QxGeReplayOperand::kCurve3d, "curve3d"},
                                    {QxGeReplayOperand::kSurface, "surface"}};

bool is(const QxString& name, const char* text)
{
  return name == QxString(text);
}

bool isAnyOf(const QxString& name, std::initializer_list<const char*> texts)
{
  for (const char* text : texts)
    if (is(name, text))
      return true;
  return false;
}

// The edits whose output record has "result"; the name "getFitPointAt" is
// known to the output record only.
bool hasResult(const QxString& name)
{
  return isAnyOf(name, {"getFitPointAt", "addFitPointAt", "deleteFitPointAt", "setFitTolerance", "setFitTangents1",
                        "setFitTangents2", "setFitKnotParameterization", "buildFitData", "setFitPointAt"});
}

bool hasObject(const QxString& name)
{
  return isAnyOf(name, {"setFitPointAt", "addFitPointAt", "deleteFitPointAt", "setFitTolerance", "setFitTangents1",
                        "setFitTangents2", "setFitKnotParameterization", "buildFitData", "setFitData1",
                        "setFitData2", "setFitData3", "setFitData4"});
}

QxGePoint3dArray toArray(const std::vector<QxGePoint3d>& points)
{
  QxGePoint3dArray array;
  for (const QxGePoint3d& p : points)
    array.append(p);
  return array;
}

} // namespace

namespace {

template <class Curve>
QxGeReplaySetFitInfo* newFitInfo(const Curve& curve, int kind, const char* operation)
{
  auto* op = new QxGeReplaySetFitInfo();
  op->geometryInput.set(kind, qxGeHandleCopy(curve), true);
  op->outputKind = kind;
  op->operationName = QxString(operation);
  return op;
}

} // namespace

QxGeReplaySetFitInfo* QxGeReplaySetFitInfo::create(const QxGeNurbCurve3d& curve, const char* operation)
{
  return newFitInfo(curve, QxGeReplayOperand::kCurve3d, operation);
}

QxGeReplaySetFitInfo* QxGeReplaySetFitInfo::create(const QxGeNurbCurve2d& curve, const char* operation)
{
  return newFitInfo(curve, QxGeReplayOperand::kCurve2d, operation);
}

void QxGeReplaySetFitInfo::setObject(const QxGeNurbCurve3d& curve)
{
  object.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplaySetFitInfo::setObject(const QxGeNurbCurve2d& curve)
{
  object.set(QxGeReplayOperand::kCurve2d, &curve, false);
}

void QxGeReplaySetFitInfo::writeInput(QxReplayJsonWriter& json) const
{
  geometryInput.write(json, "geometry_input");
  qxJsonWriteEnum(json, "type", geometryInput.kind, kRefKinds, 3);
  json.writeString("operationName", operationName);
  const bool flat = geometryInput.kind == QxGeReplayOperand::kCurve2d;
  const QxString& op = operationName;
  const auto tangents = [&] {
    if (flat) {
      json.writePoint2d("startTangent", {startTangent2d.x, startTangent2d.y});
      json.writePoint2d("endTangent", {endTangent2d.x, endTangent2d.y});
    } else {
      json.writeVector3d("startTangent", startTangent3d);
      json.writeVector3d("endTangent", endTangent3d);
    }
  };
  const auto points = [&] {
    json.beginArray("points");
    if (flat) {
      for (const QxGePoint2d& p : points2d)
        json.writePoint2d(nullptr, p);
    } else {
      for (const QxGePoint3d& p : points3d)
        json.writePoint3d(nullptr, p);
    }
    json.endArray();
  };
  if (isAnyOf(op, {"setFitPointAt", "addFitPointAt"})) {
    json.writeReal("index", index);
    if (flat)
      json.writePoint2d("point2d", point2d);
    else
      json.writePoint3d("point3d", point3d);
  } else if (is(op, "deleteFitPointAt")) {
    json.writeReal("index", index);
  } else if (is(op, "setFitTolerance")) {
    QxGeJson::writeTolerance(json, "tol", tolerance);
  } else if (isAnyOf(op, {"setFitTangents1", "setFitTangents2"})) {
    tangents();
    if (is(op, "setFitTangents2")) {
      json.writeBool("startTangentDefined", startTangentDefined);
      json.writeBool("endTangentDefined", endTangentDefined);
    }
  } else if (isAnyOf(op, {"setFitKnotParameterization", "buildFitData"})) {
    qxJsonWriteEnum(json, "FitKnotParameterization", knotParam, kKnotParams, 5);
  } else if (isAnyOf(op, {"setFitData1", "setFitData2", "setFitData3"})) {
    QxGeJson::writeTolerance(json, "tolerance", tolerance);
    tangents();
    if (is(op, "setFitData2"))
      qxJsonWriteEnum(json, "FitKnotParameterization", knotParam, kKnotParams, 5);
    if (is(op, "setFitData3")) {
      QxGeJson::writeKnotVector(json, "vector", knots);
      json.writeBool("isPeriodic", isPeriodic);
    }
    points();
  } else if (is(op, "setFitData4")) {
    QxGeJson::writeTolerance(json, "tolerance", tolerance);
    json.writeReal("degree", degree);
    points();
  }
}

void QxGeReplaySetFitInfo::readInput(QxJsonReadCursor& json)
{
  geometryInput.read(json, "geometry_input");
  const bool flat = json.readEnum("type", kRefKinds, 3, 0) == QxGeReplayOperand::kCurve2d;
  operationName = json.readString("operationName");
  const QxString& op = operationName;
  const auto tangents = [&] {
    if (flat) {
      startTangent2d = QxGeJson::readVector2d(json, "startTangent");
      endTangent2d = QxGeJson::readVector2d(json, "endTangent");
    } else {
      startTangent3d = QxGeJson::readVector3d(json, "startTangent");
      endTangent3d = QxGeJson::readVector3d(json, "endTangent");
    }
  };
  const auto points = [&] {
    const int count = json.beginArray("points");
    for (int i = 0; i < count; ++i) {
      if (flat)
        points2d.push_back(QxGeJson::readPoint2d(json, nullptr));
      else
        points3d.push_back(QxGeJson::readPoint3d(json, nullptr));
    }
    json.exitNode();
  };
  if (isAnyOf(op, {"setFitPointAt", "addFitPointAt"})) {
    index = json.readInt("index");
    if (flat)
      point2d = QxGeJson::readPoint2d(json, "point2d");
    else
      point3d = QxGeJson::readPoint3d(json, "point3d");
  } else if (is(op, "deleteFitPointAt")) {
    index = json.readInt("index");
  } else if (is(op, "setFitTolerance")) {
    tolerance = QxGeJson::readTolerance(json, "tol");
  } else if (isAnyOf(op, {"setFitTangents1", "setFitTangents2"})) {
    tangents();
    if (is(op, "setFitTangents2")) {
      startTangentDefined = json.readBool("startTangentDefined");
      endTangentDefined = json.readBool("endTangentDefined");
    }
  } else if (isAnyOf(op, {"setFitKnotParameterization", "buildFitData"})) {
    knotParam = json.readEnum("FitKnotParameterization", kKnotParams, 5, QxGe::kNotDefinedKnotParam);
  } else if (isAnyOf(op, {"setFitData1", "setFitData2", "setFitData3"})) {
    tolerance = QxGeJson::readTolerance(json, "tolerance");
    tangents();
    if (is(op, "setFitData2"))
      knotParam = json.readEnum("FitKnotParameterization", kKnotParams, 5, QxGe::kNotDefinedKnotParam);
    if (is(op, "setFitData3")) {
      knots = QxGeJson::readKnotVector(json, "vector");
      isPeriodic = json.readBool("isPeriodic");
    }
    points();
  } else if (is(op, "setFitData4")) {
    tolerance = QxGeJson::readTolerance(json, "tolerance");
    degree = json.readInt("degree");
    points();
  }
}

void QxGeReplaySetFitInfo::writeOutput(QxReplayJsonWriter& json) const
{
  json.writeString("operationName", operationName);
  qxJsonWriteEnum(json, "type", outputKind, kRefKinds, 3);
  if (hasResult(operationName))
    json.writeBool("result", result);
  if (hasObject(operationName))
    object.write(json, "object");
}

bool QxGeReplaySetFitInfo::run()
{
  if (!geometryInput.entity ||
      (geometryInput.kind != QxGeReplayOperand::kCurve2d && geometryInput.kind != QxGeReplayOperand::kCurve3d))
    throw QxError(eNotInitializedYet);
  outputKind = geometryInput.kind;
  // The edit runs on a copy of a NURBS curve of the record's dimension;
  // names without an edit of that dimension apply nothing.
  if (const QxGeCurve2d* flat = geometryInput.curve2d()) {
    if (flat->type() != kNurbCurve2d)
      return true;
    auto w = std::make_unique<QxGeNurbCurve2d>(static_cast<const QxGeNurbCurve2d&>(*flat));
    if (is(operationName, "addFitPointAt"))
      result = w->addFitPointAt(index, point2d);
    object.set(QxGeReplayOperand::kCurve2d, w.release(), true);
    return true;
  }
  const QxGeCurve3d* source = geometryInput.curve3d();
  if (source->type() != kNurbCurve3d)
    return true;
  auto w = std::make_unique<QxGeNurbCurve3d>(static_cast<const QxGeNurbCurve3d&>(*source));
  const QxString& op = operationName;
  const auto param = static_cast<QxGe::QxGeKnotParameterization>(knotParam);
  if (is(op, "setFitPointAt"))
    result = w->setFitPointAt(index, point3d);
  else if (is(op, "addFitPointAt"))
    result = w->addFitPointAt(index, point3d);
  else if (is(op, "deleteFitPointAt"))
    result = w->deleteFitPointAt(index);
  else if (is(op, "setFitTolerance"))
    result = w->setFitTolerance(tolerance);
  else if (is(op, "setFitTangents1"))
    result = w->setFitTangents(startTangent3d, endTangent3d);
  else if (is(op, "setFitTangents2"))
    result = w->setFitTangents(startTangent3d, endTangent3d, startTangentDefined, endTangentDefined);
  else if (is(op, "setFitKnotParameterization"))
    result = w->setFitKnotParameterization(param);
  else if (is(op, "buildFitData"))
    result = w->buildFitData(param);
  else if (is(op, "setFitData1"))
    w->setFitData(toArray(points3d), startTangent3d, endTangent3d, tolerance);
  else if (is(op, "setFitData2"))
    w->setFitData(toArray(points3d), startTangent3d, endTangent3d, param, tolerance);
  else if (is(op, "setFitData3"))
    w->setFitData(knots, toArray(points3d), startTangent3d, endTangent3d, tolerance, isPeriodic);
  else if (is(op, "setFitData4"))
    w->setFitData(degree, toArray(points3d), tolerance);
  object.set(QxGeReplayOperand::kCurve3d, w.release(), true);
  return true;
}

QxReplayVerdict QxGeReplaySetFitInfo::validate() const
{
  return {true, QxString()};
}
