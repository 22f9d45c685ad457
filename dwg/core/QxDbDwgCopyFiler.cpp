#include "dwg/core/QxDbDwgCopyFiler.h"

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/text/QxString.h"

QxDbDwgCopyFiler::QxDbDwgCopyFiler(QxDbDatabase* database, std::uint32_t pageSize) : database_(database)
{
  stream_ = QxMemoryStream::create(pageSize);
}

QxDbDwgCopyFiler::~QxDbDwgCopyFiler() = default;

QxDbFilerType QxDbDwgCopyFiler::filerType() const { return kQxCopyFiler; }
QxDbDatabase* QxDbDwgCopyFiler::database() const { return database_; }
QxResult QxDbDwgCopyFiler::status() const { return eOk; }
void QxDbDwgCopyFiler::resetStatus() {}

void QxDbDwgCopyFiler::clear()
{
  stream_->rewind();
  stream_->truncate();
}

QxString QxDbDwgCopyFiler::readString()
{
  const auto length = raw<std::int32_t>();
  if (length < 0)
    throw QxError(eEndOfFile);
  return readUnits(checkedUnitCount(static_cast<std::uint64_t>(length)));
}

void QxDbDwgCopyFiler::writeString(const QxString& value)
{
  putRaw(static_cast<std::int32_t>(value.length()));
  writeUnits(value);
}

bool QxDbDwgCopyFiler::collectsReferences() const { return false; }
void QxDbDwgCopyFiler::addObjectReference(const QxDbObjectId&, QxDbReferenceKind) {}

QxDbObjectId QxDbDwgCopyFilerForClone::readSoftOwnershipId()
{
  readId();
  return QxDbObjectId();
}

QxDbObjectId QxDbDwgCopyFilerForClone::readHardOwnershipId()
{
  readId();
  return QxDbObjectId();
}
