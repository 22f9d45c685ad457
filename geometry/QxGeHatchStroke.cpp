#include "geometry/QxGeHatchStroke.h"

#include <algorithm>
#include <cmath>

QxGeHatchStrokes::~QxGeHatchStrokes() = default;

QxGeEqualStepHatchStrokes::QxGeEqualStepHatchStrokes(double origin_, double step_) : origin(origin_), step(step_) {}

bool QxGeEqualStepHatchStrokes::isUsableStep(double step)
{
  return std::fabs(step) > 1e-10;
}

bool operator<(const QxGeHatchStrokeEvent& a, const QxGeHatchStrokeEvent& b)
{
  if (a.coordinate != b.coordinate)
    return a.coordinate < b.coordinate;
  if (a.isStart != b.isStart)
    return a.isStart;
  return a.segment < b.segment;
}

void qxGeSortHatchStrokeEvents(QxGeHatchStrokeEvent* first, QxGeHatchStrokeEvent* last)
{
  std::sort(first, last);
}

std::pair<QxGeTolerantValueSet::Storage::const_iterator, bool>
QxGeTolerantValueSet::insert(const Record& record)
{
  // First stored value not below value - tolerance.
  const auto found = m_records.lower_bound(Record{record.value - m_tolerance, 0.0});
  if (found == m_records.end() || found->value > record.value + m_tolerance)
    return {m_records.insert(found, record), true};
  return {found, false};
}

QxGeHatchStrokeMultimap::Storage::iterator QxGeHatchStrokeMultimap::insert(double key, const Value& value)
{
  // The standard multimap places a new entry after its equal keys.
  return m_entries.insert(Storage::value_type(key, value));
}
