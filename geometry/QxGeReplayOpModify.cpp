#include "geometry/QxGeReplayOpModify.h"

#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeNurbCurve2d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeReplayOpJson.h"
#include "runtime/core/QxError.h"

#include <memory>

namespace {

// The operations by name, with what their output record carries.
struct Operation {
  const char* name;
  bool object;
  bool result;
};
constexpr Operation kOperations[] = {
    {"makeRational", true, false},
    {"purgeFitData", true, true},
    {"elevateDegree", true, false},
    {"joinWith", true, false},
    {"makeClosed", true, false},
    {"makePeriodic", true, false},
    {"makeNonPeriodic", true, false},
    {"insertKnot", true, false},
    {"addKnot", true, false},
    {"hardTrimByParams", true, false},
    {"set", true, false},
    {"intersectWith", false, true},
    {"evalMode", false, true},
    {"getParamsOfC1Discontinuity", false, true},
    {"getParamsOfG1Discontinuity", false, true},
    {"setEvalMode", true, false},
    {"makeOpen", true, false},
    {"addControlPointAt", true, true},
    {"deleteControlPointAt", true, true},
};

const Operation* find(const QxString& name)
{
  for (const Operation& op : kOperations)
    if (name == QxString(op.name))
      return &op;
  return nullptr;
}

constexpr QxJsonName kRefKinds[] = {{QxGeReplayOperand::kCurve2d, "curve2d"},
                                    {QxGeReplayOperand::kCurve3d, "curve3d"},
                                    {QxGeReplayOperand::kSurface, "surface"}};

bool is(const QxString& name, const char* text)
{
  return name == QxString(text);
}

} // namespace

namespace {

template <class Curve>
QxGeReplayCurve2d3dModification* newModification(const Curve& curve, int kind, const char* operation)
{
  auto* op = new QxGeReplayCurve2d3dModification();
  op->object.set(kind, qxGeHandleCopy(curve), true);
  op->type = kind;
  op->operationName = QxString(operation);
  op->outputName = op->operationName;
  return op;
}

} // namespace

QxGeReplayCurve2d3dModification* QxGeReplayCurve2d3dModification::create(const QxGeNurbCurve3d& curve,
                                                                         const char* operation)
{
  return newModification(curve, QxGeReplayOperand::kCurve3d, operation);
}

QxGeReplayCurve2d3dModification* QxGeReplayCurve2d3dModification::create(const QxGeNurbCurve2d& curve,
                                                                         const char* operation)
{
  return newModification(curve, QxGeReplayOperand::kCurve2d, operation);
}

void QxGeReplayCurve2d3dModification::setResultObject(const QxGeNurbCurve3d& curve)
{
  resultObject.set(QxGeReplayOperand::kCurve3d, &curve, false);
}

void QxGeReplayCurve2d3dModification::setResultObject(const QxGeNurbCurve2d& curve)
{
  resultObject.set(QxGeReplayOperand::kCurve2d, &curve, false);
}

void QxGeReplayCurve2d3dModification::writeInput(QxReplayJsonWriter& json) const
{
  object.write(json, "object");
  qxJsonWriteEnum(json, "type", object.kind, kRefKinds, 3);
  json.writeString("operationName", operationName);
  const bool flat = object.kind == QxGeReplayOperand::kCurve2d;
  const QxString& op = operationName;
  if (is(op, "makeRational")) {
    json.writeReal("weight", weightOrStart);
  } else if (is(op, "elevateDegree")) {
    json.writeReal("plusDegree", countOrIndex);
  } else if (is(op, "joinWith")) {
    objectInput.write(json, "objectInput");
  } else if (is(op, "insertKnot") || is(op, "addKnot")) {
    json.writeReal("knot", knotOrEnd);
  } else if (is(op, "hardTrimByParams")) {
    json.writeReal("newStartParam", weightOrStart);
    json.writeReal("newEndParam", knotOrEnd);
  } else if (is(op, "set")) {
    json.writeReal("degree", degree);
    QxGeJson::writeKnotVector(json, "knot", knots);
    json.beginArray("control_points");
    if (flat) {
      for (const QxGePoint2d& p : controlPoints2d)
        json.writePoint2d(nullptr, p);
    } else {
      for (const QxGePoint3d& p : controlPoints3d)
        json.writePoint3d(nullptr, p);
    }
    json.endArray();
    QxGeJson::writeRealArray(json, "weights", weights);
    json.writeBool("isPeriodic", isPeriodic);
  } else if (is(op, "intersectWith")) {
    QxGeJson::writeCurve2d(json, "line2d", line2d);
  } else if (is(op, "getParamsOfC1Discontinuity") || is(op, "getParamsOfG1Discontinuity")) {
    QxGeJson::writeTolerance(json, "tolerance", tolerance);
  } else if (is(op, "setEvalMode")) {
    json.writeBool("evalMode", evalMode);
  } else if (is(op, "addControlPointAt")) {
    json.writeReal("knot", knotOrEnd);
    if (flat)
      json.writePoint2d("point2d", point2d);
    else
      json.writePoint3d("point3d", point3d);
    json.writeReal("weight", weightOrStart);
  } else if (is(op, "deleteControlPointAt")) {
    json.writeReal("index", countOrIndex);
  }
}

