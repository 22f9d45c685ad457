// Helpers for tests of the DXF filers: a controller over a memory stream
// with a version of the test's choice, and a filer attached to it.
#pragma once

#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "runtime/io/QxMemoryStream.h"

#include <memory>
#include <string>

class VoDxfTestController : public QxDbFilerController {
public:
  using QxDbFilerController::setDwgVersion;
  void addReference() override {}
  void releaseReference() override {}
};

// A filer of either encoding over a memory stream, with a database.
struct VoDxfRig {
  explicit VoDxfRig(bool binary, int version = 33)
  {
    if (binary) {
      auto binaryFiler = std::make_unique<QxDbBinaryDxfFilerImpl>();
      binaryFiler->setCodeWidth(version >= 19 ? 2 : 1);
      filer = std::move(binaryFiler);
    } else {
      filer = std::make_unique<QxDbAsciiDxfFilerImpl>();
    }
    controller.setDwgVersion(version, 0);
    controller.attachDatabase(db.get());
    reset();
    filer->setController(&controller);
  }

  // A fresh, empty stream.
  void reset()
  {
    stream = QxMemoryStream::create(64);
    controller.setStream(stream.get());
  }

  // A fresh stream holding `bytes`, positioned at the start.
  void load(const std::string& bytes)
  {
    reset();
    stream->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream->rewind();
    // Nothing read before stays pending.
    if (filer)
      filer->seek(0, kQxSeekFromStart);
  }

  // Everything written so far; the stream is left at its start for
  // reading it back.
  std::string bytes()
  {
    std::string out(static_cast<std::size_t>(stream->length()), '\0');
    stream->rewind();
    if (!out.empty())
      stream->getBytes(out.data(), static_cast<std::uint32_t>(out.size()));
    stream->rewind();
    return out;
  }

  QxDbAsciiDxfFilerImpl& ascii() { return static_cast<QxDbAsciiDxfFilerImpl&>(*filer); }
  QxDbBinaryDxfFilerImpl& binary() { return static_cast<QxDbBinaryDxfFilerImpl&>(*filer); }

  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  VoDxfTestController controller;
  QxSmartPtr<QxMemoryStream> stream;
  std::unique_ptr<QxDbCommonDxfFilerImpl> filer;
};
