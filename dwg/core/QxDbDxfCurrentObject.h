// The side of a DXF reader that the filers ask for the object being read:
// an owner reference (soft- or hard-owner codes) read from that object's
// groups makes it the owner of the referenced object when nothing owns that
// one yet, so that objects read later without an owner group still know
// their owner.
#pragma once

class QxDbObjectId;

class QxDbDxfCurrentObject {
public:
  // Null while no object is being read.
  virtual QxDbObjectId dxfCurrentObjectId() const = 0;

protected:
  ~QxDbDxfCurrentObject() = default;
};
