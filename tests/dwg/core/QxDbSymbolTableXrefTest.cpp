// Records and their dependence on external references: the audit that
// brings flags, xref block and name in line, and the rename of bound
// records.
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

namespace {

class QxDbSymbolTableXrefTest : public QxDbBlockTableRecordTest {
protected:
  void SetUp() override
  {
    QxDbBlockTableRecordTest::SetUp();
    xref_ = addBlock(u"XR");
    noPath_ = addBlock(u"NOPATH");
    plain_ = addBlock(u"PLAIN");
    {
      QxDbBlockTableRecordPtr xref = openBlock(xref_);
      xref->blockImpl()->setFlag(kQxBlockFromXref, true);
      xref->blockImpl()->setFlag(kQxSymResolved, true);
      xref->setXrefPathName(QxString(u"xr.dwg"));
    }
    openBlock(noPath_)->blockImpl()->setFlag(kQxBlockFromXref, true);
  }

  // An application record named and flagged behind the table's back.
  QxDbObjectId addRaw(const char16_t* name, std::uint8_t flags, QxDbObjectId xrefBlock)
  {
    const QxDbObjectId id = add(u"Placeholder");
    QxDbSymbolTableRecordPtr record = openRecord(id);
    record->recordImpl()->setNameRaw(QxString(name));
    record->recordImpl()->setFlags(flags);
    record->recordImpl()->setXrefBlockIdRaw(xrefBlock);
    table_->tableImpl()->sorted = false;
    return id;
  }
  static std::string handle(QxDbObjectId id) { return std::string(qxDbIdHandleText(id).ansiText()); }
  static std::string generated(QxDbObjectId id)
  {
    return "$VK_AUDIT_GENERATED_" + handle(id);
  }

  QxDbObjectId xref_;
  QxDbObjectId noPath_;
  QxDbObjectId plain_;
};

} // namespace

