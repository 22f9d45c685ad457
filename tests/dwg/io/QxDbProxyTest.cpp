// Proxy objects and proxy entities: their DWG form in every file
// generation, their DXF groups, the encoded DXF data filers and the
// operations their class's proxy flags gate.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyEntityData.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxGrDataDrawer.h"
#include "dwg/io/QxGrDataFormat.h"
#include "dwg/io/QxGrDataSaver.h"
#include "QxGrDataTestSupport.h"
#include "dwg/io/QxProxyClasses.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "dwg/io/QxProxyStuffDxf.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

namespace {

class QxDbProxyTest : public VoDwgIoTest {
protected:
  void SetUp() override
  {
    VoDwgIoTest::SetUp();
    qxProxyRegisterClasses();
  }
  void TearDown() override
  {
    qxProxyRemoveClasses();
    VoDwgIoTest::TearDown();
  }

  // A proxy class for the class map of `db` (number 500 + its position).
  static QxSmartPtr<QxProxyClass> addClass(QxDbDatabase* db, const char16_t* name, bool entity,
                                           std::uint32_t flags = 0)
  {
    QxSmartPtr<QxProxyClass> rxClass = QxProxyClass::createObject();
    rxClass->setClassName(QxString(name));
    rxClass->setDxfName(QxString(u"VO_THING"));
    rxClass->setAppName(QxString(u"VoApp"));
    rxClass->setProxyFlags(flags);
    rxClass->setItemClassId(entity ? 498 : 499);
    db->dbImpl()->classList.append(QxString(name), rxClass.get());
    return rxClass;
  }

