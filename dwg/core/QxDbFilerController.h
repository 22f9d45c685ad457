// QxDbFilerController: the driver of one load or save of a database. It
// holds the database, the byte stream and the file's version; every filer
// of that load or save asks it for them. File loaders and writers derive
// from it and set the version they read or write.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxSmartPtr.h"

#include <deque>
#include <memory>
#include <vector>

class QxAuditInfo;
class QxDbDatabase;
class QxDbDxfFiler;
class QxDbDxfResolverHost;
class QxDbHostAppServices;
class QxDbHostProgressMeter;
class QxDbObject;
class QxMutex;
class QxRxClass;
class QxStreamBuf;
class QxString;
enum QxDbReferenceKind : int;

class QxDbFilerController : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbFilerController);

public:
  // The file formats of an object's round-trip steps.
  static constexpr int kDwgFormat = 0;
  static constexpr int kDxfFormat = 1;

  ~QxDbFilerController() override;

  // The file's version (kit version number), the maintenance release
  // through `maintenance` when given. 33 and 55 until a derived
  // controller sets them.
  virtual int dwgVersion(int* maintenance = nullptr) const;

  // Keeps the stream with a reference; the old one is released.
  virtual void setStream(QxStreamBuf* stream);
  QxStreamBuf* stream() const;

  // Reads the object that starts at the next group 0 of `filer` (a record
  // of a DXF table section) and returns it, or null for an object it does
  // not know. Base: skips the object's groups and answers null.
  virtual QxSmartPtr<QxDbObject> readDxfObject(QxDbDxfFiler* filer);

  // The receiver of the load resolvers made while objects are read from
  // DXF; null here, so that they run at once. A DXF loader answers itself.
  virtual QxDbDxfResolverHost* resolverHost();

  // The database loaded or saved becomes this controller's.
  virtual void attachDatabase(QxDbDatabase* database);
  // The first half of a load: the file-level structures. The base
  // attaches the database and becomes the controller it reads objects
  // through until finishLoading.
  virtual void startDbLoading(QxDbDatabase* database);
  // The second half: the objects. Nothing here.
  virtual void endDbLoading();
  // The password of a protected drawing, given before loading; the
  // loaders of protected formats keep it, the base ignores it.
  virtual void setPassword(const QxString& password);
  // Objects are read only on demand, without progress texts.
  bool partialLoad() const { return partialLoad_; }
  void setPartialLoad(bool partial) { partialLoad_ = partial; }
  // Completes the load of `database` when the database lets its loader go
  // (this controller): the end steps of a load run inside the database's
  // loading state, the recompose set is read back (emptied after a partial
  // load), the load state is recorded, and the stream is released.
  virtual void finishLoading(QxDbDatabase* database);

  // A class read from a file's classes section: the application module of
  // a class the run time does not know is loaded first (silently, when the
  // host's DEMANDLOAD allows it), then the class takes position `index` of
  // the database's class list, or is appended for an index below 0.
  virtual void registerFileClass(QxRxClass* rxClass, int index);
  // The module name of a file class's application name: the part before
  // the first "|", without surrounding double quotes and white space.
  static QxString applicationModuleName(const QxString& appName);

  // Progress: a meter asked from the host services on the first start
  // (none given: no progress), the text shown and the database's object
  // count as the limit; ended and handed back by endProgress.
  virtual void startProgress(QxDbDatabase* database, const QxString& text);
  virtual void endProgress();
  void setProgressLimit(int limit);
  void meterProgress();
  QxDbHostProgressMeter* progressMeter() const { return meter_; }

  // The database's table names re-sorted when the drawing's code page
  // (DWGCODEPAGE) is not the system's.
  void refreshTablesForCodePage();

  // The recompose set and its "ACDB_RECOMPOSE_DATA" xrecord in the named
  // objects dictionary: read back (and the xrecord dropped) after a load,
  // written before a save.
  static void readRecomposeData(QxDbDatabase* database);
  static void writeRecomposeData(QxDbDatabase* database);
  static bool isInRecomposeSet(QxDbDatabase* database, const QxDbObjectId& id);
  QxDbDatabase* database() const { return database_; }

  // The audit info of a recovering load (not owned); null otherwise.
  QxAuditInfo* auditInfo() const { return auditInfo_; }
  void setAuditInfo(QxAuditInfo* auditInfo) { auditInfo_ = auditInfo; }

  // While set, block begin entities keep the block names a file gives
  // them instead of naming their blocks (the loader names them later).
  bool defersBlockNaming() const { return defersBlockNaming_; }
  void setDefersBlockNaming(bool defer) { defersBlockNaming_ = defer; }
  // While set, a block record read from a file does not check the owner
  // of its block begin.
  bool suppressesOwnerCheck() const { return suppressesOwnerCheck_; }
  void setSuppressesOwnerCheck(bool suppress) { suppressesOwnerCheck_ = suppress; }

  // The pending-reference list: ownership references met while objects
  // are read, in the order met, for the object pass at the end of a load.
  void queueReference(const QxDbObjectId& id, QxDbReferenceKind kind);
  // Takes the oldest entry; false when the list is empty.
  bool takeQueuedReference(QxDbObjectId& id, QxDbReferenceKind& kind);

  // While set, proxies offered for restoring during the load are only
  // collected here; the loader restores them once the objects it is
  // reading are closed. Appends take the controller's lock, so loading
  // threads may collect at the same time.
  bool defersProxyRestore() const { return defersProxyRestore_; }
  void setDefersProxyRestore(bool defer) { defersProxyRestore_ = defer; }
  void deferProxyRestore(const QxDbObjectId& id);
  // The ids collected, oldest first; the list is emptied.
  std::vector<QxDbObjectId> takeDeferredProxies();
  std::size_t deferredProxyCount() const;

protected:
  QxDbFilerController();
  void setDwgVersion(int version, int maintenance);
  // The load finishing of an object read whole from a file of `format`
  // (open for write): a failure to restore its round-trip data keeps it
  // as read (a recovery ignores it, a plain load warns).
  void finishObjectLoad(QxDbObject* object, int format);

private:
  QxDbDatabase* database_ = nullptr;
  QxDbHostProgressMeter* meter_ = nullptr;
  // The host services that gave the meter, and take it back.
  QxDbHostAppServices* meterHost_ = nullptr;
  QxSmartPtr<QxStreamBuf> stream_;
  QxAuditInfo* auditInfo_ = nullptr;
  bool partialLoad_ = false;
  bool defersBlockNaming_ = false;
  bool suppressesOwnerCheck_ = false;
  std::deque<std::pair<QxDbObjectId, int>> pending_;
  bool defersProxyRestore_ = false;
  std::unique_ptr<QxMutex> deferredLock_;
  std::vector<QxDbObjectId> deferredProxies_;
  int version_;
  int maintenance_;
};
