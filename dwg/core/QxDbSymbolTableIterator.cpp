// Symbol table iterators: a position in the table's item array, a
// direction of their own and the skip-erased switch.
#include "dwg/core/QxDbSymbolTableIterator.h"

#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"

namespace {

constexpr std::uint32_t kBeforeBeginning = 0xFFFFFFFFu;

class SymbolTableIterator : public QxDbSymbolTableIterator {
public:
  explicit SymbolTableIterator(const QxArray<QxDbObjectId>* items) : items_(items) {}

  void start(bool atBeginning, bool skipErased) override
  {
    step_ = atBeginning ? 1 : -1;
    index_ = atBeginning ? 0 : length() - 1;
    skipErased_ = skipErased;
    skip(step_);
  }

  bool done() const override { return index_ >= length(); }

  QxDbObjectId getRecordId() const override
  {
    if (done())
      throw QxError_InvalidIndex();
    return items_->getAt(index_);
  }

  QxDbSymbolTableRecordPtr getRecord(QxDb::OpenMode mode, bool openErased) const override
  {
    return qxDbOpenRecord(getRecordId(), mode, openErased);
  }

  bool step(bool forward, bool skipErased) override
  {
    skipErased_ = skipErased;
    const int direction = forward == (step_ > 0) ? step_ : -step_;
    move(direction);
    return !done();
  }

  bool seek(const QxDbSymbolTableRecord* record) override
  {
    return record && seek(record->objectId());
  }

  bool seek(QxDbObjectId id) override
  {
    for (std::uint32_t at = 0; at < length(); ++at) {
      if (items_->getAt(at) == id) {
        index_ = at;
        return true;
      }
    }
    return false;
  }

private:
  std::uint32_t length() const { return items_->length(); }

  // One move in `direction`. From outside the array on the side the move
  // starts from, the walk first enters at that end; the move itself
  // follows either way.
  void move(int direction)
  {
    const bool enters = direction > 0 ? index_ == kBeforeBeginning : index_ == length();
    if (enters && length() != 0) {
      index_ = direction > 0 ? 0 : length() - 1;
      skip(direction);
    }
    if (done())
      return;
    index_ += static_cast<std::uint32_t>(direction);
    skip(direction);
  }

  void skip(int direction)
  {
    if (!skipErased_)
      return;
    while (!done()) {
      const QxDbObjectId id = items_->getAt(index_);
      if (!id.isNull() && id.stub()->hasFlag(kQxStubPlaceholder))
        id.openObject(QxDb::kForRead, true); // loads it, so that its state is known
      if (!id.isErased())
        return;
      index_ += static_cast<std::uint32_t>(direction);
    }
  }

  const QxArray<QxDbObjectId>* items_;
  std::uint32_t index_ = 0;
  int step_ = 1;
  bool skipErased_ = true;
};

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbSymbolTableIterator, QxRxObject)

QxDbSymbolTableIteratorPtr QxDbSymbolTable::newIterator(bool atBeginning, bool skipErased) const
{
  requireOpenForRead();
  QxDbSymbolTableIteratorPtr iterator =
      QxRxObjectImpl<SymbolTableIterator, QxDbSymbolTableIterator>::createObject(&tableImpl()->items);
  iterator->start(atBeginning, skipErased);
  return iterator;
}
