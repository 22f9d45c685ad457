// The data every object files: its order and form per filer type and file
// version, the extended data in DWG form with the repairs of damaged files,
// and the common DXF groups with the XData groups.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/core/QxColorTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <string>
#include <vector>

namespace {

// A DWG filer that keeps nothing but a log of what was written to it.
class RecordingFiler : public QxIdFiler {
public:
  RecordingFiler(QxDbFilerType type, int version) : type_(type), version_(version) {}
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance = nullptr) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void writeBool(bool value) override { note(value ? "bool:1" : "bool:0"); }
  void writeUInt8(std::uint8_t value) override { note("byte:" + std::to_string(value)); }
  void writeInt16(std::int16_t value) override { note("int16:" + std::to_string(value)); }
  void writeInt32(std::int32_t value) override { note("int32:" + std::to_string(value)); }
  void writeBytes(const void*, std::uint32_t count) override { note("bytes:" + std::to_string(count)); }
  void writeSoftPointerId(const QxDbObjectId& id) override { note("soft:" + hex(id)); }
  void writeHardPointerId(const QxDbObjectId& id) override { note("hard:" + hex(id)); }
  void writeHardOwnershipId(const QxDbObjectId& id) override { note("owner:" + hex(id)); }

  std::string log;

private:
  static std::string hex(const QxDbObjectId& id) { return std::string(id.handle().toHexString().ansiText()); }
  void note(const std::string& text) { log += (log.empty() ? "" : " ") + text; }
  QxDbFilerType type_;
  int version_;
};

// The in-memory bit stream under another filer type and version.
class VersionedStream : public QxDwgStream {
public:
  VersionedStream(QxDbFilerType type, int version, QxDbDatabase* db = nullptr)
      : type_(type), version_(version), db_(db)
  {
  }
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance = nullptr) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  QxDbDatabase* database() const override { return db_; }
  void setController(QxDbFilerController* controller) override { controller_ = controller; }
  QxDbFilerController* controller() const override { return controller_; }

private:
  QxDbFilerType type_;
  int version_;
  QxDbDatabase* db_;
  QxDbFilerController* controller_ = nullptr;
};

class WarningLog : public QxDbHostAppServices {
public:
  void warning(const char*, const QxString& message) override { lines.push_back(message.ansiText()); }
  using QxDbHostAppServices::warning;
  std::vector<std::string> lines;
};

QxSmartPtr<QxResBuf> chainOf(const char16_t* app, std::int16_t value, const char16_t* text = u"note")
{
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
  head->setString(QxString(app));
  QxResBuf* string = head->setNext(QxResBuf::newRb(1000).get());
  string->setString(QxString(text));
  string->setNext(QxResBuf::newRb(1070).get())->setInt16(value);
  return head;
}

std::string describe(const QxResBuf* chain)
{
  std::string out;
  for (const QxResBuf* b = chain; b; b = b->next()) {
    out += std::to_string(b->restype()) + ":";
    if (b->restype() == 1070)
      out += std::to_string(b->getInt16());
    else
      out += b->getString().ansiText();
    out += " ";
  }
  return out;
}

class ObjectFilingTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override { QxResBuf::rxInit(); }
  void unregisterMore() override { QxResBuf::rxUninit(); }

  // A database object (handle 0x50) under an owner (0x51), open for write
  // and no longer new.
  QxSmartPtr<QxTestObject> resident(std::uint64_t wanted = 0x50)
  {
    QxSmartPtr<QxTestObject> object(new QxTestObject, kQxAttach);
    QxDbHandle handle(wanted);
    db_->addObject(object.get(), db_->getObjectId(QxDbHandle(0x51), true), &handle);
    object->impl()->setModified(false);
    return object;
  }
  QxDbObjectId stubId(std::uint64_t handle) { return db_->getObjectId(QxDbHandle(handle), true); }
  // The id of a closed database object with `handle`.
  QxDbObjectId liveId(std::uint64_t handle)
  {
    const QxDbObjectId existing = db_->getObjectId(QxDbHandle(handle));
    if (!existing.isNull())
      return existing;
    QxSmartPtr<QxTestObject> object(new QxTestObject, kQxAttach);
    QxDbHandle wanted(handle);
    return db_->addObject(object.get(), QxDbObjectId(), &wanted);
  }
  QxDbObjectId erasedId(std::uint64_t handle)
  {
    const QxDbObjectId id = liveId(handle);
    id.stub()->setFlag(kQxStubErased);
    return id;
  }

  // Messages of the kit's table need system services.
  QxWarningCapture systemWarnings_;
};

