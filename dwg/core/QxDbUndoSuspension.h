// Holding a database's undo recording off: a scope guard and the release of
// a hold taken elsewhere. Internal to the DWG kit.
#pragma once

class QxDbDatabase;
class QxDbDatabaseImpl;

// Keeps undo recording of a database off while it lives. Nothing is held
// for a null database or when `suspend` is false.
class QxDbUndoSuspension {
public:
  explicit QxDbUndoSuspension(QxDbDatabaseImpl* database, bool suspend = true);
  explicit QxDbUndoSuspension(QxDbDatabase* database);
  ~QxDbUndoSuspension();
  QxDbUndoSuspension(const QxDbUndoSuspension&) = delete;
  QxDbUndoSuspension& operator=(const QxDbUndoSuspension&) = delete;

private:
  QxDbDatabaseImpl* database_;
};

// Gives up one hold of the undo recording; the count never goes below
// zero, so a hold already given up elsewhere does no harm.
void qxDbResumeUndo(QxDbDatabaseImpl* database);
