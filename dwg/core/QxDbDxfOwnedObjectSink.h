// The side of a DXF writer that the filers feed: every object a written
// group refers to as its owner (soft- or hard-owner codes) is handed on, so
// that the writer can write it later in the OBJECTS section.
#pragma once

class QxDbObjectId;

class QxDbDxfOwnedObjectSink {
public:
  virtual void addOwnedObject(const QxDbObjectId& id) = 0;

protected:
  ~QxDbDxfOwnedObjectSink() = default;
};