TEST_F(ObjectFilingTest, CommonDwgDataByFilerTypeAndVersion)
{
  QxSmartPtr<QxTestObject> object = resident();
  object->impl()->persistentReactors().append(liveId(0x60));
  object->impl()->persistentReactors().append(erasedId(0x61));
  object->impl()->setExtensionDictionaryId(liveId(0x70));
  object->impl()->setFlag(kQxObjDsData, true);

  struct Case {
    QxDbFilerType type;
    int version;
    const char* log;
  };
  const Case cases[] = {
      {kQxFileFiler, 33, "soft:51 soft:60 int32:1 bool:0 owner:70 bool:1"},
      {kQxFileFiler, 29, "soft:51 soft:60 int32:1 bool:0 owner:70"},
      {kQxFileFiler, 23, "soft:51 soft:60 int32:1 owner:70"},
      {kQxCopyFiler, 33, "int32:2 soft:60 soft:61 bool:0 owner:70 bool:1"},
      {kQxUndoFiler, 33, "byte:0 soft:51 int32:2 soft:60 soft:61 bool:0 owner:70 bool:1"},
      {kQxDeepCloneFiler, 25, "soft:51 int32:2 soft:60 soft:61 bool:0 owner:70"},
      {kQxWblockCloneFiler, 33, "hard:51 int32:2 soft:60 soft:61 bool:0 owner:70 bool:1"},
  };
  for (const Case& c : cases) {
    RecordingFiler filer(c.type, c.version);
    object->dwgOutFields(&filer);
    EXPECT_EQ(filer.log, c.log) << c.type << " " << c.version;
  }

  // Without an extension dictionary: a null reference before AC1018, a
  // "missing" bool from it on; an erased one counts as missing.
  object->impl()->setExtensionDictionaryId(erasedId(0x71));
  RecordingFiler old(kQxCopyFiler, 23), newer(kQxCopyFiler, 25);
  object->writeReactorsAndXDictionary(&old);
  object->writeReactorsAndXDictionary(&newer);
  EXPECT_EQ(old.log, "int32:2 soft:60 soft:61 owner:71");
  EXPECT_EQ(newer.log, "int32:2 soft:60 soft:61 bool:1");

  // Undo filers carry the erase state and the undone-append flag.
  object->impl()->setFlag(kQxObjUndoneAppend, true);
  object->objectId().stub()->setFlag(kQxStubErased);
  RecordingFiler undo(kQxUndoFiler, 33);
  object->dwgOutFields(&undo);
  EXPECT_EQ(undo.log.substr(0, 6), "byte:3");
}

