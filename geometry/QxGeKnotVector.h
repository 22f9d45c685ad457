// The knots of a spline: non-decreasing parameter values and the tolerance
// within which two knots count as one. Copies share the knot buffer; every
// change first takes a private copy.
#pragma once

#include "geometry/QxGeArrays.h"

class QxGeKnotVector {
public:
  // Empty.
  explicit QxGeKnotVector(double tolerance = 1e-9);
  // Empty with room for `size` knots; a nonzero `growLength` becomes the
  // buffer's grow length.
  QxGeKnotVector(int size, int growLength, double tolerance);
  // The first `count` values of `source`, copied.
  QxGeKnotVector(int count, const double* source, double tolerance);
  // Shares the buffer of `knots`.
  QxGeKnotVector(const QxGeDoubleArray& knots, double tolerance);
  QxGeKnotVector(const QxGeKnotVector& source) = default;
  QxGeKnotVector& operator=(const QxGeKnotVector& source) = default;

  // Replaces the knots by the first `count` values of `source`.
  QxGeKnotVector& set(int count, const double* source, double tolerance);

  // The knot at `index`; QxError_InvalidIndex outside 0 .. length - 1.
  double operator[](int index) const;
  double& operator[](int index);
  double at(int index) const { return (*this)[index]; }

  // The first knot; QxError_InvalidIndex when empty.
  double startParam() const;
  // The last knot; QxError_InvalidIndex when empty.
  double endParam() const;

  int length() const { return static_cast<int>(knots_.length()); }
  bool isEmpty() const { return knots_.isEmpty(); }
  double tolerance() const { return tolerance_; }
  QxGeKnotVector& setTolerance(double tolerance);
  int growLength() const { return knots_.growLength(); }
  // 0 is ignored.
  QxGeKnotVector& setGrowLength(int growLength);
  int physicalLength() const { return static_cast<int>(knots_.allocatedLength()); }
  // Grows (new knots 0) or shrinks the number of knots.
  QxGeKnotVector& setLogicalLength(int length);
  // Sets the allocated room; 0 releases the buffer.
  QxGeKnotVector& setPhysicalLength(int length);

  // The knot values (null when empty) and the shared array itself.
  const double* getPtr() const { return knots_.data(); }
  const QxGeDoubleArray& getArray() const { return knots_; }

  // Appends `knot`; returns the new length.
  int append(double knot);
  // Inserts `multiplicity` copies of `knot` at `index`; an index equal to
  // the length appends, a larger one raises QxError_InvalidIndex.
  QxGeKnotVector& insertAt(int index, double knot, int multiplicity = 1);
  // Inserts `knot` before the first knot not below it.
  QxGeKnotVector& insertSorted(double knot);
  QxGeKnotVector& insert(double knot) { return insertSorted(knot); }
  // Removes the knot at `index`; an index outside the knots is ignored.
  QxGeKnotVector& removeAt(int index);
  // Reverses the order and negates every knot.
  QxGeKnotVector& reverse();
  // Maps the knots linearly so that the first becomes `lower` and the last
  // `upper`; nothing happens unless lower < upper. QxError_InvalidIndex when
  // empty; eInvalidInput through qxGeErrorFunc when all knots are equal.
  QxGeKnotVector& setRange(double lower, double upper);

  // Whether `value` lies within the tolerance of a knot.
  bool isNearKnot(double value) const;
  bool contains(double value) const { return isNearKnot(value); }
  // The number of knots equal (within the tolerance) to the knot at
  // `index`, counted through its neighbours; 0 for an index outside.
  int multiplicityAt(int index) const;
  // The number of knots equal to `value` within the tolerance; 0 outside
  // the first and last knot; QxError_InvalidIndex when empty.
  int multiplicityOf(double value) const;
  // The distinct knots in order and, when `multiplicities` is given, the
  // number of knots each of them stands for. A knot starts a new entry
  // when it differs from the entry's first knot by more than the tolerance.
  void getDistinctKnots(QxGeDoubleArray& distinct, QxGeIntArray* multiplicities = nullptr) const;

private:
  // The first index whose knot plus `slack` is not below `value` (the
  // length when there is none).
  int search(double value, double slack) const;

  QxGeDoubleArray knots_;
  double tolerance_;
};
