#include "dwg/io/QxDwgProxyFiler.h"

#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

QxDwgProxyFiler::QxDwgProxyFiler(QxDbDatabase* database, QxProxyStuff* stuff) : database_(database), stuff_(stuff) {}

QxDwgProxyFiler::~QxDwgProxyFiler() = default;

void QxDwgProxyFiler::openForWriting(QxBitBuffer& bits, QxBitBuffer* strings)
{
  bits_ = &bits;
  openWriteBuffer(bits.bytes);
  nextReference_ = -1;
  references_ = QxProxyReferenceArray();
  stringBits_ = strings;
  strings_.reset();
  if (strings) {
    strings_ = std::make_unique<QxDwgR21Stream>();
    strings_->openWriteBuffer(strings->bytes);
  }
}

void QxDwgProxyFiler::openForReading(QxBitBuffer& bits, QxBitBuffer* strings)
{
  bits_ = nullptr;
  attachBitBuffer(&bits);
  nextReference_ = 0;
  stringBits_ = nullptr;
  strings_.reset();
  if (strings && strings->bitCount) {
    strings_ = std::make_unique<QxDwgR21Stream>();
    strings_->attachBitBuffer(strings);
  }
}

void QxDwgProxyFiler::closeWriteBuffer()
{
  const std::uint64_t bits = tellBits();
  QxDwgStream::closeWriteBuffer();
  if (bits_)
    qxSetBitLength(*bits_, bits);
  bits_ = nullptr;
  if (strings_ && stringBits_) {
    const std::uint64_t stringBits = strings_->tellBits();
    strings_->closeWriteBuffer();
    qxSetBitLength(*stringBits_, stringBits);
  }
  strings_.reset();
  stringBits_ = nullptr;
}

QxDbFilerType QxDwgProxyFiler::filerType() const { return kQxFileFiler; }
QxDbDatabase* QxDwgProxyFiler::database() const { return database_; }

int QxDwgProxyFiler::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = stuff_ ? stuff_->sourceMaintenance : 0;
  return stuff_ ? stuff_->sourceVersion : 0;
}

QxString QxDwgProxyFiler::readString() { return strings_ ? strings_->readString() : QxDwgStream::readString(); }

void QxDwgProxyFiler::writeString(const QxString& value)
{
  if (strings_)
    strings_->writeString(value);
  else
    QxDwgStream::writeString(value);
}

QxDbObjectId QxDwgProxyFiler::nextReference()
{
  if (nextReference_ < 0 || nextReference_ >= static_cast<std::int64_t>(references_.length()))
    throw QxError(eInvalidIndex);
  return references_[static_cast<std::uint32_t>(nextReference_++)].id;
}

QxDbObjectId QxDwgProxyFiler::readSoftOwnershipId() { return nextReference(); }
QxDbObjectId QxDwgProxyFiler::readHardOwnershipId() { return nextReference(); }
QxDbObjectId QxDwgProxyFiler::readHardPointerId() { return nextReference(); }
QxDbObjectId QxDwgProxyFiler::readSoftPointerId() { return nextReference(); }

void QxDwgProxyFiler::writeSoftOwnershipId(const QxDbObjectId& id)
{
  references_.append(QxProxyReference{id, kQxSoftOwnershipRef});
}

void QxDwgProxyFiler::writeHardOwnershipId(const QxDbObjectId& id)
{
  references_.append(QxProxyReference{id, kQxHardOwnershipRef});
}

void QxDwgProxyFiler::writeSoftPointerId(const QxDbObjectId& id)
{
  references_.append(QxProxyReference{id, kQxSoftPointerRef});
}

void QxDwgProxyFiler::writeHardPointerId(const QxDbObjectId& id)
{
  references_.append(QxProxyReference{id, kQxHardPointerRef});
}
