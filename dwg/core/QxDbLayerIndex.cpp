#include "dwg/core/QxDbLayerIndex.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbIndexImpl.h"
#include "dwg/core/QxDbLayerFilter.h"
#include "dwg/entities/QxDbIdBuffer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <vector>
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbLayerIndex";

QxRxClass* g_layerIndexClass = nullptr;

QxRxObjectPtr newLayerIndex() { return QxRxObjectPtr(new QxDbLayerIndex, kQxAttach); }

} // namespace

class QxDbLayerIndexImpl : public QxDbIndexImpl {
public:
  struct Entry {
    QxString name;
    std::int32_t count = 0;
    QxDbObjectId idBuffer;
  };
  std::vector<Entry> entries;
};

struct QxDbLayerIndexIterator::State {
  QxSmartPtr<QxDbLayerIndex> index;
  std::vector<QxDbIdBufferIteratorPtr> buffers;
  std::size_t current = 0;

  // Passes over buffers that are done, starting each one entered.
  void settle()
  {
    while (current < buffers.size() && buffers[current]->done()) {
      if (++current < buffers.size())
        buffers[current]->start();
    }
  }
};

QxRxClass* QxDbLayerIndex::desc() { return g_layerIndexClass; }
QxRxClass* QxDbLayerIndex::classDescriptor() const { return g_layerIndexClass; }

QxRxObject* QxDbLayerIndex::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_layerIndexClass))
    return answer;
  return QxDbIndex::queryProtocol(asked);
}

void QxDbLayerIndex::rxInit()
{
  qxDbRegisterDbxClass(g_layerIndexClass, QxString(kSubclass), QxDbIndex::desc(), newLayerIndex, 20, 0, 0x8000, u"LAYER_INDEX", 0x180);
}

void QxDbLayerIndex::rxUninit() { qxRemoveRegisteredClass(g_layerIndexClass); }

QxDbLayerIndexPtr QxDbLayerIndex::createObject() { return qxCreateRegistered<QxDbLayerIndex>(g_layerIndexClass); }

QxDbLayerIndex::QxDbLayerIndex() : QxDbIndex(new QxDbLayerIndexImpl) {}

QxDbLayerIndex::~QxDbLayerIndex() = default;

QxDbLayerIndexImpl* QxDbLayerIndex::layerIndexImpl() const { return static_cast<QxDbLayerIndexImpl*>(impl()); }

void QxDbLayerIndex::addEntry(const QxString& layerName, std::int32_t count, QxDbObjectId idBuffer)
{
  requireOpenForWrite();
  layerIndexImpl()->entries.push_back({layerName, count, idBuffer});
}

int QxDbLayerIndex::entryCount() const
{
  requireOpenForRead();
  return static_cast<int>(layerIndexImpl()->entries.size());
}

QxRxObjectPtr QxDbLayerIndex::newIterator(const QxDbFilter* filter) const
{
  requireOpenForRead();
  const auto* layers = dynamic_cast<const QxDbLayerFilter*>(filter);
  if (!layers)
    throw QxError(eNotThatKindOfClass);
  if (!isUptoDate() || !layers->isValid(database()))
    return nullptr;
  QxSmartPtr<QxDbLayerIndexIterator> iterator =
      QxRxObjectImpl<QxDbLayerIndexIterator, QxDbLayerIndexIterator>::createObject();
  QxDbLayerIndexIterator::State& state = *iterator->state_;
  state.index = QxSmartPtr<QxDbLayerIndex>(const_cast<QxDbLayerIndex*>(this));
  const std::vector<QxDbLayerIndexImpl::Entry>& entries = layerIndexImpl()->entries;
  for (int i = 0; i < layers->layerCount(); ++i) {
    const QxString name = layers->getAt(i);
    QxDbObjectId bufferId;
    for (const QxDbLayerIndexImpl::Entry& entry : entries) {
      if (entry.name.compareNoCase(name) == 0) {
        bufferId = entry.idBuffer;
        break;
      }
    }
    if (bufferId.isNull())
      throw QxError(eNullObjectId);
    QxDbObjectPtr opened = bufferId.openObjectOrThrow(QxDb::kForRead);
    auto* buffer = dynamic_cast<QxDbIdBuffer*>(opened.get());
    if (!buffer)
      throw QxError(eNotThatKindOfClass);
    state.buffers.push_back(buffer->newIterator());
  }
  iterator->start();
  return QxRxObjectPtr(iterator.get());
}

