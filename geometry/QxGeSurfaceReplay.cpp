#include "geometry/QxGeSurfaceReplay.h"

#include "geometry/QxGeBoundBlock2d.h"
#include "geometry/QxGeContext.h"
#include "geometry/QxGeCurve2d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeSurface.h"

namespace {

constexpr int kCurveSamples = 100;

void writeKind(QxReplayJsonWriter& json, int operandKind, int entityKind)
{
  json.writeInt("kind", operandKind);
  json.writeString("type", QxString(qxGeEntityKindName(entityKind)));
}

} // namespace

void qxGeReplayWriteCurve2d(QxReplayJsonWriter& json, const char* name, const QxGeCurve2d& curve)
{
  json.beginObject(name);
  writeKind(json, QxGeReplayOperand::kCurve2d, curve.type());
  QxGeInterval interval;
  curve.getInterval(interval);
  json.writeInterval("interval", interval);
  QxGePoint2dArray points;
  curve.getSamplePoints(kCurveSamples, points);
  json.beginArray("points");
  for (const QxGePoint2d& p : points)
    json.writePoint2d(nullptr, p);
  json.endArray();
  json.endObject();
}

void qxGeReplayWriteSurface(QxReplayJsonWriter& json, const char* name, const QxGeSurface& surface)
{
  json.beginObject(name);
  writeKind(json, QxGeReplayOperand::kSurface, surface.type());
  QxGeInterval u;
  QxGeInterval v;
  surface.getEnvelopeUV(u, v);
  json.writeInterval("u", u);
  json.writeInterval("v", v);
  json.endObject();
}

void qxGeReplayWriteTolerance(QxReplayJsonWriter& json, const QxGeTolerance& tol)
{
  json.beginArray("tolerance");
  json.writeReal(nullptr, tol.equalPoint);
  json.writeReal(nullptr, tol.equalVector);
  json.endArray();
}

void qxGeReplayWriteBlock2d(QxReplayJsonWriter& json, const QxGeBoundBlock2d& block)
{
  QxGePoint2d base;
  QxGeVector2d side1;
  QxGeVector2d side2;
  block.get(base, side1, side2);
  json.beginObject("block");
  if (!block.isBox())
    json.writeBool("box", false);
  json.writePoint3d("base", {base.x, base.y, 0.0});
  json.writeVector3d("side1", {side1.x, side1.y, 0.0});
  json.writeVector3d("side2", {side2.x, side2.y, 0.0});
  json.writeVector3d("side3", {0.0, 0.0, 0.0});
  json.endObject();
}
