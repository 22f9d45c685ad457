// The object stream of DWG recovery: the loader's split object stream,
// except that a reference to a handle the database does not know may get
// a made-up id (once the object map had to be rebuilt, the object it
// names may simply not have been found), so that the reference is kept.
#pragma once

#include "dwg/io/QxDwgFileStream.h"

class QxDwgRecover;

class QxObjectDwgRecoverStream : public QxDwgFileSplitStream {
public:
  explicit QxObjectDwgRecoverStream(QxDwgRecover* recover) : recover_(recover) {}

  QxDbObjectId idForHandle(std::uint64_t handle) const override;

private:
  QxDwgRecover* recover_;
};
