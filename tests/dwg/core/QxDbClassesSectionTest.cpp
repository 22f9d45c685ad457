// The classes section: records by version, the highest number of R2004
// sections, gaps and empty lists, zombies and proxies, damaged data.
#include "QxDbObjectTestSupport.h"

#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbClassesSection.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxDwgStream.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ClassStream : public QxDwgStream {
public:
  explicit ClassStream(int version) : version_(version) {}
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addReference() override {}
  void releaseReference() override {}

private:
  int version_;
};

class ClassesSection : public QxDbObjectTest {
protected:
  // Writes `classes` in `version`, reads them back; the bytes stay in
  // `bytes_`.
  std::vector<QxDbDwgClassRecord> roundTrip(const std::vector<QxDbDwgClassRecord>& classes, int version)
  {
    ClassStream out(version);
    bytes_ = QxBinaryData();
    out.openWriteBuffer(bytes_);
    writeClassesSection(&out, classes);
    const std::uint64_t end = out.tell();
    out.closeWriteBuffer();
    return read(version, end);
  }
  std::vector<QxDbDwgClassRecord> read(int version, std::uint64_t end)
  {
    ClassStream in(version);
    in.attachForReading(&bytes_);
    std::vector<QxDbDwgClassRecord> records;
    readClassesSection(&in, end, [&](const QxDbDwgClassRecord& r) { records.push_back(r); });
    return records;
  }

  static QxDbDwgClassRecord proxy(int number)
  {
    QxDbDwgClassRecord r;
    r.number = number;
    r.proxyFlags = 0x8401;
    r.applicationName = QxString(u"ThirdPartyApp");
    r.className = QxString(u"ThirdPartyThing");
    r.dxfName = QxString(u"THING");
    r.itemClassId = kQxDwgEntityClassId;
    r.instanceCount = 7;
    r.dwgVersion = 27;
    r.maintenanceVersion = 3;
    return r;
  }

  QxBinaryData bytes_;
};

TEST_F(ClassesSection, RecordsComeBackInEveryVersion)
{
  QxRxClass* known = newClass(u"KnownThing");
  const std::vector<QxDbDwgClassRecord> classes = {qxDbDwgClassRecordOf(known, 500, 25), QxDbDwgClassRecord(),
                                                   proxy(502)};
  EXPECT_EQ(classes[0].itemClassId, kQxDwgObjectClassId);
  EXPECT_EQ(classes[0].instanceCount, 1u);
  for (int version : {19, 21, 23, 25, 33}) {
    SCOPED_TRACE(version);
    const std::vector<QxDbDwgClassRecord> back = roundTrip(classes, version);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].number, 500);
    EXPECT_EQ(voText(back[0].className), u"KnownThing");
    EXPECT_FALSE(back[0].wasZombie);
    const QxDbDwgClassRecord& p = back[1];
    EXPECT_EQ(p.number, 502);
    EXPECT_TRUE(p.wasZombie); // not registered
    EXPECT_EQ(p.proxyFlags, version >= 20 ? 0x0401 : 0x8401);
    EXPECT_EQ(voText(p.applicationName), u"ThirdPartyApp");
    EXPECT_EQ(voText(p.dxfName), u"THING");
    EXPECT_EQ(p.itemClassId, kQxDwgEntityClassId);
    EXPECT_EQ(p.instanceCount, version >= 24 ? 7u : 0u);
    EXPECT_EQ(p.maintenanceVersion, version >= 24 ? 3u : 0u);
  }
}

TEST_F(ClassesSection, AClassListIsWrittenWithItsProxiesAsRead)
{
  QxProxyClass::rxInit();
  {
    QxDbDwgClassList list;
    list.append(QxString(u"KnownThing"), newClass(u"KnownThing"));
    QxSmartPtr<QxProxyClass> unknown = QxProxyClass::createObject();
    unknown->setClassName(QxString(u"ThirdPartyThing"));
    unknown->setAppName(QxString(u"ThirdPartyApp"));
    unknown->setDxfName(QxString(u"THING"));
    unknown->setItemClassId(498);
    unknown->setInstanceCount(7);
    unknown->setClassVersion(27, 3);
    list.append(QxString(u"ThirdPartyThing"), unknown.get());
    const std::vector<QxDbDwgClassRecord> back = roundTrip(qxDbDwgClassRecords(list, 33), 33);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].number, 500);
    EXPECT_EQ(back[0].instanceCount, 1u);
    EXPECT_FALSE(back[0].wasZombie);
    EXPECT_EQ(back[1].number, 501);
    EXPECT_TRUE(back[1].wasZombie);
    EXPECT_EQ(voText(back[1].className), u"ThirdPartyThing");
    EXPECT_EQ(back[1].itemClassId, kQxDwgEntityClassId);
    EXPECT_EQ(back[1].instanceCount, 7u);
    EXPECT_EQ(back[1].dwgVersion, 27u);
    EXPECT_EQ(back[1].maintenanceVersion, 3u);
  }
  QxProxyClass::rxUninit();
}