  static QxBitBuffer bits(std::initializer_list<std::uint8_t> bytes, std::uint64_t count)
  {
    QxBitBuffer buffer;
    for (std::uint8_t b : bytes)
      buffer.bytes.append(b);
    buffer.bitCount = count;
    return buffer;
  }
};

bool sameBits(const QxBitBuffer& a, const QxBitBuffer& b)
{
  if (a.bitCount != b.bitCount)
    return false;
  QxDwgStream left, right;
  QxBitBuffer x = a, y = b;
  left.attachBitBuffer(&x);
  right.attachBitBuffer(&y);
  for (std::uint64_t i = 0; i < a.bitCount; ++i)
    if (left.readBool() != right.readBool())
      return false;
  return true;
}

// The proxy header of each file generation, the data bits and the
// references written and read back; the reader learns the class from the
// header, the version and the maintenance release from it (or from the
// file up to AC1014, where the data are always DXF data).
TEST_F(QxDbProxyTest, DwgFormOfEachGenerationReadsBack)
{
  QxSmartPtr<QxProxyClass> thing = addClass(db_.get(), u"VoThing", false);
  const QxDbObjectId self = stubFor(0x40);
  const QxDbObjectId owned = stubFor(0x41);
  const QxDbObjectId pointed = stubFor(0x42);
  struct Case {
    int version;
    bool dxfData;
  };
  for (const Case c : {Case{21, true}, Case{23, false}, Case{23, true}, Case{25, false}, Case{31, false},
                       Case{33, false}}) {
    SCOPED_TRACE(c.version);
    controller_.setVersion(c.version, 5);
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
    stuff.setSource(thing.get());
    stuff.sourceVersion = 23;
    stuff.sourceMaintenance = 7;
    stuff.isDxfData = c.dxfData;
    stuff.dataBits = bits({0xAB, 0xC0}, 11);
    stuff.references.append(QxProxyReference{owned, 3});
    stuff.references.append(QxProxyReference{pointed, 1});
    stuff.references.append(QxProxyReference{QxDbObjectId(), 0});

    QxBinaryData bytes;
    {
      QxDwgFileSplitStream out;
      out.openSplitWriting(bytes, &controller_);
      out.reserveBitSize();
      qxProxyDwgOutFields(stuff, &out);
      out.closeWriteBuffer();
    }
    QxDbObjectId queued;
    QxDbReferenceKind kind;
    while (controller_.takeQueuedReference(queued, kind)) {
    }
    owned.stub()->clearFlag(kQxStubQueued);

    QxDbProxyObjectPtr back = QxDbProxyObject::createObject();
    QxProxyStuff& read = *qxProxyStuffOf(back.get());
    QxDwgFileSplitStream in;
    in.attachBytesBound(&bytes, &controller_);
    in.setOwnId(self);
    in.splitStream();
    ASSERT_EQ(qxProxyDwgInFields(read, &in), eOk);
    EXPECT_EQ(read.source(), thing.get());
    EXPECT_EQ(read.isDxfData, c.version <= 21 || c.dxfData);
    EXPECT_EQ(read.sourceVersion, c.version <= 21 ? c.version : 23);
    EXPECT_EQ(read.sourceMaintenance, c.version <= 21 ? 5 : 7);
    EXPECT_TRUE(sameBits(read.dataBits, stuff.dataBits));
    ASSERT_EQ(read.references.length(), 3u);
    EXPECT_EQ(read.references[0].id, owned);
    EXPECT_EQ(read.references[0].kind, 3);
    EXPECT_EQ(read.references[1].id, pointed);
    EXPECT_EQ(read.references[1].kind, 1);
    EXPECT_TRUE(read.references[2].id.isNull());
    // The owned object is queued for loading.
    ASSERT_TRUE(controller_.takeQueuedReference(queued, kind));
    EXPECT_EQ(queued, owned);
  }
}

// A proxy made through its class reads no header: the data are the file's
// own, in the file's version.
TEST_F(QxDbProxyTest, ProxyMadeThroughItsClassReadsNoHeader)
{
  QxSmartPtr<QxProxyClass> thing = addClass(db_.get(), u"VoThing", true);
  QxRxObjectPtr made = thing->create();
  auto* entity = dynamic_cast<QxDbProxyEntity*>(made.get());
  ASSERT_NE(entity, nullptr);
  QxProxyStuff& stuff = *qxProxyStuffOf(entity);
  EXPECT_EQ(stuff.source(), thing.get());
  EXPECT_NE(stuff.entityImpl(), nullptr);

  controller_.setVersion(27, 3);
  QxBinaryData bytes;
  {
    QxDwgFileSplitStream out;
    out.openSplitWriting(bytes, &controller_);
    out.reserveBitSize();
    out.writeInt32(1234);
    out.writeDouble(0.5);
    out.closeWriteBuffer();
  }
  QxDwgFileSplitStream in;
  in.attachBytesBound(&bytes, &controller_);
  in.setOwnId(stubFor(0x50));
  in.splitStream();
  ASSERT_EQ(qxProxyDwgInFields(stuff, &in), eOk);
  EXPECT_FALSE(stuff.isDxfData);
  EXPECT_EQ(stuff.sourceVersion, 27);
  EXPECT_EQ(stuff.sourceMaintenance, 3);
  QxDwgStream data;
  data.attachBitBuffer(&stuff.dataBits);
  EXPECT_EQ(data.readInt32(), 1234);
  EXPECT_EQ(data.readDouble(), 0.5);
  EXPECT_TRUE(data.atEndOfData());
  EXPECT_EQ(stuff.references.length(), 0u);
}

TEST_F(QxDbProxyTest, DwgHeaderFailures)
{
  controller_.setVersion(23);
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  // A class the class map lacks cannot be written.
  QxSmartPtr<QxProxyClass> stray = QxProxyClass::createObject();
  stuff.setSource(stray.get());
  QxBinaryData bytes;
  QxDwgFileSplitStream out;
  out.openSplitWriting(bytes, &controller_);
  EXPECT_EQ(voThrownCode([&] { qxProxyDwgOutFields(stuff, &out); }), eInvalidKey);

  // A class number the map does not hold is refused on reading.
  QxBinaryData unknown;
  {
    QxDwgFileSplitStream writer;
    writer.openSplitWriting(unknown, &controller_);
    writer.reserveBitSize();
    writer.writeInt32(777);
    writer.writeInt32(23);
    writer.writeBool(false);
    writer.closeWriteBuffer();
  }
  QxDbProxyObjectPtr back = QxDbProxyObject::createObject();
  QxDwgFileSplitStream in;
  in.attachBytesBound(&unknown, &controller_);
  in.setOwnId(stubFor(0x60));
  in.splitStream();
  EXPECT_EQ(voThrownCode([&] { qxProxyDwgInFields(*qxProxyStuffOf(back.get()), &in); }), eNoClassId);

  // A file filer that is not an object stream cannot carry the data.
  QxDbProxyObjectPtr other = QxDbProxyObject::createObject();
  qxProxyStuffOf(other.get())->setSource(stray.get());
  QxDwgStream plain;
  QxBinaryData plainBytes;
  plain.openWriteBuffer(plainBytes);
  // (the in-memory stream is a copy filer: the whole record travels)
  qxProxyDwgOutFields(*qxProxyStuffOf(other.get()), &plain);
  EXPECT_GT(plain.tellBits(), 0u);
}

// Copies carry the whole record: wrapper and DXF flags, class, version,
// data and strings, references with their kinds.
TEST_F(QxDbProxyTest, CopyFilerCarriesTheWholeRecord)
{
  QxSmartPtr<QxProxyClass> thing = addClass(db_.get(), u"VoThing", false);
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(thing.get());
  stuff.isWrapper = true;
  stuff.sourceVersion = 27;
  stuff.sourceMaintenance = 2;
  stuff.dataBits = bits({0xF0, 0x0F, 0x80}, 17);
  stuff.stringBits = bits({0x12}, 8);
  stuff.references.append(QxProxyReference{stubFor(0x70), 2});

  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  qxProxyDwgOutFields(stuff, &out);
  out.closeWriteBuffer();

  QxDbProxyObjectPtr back = QxDbProxyObject::createObject();
  QxProxyStuff& read = *qxProxyStuffOf(back.get());
  QxDwgStream in;
  in.attachForReading(&bytes);
  ASSERT_EQ(qxProxyDwgInFields(read, &in), eOk);
  EXPECT_TRUE(read.isWrapper);
  EXPECT_FALSE(read.isDxfData);
  EXPECT_EQ(read.source(), thing.get());
  EXPECT_EQ(read.sourceVersion, 27);
  EXPECT_EQ(read.sourceMaintenance, 2);
  EXPECT_TRUE(sameBits(read.dataBits, stuff.dataBits));
  EXPECT_TRUE(sameBits(read.stringBits, stuff.stringBits));
  ASSERT_EQ(read.references.length(), 1u);
  EXPECT_EQ(read.references[0].id, stuff.references[0].id);
  EXPECT_EQ(read.references[0].kind, 2);

  // A damaged copy whose bit count reaches past its bytes is refused.
  QxBinaryData damaged;
  QxDwgStream bad;
  bad.openWriteBuffer(damaged);
  bad.writeBool(false);
  bad.writeBool(false);
  bad.writeAddress(thing.get());
  bad.writeInt16(27);
  bad.writeInt32(0);
  bad.writeInt32(1);
  bad.writeInt32(900);
  bad.closeWriteBuffer();
  QxDwgStream badIn;
  badIn.attachForReading(&damaged);
  EXPECT_EQ(voThrownCode([&] { qxProxyDwgInFields(read, &badIn); }), eDwgObjectImproperlyRead);
}

// String data of newer generations ride behind the data in older files:
// merged and split again they come back unchanged.
TEST_F(QxDbProxyTest, StringBitsMergeAndSplit)
{
  QxBitBuffer longText;
  for (int i = 0; i < 5000; ++i)
    longText.bytes.append(static_cast<std::uint8_t>(i));
  longText.bitCount = 5000 * 8 - 3;
  const QxBitBuffer cases[] = {QxBitBuffer(), bits({0x41, 0x42}, 16), bits({0xFF}, 5), longText};
  for (const QxBitBuffer& text : cases) {
    SCOPED_TRACE(text.bitCount);
    const QxBitBuffer data = bits({0x12, 0x34, 0x50}, 21);
    QxBitBuffer merged = qxJoinStringStream(data, text);
    EXPECT_EQ(merged.bitCount, 21 + 1 + (text.bitCount ? text.bitCount + (text.bitCount > 0x7FFF ? 32 : 16) : 0));
    QxBitBuffer strings;
    ASSERT_TRUE(qxSplitStringStream(merged, strings));
    EXPECT_TRUE(sameBits(merged, data));
    EXPECT_TRUE(sameBits(strings, text));
  }
  // A size that reaches before the start is not a string part.
  QxBitBuffer wrong = bits({0xFF, 0xFF, 0x80}, 17);
  QxBitBuffer strings;
  EXPECT_FALSE(qxSplitStringStream(wrong, strings));
  EXPECT_EQ(wrong.bitCount, 17u);
}

// ---- encoded DXF data -------------------------------------------------------

// Groups written through the record's DXF filer read back with their
// values; ids come from the reference list; the data end with group 0.
TEST_F(QxDbProxyTest, EncodedDxfDataReadBack)
{
  for (int version : {25, 27}) {
    SCOPED_TRACE(version);
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
    stuff.sourceVersion = static_cast<std::int16_t>(version);
    const QxDbObjectId target = stubFor(0x80);
    const std::uint8_t chunk[3] = {1, 2, 3};
    {
      QxStaticRxObject<QxProxy2OrigDxfFiler> writer;
      writer.openForWriting(db_.get(), &stuff);
      writer.writeSubclassMarker(QxString(u"AcDbVoThing"));
      writer.writeString(1, QxString(u"text"));
      writer.writeInt16(70, -3);
      writer.writeInt32(90, 123456);
      writer.writeDouble(40, 2.25);
      writer.writePoint2d(10, QxGePoint2d(1, 2));
      writer.writeBinaryChunk(310, chunk, 3);
      writer.writeObjectId(340, target);
      writer.writeHandle(5, QxDbHandle(0x2A));
      writer.finish();
    }
    // Strings go apart from version 26 on.
    EXPECT_EQ(stuff.stringBits.bitCount != 0, version >= 26);
    ASSERT_EQ(stuff.references.length(), 1u);
    EXPECT_EQ(stuff.references[0].kind, 1);

    QxStaticRxObject<QxProxy2OrigDxfFiler> reader;
    reader.openForReading(db_.get(), &stuff);
    EXPECT_FALSE(reader.atSubclassData(QxString(u"AcDbOther")));
    EXPECT_TRUE(reader.atSubclassData(QxString(u"AcDbVoThing")));
    EXPECT_EQ(reader.nextItem(), 1);
    EXPECT_EQ(voText(reader.readString()), u"text");
    // Put back after a string: the same code and value again.
    reader.pushBackItem();
    EXPECT_EQ(reader.nextItem(), 1);
    EXPECT_EQ(voText(reader.readString()), u"text");
    EXPECT_EQ(reader.nextItem(), 70);
    EXPECT_EQ(reader.readInt16(), -3);
    reader.pushBackItem();
    EXPECT_EQ(reader.nextItem(), 70);
    // A code taken twice without its value: the value is skipped.
    EXPECT_EQ(reader.nextItem(), 90);
    EXPECT_EQ(reader.nextItem(), 40);
    EXPECT_EQ(reader.readDouble(), 2.25);
    EXPECT_EQ(reader.nextItem(), 10);
    const QxGePoint3d point = reader.readPoint3d();
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
    EXPECT_EQ(point.z, 0);
    EXPECT_EQ(reader.nextItem(), 310);
    QxBinaryData read;
    reader.readBinaryChunk(read);
    ASSERT_EQ(read.length(), 3u);
    EXPECT_EQ(read[2], 3);
    EXPECT_EQ(reader.nextItem(), 340);
    EXPECT_EQ(reader.readObjectId(), target);
    EXPECT_EQ(reader.nextItem(), 5);
    EXPECT_EQ(voText(reader.readString()), u"2A");
    EXPECT_TRUE(reader.atEndOfObject());
    EXPECT_TRUE(reader.atSubclassDataEnd());
    EXPECT_FALSE(reader.atExtendedData());
    reader.finish();
  }
}

TEST_F(QxDbProxyTest, EncodedDxfDataFailures)
{
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.sourceVersion = 23;
  {
    QxStaticRxObject<QxProxy2OrigDxfFiler> writer;
    writer.openForWriting(db_.get(), &stuff);
    QxBinaryData big;
    big.resize(0x10000);
    EXPECT_EQ(voThrownCode([&] { writer.writeBinaryChunk(310, big.data(), big.length()); }), eInvalidInput);
    EXPECT_EQ(voThrownCode([&] { writer.seek(0, kQxSeekFromStart); }), eNotApplicable);
    EXPECT_EQ(voThrownCode([&] { writer.precision(); }), eNotApplicable);
  }
  stuff.references = QxProxyReferenceArray();
  {
    QxStaticRxObject<QxProxy2OrigDxfFiler> writer;
    writer.openForWriting(db_.get(), &stuff);
    writer.writeObjectId(330, stubFor(0x90));
    writer.finish();
  }
  stuff.references = QxProxyReferenceArray();
  QxStaticRxObject<QxProxy2OrigDxfFiler> reader;
  reader.openForReading(db_.get(), &stuff);
  // A value before its code.
  EXPECT_EQ(voThrownCode([&] { reader.readInt16(); }), eBadDxfSequence);
  EXPECT_EQ(reader.nextItem(), 330);
  // The reference list ran out.
  EXPECT_EQ(voThrownCode([&] { reader.readObjectId(); }), eInvalidIndex);
}

// ---- the DXF groups of a proxy ----------------------------------------------

// A proxy entity of DWG data: its groups in ASCII and binary DXF for each
// version, read back into a new proxy with the same class, data, strings,
// references and graphics.
TEST_F(QxDbProxyTest, DxfGroupsReadBack)
{
  for (bool binary : {false, true}) {
    for (int version : {23, 27, 33}) {
      SCOPED_TRACE(testing::Message() << binary << " " << version);
      VoDxfRig rig(binary, version);
      QxSmartPtr<QxProxyClass> thing = addClass(rig.db.get(), u"VoThing", true);
      QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
      QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
      stuff.setSource(thing.get());
      stuff.sourceVersion = static_cast<std::int16_t>(version);
      stuff.sourceMaintenance = 4;
      stuff.dataBits = bits({0xDE, 0xAD, 0xBE}, 23);
      if (version >= 27)
        stuff.stringBits = bits({0x61, 0x00}, 16);
      const QxDbObjectId pointed = rig.db->getObjectId(QxDbHandle(0x33), true);
      stuff.references.append(QxProxyReference{pointed, 1});
      QxDbEntityImpl::of(proxy.get())->graphicsData.resize(20);

      qxProxyDxfOutFields(stuff, rig.filer.get());
      rig.filer->writeInt16(0, 0);
      rig.load(rig.bytes());

      QxDbProxyEntityPtr back = QxDbProxyEntity::createObject();
      QxProxyStuff& read = *qxProxyStuffOf(back.get());
      ASSERT_EQ(qxProxyDxfInFields(read, rig.filer.get()), eOk);
      EXPECT_EQ(read.source(), thing.get());
      EXPECT_FALSE(read.isDxfData);
      EXPECT_EQ(read.sourceVersion, version);
      EXPECT_EQ(read.sourceMaintenance, 4);
      EXPECT_TRUE(sameBits(read.dataBits, stuff.dataBits));
      EXPECT_TRUE(sameBits(read.stringBits, stuff.stringBits));
      ASSERT_EQ(read.references.length(), 1u);
      EXPECT_EQ(read.references[0].id, pointed);
      EXPECT_EQ(read.references[0].kind, 1);
      EXPECT_EQ(QxDbEntityImpl::of(back.get())->graphicsData.length(), 20u);
    }
  }
}

// An entity without graphics writes the empty graphics stream; no
// references, no group 94.
TEST_F(QxDbProxyTest, DxfEmptyGraphicsAndNoReferences)
{
  VoDxfRig rig(false, 23);
  QxSmartPtr<QxProxyClass> thing = addClass(rig.db.get(), u"VoThing", true);
  QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(thing.get());
  stuff.sourceVersion = 23;
  qxProxyDxfOutFields(stuff, rig.filer.get());
  std::string text;
  // The groups without the padding of the ASCII encoding.
  for (char c : rig.bytes())
    if (c != ' ' && c != '\r')
      text += c;
  EXPECT_NE(text.find("AcDbProxyEntity"), std::string::npos);
  EXPECT_NE(text.find("\n92\n8\n310\n0800000000000000\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n94\n"), std::string::npos);
  EXPECT_NE(text.find("\n91\n500\n"), std::string::npos);
}

// A record without the proxy marker is the source object's own groups:
// they are kept as encoded DXF data and replayed unchanged.
TEST_F(QxDbProxyTest, SourceGroupsAreKeptAndReplayed)
{
  VoDxfRig rig(false, 27);
  QxSmartPtr<QxProxyClass> thing = addClass(rig.db.get(), u"VoThing", false);
  const QxDbObjectId owned = rig.db->getObjectId(QxDbHandle(0x44), true);
  rig.filer->writeSubclassMarker(QxString(u"AcDbVoThing"));
  rig.filer->writeString(1, QxString(u"kept"));
  rig.filer->writeDouble(40, 1.5);
  rig.filer->writeObjectId(360, owned);
  rig.filer->writeInt16(0, 0);
  const std::string source = rig.bytes();
  rig.load(source);

  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(thing.get());
  ASSERT_EQ(qxProxyDxfInFields(stuff, rig.filer.get()), eOk);
  EXPECT_TRUE(stuff.isDxfData);
  ASSERT_EQ(stuff.references.length(), 1u);
  EXPECT_EQ(stuff.references[0].kind, 3);

  // Written as the source object, the groups come back as they were read.
  rig.reset();
  stuff.writeAsSource = true;
  qxProxyDxfOutFields(stuff, rig.filer.get());
  EXPECT_FALSE(stuff.writeAsSource);
  rig.filer->writeInt16(0, 0);
  EXPECT_EQ(rig.bytes(), source);

  // Without a class the read is refused.
  rig.load(source);
  QxDbProxyObjectPtr nameless = QxDbProxyObject::createObject();
  EXPECT_EQ(qxProxyDxfInFields(*qxProxyStuffOf(nameless.get()), rig.filer.get()), eNoClassId);
}

// Group 1 names an unknown class: the read ends with eNoClassId; chunks
// before any size group are ignored.
TEST_F(QxDbProxyTest, DxfProxyGroupEdgeCases)
{
  VoDxfRig rig(false, 23);
  QxSmartPtr<QxProxyClass> thing = addClass(rig.db.get(), u"VoThing", false);
  const std::uint8_t chunk[2] = {9, 9};
  rig.filer->writeSubclassMarker(QxString(u"AcDbProxyObject"));
  rig.filer->writeBinaryChunk(310, chunk, 2);
  rig.filer->writeInt32(91, 500);
  rig.filer->writeInt32(93, 1000);
  rig.filer->writeBinaryChunk(310, chunk, 2);
  rig.filer->writeInt16(0, 0);
  rig.load(rig.bytes());
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  ASSERT_EQ(qxProxyDxfInFields(stuff, rig.filer.get()), eOk);
  EXPECT_EQ(stuff.source(), thing.get());
  // The claimed bit count never reaches past the bytes present.
  EXPECT_EQ(stuff.dataBits.bitCount, 16u);

  rig.reset();
  rig.filer->writeSubclassMarker(QxString(u"AcDbProxyObject"));
  rig.filer->writeName(1, QxString(u"VoMissing"));
  rig.filer->writeInt16(0, 0);
  rig.load(rig.bytes());
  QxDbProxyObjectPtr unknown = QxDbProxyObject::createObject();
  EXPECT_EQ(qxProxyDxfInFields(*qxProxyStuffOf(unknown.get()), rig.filer.get()), eNoClassId);

  // An unknown class number is told to the audit of a recovering read.
  rig.reset();
  rig.filer->writeSubclassMarker(QxString(u"AcDbProxyObject"));
  rig.filer->writeInt32(91, 777);
  rig.filer->writeInt16(0, 0);
  rig.load(rig.bytes());
  QxAuditInfo audit;
  rig.controller.setAuditInfo(&audit);
  QxDbProxyObjectPtr numbered = QxDbProxyObject::createObject();
  EXPECT_EQ(qxProxyDxfInFields(*qxProxyStuffOf(numbered.get()), rig.filer.get()), eNoClassId);
  EXPECT_EQ(audit.numErrorsFound(), 1);
  rig.controller.setAuditInfo(nullptr);
}

// ---- what the proxy flags allow ----------------------------------------------

TEST_F(QxDbProxyTest, ProxyFlagsGateChanges)
{
  QxSmartPtr<QxProxyClass> locked = addClass(db_.get(), u"VoLocked", true, 0);
  QxSmartPtr<QxProxyClass> open = addClass(db_.get(), u"VoOpen", true, 0x4 | 0x20 | 0x40 | 0x100);
  QxDbProxyEntityPtr fixed = QxDbProxyEntity::createObject();
  qxProxyStuffOf(fixed.get())->setSource(locked.get());
  QxDbProxyEntityPtr free = QxDbProxyEntity::createObject();
  qxProxyStuffOf(free.get())->setSource(open.get());
  EXPECT_EQ(fixed->setColorIndex(3), eNotAllowedForThisProxy);
  EXPECT_EQ(fixed->setLinetypeScale(2.0), eNotAllowedForThisProxy);
  EXPECT_EQ(fixed->setLineWeight(25), eNotAllowedForThisProxy);
  EXPECT_EQ(fixed->setLayer(QxString(u"0")), eNotAllowedForThisProxy);
  EXPECT_EQ(fixed->setVisibility(QxDb::kInvisible, true), eNotAllowedForThisProxy);
  EXPECT_EQ(fixed->colorIndex(), free->colorIndex());
  EXPECT_EQ(free->setColorIndex(3), eOk);
  EXPECT_EQ(free->colorIndex(), 3);
  EXPECT_EQ(free->setLinetypeScale(2.0), eOk);
  EXPECT_EQ(free->setVisibility(QxDb::kInvisible, true), eOk);
  EXPECT_EQ(free->setLayer(QxString(u"0")), eNotAllowedForThisProxy);
  EXPECT_EQ(free->sourceProxyFlags(), 0x4 | 0x20 | 0x40 | 0x100);
  EXPECT_EQ(voText(free->sourceClassName()), u"VoOpen");
  EXPECT_EQ(voText(free->sourceAppName()), u"VoApp");
  EXPECT_EQ(voText(free->sourceDxfName()), u"VO_THING");
}

// A proxy entity that may be transformed records its graphics again
// through the matrix and keeps the matrix for its own class.
TEST_F(QxDbProxyTest, TransformRecordsTheGraphicsAgain)
{
  QxSmartPtr<QxProxyClass> movable = addClass(db_.get(), u"VoMovable", true, 0x2);
  QxSmartPtr<QxProxyClass> fixedClass = addClass(db_.get(), u"VoFixed", true, 0);
  QxGrDataSaver saver;
  saver.beginStream(nullptr, 33);
  saver.subEntityTraits().setColor(4);
  saver.circle(QxGePoint3d{1, 1, 0}, 2, QxGeVector3d{0, 0, 1});
  const std::vector<std::uint8_t> stream = saver.finishStream();

  QxDbProxyEntityPtr fixed = QxDbProxyEntity::createObject();
  qxProxyStuffOf(fixed.get())->setSource(fixedClass.get());
  EXPECT_EQ(fixed->transformBy(QxGeMatrix3d::translationMatrix({1, 0, 0})), eNotAllowedForThisProxy);

  QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
  qxProxyStuffOf(proxy.get())->setSource(movable.get());
  QxBinaryData& graphics = QxDbEntityImpl::of(proxy.get())->graphicsData;
  for (std::uint8_t b : stream)
    graphics.append(b);
  EXPECT_EQ(proxy->transformBy(QxGeMatrix3d::translationMatrix({1, 0, 0})), eNotInDatabase);
  const double factors[3] = {1, 2, 1};
  EXPECT_EQ(proxy->transformBy(QxGeMatrix3d::scaling(factors)), eCannotScaleNonUniformly);

  QxDbObjectId id;
  ASSERT_EQ(voThrownCode([&] { id = db_->addObject(proxy.get()); }), -1);
  const QxGeMatrix3d move = QxGeMatrix3d::translationMatrix({10, 0, 0});
  ASSERT_EQ(proxy->transformBy(move), eOk);
  ASSERT_EQ(proxy->transformBy(QxGeMatrix3d::scaling(2.0)), eOk);
  VoRecordingDraw draw;
  GrDataDrawer(graphics.data(), graphics.length(), db_.get()).play(&draw);
  ASSERT_EQ(draw.lines.size(), 1u);
  EXPECT_EQ(draw.lines[0].substr(0, draw.lines[0].find(" |")), "circle (22,2,0) r=4 n=(0,0,1)");
  EXPECT_NE(draw.lines[0].find("c=c3000004"), std::string::npos);
  // The pending matrix is the product of both, the later one applied
  // last: it puts the restored circle where the graphics show it.
  QxDbObjectPtr opened = proxy->extensionDictionary().openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
  ASSERT_NE(dictionary, nullptr);
  QxDbObjectPtr stored = dictionary->getAt(QxString(u"ACAD_PROXY_DATA"));
  auto* data = dynamic_cast<QxDbProxyEntityData*>(stored.get());
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->matrix().isEqualTo(QxGeMatrix3d::scaling(2.0) * move));
  QxGePoint3d center{1, 1, 0};
  EXPECT_TRUE(center.transformBy(data->matrix()).isEqualTo(QxGePoint3d{22, 2, 0}));
}

