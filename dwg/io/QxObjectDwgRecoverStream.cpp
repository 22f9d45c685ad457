#include "dwg/io/QxObjectDwgRecoverStream.h"

#include "dwg/io/QxDwgRecover.h"

QxDbObjectId QxObjectDwgRecoverStream::idForHandle(std::uint64_t handle) const
{
  const QxDbObjectId id = QxDwgFileSplitStream::idForHandle(handle);
  if (!id.isNull() || handle == 0 || !recover_)
    return id;
  return recover_->madeUpId(QxDbHandle(handle));
}
