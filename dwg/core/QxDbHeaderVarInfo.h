// What the kit knows about one header, dimension or application variable by name: its
// type, where it lives, the check of its setter, its undo code, DXF group
// and the result-buffer code its value is read under. One entry per row of
// QxDbHeaderVars.def.
#pragma once

#include <cstddef>
#include <cstdint>

// Transparencies: the method in the high byte, the alpha in the low byte.
using QxHeaderVarTransparency = std::uint32_t;

// The C++ type of a field of each kind (the field and its getter).
#define QX_HDR_CPP_Real double
#define QX_HDR_CPP_Bool bool
#define QX_HDR_CPP_Int8 std::int8_t
#define QX_HDR_CPP_Int16 std::int16_t
#define QX_HDR_CPP_Int32 std::int32_t
#define QX_HDR_CPP_Int64 std::int64_t
#define QX_HDR_CPP_Point2d QxGePoint2d
#define QX_HDR_CPP_Point3d QxGePoint3d
#define QX_HDR_CPP_ObjectId QxDbObjectId
#define QX_HDR_CPP_String QxString
#define QX_HDR_CPP_Color QxCmColor
#define QX_HDR_CPP_TimeStamp QxTimeStamp
#define QX_HDR_CPP_Transparency QxHeaderVarTransparency
#define QX_HDR_CPP_AnnoScale QxRxObjectPtr

enum class QxHeaderVarType : std::uint8_t {
  Real,
  Bool,
  Int8,
  Int16,
  Int32,
  Int64,
  Point2d,
  Point3d,
  ObjectId,
  String,
  Color,
  TimeStamp,
  Transparency,
  AnnoScale,
};

enum class QxHeaderVarCheckKind : std::uint8_t {
  None,        // every value
  Range,       // lower .. upper, both included
  NonNegative, // 0 and above
  Positive,    // above 0
  Lineweight,  // a standard lineweight or -1, -2, -3
  ReadOnly,    // not settable by name
  Special,     // a rule of its own, written with the setter
};

// Where a variable lives: the database's header, its dimension-variable
// block, or the host services (application variables).
enum class QxHeaderVarBlock : std::uint8_t {
  Header,
  Dimension,
  Application,
};

struct QxHeaderVarInfo {
  const char* name;        // as registered: upper case but for some application variables
  QxHeaderVarType type;
  QxHeaderVarBlock block;
  std::int16_t index;      // position within its block
  QxHeaderVarCheckKind check;
  double lower;            // bounds of a Range check
  double upper;
  std::int16_t undoCode;   // 0: none
  std::int16_t dxfGroup;   // -1: not in the DXF header
  std::int16_t resbufCode; // 0: not read by name through the common getters
};

// Number of header variables and of dimension variables.
constexpr int kQxHeaderVarCount = 245;
constexpr int kQxDimVarCount = 78;
constexpr int kQxAppVarCount = 101;

// All entries: the header variables in order, then the dimension variables,
// then the application variables.
const QxHeaderVarInfo* qxHeaderVarTable();
int qxHeaderVarTableSize();

// The entry of a name, compared without regard to case; null for an unknown
// or null name.
const QxHeaderVarInfo* qxHeaderVarFind(const char* name);
const QxHeaderVarInfo* qxHeaderVarFind(const char16_t* name);

// True when a number lies within the check of the entry (Range,
// NonNegative, Positive, Lineweight and None); the other checks need
// more than a number and answer true.
bool qxHeaderVarNumberAccepted(const QxHeaderVarInfo& info, double value);

// True for a standard lineweight (hundredths of a millimetre) and for -1,
// -2 and -3.
bool qxHeaderVarIsLineweight(double value);
