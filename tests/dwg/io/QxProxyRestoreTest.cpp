// Proxies turned back into objects of their class once the class is
// registered: at once, or collected by a load controller and restored when
// its reads are over; after DWG and DXF loads; and a failed restore that
// keeps the proxy.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgCrc.h"
#include "dwg/io/QxObjLoadResolver.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// A small class of an application: an integer and a text, in DWG and DXF.
class VoThing : public QxDbObject {
public:
  static inline QxRxClass* rxClass = nullptr;
  // Reading the class's own data answers this while it is not 0.
  static inline QxResult refusal = eOk;
  static QxRxObjectPtr make() { return QxRxObjectPtr(new VoThing, kQxAttach); }

  QxRxClass* classDescriptor() const override { return rxClass; }

  QxResult dwgInFields(QxDbDwgFiler* filer) override
  {
    const QxResult common = QxDbObject::dwgInFields(filer);
    if (common != eOk || refusal != eOk)
      return common != eOk ? common : refusal;
    value = filer->readInt32();
    label = filer->readString();
    return eOk;
  }
  void dwgOutFields(QxDbDwgFiler* filer) const override
  {
    QxDbObject::dwgOutFields(filer);
    filer->writeInt32(value);
    filer->writeString(label);
  }
  QxResult dxfInFields(QxDbDxfFiler* filer) override
  {
    const QxResult common = QxDbObject::dxfInFields(filer);
    if (common != eOk || refusal != eOk)
      return common != eOk ? common : refusal;
    if (!filer->atSubclassData(QxString(u"VoThing")))
      return eOk;
    while (!filer->atEndOfObject() && !filer->atExtendedData()) {
      const int code = filer->nextItem();
      if (code == 90)
        value = filer->readInt32();
      else if (code == 1)
        label = filer->readString();
    }
    return eOk;
  }
  void dxfOutFields(QxDbDxfFiler* filer) const override
  {
    QxDbObject::dxfOutFields(filer);
    filer->writeSubclassMarker(QxString(u"VoThing"));
    filer->writeInt32(90, value);
    filer->writeString(1, label);
  }

  std::int32_t value = 0;
  QxString label;
};

// An entity of the same application: a point.
class VoMark : public QxDbEntity {
public:
  static inline QxRxClass* rxClass = nullptr;
  static QxRxObjectPtr make() { return QxRxObjectPtr(new VoMark, kQxAttach); }

  QxRxClass* classDescriptor() const override { return rxClass; }

  QxResult dwgInFields(QxDbDwgFiler* filer) override
  {
    const QxResult common = QxDbEntity::dwgInFields(filer);
    if (common == eOk)
      at = filer->readPoint3d();
    return common;
  }
  void dwgOutFields(QxDbDwgFiler* filer) const override
  {
    QxDbEntity::dwgOutFields(filer);
    filer->writePoint3d(at);
  }

  QxGePoint3d at;
  int transforms = 0;

protected:
  QxResult doTransformBy(const QxGeMatrix3d& xform) override
  {
    at.transformBy(xform);
    ++transforms;
    return eOk;
  }
};

// A controller that collects proxies as a loader does.
class DeferringController : public VoTestController {
public:
  DeferringController() { setDefersProxyRestore(true); }
};

class QxProxyRestoreTest : public VoDbIoModuleTest {
protected:
  void SetUp() override
  {
    VoDbIoModuleTest::SetUp();
    VoThing::refusal = eOk;
  }
  void TearDown() override
  {
    if (db_) {
      db_->dbImpl()->fileController = nullptr;
      db_->dbImpl()->hostServices = nullptr;
    }
    db_ = nullptr;
    unregisterThing();
    VoDbIoModuleTest::TearDown();
  }

  static void registerThing()
  {
    if (VoThing::rxClass)
      return;
    const QxString dxfName(u"VO_THING");
    const QxString appName(u"VoApp");
    VoThing::rxClass = qxNewRxClass(QxString(u"VoThing"), QxDbObject::desc(), &VoThing::make, 0, 0, 0, &dxfName,
                                    &appName);
  }
  static void unregisterThing()
  {
    qxDeleteRxClass(VoThing::rxClass);
    VoThing::rxClass = nullptr;
    qxDeleteRxClass(VoMark::rxClass);
    VoMark::rxClass = nullptr;
  }

