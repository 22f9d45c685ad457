#include "dwg/io/QxDwgLoaderFactory.h"

#include "dwg/core/QxDbVersion.h"
#include "dwg/io/QxDwgFileController.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

struct LoaderRow {
  int first;
  int last;
  const char16_t* plain;
  const char16_t* recovering;
};

constexpr LoaderRow kLoaders[] = {
#define QX_DWG_LOADER(first, last, plain, recovering) {first, last, plain, recovering},
#include "dwg/io/QxDwgLoaders.def"
#undef QX_DWG_LOADER
};

constexpr std::size_t kSignatureSize = 24;
constexpr char kBinaryDxf[] = "AutoCAD Binary DXF";
constexpr std::size_t kBinaryDxfSize = sizeof(kBinaryDxf) - 1;

} // namespace

QxDrawingStreamKind qxDrawingStreamKind(const char* bytes, std::size_t size)
{
  if (size >= 2 && bytes[0] == 'A' && bytes[1] == 'C')
    return QxDrawingStreamKind::Dwg;
  if (size < kBinaryDxfSize)
    return QxDrawingStreamKind::AsciiDxf;
  for (std::size_t i = 0; i < kBinaryDxfSize; ++i) {
    if (std::tolower(static_cast<unsigned char>(bytes[i])) != std::tolower(static_cast<unsigned char>(kBinaryDxf[i])))
      return QxDrawingStreamKind::AsciiDxf;
  }
  return QxDrawingStreamKind::BinaryDxf;
}

const char16_t* qxDwgLoaderClassName(int version, bool recovering)
{
  for (const LoaderRow& row : kLoaders) {
    if (version >= row.first && version <= row.last)
      return recovering ? row.recovering : row.plain;
  }
  return nullptr;
}

QxSmartPtr<QxDbFilerController> qxDwgLoaderFactory(QxStreamBuf* stream, bool recovering)
{
  if (!stream)
    throw QxError(eInvalidInput);
  stream->seek(0, SeekFromStart);
  char bytes[kSignatureSize + 1] = {};
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kSignatureSize, stream->length()));
  stream->getBytes(bytes, static_cast<std::uint32_t>(size));
  stream->seek(0, SeekFromStart);

  if (qxDrawingStreamKind(bytes, size) == QxDrawingStreamKind::Dwg) {
    const char name[7] = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], 0};
    // A name shorter than six characters ends at its first zero byte.
    const int version = qxDwgVersionFromName(name);
    if (version == kQxDwgVersionUnknown)
      throw QxError(eInvalidFileVersion);
    const char16_t* className = qxDwgLoaderClassName(version, recovering);
    QxRxObjectPtr made = className ? qxCreateObject(QxString(className)) : QxRxObjectPtr();
    auto* loader = dynamic_cast<QxDwgFileController*>(made.get());
    if (!loader)
      throw QxError(eUnknownFileType);
    loader->setFileVersion(version, 0);
    loader->setStream(stream);
    return QxSmartPtr<QxDbFilerController>(loader);
  }

  // DXF, ASCII or binary: the DXF loader picks its filer from the same
  // first bytes.
  QxRxObjectPtr made = qxCreateObject(QxString(u"QxDbDxfLoader"));
  auto* loader = dynamic_cast<QxDbFilerController*>(made.get());
  if (!loader)
    throw QxError(eUnknownFileType);
  loader->setStream(stream);
  return QxSmartPtr<QxDbFilerController>(loader);
}
