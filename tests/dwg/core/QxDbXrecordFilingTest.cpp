// Xrecords filed in DWG form for files, clones and purges, in DXF form,
// audited, prepared for older versions and looked up by key path.
#include "dwg/core/QxDbDwgCopyFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDbXrecordImpl.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/memory/QxArray.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// An in-memory DWG filer of a chosen type and version that logs the
// references it is told of.
class TestDwgFiler : public QxDbDwgCopyFiler {
public:
  TestDwgFiler(QxDbFilerType type, int version, QxDbDatabase* database)
      : QxDbDwgCopyFiler(database), type_(type), version_(version)
  {
  }
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance = nullptr) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override
  {
    references.emplace_back(id, kind);
  }
  void addReference() override {}
  void releaseReference() override {}

  // Everything written, read back from the start.
  std::vector<std::uint8_t> bytes()
  {
    const std::uint64_t size = tell();
    seek(0, kQxSeekFromStart);
    std::vector<std::uint8_t> out(size);
    if (size)
      readBytes(out.data(), static_cast<std::uint32_t>(size));
    seek(0, kQxSeekFromStart);
    return out;
  }

  std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>> references;

private:
  QxDbFilerType type_;
  int version_;
};

// Logs the references a purge filer gets, by kind.
class ReferenceLog : public QxIdFiler {
public:
  QxDbFilerType filerType() const override { return kQxPurgeFiler; }
  void writeHardPointerId(const QxDbObjectId& id) override { note("hard pointer", id); }
  void writeSoftPointerId(const QxDbObjectId& id) override { note("soft pointer", id); }
  void writeSoftOwnershipId(const QxDbObjectId& id) override { note("soft owner", id); }
  void writeHardOwnershipId(const QxDbObjectId& id) override { note("hard owner", id); }
  void addReference() override {}
  void releaseReference() override {}
  std::vector<std::string> log;

private:
  void note(const char* kind, const QxDbObjectId& id)
  {
    if (!id.isNull())
      log.push_back(std::string(kind) + " " + VoAuditText(id.handle().toHexString()));
  }
  static std::string VoAuditText(const QxString& s) { return QxRecordingAuditInfo::text(s); }
};

std::string text(const QxString& s) { return QxRecordingAuditInfo::text(s); }

