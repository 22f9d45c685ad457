// A started core module with a new drawing, and helpers that file plot
// settings and layouts through DWG streams and DXF filers.
#pragma once

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

// A bit stream of a chosen filer type and file version. It names no
// database (streams with one have no string code page yet): the objects
// read into belong to the test's drawing.
class VoLayoutStream : public QxDwgStream {
public:
  VoLayoutStream(QxDbFilerType type, int version) : type_(type), version_(version) {}
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }

private:
  QxDbFilerType type_;
  int version_;
};

class VoLayoutTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    db_->initialize(measurement());
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }
  virtual int measurement() const { return 0; }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  // A paper-space block of its own with a layout bound to it.
  QxDbObjectId addPaperLayout(const char16_t* name, QxDbObjectId* blockId = nullptr)
  {
    QxSmartPtr<QxDbBlockTableRecord> block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(u"*Paper_Space_") + QxString(name));
    QxDbObjectId id = open<QxDbSymbolTable>(db_->getBlockTableId(), QxDb::kForWrite)->add(block.get());
    block = nullptr;
    QxDbLayoutPtr layout = QxDbLayout::createObject();
    layout->layoutImpl()->layoutName = QxString(name);
    layout->addToLayoutDict(db_.get(), id);
    if (blockId)
      *blockId = id;
    return layout->objectId();
  }

  // Writes `object` to a DWG stream of `type` and `version` and reads it
  // into `into` (a new object of the same class when null).
  template <class T>
  QxSmartPtr<T> dwgCopy(const T* object, QxDbFilerType type, int version, T* into = nullptr)
  {
    QxBinaryData bytes;
    VoLayoutStream out(type, version);
    out.openWriteBuffer(bytes);
    object->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoLayoutStream in(type, version);
    in.attachForReading(&bytes);
    QxSmartPtr<T> copy = into ? QxSmartPtr<T>(into) : T::createObject();
    if (!copy->database())
      copy->impl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  // The groups written after `marker`, one value per line without spaces.
  template <class T>
  std::string dxfGroups(const T* object, int version, const char* marker)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    object->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    const std::string head = std::string("100\n") + marker + "\n";
    const std::size_t at = text.find(head);
    return at == std::string::npos ? text : text.substr(at + head.size());
  }

  // Reads `groups` (after the object's handle) into `object` with a DXF
  // file filer of `version`.
  template <class T>
  void dxfRead(T* object, const std::string& groups, int version = 33)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    rig.load(groups + "0\nEND\n");
    if (!object->database())
      object->impl()->setDatabase(db_.get());
    EXPECT_EQ(object->dxfInFields(rig.filer.get()), eOk);
  }

  QxSmartPtr<QxDbDatabase> db_;
};

// Layouts with a database reactor that writes down the names of the header
// variables changed, for the tests of system variables kept by viewports.
class VoLayoutSysVarTest : public VoLayoutTest {
protected:
  class NameLog : public QxStaticRxObject<QxDbDatabaseReactor> {
  public:
    void onHeaderVarChanged(const QxDbDatabase*, const QxString& name) override
    {
      std::string text;
      for (char16_t c : voText(name))
        text += static_cast<char>(c);
      log.push_back(text);
    }
    std::vector<std::string> log;
  };

  void SetUp() override
  {
    VoLayoutTest::SetUp();
    db_->addReactor(&names_);
  }
  void TearDown() override
  {
    db_->removeReactor(&names_);
    VoLayoutTest::TearDown();
  }
  // A 16-bit integer as the setters take it.
  static QxSmartPtr<QxResBuf> int16(int value)
  {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5003);
    rb->setInt16(static_cast<std::int16_t>(value));
    return rb;
  }

  NameLog names_;
};
