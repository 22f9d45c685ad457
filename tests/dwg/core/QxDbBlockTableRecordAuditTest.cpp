// The audit of block table records.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

namespace {

class QxDbBlockTableRecordAuditTest : public QxDbBlockTableRecordTest {
protected:
  // Audits the block (open for write when fixing) and answers its
  // findings.
  std::vector<std::string> audit(QxDbObjectId id, bool fix)
  {
    VoFindingLog log(fix);
    openBlock(id, fix ? QxDb::kForWrite : QxDb::kForRead)->audit(&log);
    return log.lines;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line)
  {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A block with both markers.
  QxDbObjectId addSoundBlock(const char16_t* name)
  {
    const QxDbObjectId id = addBlock(name);
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->openBlockBegin(QxDb::kForRead);
    block->openBlockEnd(QxDb::kForRead);
    return id;
  }
};

} // namespace

TEST_F(QxDbBlockTableRecordAuditTest, MarkersAreMadeUnerasedOrReplaced)
{
  // A block read from a file may come without its markers.
  db_->dbImpl()->readingFile = true;
  const QxDbObjectId missing = addBlock(u"Missing");
  db_->dbImpl()->readingFile = false;
  const QxDbObjectId erasedEnd = addSoundBlock(u"ErasedEnd");
  const QxDbObjectId foreign = addSoundBlock(u"Foreign");
  const QxDbObjectId other = addSoundBlock(u"Other");
  blocks_->close();
  const QxDbObjectId endId = openBlock(erasedEnd, QxDb::kForRead)->blockImpl()->blockEndId;
  // With undo recorded an erased entity keeps its id.
  db_->dbImpl()->undoDisableCount.store(0);
  db_->openUndoStep();
  endId.openObject(QxDb::kForWrite)->erase();
  const QxDbObjectId otherBegin = openBlock(other, QxDb::kForRead)->blockImpl()->blockBeginId;
  openBlock(foreign)->blockImpl()->blockBeginId = otherBegin;
  const std::string otherHandle = qxDbHandleText(other.handle()).ansiText();

  // Without fixing: reported, nothing changes.
  EXPECT_TRUE(has(audit(missing, false), "BlockBegin Id|Invalid|Created"));
  EXPECT_TRUE(has(audit(missing, false), "BlockEnd Id|Invalid|Created"));
  EXPECT_TRUE(openBlock(missing, QxDb::kForRead)->blockImpl()->blockBeginId.isNull());
  EXPECT_TRUE(has(audit(erasedEnd, false), "BlockEnd Id is erased|Invalid|UnErased"));
  EXPECT_TRUE(has(audit(foreign, false), "BlockBegin owner Id is invalid " + otherHandle + "|Invalid|Created"));

  // Fixing: a new begin and end, the erased end back, a begin of its own.
  audit(missing, true);
  const QxDbBlockTableRecordImpl* m = openBlock(missing, QxDb::kForRead)->blockImpl();
  ASSERT_FALSE(m->blockBeginId.isNull());
  EXPECT_EQ(m->blockBeginId.openObject(QxDb::kForRead)->ownerId(), missing);
  audit(erasedEnd, true);
  EXPECT_FALSE(endId.isErased());
  EXPECT_EQ(openBlock(erasedEnd, QxDb::kForRead)->blockImpl()->blockEndId, endId);
  audit(foreign, true);
  const QxDbObjectId ownBegin = openBlock(foreign, QxDb::kForRead)->blockImpl()->blockBeginId;
  EXPECT_NE(ownBegin, otherBegin);
  EXPECT_EQ(otherBegin.openObject(QxDb::kForRead)->ownerId(), other); // left alone
  for (QxDbObjectId id : {missing, erasedEnd, foreign})
    EXPECT_TRUE(audit(id, false).empty());
}

TEST_F(QxDbBlockTableRecordAuditTest, AnonymousFlagFollowsTheName)
{
  struct Case {
    const char16_t* name;
    bool flagged;
    const char* finding; // null: none
  };
  const Case cases[] = {
      {u"*Model_Space", true, "\"<Invalid Anonymous Flag>\" record name \"*Model_Space\"|Invalid|Set to False"},
      {u"*D5", false, "\"<Invalid Anonymous Flag>\" record name \"*D5\"|Invalid|Set to True"},
      {u"*Paper_Space7", false, nullptr},
      {u"Door", false, nullptr},
  };
  std::vector<QxDbObjectId> ids;
  for (const Case& c : cases) {
    const QxDbObjectId id = addSoundBlock(u"Name");
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->setNameFromFile(QxString(c.name), 33, false);
    block->blockImpl()->setFlag(kQxBlockAnonymous, c.flagged);
    ids.push_back(id);
  }
  blocks_->close();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(voNarrow(c.name));
    const auto lines = audit(ids[i], true);
    bool flagFinding = false;
    for (const std::string& line : lines)
      flagFinding = flagFinding || line.find("<Invalid Anonymous Flag>") != std::string::npos;
    EXPECT_EQ(flagFinding, c.finding != nullptr);
    if (c.finding) {
      EXPECT_TRUE(has(lines, c.finding));
    }
    EXPECT_EQ(openBlock(ids[i], QxDb::kForRead)->isAnonymous(), c.finding ? !c.flagged : c.flagged);
  }
}

