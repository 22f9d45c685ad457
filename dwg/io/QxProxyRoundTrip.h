// What a proxy keeps around filing: before a save to an older generation
// than its data, the round-trip items in its "ACAD" extended data and the
// wrapper class; after a load, its real class back from those items and
// the string data of newer generations split off again.
#pragma once

#include <vector>

class QxDbDatabase;
class QxDbObject;
class QxDbObjectId;
class QxProxyStuff;

// The proxies of a database that are in memory and not erased, in handle
// order.
std::vector<QxDbObjectId> qxLiveProxyIds(QxDbDatabase* database);

// The save preparation of a proxy for `version`; the objects it owns are
// prepared too.
void qxProxyComposeForSave(QxProxyStuff& stuff, QxDbObject* object, int format, int version);
// The load finishing of a proxy read from a file of `version`.
void qxProxyComposeAfterLoad(QxProxyStuff& stuff, QxDbObject* object, int format, int version);

// The save preparation of every proxy of a database for an output of a
// version (format 0 DWG, 1 DXF), through each proxy's own preparation:
// proxies whose data are newer than a release 14 or older output become
// wrappers carrying their class in round-trip data. What it changed is
// kept, so that the database goes on after the save as it was before. It
// leaves the stubs' compose marks set: the writer clears them.
class QxProxySaveChanges {
public:
  QxProxySaveChanges();
  ~QxProxySaveChanges();
  QxProxySaveChanges(const QxProxySaveChanges&) = delete;
  QxProxySaveChanges& operator=(const QxProxySaveChanges&) = delete;

  void prepare(QxDbDatabase* database, int format, int version);
  // The changed proxies get their class, version and extended data back.
  void revert();

private:
  struct Entry;
  std::vector<Entry> entries_;
};
