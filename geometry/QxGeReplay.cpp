#include "geometry/QxGeReplay.h"

#include "geometry/QxGeCurve3d.h"
#include "geometry/QxGeInterval.h"
#include "geometry/QxGeReplayOpJson.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePageMap.h"

#include <cstdio>
#include <mutex>

namespace {

struct StackEntry {
  QxReplay::Operator* op;
  QxString fileName;
};

// The replay manager: the settings, the running operation number and the
// operators being recorded.
struct Manager {
  std::mutex lock;
  QxReplaySettings settings;
  int counter = 0;
  std::vector<StackEntry> stack;
};

Manager& manager()
{
  static Manager m;
  return m;
}

// Letter case ignored, `name` starting with `prefix`.
bool startsWithNoCase(const QxString& name, const QxString& prefix)
{
  return prefix.length() <= name.length() && name.left(prefix.length()).compareNoCase(prefix) == 0;
}

bool matchesAny(const std::vector<QxString>& list, const QxString& name, const QxString& full)
{
  for (const QxString& entry : list)
    if (startsWithNoCase(name, entry) || startsWithNoCase(full, entry))
      return true;
  return false;
}

// A new record file name under the manager's lock.
QxString newFileName(Manager& m, const QxString& operatorName)
{
  QxString name;
  name.format(u"%05d_%ls", ++m.counter, operatorName.c_str());
  name += m.settings.recordSuffix;
  name += u".replay";
  m.settings.recordSuffix.makeEmpty();
  QxString path = m.settings.folder;
  if (!path.isEmpty() && path[path.length() - 1] != u'/' && path[path.length() - 1] != u'\\')
    path += u'/';
  return path + name;
}

void appendEscaped(std::string& out, const std::string& utf8)
{
  out += '"';
  for (const char c : utf8) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
        out += buffer;
      } else {
        out += c;
      }
    }
  }
  out += '"';
}

std::string utf8(const QxString& text)
{
  std::string out;
  QxCodePageMap::utf16ToUtf8(text.c_str(), 0, out);
  return out;
}

// Writes the record of `op`; errors while the operator writes its sections
// are caught and noted in the record. False when the file could not be
// written.
bool writeRecord(const QxString& fileName, const QxReplay::Operator& op, const char* verdict, bool withOutput)
{
  const auto head = [&](QxReplayJsonWriter& json) {
    json.beginObject();
    json.writeString("operator", op.name());
    json.writeString("verdict", QxString(verdict));
  };
  QxReplayJsonWriter json;
  head(json);
  try {
    json.beginObject("input");
    op.writeInput(json);
    json.endObject();
    if (withOutput) {
      json.beginObject("output");
      op.writeOutput(json);
      json.endObject();
    }
  } catch (const QxError& error) {
    // What the operator wrote is dropped; the record notes the error.
    json = QxReplayJsonWriter();
    head(json);
    json.writeString("error", error.description());
  }
  json.endObject();
  std::FILE* file = std::fopen(utf8(fileName).c_str(), "wb");
  if (!file)
    return false;
  const std::string& text = json.text();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

} // namespace

QxReplaySettings& qxReplaySettings()
{
  return manager().settings;
}

bool qxReplayIsEnabled(const char16_t* name, const char16_t* subName)
{
  Manager& m = manager();
  // Recording off is the common case on every curve query: answer it
  // without the lock (the settings are made before geometry work starts).
  if (!m.settings.enabled)
    return false;
  std::lock_guard<std::mutex> hold(m.lock);
  const QxReplaySettings& s = m.settings;
  if (!s.enabled || static_cast<int>(m.stack.size()) >= s.nestingLimit)
    return false;
  const QxString plain(name);
  QxString full = plain;
  if (subName) {
    full += u'.';
    full += subName;
  }
  if (matchesAny(s.blackList, plain, full))
    return false;
  return s.whiteList.empty() || matchesAny(s.whiteList, plain, full);
}

void qxReplaySetRecordSuffix(const char16_t* suffix)
{
  Manager& m = manager();
  std::lock_guard<std::mutex> hold(m.lock);
  m.settings.recordSuffix = suffix ? QxString(suffix) : QxString();
}

QxReplayVerdict qxReplayResultOk()
{
  return {};
}

void QxReplay::Operator::readInput(QxJsonReadCursor&)
{
  throw QxError(eNotImplementedYet, "Replay operator has not readInput");
}

void QxReplay::Operator::readOutput(QxJsonReadCursor&)
{
  throw QxError(eNotImplementedYet, "Replay operator has not readOutput");
}

bool QxReplay::Operator::run()
{
  return false;
}

QxReplayVerdict QxReplay::Operator::validate() const
{
  return {true, QxString(u"Validation not implemented")};
}

QxReplayVerdict QxReplay::Operator::compareOutput(const void* first, const void* second) const
{
  QxReplayVerdict verdict = qxReplayResultOk();
  if (second) {
    verdict.ok = qxJsonCompareTrees(first, second, verdict.message);
    return verdict;
  }
  QxReplayJsonWriter json;
  json.beginObject();
  writeOutput(json);
  json.endObject();
  const QxJsonDocument own(json.text());
  verdict.ok = qxJsonCompareTrees(first, own.root(), verdict.message);
  return verdict;
}

