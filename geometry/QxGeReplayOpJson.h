// Reading replay records back, and the JSON forms of the geometry values
// and curves the replay operators record. Records are written through
// QxReplayJsonWriter; this reads them through a cursor over a parsed
// document.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

#include <memory>
#include <string>
#include <vector>

class QxGeInterval;
class QxGeUvBox;
class QxGeBoundBlock3d;
class QxGeCurve2d;
class QxGeCurve3d;
class QxGeSurface;
class QxReplayJsonWriter;
class QxGeKnotVector;

// A parsed JSON text. A syntax error throws QxError (eInvalidInput).
class QxJsonDocument {
public:
  explicit QxJsonDocument(const std::string& text);
  QxJsonDocument(const QxJsonDocument&) = delete;
  QxJsonDocument& operator=(const QxJsonDocument&) = delete;
  ~QxJsonDocument();
  const void* root() const;

private:
  struct Data;
  std::unique_ptr<Data> data_;
};

// One name of an enumeration as it is written.
struct QxJsonName {
  int value;
  const char* name;
};

// Reads the members of the current object, or with a null name the next
// element of the current array. A required value that is missing or of
// another type throws QxError (eInvalidInput) with "no property named
// \"%s\"" or "property \"%s\" has type %d instead of %d".
class QxJsonReadCursor {
public:
  // JSON value types.
  enum Type { kAny = 0, kString = 1, kNumber = 2, kBool = 3, kObject = 4, kArray = 5 };

  // Current node: the document's root, or a node of a document.
  explicit QxJsonReadCursor(const QxJsonDocument& document);
  explicit QxJsonReadCursor(const void* node);

  // The value named `name` (the next element for null) when present and
  // of the type; null otherwise. Reads nothing.
  const void* findProperty(const char* name, int type = kAny) const;
  bool has(const char* name) const { return findProperty(name) != nullptr; }
  // The type of the named value, 0 when missing.
  int typeOf(const char* name) const;

  double readReal(const char* name);
  // A number that must be integral ("expected integer, found real %0.15g").
  int readInt(const char* name);
  bool readBool(const char* name);
  // The default when missing or of another type.
  bool readBoolOr(const char* name, bool fallback);
  QxString readString(const char* name);
  // A name of `names`; a name not in the table reads as `unknown`.
  int readEnum(const char* name, const QxJsonName* names, int count, int unknown);
  // Enters the named object or array (the array's length is returned);
  // exitNode goes back to the node that held it.
  void beginObject(const char* name);
  int beginArray(const char* name);
  void exitNode();

private:
  const void* take(const char* name, int type);

  struct Level {
    const void* node;
    int next;
  };
  std::vector<Level> levels_;
};

// Compares two JSON trees member by member and element by element: names,
// value types and values must agree, numbers within 1e-10 scaled by the
// larger magnitude when that is above 1. Each difference is appended to
// `report` with its path; true when there is none.
bool qxJsonCompareTrees(const void* first, const void* second, QxString& report);

// Writes `value` by its name in `names`, "?unknown?" when it has none.
void qxJsonWriteEnum(QxReplayJsonWriter& json, const char* name, int value, const QxJsonName* names, int count);

namespace QxGeJson {

// [x, y, z] and [x, y]: exactly that many numbers ("Vector3d: expected 3
// elements, found %d", "Vector2d: ...").
QxGePoint3d readPoint3d(QxJsonReadCursor& json, const char* name);
QxGeVector3d readVector3d(QxJsonReadCursor& json, const char* name);
QxGePoint2d readPoint2d(QxJsonReadCursor& json, const char* name);
QxGeVector2d readVector2d(QxJsonReadCursor& json, const char* name);

// [point tolerance, vector tolerance]; a single number reads as the point
// tolerance with the default vector tolerance.
void writeTolerance(QxReplayJsonWriter& json, const char* name, const QxGeTolerance& tol);
QxGeTolerance readTolerance(QxJsonReadCursor& json, const char* name);

// {"boundedBelow" (only when false), "lowerBound", "boundedAbove" (only
// when false), "upperBound"}; read into an interval of tolerance 1e-12.
QxGeInterval readInterval(QxJsonReadCursor& json, const char* name);
// {"u": interval, "v": interval}.
void writeUvBox(QxReplayJsonWriter& json, const char* name, const QxGeUvBox& box);
QxGeUvBox readUvBox(QxJsonReadCursor& json, const char* name);

// {"box": false (only for a parallelepiped), "min", "max"} or {"box":
// false, "base", "side1", "side2", "side3"}.
void writeBoundBlock3d(QxReplayJsonWriter& json, const char* name, const QxGeBoundBlock3d& block);
void readBoundBlock3d(QxJsonReadCursor& json, const char* name, QxGeBoundBlock3d& block);

void writeRealArray(QxReplayJsonWriter& json, const char* name, const std::vector<double>& values);
std::vector<double> readRealArray(QxJsonReadCursor& json, const char* name);

// {"array": [knots], "tolerance" (only when not 1e-9)}; a plain array of
// knots also reads.
void writeKnotVector(QxReplayJsonWriter& json, const char* name, const QxGeKnotVector& knots);
QxGeKnotVector readKnotVector(QxJsonReadCursor& json, const char* name);

// Geometry objects: "type" and the members of the kind. A kind without a
// JSON form writes "type": "?unknown?"; reading an unknown type throws
// "unknown curve2d type", "unknown curve3d type" or "unknown surface type".
// The read geometry is new and the caller's.
void writeCurve2d(QxReplayJsonWriter& json, const char* name, const QxGeCurve2d& curve);
void writeCurve3d(QxReplayJsonWriter& json, const char* name, const QxGeCurve3d& curve);
void writeSurface(QxReplayJsonWriter& json, const char* name, const QxGeSurface& surface);
QxGeCurve2d* readCurve2d(QxJsonReadCursor& json, const char* name);
QxGeCurve3d* readCurve3d(QxJsonReadCursor& json, const char* name);
QxGeSurface* readSurface(QxJsonReadCursor& json, const char* name);
// Whether the named value is an object whose "type" names a geometry of
// that family.
bool isCurve2d(const QxJsonReadCursor& json, const char* name);
bool isCurve3d(const QxJsonReadCursor& json, const char* name);
bool isSurface(const QxJsonReadCursor& json, const char* name);

} // namespace QxGeJson