// The graphics are recorded again in the form of the file the drawing
// came from: text of an AC1015 drawing stays narrow text.
TEST_F(QxDbProxyTest, TransformKeepsTheSourceVersionForm)
{
  QxSmartPtr<QxProxyClass> movable = addClass(db_.get(), u"VoMovableText", true, 0x2);
  struct Case {
    std::int32_t version;
    std::vector<std::int32_t> kinds;
  };
  const Case cases[] = {{21, {10, 11}}, {23, {10, 11}}, {25, {10, 11}}, {27, {36, 38}}, {33, {36, 38}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    db_->dbImpl()->fileVersion = c.version;
    QxGrDataSaver saver;
    saver.beginStream(nullptr, c.version);
    const QxGiTextStyle style;
    saver.text(QxGePoint3d{1, 1, 0}, QxGeVector3d{0, 0, 1}, QxGeVector3d{1, 0, 0}, 2, 1, 0, QxString(u"ab"));
    saver.text(QxGePoint3d{1, 1, 0}, QxGeVector3d{0, 0, 1}, QxGeVector3d{1, 0, 0}, u"cd", 2, false, &style);
    const std::vector<std::uint8_t> stream = saver.finishStream();

    QxDbProxyEntityPtr proxy = QxDbProxyEntity::createObject();
    qxProxyStuffOf(proxy.get())->setSource(movable.get());
    QxBinaryData& graphics = QxDbEntityImpl::of(proxy.get())->graphicsData;
    for (std::uint8_t b : stream)
      graphics.append(b);
    ASSERT_EQ(voThrownCode([&] { db_->addObject(proxy.get()); }), -1);
    ASSERT_EQ(proxy->transformBy(QxGeMatrix3d::translationMatrix({10, 0, 0})), eOk);
    std::vector<std::int32_t> kinds;
    for (std::size_t at = 8; at + 8 <= graphics.length();) {
      kinds.push_back(std::int32_t(qxGrGetUInt32(graphics.data() + at + 4)));
      at += qxGrGetUInt32(graphics.data() + at);
    }
    EXPECT_EQ(kinds, c.kinds);
  }
  db_->dbImpl()->fileVersion = 33;
}

TEST_F(QxDbProxyTest, ErasingNeedsTheEraseFlag)
{
  QxSmartPtr<QxProxyClass> kept = addClass(db_.get(), u"VoKept", false, 0);
  QxSmartPtr<QxProxyClass> erasable = addClass(db_.get(), u"VoErasable", false, 0x1);
  QxDbObjectId ids[2];
  QxProxyClass* classes[2] = {kept.get(), erasable.get()};
  for (int i = 0; i < 2; ++i) {
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    qxProxyStuffOf(proxy.get())->setSource(classes[i]);
    ASSERT_EQ(voThrownCode([&] { ids[i] = db_->addObject(proxy.get()); }), -1);
  }
  EXPECT_EQ(ids[0].openObject(QxDb::kForWrite)->erase(), eNotAllowedForThisProxy);
  EXPECT_FALSE(ids[0].isErased());
  EXPECT_EQ(ids[1].openObject(QxDb::kForWrite)->erase(), eOk);
  EXPECT_TRUE(ids[1].isErased());
}

TEST_F(QxDbProxyTest, MergeStyleAndCloneRefusal)
{
  struct Case {
    std::uint32_t flags;
    int style;
  };
  for (const Case c : {Case{0, 1}, Case{0x100, 2}, Case{0x200, 4}, Case{0x300, 2}}) {
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    QxSmartPtr<QxProxyClass> rxClass = QxProxyClass::createObject();
    rxClass->setProxyFlags(c.flags);
    qxProxyStuffOf(proxy.get())->setSource(rxClass.get());
    EXPECT_EQ(proxy->mergeStyle(), c.style) << c.flags;
  }

  // Deep clones of a proxy without the cloning flag: an entity gives no
  // clone; an object gives none in plain copies and is refused otherwise.
  QxSmartPtr<QxProxyClass> entityClass = addClass(db_.get(), u"VoEntity", true, 0);
  QxSmartPtr<QxProxyClass> objectClass = addClass(db_.get(), u"VoObject", false, 0);
  QxDbProxyObjectPtr object = QxDbProxyObject::createObject();
  qxProxyStuffOf(object.get())->setSource(objectClass.get());
  db_->addObject(object.get());
  QxDbIdMappingImpl copies(db_.get(), db_.get(), QxDb::kCloneCopy);
  QxDbObjectPtr clone;
  EXPECT_EQ(voThrownCode([&] { clone = object->deepClone(nullptr, copies, true); }), -1);
  EXPECT_FALSE(clone);
  QxDbIdMappingImpl insert(db_.get(), db_.get(), QxDb::kCloneInsert);
  EXPECT_EQ(voThrownCode([&] { object->deepClone(nullptr, insert, true); }), eNotAllowedForThisProxy);
}

} // namespace

