#ifndef QX_GE_HATCH_STROKE_H
#define QX_GE_HATCH_STROKE_H

// Pieces of the hatch stroke generators: the equal-step generator's
// placement, the order of stroke events, a set of values that merges values
// closer than a tolerance, and a multimap keyed by a double that keeps the
// insertion order of equal keys.

#include <cstdint>
#include <map>
#include <set>
#include <utility>

// Common root of the hatch stroke generators.
class QxGeHatchStrokes {
public:
  virtual ~QxGeHatchStrokes();
};

// Strokes of one direction at origin + k * step for whole k.
class QxGeEqualStepHatchStrokes : public QxGeHatchStrokes {
public:
  // Stores both values; nothing is checked.
  QxGeEqualStepHatchStrokes(double origin, double step);

  // A direction whose step lies within 1e-10 of zero has no strokes; callers
  // skip it instead of building a generator.
  static bool isUsableStep(double step);

  double origin;
  double step;
};

// One end of a stroke segment along a parameter line.
struct QxGeHatchStrokeEvent {
  double coordinate;
  bool isStart;          // set for the event that opens a segment
  std::int32_t segment;  // segment number
};

// Coordinate ascending; at equal coordinates starts before ends; then the
// smaller segment number first.
bool operator<(const QxGeHatchStrokeEvent& a, const QxGeHatchStrokeEvent& b);
void qxGeSortHatchStrokeEvents(QxGeHatchStrokeEvent* first, QxGeHatchStrokeEvent* last);

// An ordered set of {value, data} records in which no two values lie closer
// than the tolerance.
class QxGeTolerantValueSet {
public:
  struct Record {
    double value;
    double data;
  };
  struct ByValue {
    bool operator()(const Record& a, const Record& b) const { return a.value < b.value; }
  };
  using Storage = std::set<Record, ByValue>;

  explicit QxGeTolerantValueSet(double tolerance) : m_tolerance(tolerance) {}

  // Returns the stored record and true, or the record already standing within
  // the tolerance of the value and false (nothing is stored then).
  std::pair<Storage::const_iterator, bool> insert(const Record& record);

  double tolerance() const { return m_tolerance; }
  const Storage& records() const { return m_records; }
  std::size_t size() const { return m_records.size(); }

private:
  Storage m_records;
  double m_tolerance;
};

// Multimap keyed by a double with a value of two doubles; a new entry goes
// after every entry with an equal key.
class QxGeHatchStrokeMultimap {
public:
  using Value = std::pair<double, double>;
  using Storage = std::multimap<double, Value>;

  Storage::iterator insert(double key, const Value& value);

  const Storage& entries() const { return m_entries; }
  std::size_t size() const { return m_entries.size(); }

private:
  Storage m_entries;
};

#endif
