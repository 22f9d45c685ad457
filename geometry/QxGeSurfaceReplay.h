// Replay recording of the queries of 2D curves and surfaces: closest
// points, bounding blocks and parameters of points. A recorded query
// writes its inputs when it begins and its outputs once the query has
// given them; recording never changes what the query answers.
#pragma once

#include "geometry/QxGeBasics.h"
#include "geometry/QxGeReplay.h"

#include <functional>
#include <utility>

class QxGeCurve2d;
class QxGeSurface;
class QxGeBoundBlock2d;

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

// The operands of the records: a 2D curve as its kind, interval and sample
// points; a surface as its kind and envelope; a tolerance as its two values.
void qxGeReplayWriteCurve2d(QxReplayJsonWriter& json, const char* name, const QxGeCurve2d& curve);
void qxGeReplayWriteSurface(QxReplayJsonWriter& json, const char* name, const QxGeSurface& surface);
void qxGeReplayWriteTolerance(QxReplayJsonWriter& json, const QxGeTolerance& tol);
// A 2D block as the 3D block it spans in the XY plane.
void qxGeReplayWriteBlock2d(QxReplayJsonWriter& json, const QxGeBoundBlock2d& block);

// Runs `call`; when the query `name` is recorded, a record whose inputs
// `input` writes is begun before it and, with the outputs that `output`
// makes of the result, ended after it. An error of the call drops the
// record and passes on.
template <class Call, class Output>
auto qxGeReplayRecorded(const char16_t* name, const QxGeReplayQuery::Writer& input, Call call, Output output)
{
  QxReplayScope scope(qxReplayIsEnabled(name) ? new QxGeReplayQuery(name, input) : nullptr);
  auto result = call();
  if (auto* query = static_cast<QxGeReplayQuery*>(scope.get())) {
    query->setOutput(output(result));
    scope.end();
  }
  return result;
}
