// What every geometry operation shares: the default tolerance, the function
// through which failures are reported, the choice of a perpendicular vector,
// the names of the entity kinds and the error for a missing operation.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"

// Reports a failure by result code; the default throws, and nothing in the
// kit installs another.
using QxGeErrorFunc = void (*)(QxResult code);
extern QxGeErrorFunc qxGeErrorFunc;
[[noreturn]] void qxGeThrowError(QxResult code);

// `vector` scaled to length 1 into `result`; a length within the default
// vector tolerance is reported as eInvalidInput. False (result untouched)
// when the error function returned after the report.
bool qxGeUnitVector(const QxGeVector3d& vector, QxGeVector3d& result);

// Writes a unit vector perpendicular to `vector` into `result`.
using QxGeOrthoVectorFunc = void (*)(const QxGeVector3d& vector, QxGeVector3d& result);
extern QxGeOrthoVectorFunc qxGeOrthoVectorFunc;
// The world y axis crossed with the unit input when the input lies within
// 1/64 of the z axis in x and y, else the world z axis crossed with it;
// eInvalidInput for a zero-length input.
void qxGeDefaultOrthoVector(const QxGeVector3d& vector, QxGeVector3d& result);

// "kEntity2d" ... "kSpunSurface" for the ids 0 to 81, "???" otherwise.
const char16_t* qxGeEntityKindName(int kind);

// Thrown for an operation an implementation class does not provide; its
// code is eNotImplementedYet and its description names the operation and
// the entity kind.
class QxError_GeNotImplemted : public QxError {
public:
  // `pattern` is formatted with the message of eNotImplementedYet in
  // place of its first "%s".
  explicit QxError_GeNotImplemted(const QxString& pattern);
};

// Reports `operation` (a qualified name such as
// "QxGeCurve3dImpl::getInterval") as missing for an object of kind `kind`:
// through qxGeErrorFunc first, then as QxError_GeNotImplemted. An error of
// another code raised by the error function passes through unchanged.
[[noreturn]] void qxGeNotImplemented(const char* operation, int kind);
