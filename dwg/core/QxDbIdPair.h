// One entry of a clone operation's id mapping: the source object's id,
// the id it maps to and three flags.
#pragma once

#include "dwg/core/QxDbObjectId.h"

struct QxDbIdPair {
  QxDbIdPair() = default;
  QxDbIdPair(QxDbObjectId keyId, QxDbObjectId valueId, bool isCloned = false, bool isOwnerTranslated = false,
             bool isPrimary = false)
      : key(keyId), value(valueId), cloned(isCloned), ownerTranslated(isOwnerTranslated), primary(isPrimary)
  {
  }

  QxDbObjectId key;   // the source object
  QxDbObjectId value; // its clone, or an existing object of the destination
  bool cloned = false;          // the value was made by this clone run
  bool ownerTranslated = false; // the value's owner already points into the destination
  bool primary = false;         // the key was asked for, not pulled in by reference
};