void QxGeReplayCurve2d3dModification::readInput(QxJsonReadCursor& json)
{
  object.read(json, "object");
  const bool flat = json.readEnum("type", kRefKinds, 3, 0) == QxGeReplayOperand::kCurve2d;
  operationName = json.readString("operationName");
  const QxString& op = operationName;
  if (is(op, "makeRational")) {
    weightOrStart = json.readReal("weight");
  } else if (is(op, "elevateDegree")) {
    countOrIndex = json.readInt("plusDegree");
  } else if (is(op, "joinWith")) {
    objectInput.read(json, "objectInput");
  } else if (is(op, "insertKnot") || is(op, "addKnot")) {
    knotOrEnd = json.readReal("knot");
  } else if (is(op, "hardTrimByParams")) {
    weightOrStart = json.readReal("newStartParam");
    knotOrEnd = json.readReal("newEndParam");
  } else if (is(op, "set")) {
    degree = json.readInt("degree");
    knots = QxGeJson::readKnotVector(json, "knot");
    const int count = json.beginArray("control_points");
    for (int i = 0; i < count; ++i) {
      if (flat)
        controlPoints2d.push_back(QxGeJson::readPoint2d(json, nullptr));
      else
        controlPoints3d.push_back(QxGeJson::readPoint3d(json, nullptr));
    }
    json.exitNode();
    weights = QxGeJson::readRealArray(json, "weights");
    isPeriodic = json.readBool("isPeriodic");
  } else if (is(op, "intersectWith")) {
    std::unique_ptr<QxGeCurve2d> line(QxGeJson::readCurve2d(json, "line2d"));
    if (line->type() == kLine2d)
      line2d = static_cast<const QxGeLine2d&>(*line);
    else
      qxGeHandleAssign(line2d, *line);
  } else if (is(op, "getParamsOfC1Discontinuity") || is(op, "getParamsOfG1Discontinuity")) {
    tolerance = QxGeJson::readTolerance(json, "tolerance");
  } else if (is(op, "setEvalMode")) {
    evalMode = json.readBool("evalMode");
  } else if (is(op, "addControlPointAt")) {
    knotOrEnd = json.readReal("knot");
    if (flat)
      point2d = QxGeJson::readPoint2d(json, "point2d");
    else
      point3d = QxGeJson::readPoint3d(json, "point3d");
    weightOrStart = json.readReal("weight");
  } else if (is(op, "deleteControlPointAt")) {
    countOrIndex = json.readInt("index");
  }
}

void QxGeReplayCurve2d3dModification::writeOutput(QxReplayJsonWriter& json) const
{
  qxJsonWriteEnum(json, "type", type, kRefKinds, 3);
  json.writeString("operationName", outputName);
  const Operation* op = find(outputName);
  if (!op)
    return;
  if (op->object)
    resultObject.write(json, "object");
  if (op->result)
    json.writeBool("result", result);
  if (is(outputName, "intersectWith")) {
    json.beginArray("points");
    if (type == QxGeReplayOperand::kCurve2d) {
      for (const QxGePoint2d& p : intersectionPoints2d)
        json.writePoint2d(nullptr, p);
    } else {
      for (const QxGePoint3d& p : intersectionPoints3d)
        json.writePoint3d(nullptr, p);
    }
    json.endArray();
    QxGeJson::writeRealArray(json, "an_array_of_parameter", params);
  } else if (is(outputName, "getParamsOfC1Discontinuity") || is(outputName, "getParamsOfG1Discontinuity")) {
    QxGeJson::writeRealArray(json, "params", params);
  }
}

