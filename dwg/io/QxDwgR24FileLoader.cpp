#include "dwg/io/QxDwgR24FileLoader.h"

#include "dwg/core/QxDbObject.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgR18FileInfo.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR24FileLoader, QxDwgR18FileLoader,
                          [] { return QxRxObjectPtr(QxDwgR24FileLoader::createObject()); })

QxDwgR24FileLoader::QxDwgR24FileLoader() = default;
QxDwgR24FileLoader::~QxDwgR24FileLoader() = default;

QxSmartPtr<QxDwgR24FileLoader> QxDwgR24FileLoader::createObject()
{
  return QxRxObjectImpl<QxDwgR24FileLoader>::createObject();
}

void QxDwgR24FileLoader::readObjFreeSpace()
{
  QxStreamBuf* in = stream();
  const std::int64_t count = qxReadInt64(in);
  fileInfo().initialObjectCount = count;
  fileInfo().objectCount = count;
  qxReadInt64(in);
  qxReadInt32(in);
  qxReadInt32(in);
  const int pairs = in->getByte();
  qxCheckCountFits(in, std::int64_t{pairs} * 16, eDwgNeedsRecovery);
  in->seek(std::int64_t{pairs} * 16, SeekFromCurrent);
}

namespace {

void skipCounted(QxStreamBuf* in, std::int64_t count)
{
  qxCheckCountFits(in, count, eDwgObjectImproperlyRead);
  in->seek(count, SeekFromCurrent);
}

} // namespace

void QxDwgR24FileLoader::readAppInfo()
{
  QxStreamBuf* in = stream();
  qxReadInt32(in);
  readText16();
  qxReadInt32(in);
  // Version, comment and product, each after 16 bytes; drawings of some
  // writers end the record early, which is no damage.
  for (int i = 0; i < 3 && qxBytesLeft(in) != 0; ++i) {
    skipCounted(in, 16);
    readText16();
  }
}

void QxDwgR24FileLoader::readAppHistory()
{
  QxStreamBuf* in = stream();
  skipCounted(in, 32);
  qxReadInt32(in);
  readText16();
  const std::int32_t count = qxReadInt32(in);
  // Each entry holds at least its 16 bytes and a text count.
  qxCheckCountFits(in, std::int64_t{count} * 18, eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    skipCounted(in, 16);
    readText16();
  }
}

void QxDwgR24FileLoader::readRevisionHistory()
{
  QxStreamBuf* in = stream();
  for (int i = 0; i < 4; ++i)
    qxReadInt32(in);
}

QxSmartPtr<QxDbObject> QxDwgR24FileLoader::readSectionObject(std::int64_t offset)
{
  QxDwgR24FileSplitStream splitter;
  return readObject(splitter, offset);
}
