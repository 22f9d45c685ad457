// Layer values kept in extended data: the transparency under
// "AcCmTransparency" (a 1071 group) and the description under
// "AcAecLayerStandard" (the second 1000 group).
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

namespace {

const char16_t* const kTransparencyApp = u"AcCmTransparency";
const char16_t* const kDescriptionApp = u"AcAecLayerStandard";

// The first group of `code` after the head of a chain, or null.
QxResBuf* firstOf(QxResBuf* chain, int code, int skipCount = 0)
{
  for (QxResBuf* rb = chain ? chain->next() : nullptr; rb; rb = rb->next()) {
    if (rb->restype() == code && skipCount-- == 0)
      return rb;
  }
  return nullptr;
}

QxResBufPtr newGroup(int code, const QxString& text)
{
  QxResBufPtr rb = QxResBuf::newRb(code);
  rb->setString(text);
  return rb;
}

// A new chain for an application the record has no XData of: the
// application is registered first.
QxResBufPtr newAppChain(QxDbDatabase* db, const char16_t* app)
{
  if (!db)
    throw QxError(eNoDatabase);
  db->addRegAppIfMissing(QxString(app));
  return newGroup(1001, QxString(app));
}

} // namespace

std::uint32_t QxDbLayerTableRecord::transparency() const
{
  QxDbLayerTableRecordImpl* impl = layerImpl();
  requireOpenForRead();
  if (!impl->transparencyCache) {
    QxResBufPtr chain = xData(QxString(kTransparencyApp));
    const QxResBuf* value = firstOf(chain.get(), 1071);
    impl->transparencyCache = value ? static_cast<std::uint32_t>(value->getInt32()) : 0u;
  }
  return *impl->transparencyCache;
}

QxResult QxDbLayerTableRecord::setTransparency(std::uint32_t transparency)
{
  QxDbDatabase* db = database();
  if (!db)
    return eNoDatabase;
  requireOpenForWrite();
  QxResBufPtr chain = xData(QxString(kTransparencyApp));
  if (!chain)
    chain = newAppChain(db, kTransparencyApp);
  QxResBuf* value = firstOf(chain.get(), 1071);
  if (!value) {
    QxResBufPtr added = QxResBuf::newRb(1071);
    QxResBuf::last(chain.get())->setNext(added.get());
    value = added.get();
  }
  value->setInt32(static_cast<std::int32_t>(transparency));
  setXData(chain.get());
  layerImpl()->transparencyCache = transparency;
  return eOk;
}

QxString QxDbLayerTableRecord::description() const
{
  requireOpenForRead();
  QxResBufPtr chain = xData(QxString(kDescriptionApp));
  const QxResBuf* text = firstOf(chain.get(), 1000, 1);
  return text ? text->getString() : QxString();
}

void QxDbLayerTableRecord::setDescription(const QxString& description)
{
  requireOpenForWrite();
  QxResBufPtr chain = xData(QxString(kDescriptionApp));
  if (!chain) {
    chain = newAppChain(database(), kDescriptionApp);
    chain->setNext(newGroup(1000, QxString()).get())->setNext(newGroup(1000, description).get());
  } else if (QxResBuf* second = firstOf(chain.get(), 1000, 1)) {
    second->setString(description);
  } else {
    QxResBuf* tail = QxResBuf::last(chain.get());
    if (!firstOf(chain.get(), 1000))
      tail = tail->setNext(newGroup(1000, QxString()).get());
    tail->setNext(newGroup(1000, description).get());
  }
  setXData(chain.get());
}