  // The class as a drawing without the application knows it.
  static QxSmartPtr<QxProxyClass> proxyClass()
  {
    QxSmartPtr<QxProxyClass> rxClass = QxProxyClass::createObject();
    rxClass->setClassName(QxString(u"VoThing"));
    rxClass->setDxfName(QxString(u"VO_THING"));
    rxClass->setAppName(QxString(u"VoApp"));
    rxClass->setItemClassId(499);
    return rxClass;
  }

  void newDrawing()
  {
    db_ = QxDbDatabase::createObject();
    db_->initialize(0);
    db_->dbImpl()->hostServices = &host_;
  }

  // A resident proxy of VoThing holding (value, label) as DWG data of
  // AC1015, owned by the named objects dictionary, with a reactor, an
  // extension dictionary (a new one, or `extension`) and extended data.
  QxDbObjectId addProxy(QxRxClass* source, std::int32_t value, const char16_t* label,
                        QxDbObjectId extension = QxDbObjectId())
  {
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
    stuff.setSource(source);
    stuff.sourceVersion = 23;
    QxDwgStream data;
    data.attachBitBuffer(&stuff.dataBits);
    data.writeInt32(value);
    data.writeString(QxString(label));
    stuff.dataBits.bitCount = static_cast<std::uint64_t>(data.tellBits());
    QxDbDictionaryPtr root = qxDbOpenDictionary(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    const QxDbObjectId id = root->setAt(QxString(u"VO_PROXY"), proxy.get());
    proxy->addPersistentReactor(root->objectId());
    if (extension.isNull())
      proxy->createExtensionDictionary();
    else
      proxy->impl()->setExtensionDictionaryId(extension);
    db_->addRegAppIfMissing(QxString(xdataApp_));
    QxSmartPtr<QxResBuf> xdata = QxResBuf::newRb(1001);
    xdata->setString(QxString(xdataApp_));
    QxSmartPtr<QxResBuf> item = QxResBuf::newRb(1000);
    item->setString(QxString(u"kept"));
    xdata->setNext(item.get());
    proxy->setXData(xdata.get());
    return id;
  }

  // The object under `handle` is a VoThing with the data and the identity
  // the proxy had.
  void expectRestored(QxDbDatabase* db, std::uint64_t handle, std::int32_t value, const char16_t* label)
  {
    QxDbObjectPtr object = db->getObjectId(QxDbHandle(handle), false).openObject();
    auto* thing = dynamic_cast<VoThing*>(object.get());
    ASSERT_NE(thing, nullptr) << (object ? object->classDescriptor()->name().ansiText() : std::string("none"));
    EXPECT_EQ(thing->value, value);
    EXPECT_EQ(voText(thing->label), label);
    EXPECT_EQ(thing->ownerId(), db->getNamedObjectsDictionaryId());
    const auto reactors = thing->persistentReactors();
    ASSERT_EQ(reactors.length(), 1u);
    EXPECT_EQ(reactors[0], db->getNamedObjectsDictionaryId());
    QxDbObjectPtr extension = thing->extensionDictionary().openObject();
    EXPECT_NE(dynamic_cast<QxDbDictionary*>(extension.get()), nullptr);
    QxSmartPtr<QxResBuf> xdata = thing->xData(QxString(xdataApp_));
    ASSERT_TRUE(xdata && xdata->next());
    EXPECT_EQ(voText(xdata->next()->getString()), u"kept");
  }

  VoWarningLog host_;
  const char16_t* xdataApp_ = u"VOAPP";
};

// An object record of an AC1015 file: its size, the bytes, the CRC.
std::string objectRecord(const QxBinaryData& data)
{
  std::string record;
  record += static_cast<char>(data.length() & 0xFF);
  record += static_cast<char>((data.length() >> 8) & 0x7F);
  record.append(reinterpret_cast<const char*>(data.data()), data.length());
  const std::uint16_t crc = qxCrc16(0xC0C1, record.data(), record.size());
  record += static_cast<char>(crc & 0xFF);
  record += static_cast<char>(crc >> 8);
  return record;
}

// Saved for an older version a proxy becomes a wrapper; its load finishing
// takes the class back and restores it: at once without a load under way,
// else when the loading controller works its list off; the new object
// then finishes its own load.
TEST_F(QxProxyRestoreTest, LoadFinishingRestoresAtOnceOrWhenTheLoadEnds)
{
  registerThing();
  for (bool loading : {false, true}) {
    SCOPED_TRACE(loading);
    newDrawing();
    db_->dbImpl()->classList.append(QxString(u"VoThing"), VoThing::rxClass);
    const QxDbObjectId id = addProxy(VoThing::rxClass, 7, u"seven");
    const std::uint64_t handle = id.handle().value();
    QxSmartPtr<DeferringController> controller = QxRxObjectImpl<DeferringController>::createObject();
    {
      QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
      proxy->impl()->composeRoundTripData(proxy.get(), 0, 21);
      ASSERT_TRUE(qxProxyStuffOf(proxy.get())->isWrapper);
      // As read from a file: not finished yet.
      id.stub()->clearFlag(kQxStubDecomposed);
      if (loading)
        db_->dbImpl()->fileController = controller;
      proxy->decomposeRoundTripDataOnce(0, 21);
      // The round-trip items are gone either way.
      QxSmartPtr<QxResBuf> acad = proxy->xData(QxString(u"ACAD"));
      EXPECT_TRUE(!acad || !acad->next());
      EXPECT_EQ(proxy->objectId().isNull(), !loading);
      EXPECT_EQ(controller->deferredProxyCount(), loading ? 1u : 0u);
    }
    if (loading) {
      db_->dbImpl()->fileController = nullptr;
      const std::vector<QxDbObjectId> restored = qxRestoreDeferredProxies(*controller);
      ASSERT_EQ(restored.size(), 1u);
      EXPECT_EQ(restored[0], id);
      EXPECT_EQ(controller->deferredProxyCount(), 0u);
    }
    expectRestored(db_.get(), handle, 7, u"seven");
    EXPECT_TRUE(host_.warnings.empty());
  }
}

// The class is not there: nothing is collected and the proxy stays. A
// conversion that fails keeps the proxy of a custom class and says so,
// through the audit of the load or the host's warnings.
TEST_F(QxProxyRestoreTest, FailedOrImpossibleRestoreKeepsTheProxy)
{
  newDrawing();
  QxSmartPtr<QxProxyClass> absent = proxyClass();
  QxStaticRxObject<DeferringController> controller;
  const QxDbObjectId id = addProxy(absent.get(), 1, u"one");
  {
    QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
    EXPECT_EQ(qxRestoreFromProxy(proxy.get(), &controller), eOk);
    EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
    EXPECT_EQ(proxy->objectId(), id);
  }
  EXPECT_EQ(controller.deferredProxyCount(), 0u);

  registerThing();
  // A class that asks for a proxy keeps it, and nothing is reported.
  VoThing::refusal = eMakeMeProxy;
  {
    QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
    EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
    EXPECT_EQ(proxy->objectId(), id);
    EXPECT_TRUE(host_.warnings.empty());
  }
  VoThing::refusal = eInvalidInput;
  QxDbAuditInfo audit;
  audit.setFixErrors(true);
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited);
    host_.warnings.clear();
    QxStaticRxObject<VoTestController> plain;
    plain.setAuditInfo(audited ? &audit : nullptr);
    QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
    EXPECT_EQ(qxRestoreFromProxy(proxy.get(), &plain), eOk);
    EXPECT_EQ(proxy->objectId(), id);
    ASSERT_NE(qxProxyStuffOf(proxy.get()), nullptr);
    EXPECT_EQ(proxy->xData(QxString(u"VOAPP")) != nullptr, true);
    EXPECT_EQ(host_.warnings.size(), audited ? 0u : 1u);
    if (!audited)
      EXPECT_EQ(host_.warnings[0], "Can't restore VoThing from Proxy");
  }
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(audit.numErrorsFixed(), 1);
  QxDbObjectPtr stays = id.openObject();
  EXPECT_NE(qxProxyStuffOf(stays.get()), nullptr);
}