bool qxReplayBeginOperator(QxReplay::Operator* op)
{
  Manager& m = manager();
  QxString fileName;
  {
    std::lock_guard<std::mutex> hold(m.lock);
    fileName = newFileName(m, op->name());
    m.stack.push_back({op, fileName});
  }
  return writeRecord(fileName, *op, "notinitialized", false);
}

bool qxReplayEndOperator(QxReplay::Operator* op)
{
  Manager& m = manager();
  QxString fileName;
  bool validate = false;
  {
    std::lock_guard<std::mutex> hold(m.lock);
    validate = m.settings.validate;
    auto it = m.stack.end();
    while (it != m.stack.begin() && (it - 1)->op != op)
      --it;
    if (it != m.stack.begin()) {
      fileName = (it - 1)->fileName;
      m.stack.erase(it - 1);
    } else {
      fileName = newFileName(m, op->name());
    }
  }
  const char* verdict = "notinitialized";
  if (validate) {
    const QxReplayVerdict v = op->validate();
    if (!v.ok)
      std::printf("[%s]: %s---\n", utf8(fileName).c_str(), utf8(v.message).c_str());
    verdict = v.ok ? "success" : "validationfailed";
  }
  return writeRecord(fileName, *op, verdict, true);
}

void qxReplayAbandonOperator(QxReplay::Operator* op)
{
  Manager& m = manager();
  std::lock_guard<std::mutex> hold(m.lock);
  for (auto it = m.stack.end(); it != m.stack.begin(); --it) {
    if ((it - 1)->op == op) {
      m.stack.erase(it - 1);
      return;
    }
  }
}

QxReplayScope::QxReplayScope(QxReplay::Operator* op) : op_(op)
{
  if (op_)
    qxReplayBeginOperator(op_);
}

QxReplayScope::~QxReplayScope()
{
  if (!op_)
    return;
  if (!ended_)
    qxReplayAbandonOperator(op_);
  delete op_;
}

void QxReplayScope::end()
{
  if (op_ && !ended_) {
    ended_ = true;
    qxReplayEndOperator(op_);
  }
}

void QxGeReplayOperand::clear()
{
  if (!owned || !entity)
    return;
  switch (kind) {
  case kCurve2d:
    delete static_cast<const QxGeEntity2d*>(entity);
    break;
  case kCurve3d:
    delete static_cast<const QxGeCurve3d*>(entity);
    break;
  case kSurface:
    delete static_cast<const QxGeEntity3d*>(entity);
    break;
  default:
    break;
  }
}

void QxGeReplayOperand::set(int newKind, const void* handle, bool owns)
{
  clear();
  kind = handle ? newKind : kNone;
  entity = handle;
  owned = owns;
}

QxReplayJsonWriter::QxReplayJsonWriter() = default;

void QxReplayJsonWriter::key(const char* name)
{
  if (isArray_.empty())
    return;
  if (hasMembers_.back())
    text_ += ", ";
  hasMembers_.back() = true;
  if (!isArray_.back() && name) {
    appendEscaped(text_, name);
    text_ += ": ";
  }
}

void QxReplayJsonWriter::beginObject(const char* name)
{
  key(name);
  text_ += '{';
  isArray_.push_back(false);
  hasMembers_.push_back(false);
}

void QxReplayJsonWriter::endObject()
{
  text_ += '}';
  isArray_.pop_back();
  hasMembers_.pop_back();
}

void QxReplayJsonWriter::beginArray(const char* name)
{
  key(name);
  text_ += '[';
  isArray_.push_back(true);
  hasMembers_.push_back(false);
}

void QxReplayJsonWriter::endArray()
{
  text_ += ']';
  isArray_.pop_back();
  hasMembers_.pop_back();
}

void QxReplayJsonWriter::writeReal(const char* name, double value)
{
  key(name);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  text_ += buffer;
}

void QxReplayJsonWriter::writeInt(const char* name, int value)
{
  key(name);
  text_ += std::to_string(value);
}

void QxReplayJsonWriter::writeBool(const char* name, bool value)
{
  key(name);
  text_ += value ? "true" : "false";
}

void QxReplayJsonWriter::writeString(const char* name, const QxString& value)
{
  key(name);
  appendEscaped(text_, utf8(value));
}

void QxReplayJsonWriter::writePoint3d(const char* name, const QxGePoint3d& point)
{
  beginArray(name);
  writeReal(nullptr, point.x);
  writeReal(nullptr, point.y);
  writeReal(nullptr, point.z);
  endArray();
}

void QxReplayJsonWriter::writeVector3d(const char* name, const QxGeVector3d& vector)
{
  writePoint3d(name, {vector.x, vector.y, vector.z});
}

void QxReplayJsonWriter::writePoint2d(const char* name, const QxGePoint2d& point)
{
  beginArray(name);
  writeReal(nullptr, point.x);
  writeReal(nullptr, point.y);
  endArray();
}

void QxReplayJsonWriter::writeInterval(const char* name, const QxGeInterval& interval)
{
  beginObject(name);
  if (!interval.isBoundedBelow())
    writeBool("boundedBelow", false);
  writeReal("lowerBound", interval.lowerBound());
  if (!interval.isBoundedAbove())
    writeBool("boundedAbove", false);
  writeReal("upperBound", interval.upperBound());
  endObject();
}
