// A started core module with the file stream classes registered, an empty
// database and a filer controller of a chosen file version bound to it.
#pragma once

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDbIOModuleImpl.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxStreamBuf.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A host that keeps the text of every warning it is given.
class VoWarningLog : public QxDbHostAppServices2 {
public:
  std::vector<std::string> warnings;
  void warning(const char*, const QxString& message) override { warnings.push_back(message.ansiText()); }
};

// The whole content of `stream` from its start; `ifNull` when there is no
// stream.
inline std::string voStreamBytes(QxStreamBuf* stream, const char* ifNull = "")
{
  if (!stream)
    return ifNull;
  std::string bytes(static_cast<std::size_t>(stream->length()), '\0');
  stream->rewind();
  if (!bytes.empty())
    stream->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// DXF group lines, code then value, each ended by `lineEnd`.
inline std::string voDxfGroups(std::initializer_list<std::pair<int, const char*>> list, const char* lineEnd = "\r\n")
{
  std::string out;
  for (const auto& [code, value] : list)
    out += std::to_string(code) + lineEnd + value + lineEnd;
  return out;
}

// A host that keeps the text of every progress meter started and counts
// the steps.
class VoProgressLogHost : public QxDbHostAppServices2 {
public:
  std::vector<std::string> texts;
  int steps = 0;
  class Meter : public QxDbHostProgressMeter {
  public:
    explicit Meter(VoProgressLogHost& host) : host_(host) {}
    void start(const QxString& text) override { host_.texts.push_back(text.ansiText()); }
    void meterProgress() override { ++host_.steps; }

  private:
    VoProgressLogHost& host_;
  };
  QxDbHostProgressMeter* newProgressMeter() override { return new Meter(*this); }
};

// A controller whose version the test picks.
class VoTestController : public QxDbFilerController {
public:
  void setVersion(int version, int maintenance = 0) { setDwgVersion(version, maintenance); }
};

class VoDwgIoTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    qxDwgIoRegisterClasses();
    db_ = QxDbDatabase::createObject();
    controller_.attachDatabase(db_.get());
  }
  void TearDown() override
  {
    controller_.attachDatabase(nullptr);
    db_ = nullptr;
    qxDwgIoRemoveClasses();
    VoStartedCoreTest::TearDown();
  }

  // The id of `handle`, made when missing.
  QxDbObjectId stubFor(std::uint64_t handle) { return db_->getObjectId(QxDbHandle(handle), true); }

  QxSmartPtr<QxDbDatabase> db_;
  QxStaticRxObject<VoTestController> controller_;
};

// The started core with the input/output module loaded, so that
// QxDbDatabase::readFile finds its loaders. The drawing goes before the run
// time that holds its classes.
class VoDbIoModuleTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbIOModuleName), &qxDbIOModuleCreate), nullptr);
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  // Reads `bytes` (which stay alive while the drawing is used) into a new
  // database in db_; the code of the error thrown, -1 when none.
  int readDrawing(std::string& bytes)
  {
    db_ = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    return voThrownCode([&] { db_->readFile(stream.get(), false, nullptr, QxString(), false); });
  }
  // The objects of db_ by handle, from 1 up to the handle seed (at most
  // 100000 handles).
  std::vector<QxDbObjectId> objectIds() const
  {
    std::vector<QxDbObjectId> found;
    const std::uint64_t last = db_->handseed().value();
    for (std::uint64_t h = 1; h < last && h < 100000; ++h)
      if (QxDbObjectId id = db_->getObjectId(QxDbHandle(h), false); !id.isNull())
        found.push_back(id);
    return found;
  }
  // The proxies of db_, by handle.
  std::vector<QxDbObjectId> proxyIds() const
  {
    std::vector<QxDbObjectId> found;
    for (const QxDbObjectId& id : objectIds())
      if (qxProxyStuffOf(id.openObject().get()))
        found.push_back(id);
    return found;
  }

  QxSmartPtr<QxDbDatabase> db_;
};