// ---- live objects to proxies and back ------------------------------------------

namespace {

class QxDbProxyConversionTest : public QxDbProxyTest {
protected:
  void SetUp() override
  {
    QxDbProxyTest::SetUp();
    db_->initialize(0);
  }
};

// A dictionary kept as a proxy for an older version holds its own data and
// its entries as references; restored, it is a dictionary again under the
// same id with the same entries.
TEST_F(QxDbProxyConversionTest, DictionaryToProxyAndBack)
{
  for (int version : {23, 27}) {
    SCOPED_TRACE(version);
    QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
    const QxDbObjectId dictionaryId = db_->addObject(dictionary.get());
    QxDbObjectId entries[2];
    for (int i = 0; i < 2; ++i) {
      QxDbDictionaryPtr entry = QxDbDictionary::createObject();
      entries[i] = dictionary->setAt(QxString(i == 0 ? u"First" : u"Second"), entry.get());
    }
    QxSmartPtr<QxDbObject> made = qxMakeProxyObject(dictionary.get(), version, 0);
    dictionary->close();
    dictionary = nullptr;
    QxProxyStuff& stuff = *qxProxyStuffOf(made.get());
    EXPECT_EQ(voText(stuff.source()->name()), u"AcDbDictionary");
    EXPECT_EQ(stuff.sourceVersion, version);
    EXPECT_FALSE(stuff.isDxfData);
    EXPECT_GT(stuff.dataBits.bitCount, 0u);
    // Strings (the entry names) go apart from version 26 on.
    EXPECT_EQ(stuff.stringBits.bitCount != 0, version >= 26);
    int owned = 0;
    for (std::uint32_t i = 0; i < stuff.references.length(); ++i)
      if (stuff.references[i].id == entries[0] || stuff.references[i].id == entries[1])
        ++owned;
    EXPECT_EQ(owned, 2);

    // The proxy takes the dictionary's place, then turns back into one.
    QxDbObjectPtr old = dictionaryId.openObject(QxDb::kForWrite);
    old->transferIdentityTo(made.get(), true, true);
    old = nullptr;
    made->close();
    {
      QxDbObjectPtr proxy = dictionaryId.openObject(QxDb::kForWrite);
      ASSERT_NE(qxProxyStuffOf(proxy.get()), nullptr);
      EXPECT_EQ(qxRestoreFromProxy(proxy.get(), nullptr), eOk);
    }
    made = nullptr;
    QxDbObjectPtr back = dictionaryId.openObject();
    auto* restored = dynamic_cast<QxDbDictionary*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->numEntries(), 2u);
    EXPECT_TRUE(restored->has(entries[1]));
    EXPECT_TRUE(restored->has(QxString(u"Second")));
  }
}