// Stored DXF groups that go on with extended data: the new object reads
// them over what it took from the proxy, application by application.
TEST_F(QxProxyRestoreTest, DxfDataRestoreReadsTheStoredExtendedData)
{
  registerThing();
  newDrawing();
  db_->addRegAppIfMissing(QxString(u"OTHER"));
  const QxDbObjectId id = addProxy(VoThing::rxClass, 0, u"");
  const std::uint64_t handle = id.handle().value();
  {
    QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
    QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
    stuff.isDxfData = true;
    stuff.dataBits = QxBitBuffer();
    QxProxy2OrigDxfFiler writer;
    writer.openForWriting(db_.get(), &stuff);
    writer.writeSubclassMarker(QxString(u"VoThing"));
    writer.writeInt32(90, 12);
    writer.writeString(1, QxString(u"twelve"));
    writer.writeString(1001, QxString(u"OTHER"));
    writer.writeString(1000, QxString(u"stored"));
    writer.finish();
    EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
    EXPECT_TRUE(proxy->objectId().isNull());
  }
  expectRestored(db_.get(), handle, 12, u"twelve");
  QxDbObjectPtr thing = db_->getObjectId(QxDbHandle(handle), false).openObject();
  QxSmartPtr<QxResBuf> other = thing->xData(QxString(u"OTHER"));
  ASSERT_TRUE(other && other->next());
  EXPECT_EQ(voText(other->next()->getString()), u"stored");
}

