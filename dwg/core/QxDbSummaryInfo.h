// The descriptive properties of a drawing: eight texts and a list of
// custom name/value pairs. The database keeps one stored object; callers
// take a detached copy bound to the database (qxDbSummaryInfoOf), change
// it and put it back (qxDbStoreSummaryInfo), which records undo.
#pragma once

#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxDbDwgFiler;
class QxString;

class QxDbDatabaseSummaryInfo : public QxRxObject {
  // rxInit registers "QxDbDatabaseSummaryInfo" below QxRxObject; its
  // pseudo-constructor makes a QxDbSummaryInfoImpl.
  QX_DECLARE_RX_MEMBERS(QxDbDatabaseSummaryInfo);

public:
  virtual QxString getTitle() const = 0;
  virtual void setTitle(const QxString& text) = 0;
  virtual QxString getSubject() const = 0;
  virtual void setSubject(const QxString& text) = 0;
  virtual QxString getAuthor() const = 0;
  virtual void setAuthor(const QxString& text) = 0;
  virtual QxString getKeywords() const = 0;
  virtual void setKeywords(const QxString& text) = 0;
  virtual QxString getComments() const = 0;
  virtual void setComments(const QxString& text) = 0;
  virtual QxString getLastSavedBy() const = 0;
  virtual void setLastSavedBy(const QxString& text) = 0;
  virtual QxString getRevisionNumber() const = 0;
  virtual void setRevisionNumber(const QxString& text) = 0;
  virtual QxString getHyperlinkBase() const = 0;
  virtual void setHyperlinkBase(const QxString& text) = 0;

  // Custom properties; keys compare without regard to case and may repeat.
  virtual int numCustomInfo() const = 0;
  // Appends, also when the key exists.
  virtual void addCustomSummaryInfo(const QxString& key, const QxString& value) = 0;
  // Removes the first pair of the key; true when one was removed.
  virtual bool deleteCustomSummaryInfo(const QxString& key) = 0;
  // eInvalidIndex outside the list.
  virtual void deleteCustomSummaryInfo(int index) = 0;
  // The value of the first pair of the key; false (and `value` emptied)
  // when there is none.
  virtual bool getCustomSummaryInfo(const QxString& key, QxString& value) const = 0;
  // eInvalidIndex outside the list.
  virtual void getCustomSummaryInfo(int index, QxString& key, QxString& value) const = 0;
  // Replaces the value of the first pair of the key, or appends the pair.
  virtual void setCustomSummaryInfo(const QxString& key, const QxString& value) = 0;
  // A negative index is eInvalidIndex; an index past the end first grows
  // the list with empty pairs.
  virtual void setCustomSummaryInfo(int index, const QxString& key, const QxString& value) = 0;

  // The database the object is bound to (not held), or null.
  virtual QxDbDatabase* database() const = 0;
  virtual void setDatabase(QxDbDatabase* database) = 0;

protected:
  QxDbDatabaseSummaryInfo() = default;
};

using QxDbDatabaseSummaryInfoPtr = QxSmartPtr<QxDbDatabaseSummaryInfo>;

// A detached copy of the database's summary information, bound to it:
// eNullObjectPointer for a null database, eNotInitializedYet when the
// class is not registered.
QxDbDatabaseSummaryInfoPtr qxDbSummaryInfoOf(QxDbDatabase* database);
// Puts `info` back into its database (eNullObjectPointer for null,
// eNoDatabase when unbound), recording the content it replaces for undo.
void qxDbStoreSummaryInfo(const QxDbDatabaseSummaryInfo* info);
// Replays the database undo record of summary information.
void qxDbReplaySummaryInfoUndo(QxDbDatabase* database, QxDbDwgFiler* filer);
