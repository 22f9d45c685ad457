// The replay operator of joins: a curve joined with another one at a
// shared end, or a NURBS surface with another one along a side. The record
// keeps the first object as it was before the join.
#pragma once

#include "geometry/QxGeReplayOperators.h"

// "joinwith"
class QxGeReplayJoinWith : public QxReplay::Operator {
public:
  // Surface sides, by their written names.
  enum Side { kLowerU = 1, kUpperU = 2, kLowerV = 3, kUpperV = 4 };

  QxGeReplayJoinWith() = default;
  // The first curve is copied (owned), the other referred to.
  static QxGeReplayJoinWith* create(const QxGeCurve2d& first, const QxGeCurve2d& second, const QxGeTolerance& tol);
  static QxGeReplayJoinWith* create(const QxGeCurve3d& first, const QxGeCurve3d& second, const QxGeTolerance& tol);
  // The same for surfaces joined along the given sides.
  static QxGeReplayJoinWith* create(const QxGeSurface& first, const QxGeSurface& second, int firstSide,
                                    int secondSide, const QxGeTolerance& tol);

  QxString name() const override { return QxString(u"joinwith"); }
  void readInput(QxJsonReadCursor& json) override;
  void writeInput(QxReplayJsonWriter& json) const override;
  void writeOutput(QxReplayJsonWriter& json) const override;
  bool run() override;
  QxReplayVerdict validate() const override;

  // The joined object: the caller's own handle, not owned.
  void setJoined(const QxGeCurve2d& curve);
  void setJoined(const QxGeCurve3d& curve);
  void setJoined(const QxGeSurface& surface);

  QxGeReplayEntityRef first;
  QxGeReplayEntityRef second;
  int firstSide = 0;
  int secondSide = 0;
  bool sidesSpecified = false;
  QxGeTolerance tolerance;
  QxGeReplayEntityRef joined;
};

// Runs `join`, which joins `other` onto `curve`. When "joinwith" is
// recorded, the record holds a copy of the curve before the join, the
// other curve and the tolerance, and afterwards the curve itself. An error
// of the join drops the record and passes on.
template <class Join>
void qxGeRecordedJoin(QxGeCurve3d& curve, const QxGeCurve3d& other, const QxGeTolerance& tol, Join join)
{
  qxReplayRecorded<QxGeReplayJoinWith>(
      u"joinwith", nullptr, [&] { return QxGeReplayJoinWith::create(curve, other, tol); },
      [&] {
        join();
        return true;
      },
      [&](QxGeReplayJoinWith& recorder, bool) { recorder.setJoined(curve); });
}