// A proxy record (type 499) of an AC1015 file whose class is registered
// by the time the file is read: the loader collects it while reading and
// hands its place to a VoThing once the read is over.
TEST_F(QxProxyRestoreTest, DwgLoadRestoresProxyRecords)
{
  std::string file = votest::readFile(votest::testDataPath("acadsharp/sample_AC1015.dwg"));
  ASSERT_FALSE(file.empty());
  std::string first = file;
  QxStreamBufPtr in = QxFlatMemStream::create(first.data(), first.size());
  db_ = QxDbDatabase::createObject();
  ASSERT_EQ(voThrownCode([&] { db_->readFile(in.get(), false, nullptr, QxString(), false); }), -1);
  db_->dbImpl()->hostServices = &host_;

  // A proxy added to the drawing (class, reactor, extension dictionary and
  // extended data known to the file), written as its record.
  QxSmartPtr<QxProxyClass> absent = proxyClass();
  QxDbDwgClassList& classes = db_->dbImpl()->classList;
  const std::uint32_t classIndex = classes.size();
  classes.append(QxString(u"VoThing"), absent.get());
  xdataApp_ = u"ACAD";
  QxDbDictionaryPtr root = qxDbOpenDictionary(db_->getNamedObjectsDictionaryId());
  const QxDbObjectId groups = root->getIdAt(QxString(u"ACAD_GROUP"));
  ASSERT_FALSE(groups.isNull());
  root = nullptr;
  const QxDbObjectId id = addProxy(absent.get(), 5, u"five", groups);
  const QxDbHandle handle = id.handle();
  QxBinaryData data;
  {
    QxStaticRxObject<VoTestController> writing;
    writing.setVersion(23);
    writing.attachDatabase(db_.get());
    QxDbObjectPtr proxy = id.openObject();
    QxDwgFileSplitStream out;
    out.openSplitWriting(data, &writing);
    out.writeObjectType(499);
    out.reserveBitSize();
    out.writeDbHandle(handle);
    // Extended data name their application inline.
    out.setSplitMode(false);
    proxy->writeXDataDwg(&out);
    out.setSplitMode(true);
    proxy->dwgOutFields(&out);
    out.closeWriteBuffer();
  }
  const std::int64_t offset = static_cast<std::int64_t>(file.size());
  file += objectRecord(data);

  registerThing();
  QxSmartPtr<QxDbDatabase> loaded = QxDbDatabase::createObject();
  loaded->dbImpl()->hostServices = &host_;
  QxStreamBufPtr stream = QxFlatMemStream::create(file.data(), file.size());
  QxSmartPtr<QxDwgFileLoader> loader = QxDwgFileLoader::createObject();
  loader->setFileVersion(23);
  loader->setStream(stream.get());
  loader->startDbLoading(loaded.get());
  // The file's class list and object map, as a writer would give them.
  QxDbDwgClassList& loadedClasses = loaded->dbImpl()->classList;
  ASSERT_EQ(loadedClasses.size(), classIndex);
  loadedClasses.append(QxString(u"VoThing"), VoThing::rxClass);
  loader->objectMapOffset = 0;
  const QxDbObjectId loadedId = loaded->getObjectId(handle, true);
  QxDbStub* stub = loadedId.stub();
  qxDbStubSetObject(stub, QxObjLoadResolver::create(stub, offset).get());
  stub->setFlag(kQxStubPlaceholder);
  loader->queueReference(loadedId, kQxHardOwnershipRef);
  loader->endDbLoading();
  EXPECT_EQ(loader->deferredProxyCount(), 0u);
  loader = nullptr;
  loaded->finishLoading();
  expectRestored(loaded.get(), handle.value(), 5, u"five");
  QxDbObjectPtr thing = loadedId.openObject();
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->extensionDictionary().handle(), groups.handle());
  // The sample's own objects of classes the kit lacks are reported; the
  // proxy is not.
  for (const std::string& warning : host_.warnings)
    EXPECT_EQ(warning.find("Proxy"), std::string::npos) << warning;
  loaded->dbImpl()->hostServices = nullptr;
}

