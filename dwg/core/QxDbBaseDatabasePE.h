// How format-independent code reaches a drawing database: the database
// protocol extension, looked up on the run-time class of whatever database
// object it holds, and the small iterators and reactors it hands out. Every
// operation takes the database (or object) as a plain kit object.
#pragma once

#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxDbBaseDatabase;
class QxDbDatabase;
class QxDbDatabaseReactor;
class QxDbHostAppServices;
class QxGiContext;
class QxGiTextStyle;
class QxRxIterator;
class QxString;
class QxTimeStamp;

using QxRxIteratorPtr = QxSmartPtr<QxRxIterator>;

// The opaque database handle of the graphics interface stands for the
// database's kit object; these convert between the two (null stays null).
QxDbBaseDatabase* qxBaseDatabase(QxRxObject* database);
QxRxObject* qxBaseDatabaseObject(QxDbBaseDatabase* database);

// A linetype as the graphics interface reads it.
struct QxGiLinetypeData {
  enum Flag : std::uint32_t {
    kByBlock = 1,
    kByLayer = 2,
    kExplicitPatternLength = 4,
  };
  std::uint32_t flags = 0;
  double patternLength = 0.0;
  QxArray<QxGiLinetypeDashEntry, QxObjectsAllocator<QxGiLinetypeDashEntry>> dashes;
};

class QxDbBaseDatabasePE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseDatabasePE);

public:
  // Hears that a watched database goes away.
  class DatabaseUnloadReactor {
  public:
    virtual ~DatabaseUnloadReactor();
    virtual void onDatabaseUnloading(QxRxObject* database) = 0;
  };

  virtual QxDbHostAppServices* appServices(QxRxObject* database) const = 0;
  virtual QxString fileName(QxRxObject* database) const = 0;
  virtual void beginTransaction(QxRxObject* database) const = 0;
  virtual void rollbackTransaction(QxRxObject* database) const = 0;
  virtual void openUndoStep(QxRxObject* database) const = 0;
  virtual void redoStep(QxRxObject* database) const = 0;
  // A new drawing context bound to the database.
  virtual QxSmartPtr<QxGiContext> createDrawingContext(QxRxObject* database) const = 0;
  virtual QxRxIteratorPtr layerIterator(QxRxObject* database) const = 0;
  virtual QxRxIteratorPtr visualStyleIterator(QxRxObject* database) const = 0;
  virtual QxDbObjectId visualStyleIdByName(QxRxObject* database, const QxString& name) const = 0;
  virtual QxDbObjectId layoutIdByName(QxRxObject* database, const QxString& name) const = 0;
  // The layouts in tab order.
  virtual QxRxIteratorPtr layoutIterator(QxRxObject* database) const = 0;
  virtual QxTimeStamp creationDate(QxRxObject* database) const = 0;
  virtual QxTimeStamp updateDate(QxRxObject* database) const = 0;
  virtual QxString fingerprintGuid(QxRxObject* database) const = 0;
  virtual QxString versionGuid(QxRxObject* database) const = 0;
  virtual std::int32_t insertionUnits(QxRxObject* database) const = 0;
  virtual std::int32_t measurement(QxRxObject* database) const = 0;
  virtual bool linetypeData(QxRxObject* database, QxDbObjectId linetypeId, QxGiLinetypeData& data) const = 0;
  virtual bool textStyleData(QxRxObject* database, QxDbObjectId textStyleId, QxGiTextStyle& style) const = 0;
  virtual QxDbObjectId objectIdOf(const QxRxObject* object) const = 0;
  virtual QxDbObjectId objectIdFromHandle(QxRxObject* database, std::uint64_t handle) const = 0;
  virtual std::int32_t codePage(QxRxObject* database) const = 0;
  virtual QxDbObjectId modelSpaceBlockId(QxRxObject* database) const = 0;
  virtual QxDbObjectId paperSpaceBlockId(QxRxObject* database) const = 0;
  virtual QxDbObjectId currentLongTransaction(QxRxObject* database) const = 0;
  virtual void setMultiThreadedMode(QxRxObject* database, bool on) const = 0;
  virtual bool supportsDatabaseAccess(QxRxObject* database) const = 0;
  // openObject, then for a write open upgradeOpen (eNotApplicable when it
  // refuses).
  virtual QxRxObjectPtr openObjectChecked(QxDbObjectId id, bool forWrite) const = 0;
  virtual QxRxObjectPtr openObject(QxDbObjectId id) const = 0;
  virtual bool upgradeOpen(QxRxObject* object) const = 0;
  // Adds `reactor`, or a new one that forwards the database's farewell to
  // `callback`, to the database's reactors; the caller holds the answer
  // and removes it with removeUnloadReactor before releasing it.
  virtual QxSmartPtr<QxDbDatabaseReactor> addUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor,
                                                           DatabaseUnloadReactor* callback) const = 0;
  virtual void removeUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor) const = 0;
  // The obscured-line linetype; the colour into `color`.
  virtual std::int32_t obscuredLineSettings(QxRxObject* database, std::int32_t& color) const = 0;

