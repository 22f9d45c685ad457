// Replay recording of surface operations: the parameter of a point on a
// surface through its replay operator, and a plain recorder for the
// surface edits and iso-lines whose records are written by callbacks. A
// recorded operation writes its inputs when it begins and its outputs once
// it has given them; recording never changes what it answers.
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeReplay.h"
#include "geometry/QxGeReplayOperators.h"

#include <functional>
#include <utility>

class QxGeSurface;

// The (u, v) parameter of `point` on `surface` that `call` computes,
// recorded as "ProjectPoint" (with `subName`) when that is on.
template <class Call>
QxGePoint2d qxGeReplayRecordedSurfaceParam(const QxGeSurface& surface, const QxGePoint3d& point,
                                           const QxGeTolerance& tol, const char16_t* subName, Call call)
{
  return qxReplayRecorded<QxGeReplayProjectPoint>(
      u"ProjectPoint", subName, [&] { return QxGeReplayProjectPoint::create(surface, point, tol.equalPoint, true); },
      call,
      [&](QxGeReplayProjectPoint& r, const QxGePoint2d& uv) {
        r.setSurfaceParam(uv);
        r.projection.push_back(point);
      });
}

// A recorder whose sections callbacks write.
class QxGeReplayQuery : public QxReplay::Operator {
public:
  using Writer = std::function<void(QxReplayJsonWriter&)>;

  QxGeReplayQuery(const char16_t* name, Writer input) : name_(name), input_(std::move(input)) {}

  QxString name() const override { return QxString(name_); }
  void writeInput(QxReplayJsonWriter& json) const override { input_(json); }
  void writeOutput(QxReplayJsonWriter& json) const override
  {
    if (output_)
      output_(json);
  }
  void setOutput(Writer output) { output_ = std::move(output); }

private:
  const char16_t* name_;
  Writer input_;
  Writer output_;
};

// The operands of the records: a surface as its kind and envelope; a
// tolerance as its two values.
void qxGeReplayWriteSurface(QxReplayJsonWriter& json, const char* name, const QxGeSurface& surface);
void qxGeReplayWriteTolerance(QxReplayJsonWriter& json, const QxGeTolerance& tol);
