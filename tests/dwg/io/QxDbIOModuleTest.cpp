// The input/output module's start and stop (its classes registered and
// removed in its fixed orders, a second start) and its service operations.
#include "QxDwgIoTestSupport.h"
#include "QxGrDataTestSupport.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/core/QxDbIOModule.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxBagFiler.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDbDxfWriter.h"
#include "dwg/io/QxDbIOModuleFilers.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyExt.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxDwgR18FileLoader.h"
#include "dwg/io/QxGrDataFormat.h"
#include "runtime/core/QxGiDrawable.h"
#include "runtime/gi/QxGiContext.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxTimeStamp.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Classes of the module's start in their order (the proxy part, then the
// file layer); other rows may come between them.
const char16_t* const kStartOrder[] = {
    u"AcDbProxyObject",         u"AcDbProxyEntity",         u"QxDbProxyExt",
    u"AcDbProxyEntityData",     u"QxDbEntityWithGrDataPE",  u"AcDbProxyEntityWrapper",
    u"AcDbProxyObjectWrapper",  u"AcDbDxfZombieEntity",     u"AcDbDxfZombieObject",
    u"QxDbDxfBase",             u"QxDbDxfDimension",        u"QxDbDxfInsert",
    u"QxDbDxfPolyline",         u"QxDbDxfVertex",
    u"QxDwgFileController",     u"QxStreamWithCrc",         u"QxStreamWithCrc16",
    u"QxDwgInController",       u"QxDwgFileLoader",         u"QxDwgR12FileLoader",
    u"QxDwgR12FileWriter",      u"QxDwgR12Loader",          u"QxDwgR12Recover",
    u"QxDwgR18FileLoader",      u"QxDwgR21FileLoader",      u"QxDwgR24FileLoader",
    u"QxStreamWithCrc32",       u"QxDwgRecover",            u"QxDwgStream",
    u"QxDwgFileStream",         u"QxDwgFileSplitStream",    u"QxDwgR21FileSplitStream",
    u"QxDwgR24FileSplitStream", u"QxDwgR18PagedStream",     u"QxDbDxfLoader",
    u"QxDbDxfWriter",           u"QxBagFiler",              u"QxDs::FileController",
};

// The stop removes them in start order, but the bag filer goes with the
// proxy classes, before the R12 DXF readers.
std::vector<std::u16string> stopOrder()
{
  std::vector<std::u16string> order(std::begin(kStartOrder), std::end(kStartOrder));
  order.erase(std::find(order.begin(), order.end(), u"QxBagFiler"));
  order.insert(std::find(order.begin(), order.end(), u"QxDbDxfBase"), u"QxBagFiler");
  return order;
}

QxRxClass* registered(const char16_t* name)
{
  return static_cast<QxRxClass*>(qxClassDictionary()->getAt(QxString(name)).get());
}

// `names` in the order of `order`, keeping only those `order` holds.
std::vector<std::u16string> ordered(const std::vector<std::u16string>& order,
                                    const std::vector<std::u16string>& expected)
{
  std::vector<std::u16string> kept;
  for (const std::u16string& name : order)
    if (std::find(expected.begin(), expected.end(), name) != expected.end())
      kept.push_back(name);
  return kept;
}

// Draws a unit circle under a shift.
class VoShiftedCircle : public QxStaticRxObject<QxGiDrawable> {
public:
  bool isPersistent() const override { return false; }
  QxDbStub* id() const override { return nullptr; }
  void setGsNode(QxGsCache*) override {}
  QxGsCache* gsNode() const override { return nullptr; }

protected:
  std::uint32_t subSetAttributes(QxGiDrawableTraits*) const override { return 0; }
  bool subWorldDraw(QxGiWorldDraw* draw) const override
  {
    draw->geometry().pushModelTransform(QxGeMatrix3d::translationMatrix(QxGeVector3d(5, 0, 0)));
    draw->geometry().circle(QxGePoint3d(0, 0, 0), 1, QxGeVector3d(0, 0, 1));
    draw->geometry().popModelTransform();
    return true;
  }
  void subViewportDraw(QxGiViewportDraw*) const override {}
};