protected:
  QxDbBaseDatabasePE() = default;
};

// The database extension of `database`'s class (reference added), or null.
QxSmartPtr<QxDbBaseDatabasePE> qxBaseDatabasePE(const QxRxObject* database);

// Defaults shared by the database extensions of every format.
class QxBaseDatabasePEImpl : public QxDbBaseDatabasePE {
public:
  QxRxObjectPtr openObjectChecked(QxDbObjectId id, bool forWrite) const override;
};

// The extension of DWG databases.
class QxDbDatabasePE : public QxBaseDatabasePEImpl {
public:
  static QxDbDatabasePE& instance();

  QxDbHostAppServices* appServices(QxRxObject* database) const override;
  QxString fileName(QxRxObject* database) const override;
  void beginTransaction(QxRxObject* database) const override;
  void rollbackTransaction(QxRxObject* database) const override;
  void openUndoStep(QxRxObject* database) const override;
  void redoStep(QxRxObject* database) const override;
  // eNotInitializedYet when the context class is not registered.
  QxSmartPtr<QxGiContext> createDrawingContext(QxRxObject* database) const override;
  // The layer records, erased ones skipped.
  QxRxIteratorPtr layerIterator(QxRxObject* database) const override;
  // "ACAD_VISUALSTYLE", created when missing.
  QxRxIteratorPtr visualStyleIterator(QxRxObject* database) const override;
  // The null id when "ACAD_VISUALSTYLE" is absent (it is not created).
  QxDbObjectId visualStyleIdByName(QxRxObject* database, const QxString& name) const override;
  QxDbObjectId layoutIdByName(QxRxObject* database, const QxString& name) const override;
  // "ACAD_LAYOUT" is made when missing.
  QxRxIteratorPtr layoutIterator(QxRxObject* database) const override;
  QxTimeStamp creationDate(QxRxObject* database) const override;
  QxTimeStamp updateDate(QxRxObject* database) const override;
  QxString fingerprintGuid(QxRxObject* database) const override;
  QxString versionGuid(QxRxObject* database) const override;
  std::int32_t insertionUnits(QxRxObject* database) const override;
  std::int32_t measurement(QxRxObject* database) const override;
  bool linetypeData(QxRxObject* database, QxDbObjectId linetypeId, QxGiLinetypeData& data) const override;
  bool textStyleData(QxRxObject* database, QxDbObjectId textStyleId, QxGiTextStyle& style) const override;
  QxDbObjectId objectIdOf(const QxRxObject* object) const override;
  QxDbObjectId objectIdFromHandle(QxRxObject* database, std::uint64_t handle) const override;
  std::int32_t codePage(QxRxObject* database) const override;
  QxDbObjectId modelSpaceBlockId(QxRxObject* database) const override;
  QxDbObjectId paperSpaceBlockId(QxRxObject* database) const override;
  QxDbObjectId currentLongTransaction(QxRxObject* database) const override;
  void setMultiThreadedMode(QxRxObject* database, bool on) const override;
  bool supportsDatabaseAccess(QxRxObject*) const override { return true; }
  QxRxObjectPtr openObject(QxDbObjectId id) const override;
  bool upgradeOpen(QxRxObject* object) const override;
  QxSmartPtr<QxDbDatabaseReactor> addUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor,
                                                   DatabaseUnloadReactor* callback) const override;
  void removeUnloadReactor(QxRxObject* database, QxDbDatabaseReactor* reactor) const override;
  std::int32_t obscuredLineSettings(QxRxObject* database, std::int32_t& color) const override;

private:
  // `database` as a DWG database; eNotThatKindOfClass otherwise.
  static QxDbDatabase* dwg(QxRxObject* database);
};

// Module start-up: the extension classes and the DWG extensions attached
// to the database and record classes; stop removes them.
void qxDbStartBaseProtocolExtensions();
void qxDbStopBaseProtocolExtensions();
