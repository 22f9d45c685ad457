// What a layout keeps for older file versions and takes back after a load:
// the link from its block (files without layout objects) and its preview
// image (as an xrecord, or in the data storage of the newest files); and
// the layout's audit.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"

#include <algorithm>

namespace {

constexpr int kLastLayoutlessVersion = 21; // AC1014
constexpr int kLastViewportVxVersion = 23; // AC1015
constexpr int kLastXrecordThumbnailVersion = 29; // AC1024
constexpr std::uint32_t kThumbnailChunk = 127;
// A stored preview beyond this is not taken in.
constexpr std::uint64_t kMaxThumbnailBytes = 64u << 20;

const char16_t kSelfRef[] = u"ACAD_LAYOUTSELFREF";
const char16_t kThumbnailRecord[] = u"ADSK_XREC_LAYOUTTHUMBNAIL";

constexpr int kViewportIdMessage = 694;
constexpr int kInvalidMessage = 549;
constexpr int kRemovedMessage = 568;
constexpr int kOverallViewportMessage = 529;
constexpr int kUpdatedMessage = 569;
constexpr int kModelTypeMessage = 885;
constexpr int kSetToTrueMessage = 564;
constexpr int kSetToFalseMessage = 563;

// The xrecord `name` of `object`'s extension dictionary: erased and taken
// out of the dictionary, which goes when it has become empty. With
// `readFirst`, the record's data are handed to it before.
template <class Read>
void dropXrecord(QxDbObject* object, const char16_t* name, Read readFirst)
{
  QxDbObjectId entryId;
  {
    const QxDbObjectPtr dictionaryObject = object->extensionDictionary().openObject(QxDb::kForWrite);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(dictionaryObject.get());
    if (!dictionary || !dictionary->has(QxString(name)))
      return;
    entryId = dictionary->getIdAt(QxString(name));
    const QxDbObjectPtr entry = entryId.openObject(QxDb::kForWrite);
    if (auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get())) {
      readFirst(xrecord);
      xrecord->erase();
    }
    dictionary->remove(QxString(name));
  }
  object->releaseExtensionDictionary();
}

QxString handleText(QxDbObjectId id) { return qxDbIdHandleText(id); }

} // namespace

void QxDbLayoutImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbDatabase* db = object->database();
  if (version <= kLastLayoutlessVersion) {
    QxResBufPtr link = QxResBuf::newRb(340);
    link->setObjectId(blockTableRecordId);
    const QxDbObjectPtr block = blockTableRecordId.openObject(QxDb::kForWrite);
    if (block)
      block->xrecordByName(QxString(kSelfRef))->setFromRbChain(link.get(), db);
  }
  if (!thumbnail.isEmpty()) {
    if (version <= kLastXrecordThumbnailVersion) {
      if (thumbnail.bmp.isEmpty())
        thumbnail.convertPngToBmp();
      if (!thumbnail.bmp.isEmpty()) {
        if (db)
          db->dbImpl()->saveThumbnailXrecords = true;
        QxResBufPtr head;
        QxResBuf* tail = nullptr;
        const std::uint8_t* bytes = thumbnail.bmp.data();
        for (std::uint32_t at = 0; at < thumbnail.bmp.length(); at += kThumbnailChunk) {
          QxBinaryData chunk;
          const std::uint32_t size = std::min(kThumbnailChunk, thumbnail.bmp.length() - at);
          chunk.resize(size);
          std::copy(bytes + at, bytes + at + size, chunk.data());
          QxResBufPtr item = QxResBuf::newRb(310);
          item->setBinaryChunk(chunk);
          if (tail)
            tail->setNext(item.get());
          else
            head = item;
          tail = item.get();
        }
        object->xrecordByName(QxString(kThumbnailRecord))->setFromRbChain(head.get(), db);
      }
    } else if (db) {
      QxDs::DataStorage* storage = qxDbDataStorage(db);
      const QxDbHandle handle = object->objectId().handle();
      if (!storage->has(QxDs::kLayoutThumbnailIndex, handle)) {
        if (thumbnail.png.isEmpty())
          thumbnail.convertBmpToPng();
        if (!thumbnail.png.isEmpty()) {
          QxMemoryStreamPtr stream = QxMemoryStream::create();
          stream->putBytes(thumbnail.png.data(), thumbnail.png.length());
          stream->rewind();
          storage->putInMemory(QxDs::kLayoutThumbnailIndex, handle, QxSmartPtr<QxStreamBuf>(stream.get()));
        }
      }
    }
  }
  QxDbPlotSettingsImpl::composeRoundTripData(object, format, version);
}

void QxDbLayoutImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  const QxDbObjectPtr blockObject = blockTableRecordId.openObject(QxDb::kForWrite, true);
  if (!blockObject)
    return;
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
  if (!block)
    throw QxError(eNotThatKindOfClass);
  if (QxDbStub* stub = blockTableRecordId.stub())
    stub->setFlag(kQxStubLayoutRestored);
  QxDbPlotSettingsImpl::decomposeRoundTripData(object, format, version);
  dropXrecord(block, kSelfRef, [](QxDbXrecord*) {});

  QxDbDatabase* db = object->database();
  // Files up to AC1015 keep the paper viewports in the viewport table;
  // the lists are rebuilt from the paper-space block when they are used.
  if (format == 0 && version <= kLastViewportVxVersion && db && blockTableRecordId == db->getPaperSpaceId())
    resetViewportLists();
  if (version <= kLastLayoutlessVersion) {
    block->setLayoutId(object->objectId());
  } else if (version > kLastXrecordThumbnailVersion && db) {
    QxSmartPtr<QxStreamBuf> stream = qxDbDataStorage(db)->take(QxDs::kLayoutThumbnailIndex, object->objectId().handle());
    const std::uint64_t length = stream ? stream->length() : 0;
    if (length > 0 && length <= kMaxThumbnailBytes) {
      stream->rewind();
      thumbnail.png.resize(std::uint32_t(length));
      stream->getBytes(thumbnail.png.data(), std::uint32_t(length));
    }
  }
  dropXrecord(object, kThumbnailRecord, [&](QxDbXrecord* xrecord) {
    if (version > kLastXrecordThumbnailVersion)
      return;
    thumbnail.bmp.clear();
    thumbnail.bmp.reserve(32767);
    QxResBufPtr chain = xrecord->rbChain(db);
    for (const QxResBuf* item = chain.get(); item && item->restype() == 310; item = item->next()) {
      const QxBinaryData& chunk = item->getBinaryChunk();
      for (std::uint8_t byte : chunk)
        thumbnail.bmp.append(byte);
    }
    thumbnail.convertBmpToPng();
  });
}

void QxDbLayoutImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbPlotSettingsImpl::audit(object, auditInfo);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  auto report = [&](const QxString& value, int validation, int fixedTo) {
    auditInfo->printError(subject.get(), value, qxDbAuditMessage(host, validation), qxDbAuditMessage(host, fixedTo));
  };
  int found = 0;

  for (std::uint32_t i = viewportIds.length(); i-- > 0;) {
    const QxDbObjectId id = viewportIds[i];
    if (qxDbIsViewport(id.openObject(QxDb::kForRead, true).get()))
      continue;
    ++found;
    report(qxDbAuditMessage(host, kViewportIdMessage, handleText(id).c_str()), kInvalidMessage, kRemovedMessage);
    if (fix)
      viewportIds.removeAt(i);
  }

  if (!viewportIds.isEmpty() && !viewportIds[0].isNull()) {
    const QxDbObjectId overall = viewportIds[0];
    const QxDbObjectPtr first = overall.openObject(QxDb::kForRead);
    if (first) {
      bool held = false;
      if (qxDbIsViewport(first.get())) {
        const QxDbObjectPtr blockObject = blockTableRecordId.openObject(QxDb::kForRead);
        if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get())) {
          for (QxSmartPtr<QxDbObjectIterator> it = block->newIterator(true, false); !it->done() && !held; it->step())
            held = it->objectId() == overall;
        }
      }
      if (!held) {
        ++found;
        report(qxDbAuditMessage(host, kOverallViewportMessage, handleText(overall).c_str()), kInvalidMessage,
               kUpdatedMessage);
        if (fix)
          resetViewportLists();
      }
    }
  }

  const bool model = isModelType();
  if (flag(QxDbPlotSettings::kModelType) != model) {
    ++found;
    report(qxDbAuditMessage(host, kModelTypeMessage), kInvalidMessage, model ? kSetToTrueMessage : kSetToFalseMessage);
    if (fix)
      setFlagBit(QxDbPlotSettings::kModelType, model);
  }

  if (found > 0) {
    auditInfo->errorsFound(found);
    if (fix)
      auditInfo->errorsFixed(found);
  }
}