namespace {

// The edits of a 2D NURBS curve; false for a name without one.
bool apply2d(QxGeReplayCurve2d3dModification& op, QxGeNurbCurve2d& w)
{
  const QxString& name = op.operationName;
  if (is(name, "joinWith")) {
    const QxGeCurve2d* other = op.objectInput.curve2d();
    if (!other || other->type() != kNurbCurve2d)
      throw QxError(eNotInitializedYet);
    qxGeReplayJoinNurbCurves(w, static_cast<const QxGeNurbCurve2d&>(*other));
  } else if (is(name, "addKnot")) {
    w.addKnot(op.knotOrEnd);
  } else if (is(name, "addControlPointAt")) {
    op.result = w.addControlPointAt(op.knotOrEnd, op.point2d, op.weightOrStart);
  } else {
    return false;
  }
  return true;
}

// The edits and queries of a 3D NURBS curve; false for a name without one.
bool apply3d(QxGeReplayCurve2d3dModification& op, QxGeNurbCurve3d& w)
{
  const QxString& name = op.operationName;
  if (is(name, "makeRational")) {
    w.makeRational(op.weightOrStart);
  } else if (is(name, "purgeFitData")) {
    op.result = w.purgeFitData();
  } else if (is(name, "elevateDegree")) {
    w.elevateDegree(op.countOrIndex);
  } else if (is(name, "joinWith")) {
    const QxGeCurve3d* other = op.objectInput.curve3d();
    if (!other || other->type() != kNurbCurve3d)
      throw QxError(eNotInitializedYet);
    w.joinWith(static_cast<const QxGeNurbCurve3d&>(*other), qxGeDefaultTol);
  } else if (is(name, "makeClosed")) {
    w.makeClosed();
  } else if (is(name, "makePeriodic")) {
    w.makePeriodic();
  } else if (is(name, "makeNonPeriodic")) {
    w.makeNonPeriodic();
  } else if (is(name, "insertKnot")) {
    w.insertKnot(op.knotOrEnd);
  } else if (is(name, "addKnot")) {
    w.addKnot(op.knotOrEnd);
  } else if (is(name, "hardTrimByParams")) {
    w.hardTrimByParams(op.weightOrStart, op.knotOrEnd);
  } else if (is(name, "set")) {
    QxGePoint3dArray points;
    for (const QxGePoint3d& p : op.controlPoints3d)
      points.append(p);
    QxGeDoubleArray weightArray;
    for (const double v : op.weights)
      weightArray.append(v);
    w.set(op.degree, op.knots, points, weightArray, op.isPeriodic);
  } else if (is(name, "evalMode")) {
    op.result = w.evalMode();
  } else if (is(name, "getParamsOfC1Discontinuity") || is(name, "getParamsOfG1Discontinuity")) {
    QxGeDoubleArray found;
    op.result = is(name, "getParamsOfC1Discontinuity") ? w.getParamsOfC1Discontinuity(found, op.tolerance)
                                                       : w.getParamsOfG1Discontinuity(found, op.tolerance);
    op.params.assign(found.begin(), found.end());
  } else if (is(name, "setEvalMode")) {
    w.setEvalMode(op.evalMode);
  } else if (is(name, "makeOpen")) {
    w.makeOpen();
  } else if (is(name, "addControlPointAt")) {
    op.result = w.addControlPointAt(op.knotOrEnd, op.point3d, op.weightOrStart);
  } else if (is(name, "deleteControlPointAt")) {
    op.result = w.deleteControlPointAt(op.countOrIndex);
  } else {
    // "intersectWith" is a query of 2D curves only.
    return false;
  }
  return true;
}

} // namespace

bool QxGeReplayCurve2d3dModification::run()
{
  if (!object.entity || (object.kind != QxGeReplayOperand::kCurve2d && object.kind != QxGeReplayOperand::kCurve3d))
    throw QxError(eNotInitializedYet);
  outputName = operationName;
  type = object.kind;
  const Operation* op = find(operationName);
  // The edits run on a copy of a NURBS curve of the record's dimension;
  // names without an edit of that dimension apply nothing.
  if (const QxGeCurve2d* source = object.curve2d()) {
    if (!op || source->type() != kNurbCurve2d)
      return true;
    auto w = std::make_unique<QxGeNurbCurve2d>(static_cast<const QxGeNurbCurve2d&>(*source));
    if (apply2d(*this, *w) && op->object)
      resultObject.set(QxGeReplayOperand::kCurve2d, w.release(), true);
    return true;
  }
  const QxGeCurve3d* source = object.curve3d();
  if (!op || source->type() != kNurbCurve3d)
    return true;
  auto w = std::make_unique<QxGeNurbCurve3d>(static_cast<const QxGeNurbCurve3d&>(*source));
  if (apply3d(*this, *w) && op->object)
    resultObject.set(QxGeReplayOperand::kCurve3d, w.release(), true);
  return true;
}

QxReplayVerdict QxGeReplayCurve2d3dModification::validate() const
{
  return {true, QxString()};
}