std::int32_t int32At(const QxBinaryData& bytes, std::uint32_t at)
{
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

class QxDbIOModuleTest : public VoDbIoModuleTest {
protected:
  QxSmartPtr<QxDbIOModule> module()
  {
    QxRxModulePtr found = qxRuntimeRoot()->getModule(QxString(kQxDbIOModuleName));
    return QxSmartPtr<QxDbIOModule>(dynamic_cast<QxDbIOModule*>(found.get()));
  }
  bool unload() { return qxRuntimeRoot()->unloadModule(QxString(kQxDbIOModuleName)); }
  bool load() { return qxLoadStaticModule(QxString(kQxDbIOModuleName), &qxDbIOModuleCreate) != nullptr; }

  static QxStreamBufPtr streamOver(const std::string& bytes)
  {
    return QxFlatMemStream::create(const_cast<char*>(bytes.data()), bytes.size());
  }
  static std::string sample(const char* name)
  {
    return votest::readFile(votest::testDataPath(std::string("acadsharp/") + name));
  }
};

// Passes everything on to the class dictionary and notes the names that
// classes register and leave under, in order.
class RecordingDictionary : public QxStaticRxObject<QxRxDictionary> {
public:
  explicit RecordingDictionary(QxRxDictionary* real) : real_(real) {}
  std::vector<std::u16string> added;
  std::vector<std::u16string> removed;

  QxRxObjectPtr getAt(std::uint32_t id) const override { return real_->getAt(id); }
  QxRxObjectPtr getAt(const QxString& key) const override { return real_->getAt(key); }
  QxRxObjectPtr putAt(std::uint32_t id, QxRxObject* object) override { return real_->putAt(id, object); }
  QxRxObjectPtr putAt(const QxString& key, QxRxObject* object, std::uint32_t* id) override
  {
    added.push_back(voText(key));
    return real_->putAt(key, object, id);
  }
  bool resetKey(std::uint32_t id, const QxString& newKey) override { return real_->resetKey(id, newKey); }
  QxRxObjectPtr remove(std::uint32_t id) override { return real_->remove(id); }
  QxRxObjectPtr remove(const QxString& key) override
  {
    removed.push_back(voText(key));
    return real_->remove(key);
  }
  bool has(std::uint32_t id) const override { return real_->has(id); }
  bool has(const QxString& key) const override { return real_->has(key); }
  std::uint32_t idAt(const QxString& key) const override { return real_->idAt(key); }
  QxString keyAt(std::uint32_t id) const override { return real_->keyAt(id); }
  std::uint32_t numEntries() const override { return real_->numEntries(); }
  QxRxDictionaryIteratorPtr newIterator(int kind) const override { return real_->newIterator(kind); }
  bool isCaseSensitive() const override { return real_->isCaseSensitive(); }

private:
  QxRxDictionary* real_;
};

// The classes register in the start order and leave in the stop order.
TEST_F(QxDbIOModuleTest, StartAndStopKeepTheirOrders)
{
  const std::vector<std::u16string> expected(std::begin(kStartOrder), std::end(kStartOrder));
  ASSERT_TRUE(unload());
  QxRxDictionaryPtr classes = qxClassDictionary();
  RecordingDictionary recorder(classes.get());
  qxSetClassDictionaryPointer(&recorder);
  const bool loaded = load();
  const bool unloaded = unload();
  qxSetClassDictionaryPointer(classes.get());
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(unloaded);
  EXPECT_EQ(ordered(recorder.added, expected), expected);
  EXPECT_EQ(ordered(recorder.removed, expected), stopOrder());
  for (const std::u16string& name : expected)
    EXPECT_EQ(registered(name.c_str()), nullptr);
}

// Classes take their parents' places in the class tree, so the file layer's
// kinds are recognised by derivation.
TEST_F(QxDbIOModuleTest, FileLayerClassesDeriveFromTheirParents)
{
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"QxDwgFileStream", u"QxDwgStream"},         {u"QxDwgR24FileLoader", u"QxDwgR18FileLoader"},
      {u"QxDwgRecover", u"QxDwgFileLoader"},        {u"QxDwgR12Recover", u"QxDwgR12FileLoader"},
      {u"QxDbProxyExt", u"QxRxObject"},             {u"QxDbEntityWithGrDataPE", u"QxRxObject"},
      {u"QxDwgR24FileSplitStream", u"QxDwgStream"}, {u"AcDbProxyEntityWrapper", u"AcDbEntity"},
  };
  for (const auto& [name, parent] : rows) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    QxRxClass* rxClass = registered(name);
    ASSERT_NE(rxClass, nullptr);
    const std::u16string parentName(parent);
    EXPECT_TRUE(rxClass->isDerivedFrom(parentName == u"QxRxObject" ? QxRxObject::desc() : registered(parent)));
  }
}

