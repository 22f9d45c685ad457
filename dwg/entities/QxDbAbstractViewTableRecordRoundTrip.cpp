// Round-trip helpers of view and viewport objects.
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"

#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

namespace {
const char16_t* const kRoundTripKey = u"ACAD_XREC_ROUNDTRIP";
}

QxDbRbChainBuilder::QxDbRbChainBuilder() = default;
QxDbRbChainBuilder::~QxDbRbChainBuilder() = default;

QxResBuf* QxDbRbChainBuilder::add(int code)
{
  QxResBufPtr item = QxResBuf::newRb(code);
  QxResBuf* raw = item.get();
  if (last_)
    last_->setNext(raw);
  else
    head_ = item;
  last_ = raw;
  return raw;
}

void QxDbRbChainBuilder::int16(int code, int value) { add(code)->setInt16(static_cast<std::int16_t>(value)); }
void QxDbRbChainBuilder::int8(int code, int value) { add(code)->setInt8(static_cast<std::int8_t>(value)); }
void QxDbRbChainBuilder::real(int code, double value) { add(code)->setDouble(value); }
void QxDbRbChainBuilder::point(int code, const QxGePoint3d& value) { add(code)->setPoint3d(value); }
void QxDbRbChainBuilder::text(int code, const QxString& value) { add(code)->setString(value); }
void QxDbRbChainBuilder::id(int code, QxDbObjectId value) { add(code)->setObjectId(value); }
QxResBuf* QxDbRbChainBuilder::tagged(const char16_t* tag, int code)
{
  text(102, QxString(tag));
  return add(code);
}

const QxResBuf* QxDbRbChainBuilder::head() const { return head_.get(); }
bool QxDbRbChainBuilder::empty() const { return !head_; }

QxDbObjectId qxDbRoundTripXrecordId(QxDbObject* object)
{
  QxDbXrecordPtr xrecord = object->xrecordByName(QxString(kRoundTripKey));
  return xrecord->objectId();
}

QxDbObjectId qxDbAppendRoundTripItems(QxDbObject* object, const QxResBuf* items)
{
  if (!items)
    return QxDbObjectId();
  QxDbXrecordPtr xrecord = object->xrecordByName(QxString(kRoundTripKey));
  QxResBufPtr data = xrecord->rbChain(object->database());
  QxResBufPtr copy;
  QxResBuf* last = nullptr;
  for (const QxResBuf* item = items; item; item = item->next()) {
    QxResBufPtr duplicate = QxResBuf::newRb(item->restype());
    duplicate->copyContentsFrom(item);
    duplicate->setNext(nullptr);
    if (last)
      last->setNext(duplicate.get());
    else
      copy = duplicate;
    last = duplicate.get();
  }
  if (data)
    QxResBuf::last(data.get())->setNext(copy.get());
  else
    data = copy;
  xrecord->setFromRbChain(data.get(), object->database());
  return xrecord->objectId();
}

QxDbRoundTripData::QxDbRoundTripData(QxDbObject* object) : object_(object)
{
  QxDbObjectPtr dictionary = object->extensionDictionary().openObject(QxDb::kForWrite);
  dictionary_ = QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(dictionary.get()));
  if (!dictionary_)
    return;
  QxDbObjectPtr entry = dictionary_->getAt(QxString(kRoundTripKey), QxDb::kForWrite);
  xrecord_ = QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(entry.get()));
  if (xrecord_)
    chain_ = xrecord_->rbChain(object->database());
}

QxDbRoundTripData::~QxDbRoundTripData() = default;

bool QxDbRoundTripData::valid() const { return xrecord_ != nullptr; }

QxResBuf* QxDbRoundTripData::head() const { return chain_.get(); }

QxResBuf* QxDbRoundTripData::unlink(QxResBuf* before, QxResBuf* item)
{
  QxResBufPtr rest(item->next());
  if (before)
    before->setNext(rest.get());
  else
    chain_ = rest;
  return rest.get();
}

QxResBufPtr QxDbRoundTripData::take(const char16_t* tag, std::initializer_list<int> codes)
{
  QxResBuf* before = nullptr;
  for (QxResBuf* item = chain_.get(); item; before = item, item = item->next()) {
    if (item->restype() != 102 || item->getString() != tag)
      continue;
    QxResBuf* last = item;
    bool matches = true;
    for (int code : codes) {
      last = last->next();
      if (!last || (code != 0 && last->restype() != code)) {
        matches = false;
        break;
      }
    }
    if (!matches || last == item)
      continue;
    QxResBufPtr taken(item->next());
    QxResBufPtr rest(last->next());
    last->setNext(nullptr);
    if (before)
      before->setNext(rest.get());
    else
      chain_ = rest;
    return taken;
  }
  return QxResBufPtr();
}

void QxDbRoundTripData::finish()
{
  if (!xrecord_)
    return;
  if (chain_) {
    xrecord_->setFromRbChain(chain_.get(), object_->database());
    return;
  }
  xrecord_->erase();
  dictionary_->remove(QxString(kRoundTripKey));
  xrecord_ = nullptr;
  dictionary_ = nullptr;
  object_->releaseExtensionDictionary();
}

bool qxDbAdoptOwned(QxDbObjectId id, QxDbObjectId owner)
{
  if (id.isNull())
    return false;
  QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
  if (!object)
    return false;
  object->setOwnerId(owner);
  return true;
}
