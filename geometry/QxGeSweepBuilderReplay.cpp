#include "geometry/QxGeSweepBuilderReplay.h"

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeSweepBuilder.h"
#include "geometry/QxGeSweepOptions.h"

#include <cmath>

QxGeReplaySweptSurface::QxGeReplaySweptSurface() = default;

QxGeReplaySweptSurface::QxGeReplaySweptSurface(const QxGeCurve3dConstPtrArray& contourArray,
                                               const QxGeCurve3d& sweepPath, const QxGeSweptSurfaceOptions& options)
    : contours(contourArray), tolerance(options.tolerance), startScaling(options.startScaling),
      endScaling(options.endScaling), startTwist(options.startTwist), endTwist(options.endTwist)
{
  path.set(&sweepPath, false);
}

QxGeReplaySweptSurface::~QxGeReplaySweptSurface() = default;

void QxGeReplaySweptSurface::setSurface(const QxGeSurface* result)
{
  surface.set(result, false);
}

void QxGeReplaySweptSurface::writeInput(QxReplayJsonWriter& json) const
{
  json.beginArray("contours");
  for (const QxGeCurve3d* contour : contours)
    QxGeJson::writeCurve3d(json, nullptr, *contour);
  json.endArray();
  if (path.get())
    QxGeJson::writeCurve3d(json, "path", *path.get());
  if (std::fabs(startScaling - 1.0) > 1e-10 || std::fabs(endScaling - 1.0) > 1e-10) {
    json.writeReal("startScaling", startScaling);
    json.writeReal("endScaling", endScaling);
  }
  if (std::fabs(startTwist) > 1e-10 || std::fabs(endTwist) > 1e-10) {
    json.writeReal("startTwist", startTwist);
    json.writeReal("endTwist", endTwist);
  }
  QxGeJson::writeTolerance(json, "tolerance", tolerance);
}

void QxGeReplaySweptSurface::readInput(QxJsonReadCursor& json)
{
  std::vector<std::unique_ptr<QxGeCurve3d>> read;
  const int count = json.beginArray("contours");
  for (int i = 0; i < count; ++i)
    read.emplace_back(QxGeJson::readCurve3d(json, nullptr));
  json.exitNode();
  path.set(QxGeJson::readCurve3d(json, "path"), true);
  auto realOr = [&](const char* key, double fallback) { return json.has(key) ? json.readReal(key) : fallback; };
  startScaling = realOr("startScaling", 1.0);
  endScaling = realOr("endScaling", 1.0);
  startTwist = realOr("startTwist", 0.0);
  endTwist = realOr("endTwist", 0.0);
  tolerance = QxGeJson::readTolerance(json, "tolerance");
  ownedContours_ = std::move(read);
  contours = QxGeCurve3dConstPtrArray();
  for (const auto& c : ownedContours_)
    contours.append(c.get());
}

void QxGeReplaySweptSurface::writeOutput(QxReplayJsonWriter& json) const
{
  if (surface.get())
    QxGeJson::writeSurface(json, "surface", *surface.get());
}

void QxGeReplaySweptSurface::readOutput(QxJsonReadCursor& json)
{
  if (json.findProperty("surface", QxJsonReadCursor::kObject))
    surface.set(QxGeJson::readSurface(json, "surface"), true);
}

bool QxGeReplaySweptSurface::run()
{
  surface.set(nullptr, false);
  if (!path.get())
    return false;
  QxGeSweptSurfaceOptions options;
  options.tolerance = tolerance;
  options.startScaling = startScaling;
  options.endScaling = endScaling;
  options.startTwist = startTwist;
  options.endTwist = endTwist;
  QxGeSweptSurfaceBuilder builder(contours, *path.get(), options);
  surface.set(builder.takeSurface(), true);
  return surface.get() != nullptr;
}

QxReplayVerdict QxGeReplaySweptSurface::validate() const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  verdict.ok = surface.get() != nullptr;
  if (!verdict.ok)
    verdict.message = QxString(u"Swept surface building failed");
  return verdict;
}