TEST_F(ClassesSection, ARecordNamesItsRegisteredClassElseAProxyOfIt)
{
  QxProxyClass::rxInit();
  {
    QxRxClass* known = newClass(u"KnownThing");
    QxDbDwgClassRecord record = proxy(500);
    record.className = QxString(u"KnownThing");
    EXPECT_EQ(qxDbClassOfRecord(record, true, true).get(), known);

    // DWG files from R2004 on tell both counts, DXF files only the
    // instance count, older DWG files neither.
    const struct {
      bool count, version;
    } cases[] = {{true, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.count << c.version);
      QxSmartPtr<QxRxClass> described = qxDbClassOfRecord(proxy(500), c.count, c.version);
      const auto* made = dynamic_cast<const QxProxyClass*>(described.get());
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(voText(made->name()), u"ThirdPartyThing");
      EXPECT_EQ(voText(made->applicationName()), u"ThirdPartyApp");
      EXPECT_EQ(voText(made->dxfName()), u"THING");
      EXPECT_EQ(made->proxyFlags(), 0x8401u);
      EXPECT_TRUE(made->isEntityClass());
      EXPECT_EQ(made->instanceCount(), c.count ? 7u : 0u);
      std::uint16_t maintenance = 0;
      EXPECT_EQ(made->classVersion(&maintenance), c.version ? 27 : 0);
      EXPECT_EQ(maintenance, c.version ? 3 : 0);
    }
  }
  QxProxyClass::rxUninit();
}

TEST_F(ClassesSection, HighestNumberSkipsTrailingGaps)
{
  struct Case {
    std::vector<int> present; // numbers with a class among 500..503
    std::int32_t last;
  } cases[] = {{{500, 501}, 501}, {{500}, 500}, {{}, 499}, {{501, 503}, 503}};
  for (const Case& c : cases) {
    std::vector<QxDbDwgClassRecord> classes(4);
    for (int number : c.present)
      classes[std::size_t(number - 500)] = proxy(number);
    const std::vector<QxDbDwgClassRecord> back = roundTrip(classes, 25);
    EXPECT_EQ(back.size(), c.present.size());
    ClassStream in(25);
    in.attachForReading(&bytes_);
    EXPECT_EQ(in.readInt32(), c.last);
  }
}

TEST_F(ClassesSection, ReadingStopsAtTheLastNumberOrTheEnd)
{
  struct Case {
    std::int32_t last;
    std::vector<int> written;
    std::size_t read;
  } cases[] = {
      {505, {500}, 1},      // the start names a higher number: read to the end
      {500, {500, 501}, 1}, // stop after the last number
      {501, {500, 501}, 2},
  };
  for (const Case& c : cases) {
    ClassStream out(25);
    bytes_ = QxBinaryData();
    out.openWriteBuffer(bytes_);
    out.writeInt32(c.last);
    out.writeBool(true);
    for (int number : c.written) {
      out.writeInt16(std::int16_t(number));
      out.writeInt16(0);
      for (int i = 0; i < 3; ++i)
        out.writeString(QxString(u"x"));
      out.writeBool(false);
      out.writeInt16(0x1F3);
      for (int i = 0; i < 5; ++i)
        out.writeInt32(0);
    }
    const std::uint64_t end = out.tell();
    out.closeWriteBuffer();
    EXPECT_EQ(read(25, end).size(), c.read) << c.last;
  }
}

TEST_F(ClassesSection, DamagedDataIsAnError)
{
  std::vector<QxDbDwgClassRecord> classes = {proxy(500)};
  roundTrip(classes, 25);
  const std::uint64_t end = std::uint64_t(bytes_.length()) * 8;
  bytes_.resize(bytes_.length() / 2);
  EXPECT_EQ(voThrownCode([&] { read(25, end); }), eDwgObjectImproperlyRead);
}

} // namespace