// The form of a write: a file filer of the data's kind whose version is the
// data's (or, up to AC1014, newer).
TEST_F(QxDbProxyTest, WriteAsSourceDecision)
{
  struct Case {
    int sourceVersion;
    bool dxfData;
    int filerVersion;
    bool dxfFiler;
    bool asSource;
  };
  const Case cases[] = {
      {25, false, 25, false, true}, {25, false, 23, false, false}, {23, false, 25, false, false},
      {16, true, 21, true, true},   {21, true, 21, false, false},  {23, false, 23, true, false},
  };
  for (const Case& c : cases) {
    controller_.setVersion(c.filerVersion);
    QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
    QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
    stuff.sourceVersion = static_cast<std::int16_t>(c.sourceVersion);
    stuff.isDxfData = c.dxfData;
    QxDwgFileStream filer;
    filer.setController(&controller_);
    qxProxyPrepareForFiler(stuff, &filer, c.dxfFiler);
    EXPECT_EQ(stuff.writeAsSource, c.asSource) << c.sourceVersion << " " << c.filerVersion;
  }
  // Copies never write the bare data.
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.sourceVersion = 33;
  QxDwgStream copy;
  qxProxyPrepareForFiler(stuff, &copy, false);
  EXPECT_FALSE(stuff.writeAsSource);
}

} // namespace

