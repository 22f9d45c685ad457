// Replay recording of geometry operations. When recording is switched on
// for an operator name, each recorded operation becomes one JSON record in
// a ".replay" file named "%05d_<name>.replay" from a running operation
// number: the operator name, a verdict and the input and output sections
// the operator writes. Recording never changes an operation's result.
#pragma once

#include "runtime/text/QxString.h"

#include <string>
#include <vector>

class QxGeInterval;
struct QxGePoint3d;
struct QxGePoint2d;
struct QxGeVector3d;
class QxJsonReadCursor;

// What is recorded, for the whole process. Off by default.
struct QxReplaySettings {
  bool enabled = false;
  // Folder of the records (with or without a trailing separator); empty
  // for the current folder.
  QxString folder;
  // Recorded when empty, else only names matching an entry by prefix,
  // letter case ignored; names matching a black-list entry so are never
  // recorded.
  std::vector<QxString> whiteList;
  std::vector<QxString> blackList;
  // Operations recorded inside a recorded operation, at most this deep.
  int nestingLimit = 1;
  // Validate each operator when it ends.
  bool validate = false;
  // Appended to the next record's name, then cleared.
  QxString recordSuffix;
};
QxReplaySettings& qxReplaySettings();

// Whether the operation `name` (with an optional sub-name) is recorded now.
bool qxReplayIsEnabled(const char16_t* name, const char16_t* subName = nullptr);
// Sets, or clears with null, the suffix of the next record's name.
void qxReplaySetRecordSuffix(const char16_t* suffix);

// The outcome of an operator's validation.
struct QxReplayVerdict {
  bool ok = false;
  QxString message;
};
// Not ok, no message: validations start from it.
QxReplayVerdict qxReplayResultOk();

// Writes a JSON document: members of the current object or elements of the
// current array (names are ignored inside arrays).
class QxReplayJsonWriter {
public:
  QxReplayJsonWriter();
  void beginObject(const char* name = nullptr);
  void endObject();
  void beginArray(const char* name = nullptr);
  void endArray();
  void writeReal(const char* name, double value);
  void writeInt(const char* name, int value);
  void writeBool(const char* name, bool value);
  void writeString(const char* name, const QxString& value);
  // [x, y, z] and [x, y].
  void writePoint3d(const char* name, const QxGePoint3d& point);
  void writeVector3d(const char* name, const QxGeVector3d& vector);
  void writePoint2d(const char* name, const QxGePoint2d& point);
  // {"boundedBelow": false (only when false), "lowerBound", "boundedAbove"
  // likewise, "upperBound"}.
  void writeInterval(const char* name, const QxGeInterval& interval);
  // The document so far, UTF-8.
  const std::string& text() const { return text_; }

private:
  void key(const char* name);

  std::string text_;
  // Per open container: true for an array; and whether it has members.
  std::vector<bool> isArray_;
  std::vector<bool> hasMembers_;
};

namespace QxReplay {

// A recorded operation: keeps the operation's inputs and, once it has
// run, its outputs.
class Operator {
public:
  Operator() = default;
  Operator(const Operator&) = delete;
  Operator& operator=(const Operator&) = delete;
  virtual ~Operator() = default;

  // The operator name, the one recording is switched on by.
  virtual QxString name() const = 0;
  // Fill the inputs, or the outputs, from a record's section; operators
  // that cannot be read back keep the base bodies, which throw.
  virtual void readInput(QxJsonReadCursor& json);
  virtual void readOutput(QxJsonReadCursor& json);
  // Members of the record's "input" and "output" objects.
  virtual void writeInput(QxReplayJsonWriter& json) const = 0;
  virtual void writeOutput(QxReplayJsonWriter& json) const = 0;
  // Performs the operation again on the stored inputs and stores the
  // outputs; false when it did not run (the base cannot run anything).
  virtual bool run();
  // Checks the outputs against the inputs; the base knows no check.
  virtual QxReplayVerdict validate() const;
  // Compares an output section (a JSON node, as a QxJsonReadCursor sees
  // it) with a reference one, or with the output this operator writes now
  // when `second` is null: member names, value types and values must
  // agree, numbers within 1e-10 scaled by the larger magnitude above 1.
  // Not ok when they differ; the message lists each difference with its
  // path.
  virtual QxReplayVerdict compareOutput(const void* first, const void* second = nullptr) const;
};

} // namespace QxReplay

// Starts recording the operator: numbers it, puts it on the replay stack
// and writes its record with the input section. False when the record
// could not be written.
bool qxReplayBeginOperator(QxReplay::Operator* op);
// Takes the operator off the replay stack (searched from the top; one not
// found gets a new number) and writes its whole record, validated when the
// settings ask for it. False when the record could not be written.
bool qxReplayEndOperator(QxReplay::Operator* op);
// Takes the operator off the replay stack without writing; for an
// operation that ended in an error.
void qxReplayAbandonOperator(QxReplay::Operator* op);

// Holds the operator of one recorded operation: deletes it at the end of
// the scope, first taking it off the replay stack when it was begun and
// not ended.
class QxReplayScope {
public:
  // Null when recording is off.
  explicit QxReplayScope(QxReplay::Operator* op);
  QxReplayScope(const QxReplayScope&) = delete;
  QxReplayScope& operator=(const QxReplayScope&) = delete;
  ~QxReplayScope();
  QxReplay::Operator* get() const { return op_; }
  // Ends the operator (its outputs stored).
  void end();

private:
  QxReplay::Operator* op_;
  bool ended_ = false;
};

// Runs `call` and returns its result; when the operation `name` (with an
// optional sub-name) is recorded, the recorder `make` builds is begun
// before the call and, handed the result by `store`, ended after it. An
// error of the call drops the record and passes on.
template <class Recorder, class Make, class Call, class Store>
auto qxReplayRecorded(const char16_t* name, const char16_t* subName, Make make, Call call, Store store)
{
  QxReplayScope scope(qxReplayIsEnabled(name, subName) ? make() : nullptr);
  auto result = call();
  if (scope.get()) {
    store(static_cast<Recorder&>(*scope.get()), result);
    scope.end();
  }
  return result;
}

// A reference from a recorder to a geometry handle.
struct QxGeReplayOperand {
  enum Kind { kNone = 0, kCurve2d = 4097, kCurve3d = 4098, kSurface = 4099 };

  QxGeReplayOperand() = default;
  QxGeReplayOperand(const QxGeReplayOperand&) = delete;
  QxGeReplayOperand& operator=(const QxGeReplayOperand&) = delete;
  ~QxGeReplayOperand() { clear(); }

  // Destroys the handle when the slot owns it; the fields stay as they
  // were.
  void clear();
  // Clears, then refers to `handle` (kind kNone for null).
  void set(int kind, const void* handle, bool owns);

  int kind = kNone;
  const void* entity = nullptr;
  bool owned = false;
};