QxResult QxDbLayerIndex::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbIndex::dwgInFields(filer);
  if (base != eOk)
    return base;
  std::vector<QxDbLayerIndexImpl::Entry>& entries = layerIndexImpl()->entries;
  entries.clear();
  const QxDbFilerType type = filer->filerType();
  if (type != kQxFileFiler && type != kQxIdFiler)
    return eOk;
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    QxDbLayerIndexImpl::Entry entry;
    entry.count = filer->readInt32();
    entry.name = filer->readString();
    entry.idBuffer = filer->readHardOwnershipId();
    entries.push_back(entry);
  }
  return eOk;
}

void QxDbLayerIndex::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbIndex::dwgOutFields(filer);
  const QxDbFilerType type = filer->filerType();
  if (type != kQxFileFiler && type != kQxIdFiler)
    return;
  const std::vector<QxDbLayerIndexImpl::Entry>& entries = layerIndexImpl()->entries;
  filer->writeInt32(static_cast<std::int32_t>(entries.size()));
  for (const QxDbLayerIndexImpl::Entry& entry : entries) {
    filer->writeInt32(entry.count);
    filer->writeString(entry.name);
    filer->writeHardOwnershipId(entry.idBuffer);
  }
}

QxResult QxDbLayerIndex::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbIndex::dxfInFields(filer);
  if (base != eOk || !filer->atSubclassData(QxString(kSubclass)))
    return base;
  // The pending name and id carry over to the next entry.
  QxString name;
  QxDbObjectId bufferId;
  while (!filer->atEndOfObject()) {
    switch (filer->nextItem()) {
    case 8:
      name = filer->readString();
      break;
    case 360:
      bufferId = filer->readObjectId();
      break;
    case 90:
      layerIndexImpl()->entries.push_back({name, filer->readInt32(), bufferId});
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbLayerIndex::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbIndex::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  for (const QxDbLayerIndexImpl::Entry& entry : layerIndexImpl()->entries) {
    filer->writeString(8, entry.name);
    filer->writeObjectId(360, entry.idBuffer);
    filer->writeInt32(90, entry.count);
  }
}

// ---- iterator -------------------------------------------------------------------

QxDbLayerIndexIterator::QxDbLayerIndexIterator() : state_(new State) {}

QxDbLayerIndexIterator::~QxDbLayerIndexIterator() = default;

void QxDbLayerIndexIterator::start()
{
  state_->current = 0;
  if (!state_->buffers.empty())
    state_->buffers[0]->start();
  state_->settle();
}

QxDbObjectId QxDbLayerIndexIterator::id() const
{
  if (state_->current >= state_->buffers.size())
    return QxDbObjectId();
  return state_->buffers[state_->current]->id();
}

QxDbObjectId QxDbLayerIndexIterator::next()
{
  State& s = *state_;
  if (s.current >= s.buffers.size())
    return QxDbObjectId();
  s.buffers[s.current]->next();
  if (!s.buffers[s.current]->done())
    return QxDbObjectId();
  s.settle();
  return id();
}

bool QxDbLayerIndexIterator::seek(QxDbObjectId id)
{
  State& s = *state_;
  for (std::size_t i = 0; i < s.buffers.size(); ++i) {
    // A buffer's seek answers false when it finds the id.
    if (!s.buffers[i]->seek(id)) {
      s.current = i;
      return true;
    }
  }
  return false;
}
