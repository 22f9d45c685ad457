// Records cloned into a symbol table: the rules for names the table holds
// already and the names of bound and attached xref records.
#include "dwg/core/QxDbIdMapping.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class RecordCloneTest : public QxDbSymbolTableTest {
protected:
  // A clone named `name` with `flags`: in the database, in no table.
  QxDbRegAppTableRecordPtr newClone(const char16_t* name, std::uint8_t flags = kQxSymReferenced)
  {
    QxDbRegAppTableRecordPtr clone = newApp(name);
    clone->recordImpl()->setFlags(flags);
    db_->addObject(clone.get(), table_->objectId());
    return clone;
  }
  // Places `clone` into the table under `mapping`; the pair as it ends.
  QxDbIdPair place(QxDbSymbolTableRecord* clone, QxDbIdMappingImpl& mapping)
  {
    QxDbIdPair pair(source_, clone->objectId(), true);
    mapping.assign(pair);
    clone->appendToOwner(pair, table_.get(), mapping);
    return pair;
  }
  static std::uint8_t flagsOf(QxDbObjectId id)
  {
    return openRecord(id, QxDb::kForRead, true)->recordImpl()->getFlags();
  }

  QxDbObjectId source_ = QxDbObjectId();
};

} // namespace

TEST_F(RecordCloneTest, DuplicateNamesFollowTheRunsRule)
{
  source_ = db_->getObjectId(QxDbHandle(0x500), true);
  const QxDbObjectId existing = add(u"VO");
  add(u"$0$VO");
  struct Case {
    QxDb::DuplicateRecordCloning rule;
    const char* name;      // the name the clone ends with
    bool mapsToExisting;   // the pair's value is the existing record
    bool cloned;
  };
  const Case cases[] = {
      {QxDb::kDuplicateIgnore, "VO", true, false},
      {QxDb::kDuplicateReplace, "VO", true, true},
      {QxDb::kDuplicateMangle, "$1$VO", false, true},
      {QxDb::kDuplicateXrefMangle, "$1$VO", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneWblock, c.rule);
    QxDbRegAppTableRecordPtr clone = newClone(u"VO");
    const QxDbObjectId cloneId = clone->objectId();
    const QxDbIdPair pair = place(clone.get(), mapping);
    EXPECT_EQ(pair.value == existing, c.mapsToExisting);
    EXPECT_EQ(pair.cloned, c.cloned);
    EXPECT_EQ(std::string(clone->recordImpl()->name().ansiText()), c.name);
    if (c.rule == QxDb::kDuplicateReplace) {
      // The existing id holds the cloned data and stays listed.
      EXPECT_EQ(clone->objectId(), existing);
      EXPECT_EQ(flagsOf(existing), kQxSymReferenced);
      EXPECT_EQ(table_->getAt(QxString(u"vo")), existing);
    } else if (!c.mapsToExisting) {
      EXPECT_EQ(table_->getAt(QxString(c.name)), cloneId);
      EXPECT_TRUE(table_->has(cloneId));
    } else {
      EXPECT_FALSE(table_->has(cloneId)) << "the clone is left for discarding";
      EXPECT_EQ(clone->ownerId(), db_->objectId());
    }
    clone = nullptr;
    if (c.rule == QxDb::kDuplicateMangle || c.rule == QxDb::kDuplicateXrefMangle) {
      QxDbSymbolTableRecordPtr placed = openRecord(cloneId);
      placed->erase(); // make room for the next case
    }
  }

  // Unmangling takes the "$n$" off a mangled name.
  QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneWblock, QxDb::kDuplicateUnmangle);
  QxDbRegAppTableRecordPtr clone = newClone(u"$3$Pipes");
  place(clone.get(), mapping);
  EXPECT_EQ(table_->getAt(QxString(u"Pipes")), clone->objectId());
}

TEST_F(RecordCloneTest, XrefRecordsTakeTheBlocksName)
{
  source_ = db_->getObjectId(QxDbHandle(0x501), true);
  const QxDbObjectId block = add(u"XR"); // stands in for the xref block
  add(u"XR$0$Walls");

  QxDbIdMappingImpl bind(db_.get(), db_.get(), QxDb::kCloneXrefBind, QxDb::kDuplicateXrefMangle);
  bind.xrefBlock = block;
  QxDbRegAppTableRecordPtr bound = newClone(u"Walls");
  place(bound.get(), bind);
  EXPECT_EQ(std::string(bound->recordImpl()->name().ansiText()), "XR$1$Walls");
  EXPECT_EQ(table_->getAt(QxString(u"XR$1$Walls")), bound->objectId());

  QxDbIdMappingImpl attach(db_.get(), db_.get(), QxDb::kCloneXrefAttach, QxDb::kDuplicateIgnore);
  attach.xrefBlock = block;
  QxDbRegAppTableRecordPtr attached = newClone(u"Walls", 0);
  place(attached.get(), attach);
  EXPECT_EQ(std::string(attached->recordImpl()->name().ansiText()), "XR|Walls");
  EXPECT_EQ(attached->recordImpl()->xrefBlockId(), block);
  EXPECT_EQ(attached->recordImpl()->getFlags(), kQxSymDependent | kQxSymResolved);
  EXPECT_EQ(table_->getAt(QxString(u"xr|walls")), attached->objectId());
}

TEST_F(RecordCloneTest, UnnamedClonesTakeTheAuditName)
{
  source_ = db_->getObjectId(QxDbHandle(0x502), true);
  QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneWblock, QxDb::kDuplicateIgnore);
  QxDbRegAppTableRecordPtr clone = QxDbRegAppTableRecord::createObject();
  db_->addObject(clone.get(), table_->objectId());
  const QxDbIdPair pair = place(clone.get(), mapping);
  EXPECT_EQ(pair.value, clone->objectId());
  const std::string name = clone->recordImpl()->name().ansiText();
  EXPECT_NE(name.find("$VK_AUDIT_GENERATED"), std::string::npos) << name;
  EXPECT_TRUE(table_->has(clone->objectId()));
}