TEST_F(QxDbBlockTableRecordAuditTest, AnonymousNamesAreNormalised)
{
  struct Case {
    const char16_t* name;
    const char16_t* repaired; // null: left alone
  };
  const Case cases[] = {
      {u"*U12", u"*U"}, {u"*Mx", u"*N"}, {u"*Px", u"*N"}, {u"*U|REF", nullptr}, {u"*Model_Space", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(voNarrow(c.name));
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->blockImpl()->setNameRaw(QxString(c.name));
    VoFindingLog log(true);
    block->blockImpl()->auditName(block.get(), &log);
    if (!c.repaired) {
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Character(s) in record name|Invalid|" + voNarrow(c.repaired));
    EXPECT_EQ(voText(block->blockImpl()->fullName()), voText(QxString(c.repaired)));
  }
}

TEST_F(QxDbBlockTableRecordAuditTest, SortentsEntryAndAttributeFlag)
{
  const QxDbObjectId id = addSoundBlock(u"Door");
  blocks_->close();
  QxDbObjectId entryId;
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->addEntity(newEntity(u"AcDbAttributeDefinition"));
    block->blockImpl()->setFlag(kQxBlockHasAttributes, false);
    QxDbDictionaryPtr extension = QxDbDictionary::createObject();
    block->blockImpl()->setExtensionDictionaryId(db_->addObject(extension.get(), id));
    QxDbXrecordPtr stranger = QxDbXrecord::createObject();
    entryId = extension->setAt(QxString(u"ACAD_SORTENTS"), stranger.get());
  }
  const std::string finding = "Object Id " + std::string(qxDbHandleText(entryId.handle()).ansiText()) +
                              " is not an QxDbSortentsTable object|Invalid|Removed";
  auto lines = audit(id, false);
  EXPECT_EQ(lines, std::vector<std::string>{finding}); // the flag is not reported
  EXPECT_FALSE(openBlock(id, QxDb::kForRead)->hasAttributeDefinitions());
  lines = audit(id, true);
  EXPECT_EQ(lines, std::vector<std::string>{finding});
  QxDbBlockTableRecordPtr block = openBlock(id, QxDb::kForRead);
  EXPECT_TRUE(block->hasAttributeDefinitions());
  QxDbObjectPtr extension = block->extensionDictionary().openObject(QxDb::kForRead);
  EXPECT_FALSE(static_cast<QxDbDictionary*>(extension.get())->has(QxString(u"ACAD_SORTENTS")));
}