// ---- pending transforms, zombies, wrappers and round-trip data ----------------

namespace {

TEST_F(QxDbProxyTest, ProxyEntityDataFiling)
{
  QxDbProxyEntityDataPtr data = QxDbProxyEntityData::createObject();
  EXPECT_EQ(voText(data->classDescriptor()->dxfName()), u"ACDB_PROXY_ENTITY_DATA");
  QxGeMatrix3d matrix;
  for (int i = 0; i < 16; ++i)
    matrix.entry[i / 4][i % 4] = 0.5 * i;
  data->setMatrix(matrix);

  QxBinaryData bytes;
  QxDwgStream out;
  out.openWriteBuffer(bytes);
  data->dwgOutFields(&out);
  out.closeWriteBuffer();
  QxDbProxyEntityDataPtr copy = QxDbProxyEntityData::createObject();
  QxDwgStream in;
  in.attachForReading(&bytes);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->matrix().entry[3][2], 7.0);

  // DXF: groups 41 to 56, those from 50 on in degrees.
  VoDxfRig rig(false, 23);
  data->dxfOutFields(rig.filer.get());
  rig.filer->writeInt16(0, 0);
  std::string text;
  for (char c : rig.bytes())
    if (c != ' ' && c != '\r')
      text += c;
  EXPECT_NE(text.find("\n41\n0.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n50\n257.8"), std::string::npos) << text;
  rig.load(rig.bytes());
  QxDbProxyEntityDataPtr back = QxDbProxyEntityData::createObject();
  ASSERT_EQ(back->dxfInFields(rig.filer.get()), eOk);
  EXPECT_NEAR(back->matrix().entry[2][1], 4.5, 1e-9);
  EXPECT_NEAR(back->matrix().entry[3][3], 7.5, 1e-9);

