#include "geometry/QxGeKnotVector.h"

#include "geometry/QxGeContext.h"

#include <cmath>

namespace {
[[noreturn]] void throwInvalidIndex()
{
  throw QxError_InvalidIndex();
}
} // namespace

QxGeKnotVector::QxGeKnotVector(double tolerance) : tolerance_(tolerance) {}

QxGeKnotVector::QxGeKnotVector(int size, int growLength, double tolerance)
    : knots_(static_cast<std::uint32_t>(size > 0 ? size : 0), growLength != 0 ? growLength : 8),
      tolerance_(tolerance)
{
}

QxGeKnotVector::QxGeKnotVector(int count, const double* source, double tolerance) : tolerance_(tolerance)
{
  set(count, source, tolerance);
}

QxGeKnotVector::QxGeKnotVector(const QxGeDoubleArray& knots, double tolerance)
    : knots_(knots), tolerance_(tolerance)
{
}

QxGeKnotVector& QxGeKnotVector::set(int count, const double* source, double tolerance)
{
  // A fresh buffer, so that `source` may point into the current one.
  QxGeDoubleArray fresh(static_cast<std::uint32_t>(count > 0 ? count : 0), knots_.growLength());
  if (count > 0)
    fresh.insertRange(fresh.end(), source, source + count);
  knots_ = fresh;
  tolerance_ = tolerance;
  return *this;
}

double QxGeKnotVector::operator[](int index) const
{
  if (index < 0 || index >= length())
    throwInvalidIndex();
  return knots_.getAt(static_cast<std::uint32_t>(index));
}

double& QxGeKnotVector::operator[](int index)
{
  if (index < 0 || index >= length())
    throwInvalidIndex();
  return knots_.at(static_cast<std::uint32_t>(index));
}

double QxGeKnotVector::startParam() const
{
  return (*this)[0];
}

double QxGeKnotVector::endParam() const
{
  return (*this)[length() - 1];
}

QxGeKnotVector& QxGeKnotVector::setTolerance(double tolerance)
{
  tolerance_ = tolerance;
  return *this;
}

QxGeKnotVector& QxGeKnotVector::setGrowLength(int growLength)
{
  if (growLength == 0 || growLength == knots_.growLength())
    return *this;
  // The grow length lives in the buffer: move the knots to one of their own.
  QxGeDoubleArray fresh(knots_.allocatedLength(), growLength);
  if (!knots_.isEmpty())
    fresh.insertRange(fresh.end(), knots_.begin(), knots_.end());
  knots_ = fresh;
  return *this;
}

QxGeKnotVector& QxGeKnotVector::setLogicalLength(int length)
{
  knots_.resize(static_cast<std::uint32_t>(length > 0 ? length : 0));
  return *this;
}

QxGeKnotVector& QxGeKnotVector::setPhysicalLength(int length)
{
  knots_.setCapacity(static_cast<std::uint32_t>(length > 0 ? length : 0));
  return *this;
}

int QxGeKnotVector::append(double knot)
{
  knots_.append(knot);
  return length();
}

QxGeKnotVector& QxGeKnotVector::insertAt(int index, double knot, int multiplicity)
{
  for (int i = 0; i < multiplicity; ++i) {
    if (index < 0 || index > length())
      throwInvalidIndex();
    knots_.insertAt(static_cast<std::uint32_t>(index), knot);
  }
  return *this;
}

int QxGeKnotVector::search(double value, double slack) const
{
  const double* k = knots_.data();
  int lo = -1;
  int hi = length();
  while (lo < hi - 1) {
    const int mid = lo + (hi - lo) / 2;
    if (k[mid] + slack >= value)
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

QxGeKnotVector& QxGeKnotVector::insertSorted(double knot)
{
  return insertAt(search(knot, 0.0), knot);
}

QxGeKnotVector& QxGeKnotVector::removeAt(int index)
{
  if (index >= 0 && index < length())
    knots_.removeAt(static_cast<std::uint32_t>(index));
  return *this;
}

QxGeKnotVector& QxGeKnotVector::reverse()
{
  if (isEmpty())
    return *this;
  knots_.reverse();
  for (double& k : knots_)
    k = -k;
  return *this;
}

QxGeKnotVector& QxGeKnotVector::setRange(double lower, double upper)
{
  if (!(lower < upper))
    return *this;
  const double first = startParam();
  const double last = endParam();
  if (last == first) {
    qxGeErrorFunc(eInvalidInput);
    return *this;
  }
  const double g = (upper - lower) / (last - first);
  const double offset = lower - g * first;
  for (double& k : knots_)
    k = offset + g * k;
  return *this;
}

bool QxGeKnotVector::isNearKnot(double value) const
{
  const int n = length();
  const int i = search(value, 0.0);
  const double* k = knots_.data();
  if (i > 0 && value - k[i - 1] < tolerance_)
    return true;
  return i < n && k[i] - value < tolerance_;
}

int QxGeKnotVector::multiplicityAt(int index) const
{
  const int n = length();
  if (index < 0 || index >= n)
    return 0;
  const double* k = knots_.data();
  const double x = k[index];
  int count = 1;
  for (int i = index - 1; i >= 0 && std::fabs(k[i] - x) <= tolerance_; --i)
    ++count;
  for (int i = index + 1; i < n && std::fabs(k[i] - x) <= tolerance_; ++i)
    ++count;
  return count;
}

int QxGeKnotVector::multiplicityOf(double value) const
{
  const int n = length();
  if (n == 0)
    throwInvalidIndex();
  const double* k = knots_.data();
  if (value < k[0] || value > k[n - 1])
    return 0;
  int start = search(value, tolerance_);
  if (start > n - 1)
    start = n - 1;
  int count = 0;
  for (int i = start; i >= 0 && std::fabs(value - k[i]) <= tolerance_; --i)
    ++count;
  for (int i = start + 1; i < n && std::fabs(value - k[i]) <= tolerance_; ++i)
    ++count;
  return count;
}

void QxGeKnotVector::getDistinctKnots(QxGeDoubleArray& distinct, QxGeIntArray* multiplicities) const
{
  distinct.resize(0);
  if (multiplicities)
    multiplicities->resize(0);
  const int n = length();
  if (n == 0)
    return;
  const double* k = knots_.data();
  double runStart = k[0];
  distinct.append(runStart);
  int run = 1;
  for (int i = 1; i < n; ++i) {
    if (std::fabs(k[i] - runStart) > tolerance_) {
      runStart = k[i];
      distinct.append(runStart);
      if (multiplicities)
        multiplicities->append(run);
      run = 0;
    }
    ++run;
  }
  if (multiplicities)
    multiplicities->append(run);
}
