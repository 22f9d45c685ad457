// The implementation record of a dictionary: the entry slots in the order
// of adding, the name index over the live ones, the merge style, the
// anonymous-key counter and the ownership flags. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSortedNames.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxDbDictionary;
class QxDbDwgFiler;

// One entry slot. A removed entry leaves its slot vacated (empty name,
// null id) so that slot indices stay valid for undo records.
struct QxDbDictItem {
  QxString name;
  QxDbObjectId id;
};

// Bits of QxDbDictionaryImpl::dictFlags.
enum QxDbDictFlag : std::uint8_t {
  kQxDictHardOwner = 0x1,      // entries are hard-owned
  kQxDictUnrecorded = 0x2,     // a change was made while no undo recorder was active
};

// Opcodes of the dictionary's undo records.
enum QxDbDictUndoOp : std::int16_t {
  kQxDictUndoAdded = 0,
  kQxDictUndoReplaced = 1,
  kQxDictUndoRemoved = 2,
  kQxDictUndoRenamed = 3,
};

class QxDbDictionaryImpl : public QxBaseDictionaryImpl, public QxDbObjectImpl {
public:
  QxDbDictionaryImpl();
  ~QxDbDictionaryImpl() override;

  static QxDbDictionaryImpl* of(const QxDbDictionary* dictionary);

  // A key beginning with "*" becomes "*A<counter + 1>" and the counter
  // keeps that number; other keys are kept.
  QxString anonymousKey(const QxString& key);
  // The slot index of the live entry at `position` of sortedIndex.
  std::uint32_t slotAt(std::uint32_t position) const { return sortedIndex.getAt(position); }
  const QxDbDictItem& item(std::uint32_t slot) const { return items.getAt(slot); }
  // The position in sortedIndex of the live entry holding `id`, or -1.
  std::int64_t positionOfId(QxDbObjectId id) const;
  // Appends a live entry in file order: the slot and its index at the end
  // of sortedIndex (the order is then no longer known to be sorted).
  void appendEntry(const QxString& name, QxDbObjectId id);
  // Takes the entry at `position` of sortedIndex out, recording undo; the
  // slot is vacated.
  void removeAt(std::uint32_t position);

  // The database's undo recorder while it records this dictionary's
  // changes; null when none is active (the change is then only flagged).
  QxDbDwgFiler* undoRecorder() const;
  // Writes one undo record to `recorder`, or sets kQxDictUnrecorded when it
  // is null. The fields follow the opcode in this order.
  void recordAdded(QxDbDwgFiler* recorder, const QxString& name);
  void recordReplaced(QxDbDwgFiler* recorder, const QxString& name, QxDbObjectId previous);
  void recordRemoved(QxDbDwgFiler* recorder, const QxString& name, QxDbObjectId id, std::uint32_t slot,
                     std::uint32_t position, std::uint32_t slotCount);
  void recordRenamed(QxDbDwgFiler* recorder, const QxString& oldName, const QxString& newName);

  QxArray<QxDbDictItem> items;
  std::int32_t mergeStyle = 1;
  std::uint32_t anonymousCounter = 0;
  std::uint8_t dictFlags = 0;

protected:
  // Writes the opcode and answers true, or flags the change as unrecorded
  // and answers false when there is no recorder.
  bool startRecord(QxDbDwgFiler* recorder, std::int16_t opcode);
  const QxString& itemName(std::uint32_t index) const override;
};
