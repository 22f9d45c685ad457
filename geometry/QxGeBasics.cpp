#include "geometry/QxGeBasics.h"

#include <cmath>

double QxGeVector3d::length() const
{
  return std::sqrt(dotProduct(*this));
}

QxGeVector3d QxGeVector3d::normal() const
{
  const double len = length();
  if (len == 0.0)
    return *this;
  return {x / len, y / len, z / len};
}
