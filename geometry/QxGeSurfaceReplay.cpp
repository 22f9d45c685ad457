#include "geometry/QxGeSurfaceReplay.h"

#include "geometry/QxGeContext.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeSurface.h"

namespace {

void writeKind(QxReplayJsonWriter& json, int operandKind, int entityKind)
{
  json.writeInt("kind", operandKind);
  json.writeString("type", QxString(qxGeEntityKindName(entityKind)));
}

} // namespace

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