// A proxy saved as a proxy record of a DXF file (its DWG data, or its DXF
// groups for another version) comes back as a VoThing once the class is
// registered.
TEST_F(QxProxyRestoreTest, DxfLoadRestoresProxyRecords)
{
  struct Case {
    bool dxfData;
    int version;
  };
  for (const Case c : {Case{false, 23}, Case{true, 25}}) {
    SCOPED_TRACE(c.version);
    unregisterThing();
    newDrawing();
    QxSmartPtr<QxProxyClass> absent = proxyClass();
    db_->dbImpl()->classList.append(QxString(u"VoThing"), absent.get());
    const QxDbObjectId id = addProxy(absent.get(), 9, u"nine");
    const std::uint64_t handle = id.handle().value();
    if (c.dxfData) {
      QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
      QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
      stuff.isDxfData = true;
      QxProxy2OrigDxfFiler writer;
      writer.openForWriting(db_.get(), &stuff);
      writer.writeSubclassMarker(QxString(u"VoThing"));
      writer.writeInt32(90, 9);
      writer.writeString(1, QxString(u"nine"));
      writer.finish();
    }
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    ASSERT_EQ(voThrownCode([&] { db_->writeFile(out.get(), 1, c.version, false, 16); }), -1);
    std::string bytes(static_cast<std::size_t>(out->length()), '\0');
    out->seek(0, SeekFromStart);
    out->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_NE(bytes.find("ACAD_PROXY_OBJECT"), std::string::npos);

    registerThing();
    QxSmartPtr<QxDbDatabase> loaded = QxDbDatabase::createObject();
    loaded->dbImpl()->hostServices = &host_;
    // The class list as the file's CLASSES section gives it.
    if (loaded->dbImpl()->classList.find(QxString(u"VoThing")) < 0)
      loaded->dbImpl()->classList.append(QxString(u"VoThing"), VoThing::rxClass);
    QxStreamBufPtr in = QxFlatMemStream::create(bytes.data(), bytes.size());
    ASSERT_EQ(voThrownCode([&] { loaded->readFile(in.get(), false, nullptr, QxString(), false); }), -1);
    expectRestored(loaded.get(), handle, 9, u"nine");
    EXPECT_TRUE(host_.warnings.empty()) << host_.warnings.front();
    loaded->dbImpl()->hostServices = nullptr;
  }
}

// Loading threads collect into one list.
TEST_F(QxProxyRestoreTest, DeferredListTakesAppendsFromSeveralThreads)
{
  newDrawing();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < kThreads * kEach; ++i)
    ids.push_back(db_->getObjectId(QxDbHandle(0x10000 + i), true));
  QxStaticRxObject<DeferringController> controller;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        controller.deferProxyRestore(ids[t * kEach + i]);
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(controller.deferredProxyCount(), ids.size());
  std::vector<QxDbObjectId> taken = controller.takeDeferredProxies();
  std::sort(taken.begin(), taken.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(taken, ids);
  EXPECT_EQ(controller.deferredProxyCount(), 0u);
}

