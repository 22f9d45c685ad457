#include "dwg/io/QxDxfBlockReferenceOrder.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

void qxDxfOrderBlockReferences(QxDbDatabase* db)
{
  QxDbObjectPtr tableObject = db->getBlockTableId().openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
  if (!table)
    return;
  std::vector<QxDbObjectId> blocks;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    const QxDbObjectId id = it->getRecordId();
    if (id != db->getModelSpaceId() && id != db->getPaperSpaceId())
      blocks.push_back(id);
  }
  tableObject = nullptr;
  blocks.push_back(db->getModelSpaceId());
  blocks.push_back(db->getPaperSpaceId());

  // Every entity's place in that order; the blocks whose references may
  // need sorting.
  std::unordered_map<const QxDbStub*, std::size_t> place;
  std::vector<QxDbObjectId> referenced;
  for (const QxDbObjectId& id : blocks)
    if (QxSmartPtr<QxDbBlockTableRecord> block = qxDbOpenBlock(id, QxDb::kForRead)) {
      if (block->blockImpl()->blockReferences.length() >= 2)
        referenced.push_back(id);
      for (const QxDbObjectId& entity : block->iterationIds())
        place.emplace(entity.stub(), place.size());
    }

  const auto placeOf = [&](const QxDbObjectId& id) {
    const auto found = place.find(id.stub());
    return found == place.end() ? std::numeric_limits<std::size_t>::max() : found->second;
  };
  const auto before = [&](const QxDbObjectId& a, const QxDbObjectId& b) { return placeOf(a) < placeOf(b); };
  for (const QxDbObjectId& id : referenced) {
    QxSmartPtr<QxDbBlockTableRecord> block = qxDbOpenBlock(id, QxDb::kForRead);
    if (!block)
      continue;
    std::vector<QxDbObjectId> references(block->blockImpl()->blockReferences.begin(),
                                         block->blockImpl()->blockReferences.end());
    if (std::is_sorted(references.begin(), references.end(), before))
      continue;
    std::stable_sort(references.begin(), references.end(), before);
    block = nullptr;
    block = qxDbOpenBlock(id, QxDb::kForWrite);
    if (!block)
      continue;
    QxArray<QxDbObjectId>& list = block->blockImpl()->blockReferences;
    for (std::uint32_t i = 0; i < list.length() && i < references.size(); ++i)
      list.at(i) = references[i];
  }
}
