// The state that travels through an audit of a database: whether errors
// are repaired, the counts of objects audited and of errors found, fixed
// and ignored, the print level and the last reported message. Objects
// count what they find, report it through printError and, when fixErrors
// is set, repair it and count it fixed. The base prints nothing; hosts
// derive to show the reports.
#pragma once

#include "runtime/text/QxString.h"

#include <cstdint>

class QxCmColor;
class QxDbFiler;
class QxDbHostAppServices;
class QxRxObject;

class QxAuditInfo {
public:
  // One reported message: item name, value, validation text, default
  // value and whether it is an error.
  struct MsgInfo {
    QxString name;
    QxString value;
    QxString validation;
    QxString defaultValue;
    bool isError = false;
  };

  QxAuditInfo();
  virtual ~QxAuditInfo();
  QxAuditInfo(const QxAuditInfo&) = delete;
  QxAuditInfo& operator=(const QxAuditInfo&) = delete;

  // Reports a finding of `object` with the object's class name as the item
  // name (empty for no object).
  virtual void printError(const QxRxObject* object, const QxString& value, const QxString& validation,
                          const QxString& defaultValue);
  // Reports a finding of an item by name; prints nothing here.
  virtual void printError(const QxString& name, const QxString& value, const QxString& validation,
                          const QxString& defaultValue);
  // Prints nothing here.
  virtual void printInfo(const QxString& text);
  virtual const MsgInfo& getLastInfo();
  // Copies `info` into the last message and answers its error byte.
  virtual bool setLastInfo(const MsgInfo& info);

  void errorsFound(int count) { errorsFound_ += count; }
  void errorsFixed(int count) { errorsFixed_ += count; }
  void errorsIgnored(int count) { errorsIgnored_ += count; }
  void objectAudited() { ++objectsAudited_; }
  // Errors found less those ignored: compared before and after auditing a
  // part of the database.
  int errorsCounted() const { return errorsFound_ - errorsIgnored_; }
  int numErrorsFound() const { return errorsFound_; }
  int numErrorsFixed() const { return errorsFixed_; }
  int numErrorsIgnored() const { return errorsIgnored_; }
  int numObjectsAudited() const { return objectsAudited_; }
  bool fixErrors() const { return fixErrors_; }
  void setFixErrors(bool fix) { fixErrors_ = fix; }
  int printLevel() const { return printLevel_; }
  void setPrintLevel(int level) { printLevel_ = level; }
  // Set by a viewport record's audit when it repairs its view; never
  // cleared.
  void setViewportRepaired() { viewportRepaired_ = true; }
  bool viewportRepaired() const { return viewportRepaired_; }

private:
  bool viewportRepaired_ = false;
  bool fixErrors_ = false;
  std::int32_t objectsAudited_ = 0;
  std::int32_t errorsFound_ = 0;
  std::int32_t errorsFixed_ = 0;
  std::int32_t errorsIgnored_ = 0;
  std::int32_t printLevel_ = 3;
  MsgInfo lastInfo_;
};

// The audit info of a DWG database audit: a database object is named by
// its description (class name and handle).
class QxDbAuditInfo : public QxAuditInfo {
public:
  QxDbAuditInfo();
  ~QxDbAuditInfo() override;

  using QxAuditInfo::printError;
  void printError(const QxRxObject* object, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override;
};

// The audit info of the filer's controller: present while a damaged file
// is recovered; null without a controller or when it has none.
QxAuditInfo* qxFilerAuditInfo(const QxDbFiler* filer);

// An audit or repair text of the kit's message table (numbers from 500)
// with its printf-style placeholders filled, through `host` or, without
// one, the system services; empty when neither is there.
QxString qxDbAuditMessage(QxDbHostAppServices* host, int code, ...);

class QxDbObject;
template <class T> class QxSmartPtr;
// The host services of the object's database; null without one.
QxDbHostAppServices* qxDbAuditHost(const QxDbObject* object);
// The object as audit reports name it: opened for read through its own id
// (erased allowed); null for an object without id.
QxSmartPtr<QxDbObject> qxDbAuditSubject(const QxDbObject* object);

// The colour-index checks of audits. A colour by index above 256 (and a
// bare index above 256) is invalid: one error is counted found and, with
// `host` given, printed as "Color index %d", "Not 1..255, ByBlock, or
// ByLayer", "Set to ByLayer"; when the audit fixes errors it is counted
// fixed and the colour becomes ByLayer. The answer is whether the colour
// was valid.
bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host);
// The bare index of a record: the report is named by the description of
// `object`, followed by ": " and the caller's message `messageId` filled
// with `argument` when `messageId` is not 0.
bool qxAuditColorIndex(std::int16_t& index, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, int messageId = 0, const char16_t* argument = nullptr);
// The same for a colour by index, which becomes ByLayer when it is invalid
// and the audit fixes errors.
bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, int messageId = 0, const char16_t* argument = nullptr);
// The same with the caller's text `item` already formatted.
bool qxAuditColorIndex(QxCmColor& color, QxAuditInfo* auditInfo, QxDbHostAppServices* host,
                       const QxDbObject* object, const QxString& item);