TEST_F(QxDbSymbolTableXrefTest, AuditBringsDependenceInLineWithTheXrefBlock)
{
  struct Case {
    const char16_t* name;
    std::uint8_t flags;
    QxDbObjectId block;
    std::vector<std::string> findings; // "#" stands for the record's audit name
    std::string fixedName;             // empty: unchanged; "#": the audit name
    std::uint8_t fixedFlags;
    QxDbObjectId fixedBlock;
  };
  const QxDbObjectId none;
  const std::string xref = handle(xref_);
  const Case cases[] = {
      // Flag lost: the id and the name agree on the xref.
      {u"XR|Walls", 0, xref_,
       {"Is not externally dependent on an Xref, but XRefBlockId (" + xref + ") is valid and name has vertical bar|Invalid|Set to True"},
       "", kQxSymDependent, xref_},
      // An id for no reason.
      {u"Walls", 0, plain_,
       {"Is not externally dependent on an Xref, but XRefBlockId (" + handle(plain_) + ") is not Null|Invalid|Set to Null"},
       "", 0, none},
      // Flag and id lost: the name still names the xref, whose resolved bit is copied.
      {u"XR|Doors", 0, none,
       {"Is not externally dependent on an Xref, but XRefBlockId (" + xref + ") is valid and name has vertical bar|Invalid|Set to True"},
       "", kQxSymDependent | kQxSymResolved, xref_},
      // Dependent without an id: found again by the name.
      {u"XR|Pipes", kQxSymDependent, none,
       {"Is externally dependent on an Xref, but XRefBlockId (XR)|Invalid|Created"}, "", kQxSymDependent, xref_},
      // The block is no xref: dependence goes, and then the bar.
      {u"PLAIN|Roof", kQxSymDependent | kQxSymResolved, plain_,
       {"Is externally dependent on an Xref, but Xref BlockRecord (PLAIN)|Invalid|Removed dependence",
        "Non Xref-dependent record contains vertical bar.|Invalid|#"},
       "#", 0, none},
      // An xref without a path is no source of dependence either.
      {u"NOPATH|Lamps", kQxSymDependent, noPath_,
       {"Is externally dependent on an Xref, but Xref BlockRecord (NOPATH)|Invalid|Removed dependence",
        "Non Xref-dependent record contains vertical bar.|Invalid|#"},
       "#", 0, none},
      // Dependent, but the name lacks the xref's.
      {u"Fans", kQxSymDependent, xref_,
       {"Is externally dependent on an Xref, but name (Fans) has no vertical bar|Invalid|XR|Fans"}, "XR|Fans",
       kQxSymDependent, xref_},
      // A bar in the name of a record of no xref.
      {u"A|B", 0, none, {"Non Xref-dependent record contains vertical bar.|Invalid|#"}, "#", 0, none},
      // Sound records.
      {u"XR|Fine", kQxSymDependent | kQxSymResolved, xref_, {}, "", kQxSymDependent | kQxSymResolved, xref_},
      {u"Plain", 0, none, {}, "", 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(voNarrow(c.name));
    const QxDbObjectId id = addRaw(c.name, c.flags, c.block);
    auto expand = [&](std::string text) {
      const std::size_t mark = text.find('#');
      return mark == std::string::npos ? text : text.replace(mark, 1, generated(id));
    };
    std::vector<std::string> findings;
    for (const std::string& line : c.findings)
      findings.push_back(expand(line));
    for (bool fix : {false, true}) {
      VoFindingLog log(fix);
      table_->audit(&log);
      EXPECT_EQ(log.lines, findings) << fix;
      EXPECT_EQ(log.numErrorsFixed(), fix ? static_cast<int>(findings.size()) : 0);
    }
    QxDbSymbolTableRecordPtr record = openRecord(id, QxDb::kForRead);
    const QxDbSymbolTableRecordImpl* r = record->recordImpl();
    EXPECT_EQ(std::string(r->name().ansiText()), c.fixedName.empty() ? voNarrow(c.name) : expand(c.fixedName));
    EXPECT_EQ(r->getFlags(), c.fixedFlags);
    EXPECT_EQ(r->xrefBlockId(), c.fixedBlock);
    EXPECT_EQ(table_->getAt(r->name()), id) << "the table finds the repaired name";
    record = nullptr;
    VoFindingLog again(true);
    table_->audit(&again);
    EXPECT_TRUE(again.lines.empty());
    openRecord(id)->erase();
  }
}

TEST_F(QxDbSymbolTableXrefTest, RefusedCharacterAfterTheBarKeepsTheXrefPrefix)
{
  const QxDbObjectId bad = addRaw(u"XR|A*B", kQxSymDependent, xref_);
  VoFindingLog log(true);
  table_->audit(&log);
  const std::string repaired = "XR|" + generated(bad);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Character(s) in record name|Invalid|" + repaired});
  EXPECT_EQ(nameOf(bad), repaired);
}

TEST_F(QxDbSymbolTableXrefTest, BoundRecordsTakeTheSourceName)
{
  const QxDbObjectId source = add(u"Walls");
  add(u"XR$0$Walls");
  const QxDbObjectId taken = add(u"Doors");

  // Xref mangling numbers past the names the table holds.
  {
    QxDbIdMappingImpl idMap(db_.get(), db_.get(), QxDb::kCloneXrefBind, QxDb::kDuplicateXrefMangle);
    idMap.xrefBlock = xref_;
    QxDbIdMappingImpl ownerMap(db_.get(), db_.get(), QxDb::kCloneXrefBind);
    const QxDbObjectId bound = addRaw(u"XR|Walls", kQxSymDependent, xref_);
    QxDbIdPair pair(source, bound, true);
    openRecord(bound)->recordImpl()->bindName(pair, idMap, ownerMap);
    EXPECT_EQ(nameOf(bound), "XR$1$Walls");
    EXPECT_EQ(table_->getAt(QxString(u"xr$1$walls")), bound);
    QxDbIdPair recorded(bound, QxDbObjectId());
    ASSERT_TRUE(ownerMap.lookup(recorded));
    EXPECT_EQ(recorded.value, bound);
    EXPECT_TRUE(recorded.cloned);
    EXPECT_TRUE(recorded.ownerTranslated);
  }
  // Other rules keep the name; a name the table holds maps to its record.
  {
    QxDbIdMappingImpl idMap(db_.get(), db_.get(), QxDb::kCloneXrefBind, QxDb::kDuplicateIgnore);
    idMap.xrefBlock = xref_;
    QxDbIdMappingImpl ownerMap(db_.get(), db_.get(), QxDb::kCloneXrefBind);
    const QxDbObjectId bound = addRaw(u"XR|Doors", kQxSymDependent, xref_);
    QxDbIdPair pair(taken, bound, true);
    openRecord(bound)->recordImpl()->bindName(pair, idMap, ownerMap);
    EXPECT_EQ(pair.value, taken);
    QxDbIdPair mapped(taken, QxDbObjectId());
    ASSERT_TRUE(idMap.lookup(mapped));
    EXPECT_EQ(mapped.value, taken);
    EXPECT_EQ(openRecord(bound, QxDb::kForRead)->ownerId(), db_->objectId());
    EXPECT_EQ(nameOf(bound), "XR|Doors");
  }
}