class QxDbXrecordFilingTest : public VoBareDrawingTest {
protected:
  static QxResBufPtr chain(std::initializer_list<QxResBufPtr> buffers)
  {
    QxResBufPtr head;
    QxResBuf* last = nullptr;
    for (const QxResBufPtr& rb : buffers)
      last = last ? last->setNext(rb.get()) : (head = rb).get();
    return head;
  }
  static QxResBufPtr textItem(int code, const QxString& value)
  {
    QxResBufPtr rb = QxResBuf::newRb(code);
    rb->setString(value);
    return rb;
  }
  static QxResBufPtr intItem(int code, std::int16_t value)
  {
    QxResBufPtr rb = QxResBuf::newRb(code);
    rb->setInt16(value);
    return rb;
  }
  static QxResBufPtr idItem(int code, QxDbObjectId id)
  {
    QxResBufPtr rb = QxResBuf::newRb(code);
    rb->setHandle(id.handle());
    return rb;
  }
  // A new xrecord owned by the named objects dictionary but not entered
  // in it (so that it has no reactors).
  QxDbXrecordPtr addLoose(const QxResBuf* items)
  {
    QxDbXrecordPtr x = QxDbXrecord::createObject();
    db_->addObject(x.get(), db_->getNamedObjectsDictionaryId());
    if (items)
      x->setFromRbChain(items);
    return x;
  }
  // A new xrecord in the database under the named objects dictionary.
  QxDbXrecordPtr addXrecord(const char16_t* name, const QxResBuf* items)
  {
    QxSmartPtr<QxDbDictionary> root = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    QxDbXrecordPtr x = QxDbXrecord::createObject();
    root->setAt(QxString(name), x.get());
    if (items)
      x->setFromRbChain(items);
    return x;
  }
  static std::vector<std::string> describe(const QxDbXrecord* x)
  {
    std::vector<std::string> out;
    QxResBufPtr items = x->rbChain();
    for (const QxResBuf* rb = items.get(); rb; rb = rb->next()) {
      std::string line = std::to_string(rb->restype()) + " ";
      switch (qxDxfCodeType(rb->restype())) {
      case kDxfString:
        line += text(rb->getString());
        break;
      case kDxfInt16:
        line += std::to_string(rb->getInt16());
        break;
      default:
        line += text(rb->getHandle().toHexString());
        break;
      }
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(QxDbXrecordFilingTest, OlderFilesHoldNarrowTextsAndLoadedStreamsAreWide)
{
  QxDbXrecordPtr owned = addLoose(nullptr);
  const QxResBufPtr items =
      chain({textItem(1, QxString(u"caf\u00e9")), intItem(70, 7), idItem(360, owned->objectId())});
  QxDbXrecordPtr source = addLoose(items.get());
  source->setMergeStyle(3);

  struct Case {
    int version;
    std::size_t textBytes; // the text item's share of the raw stream
  } cases[] = {{25, 2 + 2 + 1 + 4}, {27, 2 + 2 + 2 * 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TestDwgFiler out(kQxFileFiler, c.version, db_.get());
    source->dwgOutFields(&out);
    const std::vector<std::uint8_t> written = out.bytes();
    // The owned object is reported on the way out as well.
    ASSERT_EQ(out.references.size(), 1u);
    EXPECT_EQ(out.references[0].first, owned->objectId());
    EXPECT_EQ(out.references[0].second, kQxHardOwnershipRef);

    TestDwgFiler in(kQxFileFiler, c.version, db_.get());
    in.writeBytes(written.data(), static_cast<std::uint32_t>(written.size()));
    in.seek(0, kQxSeekFromStart);
    QxDbXrecordPtr loaded = addLoose(nullptr);
    ASSERT_EQ(loaded->dwgInFields(&in), eOk);
    EXPECT_EQ(describe(loaded.get()), describe(source.get()));
    EXPECT_EQ(loaded->mergeStyle(), 3);
    EXPECT_FALSE(static_cast<QxDbXrecordImpl*>(loaded->impl())->narrowText);
    ASSERT_EQ(in.references.size(), 1u);
    EXPECT_EQ(in.references[0].first, owned->objectId());

    // Saving the loaded (wide) xrecord again converts item by item.
    TestDwgFiler again(kQxFileFiler, c.version, db_.get());
    loaded->dwgOutFields(&again);
    EXPECT_EQ(again.bytes(), written);
  }
  // The narrow stream is shorter by the text's wide units.
  TestDwgFiler narrow(kQxFileFiler, 25, db_.get());
  TestDwgFiler wide(kQxFileFiler, 27, db_.get());
  source->dwgOutFields(&narrow);
  source->dwgOutFields(&wide);
  EXPECT_EQ(wide.bytes().size() - narrow.bytes().size(), cases[1].textBytes - cases[0].textBytes);
}

// A narrow item stream as an AC1018 file holds it, read through a file
// filer into a new xrecord.
TEST_F(QxDbXrecordFilingTest, DamagedAndOverlongNarrowTextsLoad)
{
  auto narrowText = [](std::uint32_t storedCount, const std::string& bytes) {
    std::vector<std::uint8_t> item = {1, 0, std::uint8_t(storedCount), std::uint8_t(storedCount >> 8), 30};
    item.insert(item.end(), bytes.begin(), bytes.end());
    return item;
  };
  const std::vector<std::uint8_t> int16Item = {70, 0, 5, 0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::vector<std::string> items;
  };
  std::vector<std::uint8_t> overlong = narrowText(70000 & 0xFFFF, std::string(70000, 'a'));
  overlong.insert(overlong.end(), int16Item.begin(), int16Item.end());
  const Case cases[] = {
      // The count runs past the end: the text keeps the bytes there are.
      {"cut short", narrowText(10, "abc"), {"1 abc"}},
      // A text whose length lost its high bits: the next item is found
      // 64K further on, the text keeps the stored count.
      {"length past 16 bits", overlong, {"1 " + std::string(70000 & 0xFFFF, 'a'), "70 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxDbXrecordPtr empty = addLoose(nullptr);
    TestDwgFiler filer(kQxFileFiler, 25, db_.get());
    empty->QxDbObject::dwgOutFields(&filer);
    filer.writeInt32(static_cast<std::int32_t>(c.stream.size()));
    filer.writeBytes(c.stream.data(), static_cast<std::uint32_t>(c.stream.size()));
    filer.writeInt16(1);
    filer.seek(0, kQxSeekFromStart);
    QxDbXrecordPtr loaded = addLoose(nullptr);
    ASSERT_EQ(loaded->dwgInFields(&filer), eOk);
    EXPECT_EQ(describe(loaded.get()), c.items);
  }
}

TEST_F(QxDbXrecordFilingTest, OlderVersionsDefaultTheMergeStyle)
{
  QxDbXrecordPtr source = addLoose(chain({intItem(70, 1)}).get());
  source->setMergeStyle(4);
  TestDwgFiler out(kQxFileFiler, 21, db_.get());
  source->dwgOutFields(&out);
  QxDbXrecordPtr loaded = addLoose(nullptr);
  loaded->setMergeStyle(5);
  loaded->setTranslatesReferences(false);
  out.seek(0, kQxSeekFromStart);
  ASSERT_EQ(loaded->dwgInFields(&out), eOk);
  EXPECT_EQ(loaded->mergeStyle(), 1);
  EXPECT_FALSE(loaded->translatesReferences());
}

TEST_F(QxDbXrecordFilingTest, DeepCloneFollowsOwnedItemsWhenReferencesAreTranslated)
{
  for (bool translate : {true, false}) {
    SCOPED_TRACE(translate ? "translated" : "copied as bytes");
    QxDbObjectId target;
    {
      QxSmartPtr<QxDbDictionary> root = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
      QxDbDictionaryPtr made = QxDbDictionary::createObject();
      target = root->setAt(QxString(translate ? u"target1" : u"target2"), made.get());
    }
    QxDbXrecordPtr pointed = addXrecord(u"pointed", nullptr);
    QxDbXrecordPtr source = addXrecord(u"source", nullptr);
    QxDbXrecordPtr owned = QxDbXrecord::createObject();
    const QxDbObjectId ownedId = db_->addObject(owned.get(), source->objectId());
    const QxDbObjectId pointedId = pointed->objectId();
    source->setFromRbChain(chain({idItem(330, pointedId), idItem(360, ownedId), intItem(70, 2)}).get());
    source->setTranslatesReferences(translate);
    const QxDbObjectId sourceId = source->objectId();
    pointed = nullptr;
    owned = nullptr;
    source = nullptr;

    QxDbIdMappingImpl mapping;
    QxArray<QxDbObjectId> ids;
    ids.append(sourceId);
    db_->deepCloneObjects(ids, target, mapping);

    QxDbIdPair pair(sourceId, QxDbObjectId());
    ASSERT_TRUE(mapping.lookup(pair));
    QxSmartPtr<QxDbXrecord> clone = open<QxDbXrecord>(pair.value);
    QxResBufPtr items = clone->rbChain();
    ASSERT_TRUE(items && items->next());
    // Pointers stay; an owned object comes along only through the items.
    EXPECT_EQ(items->getHandle(), pointedId.handle());
    QxDbIdPair ownedPair(ownedId, QxDbObjectId());
    const bool ownedCloned = mapping.lookup(ownedPair) && !ownedPair.value.isNull();
    EXPECT_EQ(ownedCloned, translate);
    EXPECT_EQ(items->next()->getHandle(), translate ? ownedPair.value.handle() : ownedId.handle());
    EXPECT_EQ(items->next()->next()->getInt16(), 2);
    EXPECT_EQ(clone->translatesReferences(), translate);
    clone = nullptr;
    QxSmartPtr<QxDbDictionary> writable = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    for (const char16_t* name : {u"pointed", u"source"})
      writable->remove(QxString(name));
  }
}

TEST_F(QxDbXrecordFilingTest, PurgeFilersGetOnlyTheReferences)
{
  QxDbXrecordPtr a = addXrecord(u"a", nullptr);
  QxDbXrecordPtr b = addXrecord(u"b", nullptr);
  QxDbXrecordPtr c = addXrecord(u"c", nullptr);
  QxDbXrecordPtr d = addXrecord(u"d", nullptr);
  QxDbXrecordPtr x = addXrecord(u"x", chain({idItem(330, a->objectId()), idItem(340, b->objectId()),
                                              idItem(350, c->objectId()), idItem(360, d->objectId()),
                                              textItem(1, QxString(u"t"))})
                                           .get());
  ReferenceLog purge;
  x->dwgOutFields(&purge);
  auto hex = [](const QxDbXrecordPtr& o) { return text(o->objectId().handle().toHexString()); };
  const std::vector<std::string> expected = {"hard pointer " + hex(b), "soft owner " + hex(c), "hard owner " + hex(d)};
  // The object part names the owner first.
  ASSERT_GE(purge.log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(purge.log.end() - 3, purge.log.end()), expected);
}

TEST_F(QxDbXrecordFilingTest, DxfOutputSplitsLongTextsAndLeavesOutDanglingOwners)
{
  QxDbXrecordPtr kept = addXrecord(u"kept", nullptr);
  QxDbXrecordPtr x = addXrecord(u"x", chain({textItem(1, QxString(u'a', 3000)), idItem(360, kept->objectId()),
                                              idItem(350, QxDbObjectId())})
                                           .get());
  // A handle that names nothing.
  QxResBufPtr dangling = QxResBuf::newRb(360);
  dangling->setHandle(QxDbHandle(0xFFFFF));
  x->appendRbChain(dangling.get());
  for (int style : {0, 2}) {
    SCOPED_TRACE(style);
    x->setMergeStyle(style);
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    x->dxfOutFields(rig.filer.get());
    rig.filer->writeString(0, QxString(u"EOF"));
    rig.load(rig.bytes());
    while (rig.filer->nextItem() != 100)
      rig.filer->readString();
    rig.filer->readString();
    std::vector<std::string> groups;
    for (int code = rig.filer->nextItem(); code != 0; code = rig.filer->nextItem()) {
      if (code == 1)
        groups.push_back("1:" + std::to_string(rig.filer->readString().length()));
      else if (code == 280)
        groups.push_back("280:" + std::to_string(rig.filer->readUInt8()));
      else
        groups.push_back(std::to_string(code) + (rig.filer->readObjectId() == kept->objectId() ? ":kept" : ":other"));
    }
    std::vector<std::string> expected;
    if (style != 0)
      expected.push_back("280:2");
    for (int i = 0; i < 11; ++i)
      expected.push_back("1:255");
    expected.push_back("1:195");
    expected.push_back("360:kept");
    EXPECT_EQ(groups, expected);
  }
}

TEST_F(QxDbXrecordFilingTest, DxfInputReadsItemsAndDefaultsTheMergeStyle)
{
  QxDbXrecordPtr target = addXrecord(u"target", nullptr);
  const std::string handle = text(target->objectId().handle().toHexString());
  struct Case {
    const char* groups;
    int mergeStyle;
    std::vector<std::string> items;
  } cases[] = {
      {"280\n3\n1\nabc\n70\n5\n", 3, {"1 abc", "70 5"}},
      {"1\nabc\n70\n5\n", 1, {"1 abc", "70 5"}},
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    rig.load(std::string("100\nAcDbXrecord\n") + c.groups + "340\n" + handle + "\n0\nEOF\n");
    QxDbXrecordPtr x = QxDbXrecord::createObject();
    x->setMergeStyle(4);
    ASSERT_EQ(x->dxfInFields(rig.filer.get()), eOk);
    EXPECT_EQ(x->mergeStyle(), c.mergeStyle);
    std::vector<std::string> expected = c.items;
    expected.push_back("340 " + handle);
    EXPECT_EQ(describe(x.get()), expected);
  }
}

TEST_F(QxDbXrecordFilingTest, AuditReportsAndRepairsMergeStyleAndBadItems)
{
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "reporting");
    QxResBufPtr bad = QxResBuf::newRb(-1);
    bad->setObjectId(QxDbObjectId());
    QxDbXrecordPtr x = addXrecord(u"audited", chain({intItem(70, 1), bad, intItem(71, 2)}).get());
    x->setMergeStyle(7);
    QxRecordingAuditInfo info(fix);
    x->audit(&info);
    ASSERT_EQ(info.lines.size(), 2u);
    EXPECT_NE(info.lines[0].find("Duplicate record cloning (merge) flag (7) | Not 0..5 | Set to 1"), std::string::npos)
        << info.lines[0];
    EXPECT_NE(info.lines[1].find("XRecord contains invalid groupcode | Invalid | Removed"), std::string::npos)
        << info.lines[1];
    EXPECT_EQ(info.numErrorsFound(), 2);
    EXPECT_EQ(info.numErrorsFixed(), fix ? 2 : 0);
    EXPECT_EQ(x->mergeStyle(), fix ? 1 : 7);
    QxResult status = eOk;
    x->rbChain(nullptr, &status);
    EXPECT_EQ(status, fix ? eOk : eInvalidGroupCode);
    if (fix) {
      EXPECT_EQ(describe(x.get()), std::vector<std::string>{"70 1"});
    }
    QxSmartPtr<QxDbDictionary> root = open<QxDbDictionary>(db_->getNamedObjectsDictionaryId(), QxDb::kForWrite);
    root->remove(QxString(u"audited"));
  }
}

TEST_F(QxDbXrecordFilingTest, OlderSavesDropXrecordsTheyCannotHold)
{
  QxResBufPtr big = QxResBuf::newRb(160);
  big->setInt64(1);
  struct Case {
    int format;
    int version;
    bool int64Item;
    bool erased;
  } cases[] = {
      {0, 16, false, true}, {0, 17, false, false}, {1, 23, true, true},
      {0, 23, true, false}, {1, 23, false, false}, {1, 29, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.version));
    QxDbXrecordPtr x = addLoose(c.int64Item ? big.get() : chain({intItem(70, 1)}).get());
    const QxDbObjectId id = x->objectId();
    x->impl()->composeRoundTripData(x.get(), c.format, c.version);
    EXPECT_EQ(id.isErased(), c.erased);
  }
}

TEST_F(QxDbXrecordFilingTest, KeyPathsFindOrMakeTheXrecord)
{
  QxDbXrecordPtr holder = addXrecord(u"holder", nullptr);
  const std::vector<QxString> path = {QxString(u"APP"), QxString(u"DATA")};
  EXPECT_FALSE(qxOpenXrecordByPath(holder.get(), path, false));
  EXPECT_TRUE(holder->extensionDictionary().isNull());

  QxDbXrecordPtr made = qxOpenXrecordByPath(holder.get(), path, true, 4);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isWriteEnabled());
  EXPECT_EQ(made->mergeStyle(), 4);
  const QxDbObjectId madeId = made->objectId();
  made = nullptr;
  QxDbXrecordPtr found = qxOpenXrecordByPath(holder.get(), path, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->objectId(), madeId);
  EXPECT_EQ(path[0], QxString(u"APP")); // the caller's keys stay
  found = nullptr;

  // "APP" is a dictionary, not an xrecord; "DATA" an xrecord, not a dictionary.
  EXPECT_EQ(voThrownCode([&] { qxOpenXrecordByName(holder.get(), QxString(u"APP"), true); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] {
              qxOpenXrecordByPath(holder.get(), {QxString(u"APP"), QxString(u"DATA"), QxString(u"X")}, true);
            }),
            eNotThatKindOfClass);
  EXPECT_FALSE(qxOpenXrecordByName(holder.get(), QxString(u"OTHER"), false));
  EXPECT_FALSE(qxOpenXrecordByPath(holder.get(), {}, true));
}

} // namespace
