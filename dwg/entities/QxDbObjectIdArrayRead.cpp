// Counted object id arrays read from DWG filers.
#include "dwg/entities/QxDbObjectIdArrayRead.h"

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/core/QxError.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRound = 0xFFFF;

void readIdArray(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool dropDuplicates, bool hard)
{
  const std::int32_t signedCount = filer->readInt32();
  if (signedCount < 0)
    throw QxError(eDwgObjectImproperlyRead);
  const auto count = static_cast<std::uint32_t>(signedCount);
  auto readOne = [&] { return hard ? filer->readHardPointerId() : filer->readSoftPointerId(); };
  ids.clear();
  if (filer->filerType() != kQxFileFiler) {
    // In-memory copies keep the list exactly; the ids come one by one so
    // that a bad count fails in the filer before much is reserved.
    for (std::uint32_t i = 0; i < count; ++i) {
      if (i % kRound == 0)
        ids.reserve(std::min(count, i + kRound));
      ids.append(readOne());
    }
    return;
  }
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t round = std::min(kRound, count - done);
    ids.reserve(std::min(count, ids.length() + round));
    for (std::uint32_t i = 0; i < round; ++i) {
      const QxDbObjectId id = readOne();
      if (id.isNull())
        continue;
      if (dropDuplicates) {
        bool held = false;
        for (const QxDbObjectId& kept : ids)
          held = held || kept == id;
        if (held)
          continue;
      }
      ids.append(id);
    }
    done += round;
  }
}

} // namespace

void qxReadHardPointerIdArray(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool dropDuplicates)
{
  readIdArray(filer, ids, dropDuplicates, true);
}

void qxReadSoftPointerIdArray(QxDbDwgFiler* filer, QxArray<QxDbObjectId>& ids, bool dropDuplicates)
{
  readIdArray(filer, ids, dropDuplicates, false);
}