// The proxy extensions: the two static implementations answer for their
// proxies; graphics drawing is attached to the proxy entity class and its
// class's constructor answers the one implementation. "RText" (here a
// stand-in registered before the start) gets it as well; the stop takes
// everything away, and a second start puts it back.
TEST_F(QxDbIOModuleTest, ExtensionsAreAttachedAndDetached)
{
  ASSERT_TRUE(unload());
  QxRxClass* rtext = qxNewRxClass(QxString(u"RText"), QxDbEntity::desc());
  ASSERT_TRUE(load());
  QxRxClass* extension = QxDbEntityWithGrDataPE::desc();
  ASSERT_NE(extension, nullptr);
  QxRxObjectPtr first = extension->create();
  QxRxObjectPtr second = extension->create();
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(first.get(), second.get());
  for (QxRxClass* rxClass : {QxDbProxyEntity::desc(), rtext}) {
    QxRxObjectPtr attached(rxClass->protocolExtension(extension), kQxAttach);
    EXPECT_EQ(attached.get(), first.get());
  }
  EXPECT_EQ(QxRxObjectPtr(QxDbProxyObject::desc()->protocolExtension(extension), kQxAttach).get(), nullptr);
  // A proxy entity draws the graphics recorded for it through the
  // extension (no database: as PROXYSHOW 1).
  QxDbProxyEntityPtr entity = QxDbProxyEntity::createObject();
  VoShiftedCircle drawable;
  module()->recordProxyGraphics(&drawable, entity->entityImpl()->graphicsData, 33);
  VoRecordingDraw draw;
  EXPECT_TRUE(entity->worldDraw(&draw));
  EXPECT_NE(std::find_if(draw.lines.begin(), draw.lines.end(),
                         [](const std::string& line) { return line.rfind("circle ", 0) == 0; }),
            draw.lines.end());

  // The source queries through the extension.
  db_ = QxDbDatabase::createObject();
  QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
  db_->addObject(dictionary.get());
  const QxDbObjectId entry = dictionary->setAt(QxString(u"Entry"), QxDbDictionary::createObject().get());
  QxSmartPtr<QxDbObject> proxy = module()->createProxyObject(dictionary.get(), 23, 0);
  dictionary->close();
  QxSmartPtr<QxDbProxyExt> ext(static_cast<QxDbProxyExt*>(proxy->queryProtocol(QxDbProxyExt::desc())), kQxAttach);
  ASSERT_NE(ext.get(), nullptr);
  EXPECT_EQ(voText(ext->sourceClassName(proxy.get())), u"AcDbDictionary");
  EXPECT_EQ(voText(ext->sourceDxfName(proxy.get())), u"DICTIONARY");
  QxArray<QxDbObjectId> ids;
  ids.append(QxDbObjectId());
  ext->sourceReferences(proxy.get(), ids);
  EXPECT_NE(std::find(ids.begin(), ids.end(), entry), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), QxDbObjectId()), ids.end());
  // The entity's implementation refuses other objects.
  QxSmartPtr<QxDbProxyExt> entityExt(
      static_cast<QxDbProxyExt*>(entity->queryProtocol(QxDbProxyExt::desc())), kQxAttach);
  ASSERT_NE(entityExt.get(), nullptr);
  EXPECT_EQ(voThrownCode([&] { entityExt->sourceClassName(proxy.get()); }), eNotThatKindOfClass);
  proxy = nullptr;
  entity = nullptr;
  ext = nullptr;
  entityExt = nullptr;
  first = nullptr;
  second = nullptr;

  ASSERT_TRUE(unload());
  EXPECT_EQ(QxDbEntityWithGrDataPE::desc(), nullptr);
  EXPECT_EQ(QxDbProxyExt::desc(), nullptr);
  EXPECT_EQ(QxRxObjectPtr(rtext->protocolExtension(extension), kQxAttach).get(), nullptr);
  qxDeleteRxClass(rtext);

  // Without "RText" the start and the stop go through all the same.
  ASSERT_TRUE(load());
  EXPECT_NE(registered(u"QxDbProxyExt"), nullptr);
  EXPECT_NE(QxDbEntityWithGrDataPE::desc()->create().get(), nullptr);
  ASSERT_TRUE(unload());
  ASSERT_TRUE(load());
  EXPECT_NE(registered(u"QxDwgR24FileLoader"), nullptr);
}

