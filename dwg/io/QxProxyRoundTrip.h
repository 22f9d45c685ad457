// What a proxy keeps around filing: before a save to an older generation
// than its data, the round-trip items in its "ACAD" extended data and the
// wrapper class; after a load, its real class back from those items and
// the string data of newer generations split off again.
#pragma once

class QxDbObject;
class QxProxyStuff;

// The save preparation of a proxy for `version`; the objects it owns are
// prepared too.
void qxProxyComposeForSave(QxProxyStuff& stuff, QxDbObject* object, int format, int version);
// The load finishing of a proxy read from a file of `version`.
void qxProxyComposeAfterLoad(QxProxyStuff& stuff, QxDbObject* object, int format, int version);