  EXPECT_EQ(voThrownCode([] { QxDbProxyEntityData::rxInit(); }), eExtendedError);
}

// The zombie and wrapper classes make proxies marked as such.
TEST_F(QxDbProxyTest, ZombieAndWrapperClassesMakeProxies)
{
  struct Case {
    const char16_t* name;
    bool entity;
    bool wrapper;
  };
  for (const Case c : {Case{u"AcDbDxfZombieEntity", true, false}, Case{u"AcDbDxfZombieObject", false, false},
                       Case{u"AcDbProxyEntityWrapper", true, true}, Case{u"AcDbProxyObjectWrapper", false, true}}) {
    auto* rxClass = dynamic_cast<QxRxClass*>(qxClassDictionary()->getAt(QxString(c.name)).get());
    ASSERT_NE(rxClass, nullptr);
    QxRxObjectPtr made = rxClass->create();
    auto* object = dynamic_cast<QxDbObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dynamic_cast<QxDbProxyEntity*>(object) != nullptr, c.entity);
    QxProxyStuff* stuff = qxProxyStuffOf(object);
    ASSERT_NE(stuff, nullptr);
    EXPECT_EQ(stuff->isWrapper, c.wrapper);
    EXPECT_EQ(stuff->isZombie, !c.wrapper);
    EXPECT_EQ(stuff->source(), c.wrapper ? rxClass : nullptr);
  }
}

