#include "dwg/core/QxXDataLookup.h"

#include "dwg/core/QxDbDatabase.h"
#include "runtime/text/QxString.h"

// The registered-application and layer tables are not part of the core
// yet: until they are, no application is registered and no layer known.

QxDbObjectId qxDbRegAppRecordId(const QxString&, QxDbDatabase*) { return QxDbObjectId(); }

QxString qxXDataRegAppName(QxDbObjectId) { return QxString(); }

QxDbObjectId qxXDataAddRegApp(const QxString&, QxDbDatabase*) { return QxDbObjectId(); }

bool qxXDataLayerName(QxDbDatabase*, std::uint64_t, QxString&) { return false; }

std::uint64_t qxXDataLayerHandle(QxDbDatabase*, const QxString&) { return 0; }