// Each service operation reached through the module object.
TEST_F(QxDbIOModuleTest, ServiceOperations)
{
  QxSmartPtr<QxDbIOModule> io = module();
  ASSERT_NE(io.get(), nullptr);
  db_ = QxDbDatabase::createObject();
  db_->initialize(0);
  struct Call {
    const char* name;
    std::function<void()> check;
  };
  const Call calls[] = {
      {"createFileLoader",
       [&] {
         std::string dxf = sample("sample_AC1015_ascii.dxf");
         EXPECT_NE(dynamic_cast<QxDbDxfLoader*>(io->createFileLoader(streamOver(dxf).get(), false).get()), nullptr);
         std::string dwg = sample("sample_AC1015.dwg");
         QxSmartPtr<QxDbFilerController> recovering = io->createFileLoader(streamOver(dwg).get(), true);
         EXPECT_EQ(voText(recovering->classDescriptor()->name()), u"QxDwgRecover");
         std::string unknown = "AC9999" + std::string(24, '\0');
         EXPECT_EQ(voThrownCode([&] { io->createFileLoader(streamOver(unknown).get(), false); }),
                   eInvalidFileVersion);
       }},
      {"summaryInfoDate",
       [&] {
         const std::pair<const char*, std::uint32_t> files[] = {
             {"sample_AC1032.dwg", 2461012u}, {"sample_AC1021.dwg", 0u},       {"sample_AC1015.dwg", 0u},
             {"sample_AC1014.dwg", 0u},       {"sample_AC1015_ascii.dxf", 0u}, {"sample_AC1015_binary.dxf", 0u}};
         for (const auto& [file, day] : files) {
           SCOPED_TRACE(file);
           std::string bytes = sample(file);
           ASSERT_FALSE(bytes.empty());
           QxTimeStamp date = io->summaryInfoDate(streamOver(bytes).get());
           EXPECT_EQ(date.julianDay(), day);
           if (day == 0)
             EXPECT_EQ(date.msecsPastMidnight(), 0u);
         }
         // The paged formats after AC1021 read as AC1018 does.
         for (const char* file : {"sample_AC1018.dwg", "sample_AC1024.dwg", "sample_AC1027.dwg"}) {
           SCOPED_TRACE(file);
           std::string bytes = sample(file);
           EXPECT_GT(io->summaryInfoDate(streamOver(bytes).get()).julianDay(), 2400000u);
         }
       }},
      {"createProxyObject and createProxyEntity",
       [&] {
         QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
         db_->addObject(dictionary.get());
         QxSmartPtr<QxDbObject> proxy = io->createProxyObject(dictionary.get(), 21, 0);
         dictionary->close();
         ASSERT_NE(dynamic_cast<QxDbProxyObject*>(proxy.get()), nullptr);
         EXPECT_EQ(qxProxyStuffOf(proxy.get())->sourceVersion, 21);
         QxDbBlockReferencePtr insert = QxDbBlockReference::createObject();
         insert->setDatabaseDefaults(db_.get());
         QxSmartPtr<QxDbEntity> entity = io->createProxyEntity(insert.get(), 23, 0);
         ASSERT_NE(dynamic_cast<QxDbProxyEntity*>(entity.get()), nullptr);
         EXPECT_EQ(voText(qxProxyStuffOf(entity.get())->source()->name()), u"AcDbBlockReference");
       }},
      {"objectDxfData",
       [&] {
         QxDbObjectPtr dictionary = db_->getNamedObjectsDictionaryId().openObject();
         QxSmartPtr<QxResBuf> chain = io->objectDxfData(dictionary.get());
         ASSERT_NE(chain.get(), nullptr);
         EXPECT_EQ(chain->restype(), -1);
         EXPECT_EQ(voText(chain->next()->getString()), u"DICTIONARY");
         for (const QxResBuf* item = chain.get(); item; item = item->next())
           EXPECT_NE(item->restype(), -3);
       }},
      {"restoreSourceObject",
       [&] {
         QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
         const QxDbObjectId id = db_->addObject(dictionary.get());
         QxSmartPtr<QxDbObject> made = io->createProxyObject(dictionary.get(), 23, 0);
         dictionary->close();
         dictionary = nullptr;
         {
           QxDbObjectPtr old = id.openObject(QxDb::kForWrite);
           old->transferIdentityTo(made.get(), true, true);
         }
         made->close();
         made = nullptr;
         {
           QxDbObjectPtr proxy = id.openObject(QxDb::kForWrite);
           EXPECT_EQ(io->restoreSourceObject(proxy.get(), nullptr), eOk);
         }
         EXPECT_NE(dynamic_cast<QxDbDictionary*>(id.openObject().get()), nullptr);
       }},
      {"recordProxyGraphics",
       [&] {
         // Up to 21 the transform is folded into the circle (release 14
         // form); from 22 it is recorded.
         const std::pair<std::int32_t, std::vector<std::int32_t>> versions[] = {
             {21, {QxGrData::kCircle}},
             {22, {QxGrData::kPushModelTransform, QxGrData::kCircle, QxGrData::kPopModelTransform}}};
         for (const auto& [version, kinds] : versions) {
           SCOPED_TRACE(version);
           VoShiftedCircle drawable;
           QxBinaryData bytes;
           bytes.resize(3);
           io->recordProxyGraphics(&drawable, bytes, version);
           ASSERT_GE(bytes.length(), 8u);
           EXPECT_EQ(int32At(bytes, 0), static_cast<std::int32_t>(bytes.length()));
           EXPECT_EQ(int32At(bytes, 4), static_cast<std::int32_t>(kinds.size()));
           std::vector<std::int32_t> found;
           for (std::uint32_t at = 8; at + 8 <= bytes.length() && int32At(bytes, at) >= 8; at += int32At(bytes, at))
             found.push_back(int32At(bytes, at + 4));
           EXPECT_EQ(found, kinds);
         }
         EXPECT_EQ(voThrownCode([&] {
                     QxBinaryData bytes;
                     io->recordProxyGraphics(nullptr, bytes, 33);
                   }),
                   eInvalidInput);
       }},
      {"createMlnDxfFiler",
       [&] {
         QxSmartPtr<QxDbDxfFiler> filer = io->createMlnDxfFiler();
         EXPECT_EQ(filer->referenceCount(), 1);
         EXPECT_EQ(filer->controller(), nullptr);
         int maintenance = 0;
         EXPECT_EQ(filer->dwgVersion(&maintenance), 33);
         EXPECT_EQ(maintenance, 55);
         std::string text = "  3\n   Standard style\n  3\n\n";
         QxStreamBufPtr in = streamOver(text);
         VoTestController controller;
         controller.setStream(in.get());
         filer->setController(&controller);
         EXPECT_EQ(filer->nextItem(), 3);
         EXPECT_EQ(voText(filer->readString()), u"Standard style");
         EXPECT_EQ(filer->nextItem(), 3);
         EXPECT_EQ(voText(filer->readString()), u"");
         filer->setController(nullptr);
       }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    call.check();
  }
}

// The loader joined to an ASCII filer: one object, one count; version 25;
// references are not read, and a record ends with the stream.
TEST_F(QxDbIOModuleTest, JoinedDxfLoader)
{
  db_ = QxDbDatabase::createObject();
  std::string text = "330\n1F\n 40\n1.5\n";
  QxStreamBufPtr in = streamOver(text);
  QxSmartPtr<QxDbDxfFiler> filer = module()->createDxfFileLoader(db_.get(), in.get());
  EXPECT_EQ(static_cast<int>(filer->filerType()), -1);
  auto* loader = dynamic_cast<QxDbDxfLoader*>(filer->controller());
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->filer(), filer.get());
  EXPECT_EQ(loader->database(), db_.get());
  EXPECT_EQ(loader->stream(), in.get());
  int maintenance = -1;
  EXPECT_EQ(filer->dwgVersion(&maintenance), 25);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(filer->referenceCount(), 1);
  {
    QxSmartPtr<QxDbDxfLoader> held(loader);
    EXPECT_EQ(filer->referenceCount(), 2);
    EXPECT_EQ(held->referenceCount(), 2);
  }
  EXPECT_EQ(filer->referenceCount(), 1);

  EXPECT_FALSE(filer->atSubclassDataEnd());
  EXPECT_EQ(filer->nextItem(), 330);
  EXPECT_TRUE(filer->readObjectId().isNull());
  EXPECT_FALSE(filer->atSubclassDataEnd());
  EXPECT_EQ(filer->nextItem(), 40);
  EXPECT_DOUBLE_EQ(filer->readDouble(), 1.5);
  // A group given back still comes first at the end of the stream.
  filer->pushBackItem();
  EXPECT_FALSE(filer->atSubclassDataEnd());
  EXPECT_EQ(filer->nextItem(), 40);
  EXPECT_TRUE(filer->atSubclassDataEnd());
}

// The writer joined to an ASCII filer writes groups to its stream but no
// object references.
TEST_F(QxDbIOModuleTest, JoinedDxfWriter)
{
  db_ = QxDbDatabase::createObject();
  db_->initialize(0);
  QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
  QxSmartPtr<QxDbDxfFiler> filer = module()->createDxfFileWriter(db_.get(), out.get());
  EXPECT_EQ(static_cast<int>(filer->filerType()), -1);
  auto* writer = dynamic_cast<QxDbDxfWriter*>(filer->controller());
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->filer(), filer.get());
  EXPECT_EQ(filer->dwgVersion(), 25);
  filer->writeInt16(70, 7);
  filer->writeObjectId(330, db_->getBlockTableId());
  filer->writeString(1, QxString(u"end"));
  EXPECT_EQ(voStreamBytes(out.get()), " 70\r\n     7\r\n  1\r\nend\r\n");
}

} // namespace