// Saved to a generation older than its data, a proxy is filed as a wrapper
// with its class, version and format in round-trip items; loading takes
// them back out.
TEST_F(QxDbProxyConversionTest, RoundTripItemsForOlderFiles)
{
  QxSmartPtr<QxProxyClass> thing = addClass(db_.get(), u"VoThing", false);
  QxDbProxyObjectPtr proxy = QxDbProxyObject::createObject();
  QxProxyStuff& stuff = *qxProxyStuffOf(proxy.get());
  stuff.setSource(thing.get());
  stuff.sourceVersion = 23;
  stuff.sourceMaintenance = 6;
  db_->addObject(proxy.get());

  // Same generation or newer: nothing changes.
  proxy->impl()->composeRoundTripData(proxy.get(), 0, 23);
  EXPECT_FALSE(proxy->xData(QxString(u"ACAD")));
  EXPECT_FALSE(stuff.isWrapper);

  proxy->impl()->composeRoundTripData(proxy.get(), 0, 21);
  EXPECT_TRUE(stuff.isWrapper);
  ASSERT_NE(stuff.source(), nullptr);
  EXPECT_EQ(voText(stuff.source()->name()), u"AcDbProxyObjectWrapper");
  EXPECT_GE(db_->dbImpl()->classList.find(QxString(u"AcDbProxyObjectWrapper")), 0);
  QxSmartPtr<QxResBuf> acad = proxy->xData(QxString(u"ACAD"));
  ASSERT_TRUE(acad);
  std::vector<int> found;
  for (QxResBuf* at = acad.get(); at; at = at->next())
    found.push_back(at->restype());
  EXPECT_EQ(found, (std::vector<int>{1001, 1000, 1071, 1071, 1070}));
  EXPECT_EQ(acad->next()->next()->getInt32(), 500);
  EXPECT_EQ(acad->next()->next()->next()->getInt32(), (6 << 16) | 23);

  proxy->impl()->decomposeRoundTripData(proxy.get(), 0, 21);
  EXPECT_FALSE(stuff.isWrapper);
  EXPECT_EQ(stuff.source(), thing.get());
  EXPECT_EQ(stuff.sourceVersion, 23);
  EXPECT_EQ(stuff.sourceMaintenance, 6);
  QxSmartPtr<QxResBuf> left = proxy->xData(QxString(u"ACAD"));
  EXPECT_TRUE(!left || !left->next());
}

} // namespace
