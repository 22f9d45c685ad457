// Drawings of the sample set read through the input/output module: the
// objects of classes the kit lacks load as proxies with their class.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyStuffDxf.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "runtime/core/QxRxClass.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

bool sameBytes(const QxBinaryData& a, const QxBinaryData& b)
{
  return a.length() == b.length() && (a.length() == 0 || std::memcmp(a.data(), b.data(), a.length()) == 0);
}

class QxDbProxySampleTest : public VoDbIoModuleTest {
protected:
  // The proxy data of `object` written as a proxy record of `version` and
  // read into a new proxy that learns its class from the header.
  void roundTripThroughDwg(QxDbObject* object, int version)
  {
    QxStaticRxObject<VoTestController> controller;
    controller.setVersion(version);
    controller.attachDatabase(db_.get());
    QxProxyStuff& stuff = *qxProxyStuffOf(object);
    const bool strings = version >= 27;
    QxDwgFileSplitStream plainOut, plainIn;
    QxDwgR21FileSplitStream wideOut, wideIn;
    QxDwgFileSplitStream& out = strings ? wideOut : plainOut;
    QxDwgFileSplitStream& in = strings ? wideIn : plainIn;
    QxBinaryData bytes;
    out.openSplitWriting(bytes, &controller);
    out.reserveBitSize();
    qxProxyDwgOutFields(stuff, &out);
    out.closeWriteBuffer();
    in.attachBytesBound(&bytes, &controller);
    in.setOwnId(object->objectId());
    in.splitStream();
    QxDbObjectPtr copy = stuff.entityImpl() ? QxDbObjectPtr(QxDbProxyEntity::createObject())
                                            : QxDbObjectPtr(QxDbProxyObject::createObject());
    QxProxyStuff& read = *qxProxyStuffOf(copy.get());
    ASSERT_EQ(qxProxyDwgInFields(read, &in), eOk);
    EXPECT_EQ(read.source(), stuff.source());
    EXPECT_EQ(read.sourceVersion, stuff.sourceVersion);
    EXPECT_EQ(read.dataBits.bitCount, stuff.dataBits.bitCount);
    ASSERT_EQ(read.dataBits.bytes.length(), stuff.dataBits.bytes.length());
    EXPECT_TRUE(sameBytes(read.dataBits.bytes, stuff.dataBits.bytes));
    EXPECT_EQ(read.stringBits.bitCount, stuff.stringBits.bitCount);
    ASSERT_EQ(read.references.length(), stuff.references.length());
    for (std::uint32_t i = 0; i < read.references.length(); ++i)
      EXPECT_EQ(read.references[i].id, stuff.references[i].id);
    controller.attachDatabase(nullptr);
  }

  // The proxy groups of `object` written for `version` and read into a
  // new proxy: the same class, data, strings and references.
  void roundTripThroughDxf(QxDbObject* object, int version)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    QxProxyStuff& stuff = *qxProxyStuffOf(object);
    qxProxyDxfOutFields(stuff, rig.filer.get());
    rig.filer->writeInt16(0, 0);
    rig.load(rig.bytes());
    QxDbObjectPtr copy = stuff.entityImpl() ? QxDbObjectPtr(QxDbProxyEntity::createObject())
                                            : QxDbObjectPtr(QxDbProxyObject::createObject());
    QxProxyStuff& read = *qxProxyStuffOf(copy.get());
    ASSERT_EQ(qxProxyDxfInFields(read, rig.filer.get()), eOk);
    EXPECT_EQ(read.source(), stuff.source());
    EXPECT_EQ(read.dataBits.bitCount, stuff.dataBits.bitCount);
    ASSERT_EQ(read.dataBits.bytes.length(), stuff.dataBits.bytes.length());
    EXPECT_TRUE(sameBytes(read.dataBits.bytes, stuff.dataBits.bytes));
    EXPECT_EQ(read.stringBits.bitCount, stuff.stringBits.bitCount);
    ASSERT_EQ(read.references.length(), stuff.references.length());
    for (std::uint32_t i = 0; i < read.references.length(); ++i) {
      EXPECT_EQ(read.references[i].id, stuff.references[i].id);
      EXPECT_EQ(read.references[i].kind, stuff.references[i].kind);
    }
  }
};

// Every sample keeps the objects of the classes the kit lacks as proxies
// standing for their class, holding the file's own data; written as DXF
// groups and read back they keep their data, strings and references.
TEST_F(QxDbProxySampleTest, CustomClassesLoadAsProxies)
{
  struct Case {
    const char* file;
    int version;
    int entities; // proxy entities expected at least
  };
  for (const Case c : {Case{"sample_AC1014.dwg", 21, 0}, Case{"sample_AC1015.dwg", 23, 0},
                       Case{"sample_AC1018.dwg", 25, 15}, Case{"sample_AC1021.dwg", 27, 15},
                       Case{"sample_AC1024.dwg", 29, 15}, Case{"sample_AC1027.dwg", 31, 15},
                       Case{"sample_AC1032.dwg", 33, 15}}) {
    SCOPED_TRACE(c.file);
    std::string file = votest::readFile(votest::testDataPath(std::string("acadsharp/") + c.file));
    ASSERT_EQ(readDrawing(file), -1);
    const std::vector<QxDbObjectId> ids = proxyIds();
    std::map<std::string, int> classes;
    int entities = 0;
    for (const QxDbObjectId& id : ids) {
      QxDbObjectPtr object = id.openObject();
      QxProxyStuff* stuff = qxProxyStuffOf(object.get());
      ASSERT_NE(stuff->source(), nullptr);
      ++classes[std::string(stuff->source()->name().ansiText())];
      // Made through the class map: the data are the file's own.
      EXPECT_FALSE(stuff->isDxfData);
      EXPECT_EQ(stuff->sourceVersion, c.version);
      if (auto* entity = dynamic_cast<QxDbProxyEntity*>(object.get())) {
        ++entities;
        EXPECT_GE(entity->graphicsKind(), 0);
      }
      roundTripThroughDxf(object.get(), c.version);
      roundTripThroughDwg(object.get(), c.version);
    }
    EXPECT_EQ(classes["AcDbMLeaderStyle"], 2);
    EXPECT_EQ(classes["AcDbRasterVariables"], 1);
    EXPECT_GE(entities, c.entities);
  }
}

} // namespace