TEST_F(ObjectFilingTest, DwgRoundTripsKeepTheCommonDataAndTheXData)
{
  add(u"APP");
  struct Case {
    QxDbFilerType type;
    int version;
    bool ownerFiled;
  };
  const Case cases[] = {
      {kQxCopyFiler, 33, false}, {kQxUndoFiler, 33, true}, {kQxDeepCloneFiler, 27, true},
      {kQxDeepCloneFiler, 25, true}, {kQxWblockCloneFiler, 23, true},
  };
  std::uint64_t handle = 0x100;
  for (const Case& c : cases) {
    QxSmartPtr<QxTestObject> object = resident(handle++);
    object->impl()->persistentReactors().append(liveId(0x60));
    object->impl()->setExtensionDictionaryId(liveId(0x70));
    object->setXData(chainOf(u"APP", 7).get());

    QxBinaryData bytes;
    VersionedStream out(c.type, c.version);
    out.openWriteBuffer(bytes);
    object->dwgOut(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    // Written in the string layout of the version.
    EXPECT_EQ(object->impl()->xDataBuffer()->narrowStrings, c.version < 26);

    QxSmartPtr<QxTestObject> copy(new QxTestObject, kQxAttach);
    QxDbHandle copyHandle(handle++);
    db_->addObject(copy.get(), stubId(0x91), &copyHandle);
    VersionedStream in(c.type, c.version);
    in.attachForReading(&bytes);
    ASSERT_EQ(copy->dwgIn(&in), eOk);
    EXPECT_EQ(in.tell(), written) << c.type;
    EXPECT_EQ(copy->ownerId().handle().value(), c.ownerFiled ? 0x51u : 0x91u) << c.type;
    ASSERT_EQ(copy->impl()->persistentReactors().length(), 1u);
    EXPECT_EQ(copy->impl()->persistentReactors()[0], liveId(0x60));
    EXPECT_EQ(copy->impl()->extensionDictionaryId(), liveId(0x70));
    EXPECT_EQ(describe(copy->xData().get()), "1001:APP 1000:note 1070:7 ") << c.type << " " << c.version;
  }
}

TEST_F(ObjectFilingTest, FileFilersMendDamagedReactorListsAndXData)
{
  add(u"APP");
  const QxDbObjectId app = QxDbSymbolTableTest::openTable(db_->getRegAppTableId())->getAt(QxString(u"APP"));
  WarningLog host;
  db_->dbImpl()->hostServices = &host;

  // Reactors: a null id and the same id twice.
  QxBinaryData bytes;
  VersionedStream out(kQxFileFiler, 33);
  out.openWriteBuffer(bytes);
  out.writeSoftPointerId(stubId(0x51));
  out.writeInt32(3);
  out.writeSoftPointerId(QxDbObjectId());
  out.writeSoftPointerId(liveId(0x60));
  out.writeSoftPointerId(liveId(0x60));
  out.writeBool(true);
  out.writeBool(false);
  // XData: an entry of 0x8000 bytes, one of an application no object has,
  // one of APP.
  out.writeInt16(static_cast<std::int16_t>(0x8000));
  out.writeDbHandle(app.handle());
  std::vector<std::uint8_t> junk(0x8000, 0xAB);
  out.writeBytes(junk.data(), 0x8000);
  const std::uint8_t item[] = {70, 5, 0};
  out.writeInt16(3);
  out.writeDbHandle(QxDbHandle(0x1F));
  out.writeBytes(item, 3);
  out.writeInt16(3);
  out.writeDbHandle(app.handle());
  out.writeBytes(item, 3);
  out.writeInt16(0);
  out.closeWriteBuffer();

  QxSmartPtr<QxTestObject> object = resident();
  VersionedStream in(kQxFileFiler, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(object->dwgIn(&in), eOk);
  ASSERT_EQ(object->impl()->persistentReactors().length(), 1u);
  EXPECT_EQ(object->impl()->persistentReactors()[0], liveId(0x60));
  EXPECT_FALSE(QxDbSymbolTableTest::openTable(db_->getRegAppTableId())->getAt(QxString(u"_APP1F")).isNull());
  EXPECT_EQ(describe(object->xData().get()), "1001:_APP1F 1070:5 1001:APP 1070:5 ");
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_NE(host.lines[0].find("XData size exceeded"), std::string::npos) << host.lines[0];
  EXPECT_NE(host.lines[1].find("XData item RegApp \"1F\" Invalid"), std::string::npos) << host.lines[1];

  // While a damaged file is recovered the audit info takes the reports.
  QxDbAuditInfo audit;
  VoDxfTestController controller;
  controller.setAuditInfo(&audit);
  QxBinaryData again;
  VersionedStream rewrite(kQxFileFiler, 33);
  rewrite.openWriteBuffer(again);
  rewrite.writeInt16(3);
  rewrite.writeDbHandle(QxDbHandle(0x2E));
  rewrite.writeBytes(item, 3);
  rewrite.writeInt16(0);
  rewrite.closeWriteBuffer();
  VersionedStream recovering(kQxFileFiler, 33);
  recovering.setController(&controller);
  recovering.attachForReading(&again);
  object->readXDataDwg(&recovering);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(audit.numErrorsFixed(), 1);
  EXPECT_EQ(describe(object->xData().get()), "1001:_APP2E 1070:5 ");
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(ObjectFilingTest, CommonDxfGroups)
{
  auto groups = [](const QxDbObject* object, QxDbFilerType type = kQxFileFiler) {
    VoDxfRig rig(false);
    (void)type;
    object->dxfOutFields(rig.filer.get());
    std::string text = rig.bytes();
    for (char& ch : text)
      if (ch == '\n')
        ch = '|';
    std::erase(text, '\r');
    return text;
  };
  QxSmartPtr<QxTestObject> loose(new QxTestObject, kQxAttach);
  EXPECT_EQ(groups(loose.get()), "");

  QxSmartPtr<QxTestObject> object = resident();
  EXPECT_EQ(groups(object.get()), "  5|50|330|51|");
  // Erased reactors are left out, and a list of erased reactors only is
  // not written at all: read back, it would be no list.
  object->impl()->persistentReactors().append(erasedId(0x61));
  object->impl()->setExtensionDictionaryId(liveId(0x70));
  EXPECT_EQ(groups(object.get()), "  5|50|102|{ACAD_XDICTIONARY|360|70|102|}|330|51|");
  object->impl()->persistentReactors().append(liveId(0x60));
  EXPECT_EQ(groups(object.get()), "  5|50|102|{ACAD_REACTORS|330|60|102|}|102|{ACAD_XDICTIONARY|360|70|102|}|330|51|");

  // Reading: the reactors, the last of repeated dictionary ids, the owner.
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  rig.load("102\n{ACAD_REACTORS\n330\n60\n330\n0\n330\n60\n102\n}\n102\n{ACAD_XDICTIONARY\n360\n70\n360\n71\n102\n}\n"
           "330\n52\n100\nAcDbThing\n");
  ASSERT_EQ(object->dxfInFields(rig.filer.get()), eOk);
  ASSERT_EQ(object->impl()->persistentReactors().length(), 1u);
  EXPECT_EQ(object->impl()->persistentReactors()[0].handle().value(), 0x60u);
  EXPECT_EQ(object->impl()->extensionDictionaryId().handle().value(), 0x71u);
  EXPECT_EQ(object->ownerId().handle().value(), 0x52u);
}

TEST_F(ObjectFilingTest, XDataGoesToDxfAndComesBack)
{
  add(u"APP");
  add(u"OTHER");
  QxSmartPtr<QxTestObject> object = resident();
  QxSmartPtr<QxResBuf> chain = chainOf(u"APP", 1);
  QxResBuf::last(chain.get())->setNext(chainOf(u"OTHER", 2, u"second").get());
  object->setXData(chain.get());
  object->impl()->setModified(false);

  for (bool binary : {false, true}) {
    VoDxfRig rig(binary);
    rig.controller.attachDatabase(db_.get());
    object->objectId().stub()->setFlag(kQxStubComposeMark, false);
    object->dxfOut(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    rig.load(rig.bytes());

    QxSmartPtr<QxTestObject> copy = resident(binary ? 0x81 : 0x80);
    ASSERT_EQ(rig.filer->nextItem(), 0);
    rig.filer->readString();
    ASSERT_EQ(copy->dxfIn(rig.filer.get()), eOk);
    EXPECT_EQ(describe(copy->xData().get()), "1001:APP 1000:note 1070:1 1001:OTHER 1000:second 1070:2 ") << binary;
  }

  // A second output in the same file is skipped with a warning; an object
  // still open for write cannot be written.
  WarningLog host;
  db_->dbImpl()->hostServices = &host;
  VoDxfRig rig(false);
  object->dxfOut(rig.filer.get());
  EXPECT_TRUE(rig.bytes().empty());
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0], "Duplicate ownership of reference (50)");
  object->impl()->setModified(true);
  EXPECT_EQ(voThrownCode([&] { object->dxfOut(rig.filer.get()); }), eWasOpenForWrite);
  db_->dbImpl()->hostServices = nullptr;
}

} // namespace
