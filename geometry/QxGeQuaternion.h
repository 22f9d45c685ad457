// A rotation stored as a unit quaternion (w, x, y, z).
#pragma once

struct QxGeMatrix3d;

struct QxGeQuaternion {
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  // From the matrix's linear block, read as a rotation; the block is not
  // tested, so only a pure rotation gives a unit quaternion.
  QxGeQuaternion& set(const QxGeMatrix3d& m);
};