// Finished without a load under way, a proxy finishes the objects it owns
// (not those it only points to); during a load the loader does that.
TEST_F(QxProxyRestoreTest, FinishingWithoutALoadFinishesOwnedObjects)
{
  for (bool loading : {false, true}) {
    SCOPED_TRACE(loading);
    newDrawing();
    QxSmartPtr<QxProxyClass> absent = proxyClass();
    const QxDbObjectId id = addProxy(absent.get(), 1, u"one");
    QxDbObjectId owned, pointed;
    for (QxDbObjectId* target : {&owned, &pointed}) {
      QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
      *target = db_->addObject(dictionary.get());
      target->stub()->clearFlag(kQxStubDecomposed);
    }
    QxStaticRxObject<DeferringController> controller;
    if (loading)
      db_->dbImpl()->fileController = QxSmartPtr<QxDbFilerController>(&controller);
    {
      QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
      QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
      stuff.references.append(QxProxyReference{owned, kQxHardOwnershipRef});
      stuff.references.append(QxProxyReference{pointed, kQxHardPointerRef});
      // A reference to the proxy itself ends at once.
      stuff.references.append(QxProxyReference{id, kQxSoftOwnershipRef});
      id.stub()->clearFlag(kQxStubDecomposed);
      proxy->decomposeRoundTripDataOnce(0, 23);
    }
    db_->dbImpl()->fileController = nullptr;
    EXPECT_EQ(owned.stub()->hasFlag(kQxStubDecomposed), !loading);
    EXPECT_FALSE(pointed.stub()->hasFlag(kQxStubDecomposed));
  }
}

// A restored entity takes the proxy's stored graphics and its pending
// transform, once; the transform's data object goes and so does the
// extension dictionary it leaves empty.
TEST_F(QxProxyRestoreTest, RestoredEntityTakesThePendingTransform)
{
  newDrawing();
  const QxString dxfName(u"VO_MARK");
  VoMark::rxClass = qxNewRxClass(QxString(u"VoMark"), QxDbEntity::desc(), &VoMark::make, 0, 0, 0, &dxfName);
  QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(VoMark::rxClass);
  stuff.sourceVersion = 23;
  QxDwgStream data;
  data.attachBitBuffer(&stuff.dataBits);
  data.writePoint3d(QxGePoint3d(1, 2, 3));
  stuff.dataBits.bitCount = static_cast<std::uint64_t>(data.tellBits());
  const std::uint8_t graphics[] = {8, 0, 0, 0, 0, 0, 0, 0};
  for (std::uint8_t byte : graphics)
    QxDbEntityImpl::of(proxy.get())->graphicsData.append(byte);
  const QxDbObjectId id = db_->addObject(proxy.get());
  proxy->createExtensionDictionary();
  {
    QxDbDictionaryPtr extension = qxDbOpenDictionary(proxy->extensionDictionary(), QxDb::kForWrite);
    QxDbProxyEntityDataPtr pending = QxDbProxyEntityData::createObject();
    pending->setMatrix(QxGeMatrix3d::translationMatrix(QxGeVector3d(10, 0, 0)));
    extension->setAt(QxString(u"ACAD_PROXY_DATA"), pending.get());
  }
  EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
  EXPECT_TRUE(proxy->objectId().isNull());
  proxy = nullptr;
  QxDbObjectPtr object = id.openObject();
  auto* mark = dynamic_cast<VoMark*>(object.get());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->transforms, 1);
  EXPECT_EQ(mark->at, QxGePoint3d(11, 2, 3));
  EXPECT_TRUE(mark->extensionDictionary().isNull());
  EXPECT_EQ(QxDbEntityImpl::of(mark)->graphicsData.length(), sizeof graphics);
}

// A built-in class whose data do not read cannot stay a proxy: the proxy
// is dropped (41) and the audit line says "Removed". Data of a version
// the kit does not know are never restored.
TEST_F(QxProxyRestoreTest, FailedRestoreOfABuiltInClassDropsTheProxy)
{
  newDrawing();
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(QxDbDictionary::desc());
  stuff.sourceVersion = 34;
  // One entry, whose id is missing from the references.
  QxDwgStream data;
  data.attachBitBuffer(&stuff.dataBits);
  data.writeInt32(1);
  data.writeInt16(1);
  data.writeUInt8(0);
  data.writeString(QxString(u"entry"));
  stuff.dataBits.bitCount = static_cast<std::uint64_t>(data.tellBits());
  const QxDbObjectId id = db_->addObject(proxy.get());
  EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
  EXPECT_EQ(proxy->objectId(), id);
  EXPECT_TRUE(host_.warnings.empty());

  stuff.sourceVersion = 23;
  QxDbAuditInfo audit;
  audit.setFixErrors(true);
  QxStaticRxObject<VoTestController> controller;
  controller.setAuditInfo(&audit);
  EXPECT_EQ(qxRestoreFromProxy(proxy.get(), &controller), eObjectToBeDeleted);
  EXPECT_TRUE(id.isErased() || id.openObject().get() == nullptr);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  EXPECT_EQ(audit.numErrorsFixed(), 1);
}

} // namespace
