// The replay operator of the swept surface builder: records the contours,
// the path, the tolerance, the scalings and the twists of a sweep and the
// surface it gave, and builds the sweep again from a record.
#pragma once

#include "geometry/QxGeArrays.h"
#include "geometry/QxGeLoft.h"
#include "geometry/QxGeReplayOperators.h"

#include <memory>
#include <vector>

class QxGeCurve3d;
class QxGeSurface;
struct QxGeSweptSurfaceOptions;


// "Sweptsurface"
class QxGeReplaySweptSurface : public QxReplay::Operator {
public:
  QxGeReplaySweptSurface();
  // Shares the contour array and refers to the path (neither owned).
  QxGeReplaySweptSurface(const QxGeCurve3dConstPtrArray& contours, const QxGeCurve3d& path,
                         const QxGeSweptSurfaceOptions& options);
  ~QxGeReplaySweptSurface() override;

  QxString name() const override { return QxString(u"Sweptsurface"); }
  void readInput(QxJsonReadCursor& json) override;
  void readOutput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  // Sweeps the recorded contours along the recorded path with default
  // options but for the recorded ones; true when a surface resulted.
  bool run() override;
  // Fails with "Swept surface building failed" without a surface.
  QxReplayVerdict validate() const override;

  // The surface of a recorded build: the caller's, not owned.
  void setSurface(const QxGeSurface* result);

  QxGeCurve3dConstPtrArray contours;
  QxGeReplayOwned<QxGeCurve3d> path;
  QxGeTolerance tolerance{1e-10, 1e-10};
  double startScaling = 1.0;
  double endScaling = 1.0;
  double startTwist = 0.0;
  double endTwist = 0.0;
  QxGeReplayOwned<QxGeSurface> surface;

private:
  // The contours read from a record.
  std::vector<std::unique_ptr<QxGeCurve3d>> ownedContours_;
};
