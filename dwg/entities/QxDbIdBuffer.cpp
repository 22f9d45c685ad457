#include "dwg/entities/QxDbIdBuffer.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/entities/QxDbIdBufferImpl.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbIdBuffer";

QxRxClass* g_idBufferClass = nullptr;

QxRxObjectPtr newIdBuffer() { return QxRxObjectPtr(new QxDbIdBuffer, kQxAttach); }

} // namespace

QxRxClass* QxDbIdBuffer::desc() { return g_idBufferClass; }
QxRxClass* QxDbIdBuffer::classDescriptor() const { return g_idBufferClass; }

QxRxObject* QxDbIdBuffer::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_idBufferClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbIdBuffer::rxInit()
{
  qxDbRegisterDbxClass(g_idBufferClass, QxString(u"AcDbIdBuffer"), QxDbObject::desc(), newIdBuffer, 20, 0, 0x8000, u"IDBUFFER", 384);
}

void QxDbIdBuffer::rxUninit() { qxRemoveRegisteredClass(g_idBufferClass); }

QxDbIdBufferPtr QxDbIdBuffer::createObject() { return qxCreateRegistered<QxDbIdBuffer>(g_idBufferClass); }

QxDbIdBuffer::QxDbIdBuffer() : QxDbObject(new QxDbIdBufferImpl) {}

QxDbIdBuffer::~QxDbIdBuffer() = default;

QxDbIdBufferImpl* QxDbIdBuffer::bufferImpl() const { return static_cast<QxDbIdBufferImpl*>(impl()); }

QxResult QxDbIdBuffer::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbIdBufferImpl* b = bufferImpl();
  b->versionByte = filer->readUInt8();
  qxDwgInIdList(filer, b->ids, false);
  return eOk;
}

void QxDbIdBuffer::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbIdBufferImpl* b = bufferImpl();
  filer->writeUInt8(b->versionByte);
  qxDwgOutIdList(filer, b->ids);
}

QxResult QxDbIdBuffer::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxLinkedArray<QxDbObjectId>& ids = bufferImpl()->ids;
  while (!filer->atEndOfObject()) {
    if (filer->nextItem() == 330)
      ids.append(filer->readObjectId());
  }
  return eOk;
}

void QxDbIdBuffer::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(kSubclass));
  const QxLinkedArray<QxDbObjectId>& ids = bufferImpl()->ids;
  for (auto p = ids.start(); !ids.done(p); ids.next(p))
    filer->writeObjectId(330, ids.at(p));
}

// ---- iterator -----------------------------------------------------------------------

namespace {

class IdBufferIterator : public QxDbIdBufferIterator {
  using Position = QxLinkedArray<QxDbObjectId>::Position;

public:
  explicit IdBufferIterator(const QxDbIdBuffer* buffer) : buffer_(buffer), ids_(&buffer->bufferImpl()->ids)
  {
    start();
  }

  void start() override { position_ = Position{ids_->firstPage(), 0}; }
  bool done() const override { return QxLinkedArray<QxDbObjectId>::done(position_); }
  void next() override
  {
    if (position_.page)
      ids_->next(position_);
  }
  QxDbObjectId id() const override { return ids_->at(position_); }
  bool seek(QxDbObjectId id) override
  {
    position_ = ids_->find(id);
    return done();
  }
  void removeCurrent() override
  {
    buffer_->requireOpenForWrite();
    if (done())
      throw QxError(eInvalidIndex);
    // The ids behind close the gap; a page left empty is freed and the
    // next page's first id follows.
    Page* page = position_.page;
    Page* following = page->next;
    const bool pageGoes = page->count == 1;
    ids_->removeAt(position_);
    if (pageGoes)
      position_ = Position{following, 0};
    else if (position_.index >= page->count && following)
      position_ = Position{following, 0};
  }

private:
  using Page = QxLinkedArray<QxDbObjectId>::Page;

  QxDbIdBufferPtr buffer_;
  QxLinkedArray<QxDbObjectId>* ids_;
  Position position_;
};

} // namespace

QxDbIdBufferIteratorPtr QxDbIdBuffer::newIterator() const
{
  requireOpenForRead();
  return QxRxObjectImpl<IdBufferIterator, QxDbIdBufferIterator>::createObject(this);
}

QxDbIdBufferIteratorPtr qxNewIdBufferIterator(const QxDbIdBuffer* buffer)
{
  if (!buffer)
    throw QxError(eNullObjectPointer);
  return buffer->newIterator();
}
