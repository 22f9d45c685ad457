// Symbol tables, records and iterators: lookups by name with case ignored,
// erased namesakes, adding and renaming, iteration order, DWG and DXF
// filing, and the registered application table's "ACAD" rules.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// The data every object files ahead of its own in an AC1032 copy filer: no
// reactors, no extension dictionary, no DS data.
void writeCommonData(QxDwgStream& out)
{
  out.writeInt32(0);
  out.writeBool(true);
  out.writeBool(false);
}

// Reads past that data as a file filer writes it (with the owner).
void skipFileCommonData(QxDwgStream& in, int version)
{
  in.readSoftPointerId();
  EXPECT_EQ(in.readInt32(), 0);
  EXPECT_TRUE(in.readBool());
  if (version >= 30)
    in.readBool();
}

// Reads the "APPID" records of a DXF table section.
class AppRecordReader : public QxDbFilerController {
public:
  using QxDbFilerController::setDwgVersion;
  void addReference() override {}
  void releaseReference() override {}
  QxSmartPtr<QxDbObject> readDxfObject(QxDbDxfFiler* filer) override
  {
    filer->nextItem();
    if (filer->readString() != u"APPID")
      return QxDbFilerController::readDxfObject(filer);
    QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
    if (filer->dwgVersion() <= 16)
      record->dxfInFields_R12(filer);
    else
      record->dxfInFields(filer);
    return QxSmartPtr<QxDbObject>(record.get());
  }
};

// Collects the warnings of the host services.
class WarningLog : public QxDbHostAppServices {
public:
  void warning(const QxString& message) override { lines.push_back(message.ansiText()); }
  using QxDbHostAppServices::warning;
  std::vector<std::string> lines;
};

} // namespace

TEST_F(QxDbSymbolTableTest, ClassesAndTablesOfANewDatabase)
{
  EXPECT_EQ(voText(QxDbSymbolTable::desc()->name()), u"AcDbSymbolTable");
  EXPECT_EQ(voText(QxDbSymbolTableRecord::desc()->dxfName()), u"SYMBOL_TABLE_RECORD");
  EXPECT_EQ(voText(QxDbRegAppTable::desc()->dxfName()), u"TABLE");
  EXPECT_EQ(voText(QxDbRegAppTableRecord::desc()->dxfName()), u"APPID");
  EXPECT_TRUE(QxDbRegAppTableRecord::desc()->isDerivedFrom(QxDbSymbolTableRecord::desc()));
  EXPECT_EQ(voThrownCode([] { QxDbSymbolTable::rxInit(); }), eExtendedError);
  EXPECT_EQ(voThrownCode([] { QxDbRegAppTable::rxInit(); }), eExtendedError);

  // "ACAD" is the first application and the database caches it.
  ASSERT_TRUE(table_);
  EXPECT_EQ(db_->getRegAppAcadId(), table_->getAt(QxString(u"acad")));
  EXPECT_EQ(table_->tableImpl()->getIdAt(0), db_->getRegAppAcadId());
  EXPECT_FALSE(db_->addRegAppIfMissing(QxString(u"Acad")));
  EXPECT_TRUE(db_->addRegAppIfMissing(QxString(u"MyApp")));
  EXPECT_FALSE(db_->addRegAppIfMissing(QxString(u"MYAPP")));
}

TEST_F(QxDbSymbolTableTest, PseudoConstructorOfAnUnregisteredClassNamesIt)
{
  QxDbRegAppTable::rxUninit();
  try {
    QxDbRegAppTableRecord::createObject();
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(voText(e.description()), u"QxDbRegAppTableRecord is not loaded");
  }
  QxDbRegAppTable::rxInit();
}

TEST_F(QxDbSymbolTableTest, LookupIgnoresCaseAndPrefersLiveRecords)
{
  const QxDbObjectId walls = add(u"Walls");
  EXPECT_EQ(table_->getAt(QxString(u"WALLS")), walls);
  EXPECT_TRUE(table_->has(QxString(u"wAlLs")));
  EXPECT_FALSE(table_->has(QxString(u"Wall")));

  // A live namesake refuses the add, naming the holder.
  QxDbRegAppTableRecordPtr twin = newApp(u"WALLS");
  try {
    table_->add(twin.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDuplicateRecordName);
    QxDbObjectId holder;
    ASSERT_TRUE(qxErrorObjectId(e, holder));
    EXPECT_EQ(holder, walls);
  }
  EXPECT_TRUE(twin->objectId().isNull());

  // An erased namesake does not: lookups then find the live record, and
  // the erased one only on request while no live one exists.
  ASSERT_EQ(openRecord(walls)->erase(), eOk);
  EXPECT_FALSE(table_->has(QxString(u"Walls")));
  EXPECT_TRUE(table_->getAt(QxString(u"Walls")).isNull());
  EXPECT_EQ(table_->getAt(QxString(u"Walls"), true), walls);
  EXPECT_TRUE(table_->has(walls)) << "erased records stay in the table";
  const QxDbObjectId fresh = table_->add(twin.get());
  EXPECT_EQ(table_->getAt(QxString(u"walls")), fresh);
  EXPECT_EQ(table_->getAt(QxString(u"walls"), true), fresh);
  EXPECT_TRUE(table_->getAt(QxString(u"Walls"), QxDb::kForRead));

  // Unerasing the old record would give the name twice: refused.
  QxDbSymbolTableRecordPtr old = openRecord(walls, QxDb::kForWrite, true);
  EXPECT_EQ(old->erase(false), eDuplicateRecordName);
  EXPECT_TRUE(walls.isErased());
}

TEST_F(QxDbSymbolTableTest, RefusedAddsLeaveTheTableAlone)
{
  const std::uint32_t items = table_->tableImpl()->items.length();
  QxSmartPtr<QxDbSymbolTableRecord> plain(new QxDbSymbolTableRecord, kQxAttach);
  plain->setName(QxString(u"Plain"));
  QxDbRegAppTableRecordPtr unnamed = QxDbRegAppTableRecord::createObject();
  QxDbRegAppTablePtr loose(new QxDbRegAppTable, kQxAttach);
  QxDbRegAppTableRecordPtr named = newApp(u"Named");
  struct Case {
    const char* what;
    QxDbSymbolTable* table;
    QxDbSymbolTableRecord* record;
    int code;
  };
  const Case cases[] = {
      {"record of another class", table_.get(), plain.get(), eNotThatKindOfClass},
      {"unnamed record", table_.get(), unnamed.get(), eEmptyRecordName},
      {"table outside a database", loose.get(), named.get(), eNoDatabase},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(voThrownCode([&] { c.table->add(c.record); }), c.code) << c.what;
    EXPECT_TRUE(c.record->objectId().isNull()) << c.what;
  }
  EXPECT_EQ(table_->tableImpl()->items.length(), items);
}

TEST_F(QxDbSymbolTableTest, NamesFollowTheCharacterRules)
{
  struct Case {
    const char16_t* name;
    int code; // -1: accepted
  };
  const Case cases[] = {
      {u"A|B", -1}, {u"A B", -1},  {u"|B", eInvalidSymbolTableName}, {u"A|", eInvalidSymbolTableName},
      {u"A ", eInvalidSymbolTableName}, {u" A", eInvalidSymbolTableName}, {u"*A", eInvalidSymbolTableName},
      {u"A*B", eInvalidSymbolTableName}, {u"A/B", eInvalidSymbolTableName}, {u"A\tB", eInvalidSymbolTableName},
      {u"A`B", eInvalidSymbolTableName}, {u"\u00c4rger", -1}, {u"\u2071", eInvalidSymbolTableName},
  };
  QxDbSymbolTableRecordPtr record = openRecord(add(u"Start"));
  for (const Case& c : cases) {
    const QxString before = record->getName();
    EXPECT_EQ(voThrownCode([&] { record->setName(QxString(c.name)); }), c.code) << QxString(c.name).ansiText();
    if (c.code != -1) {
      EXPECT_EQ(record->getName(), before);
    }
  }
  // Escapes are decoded before the check.
  record->setName(QxString(u"X\\U+0041Y"));
  EXPECT_EQ(voText(record->getName()), u"XAY");
  EXPECT_EQ(table_->getAt(QxString(u"xay")), record->objectId());
  // The leading "*" passes only where the caller allows it.
  EXPECT_EQ(QxDbSymbolTableRecordImpl::validateName(QxString(u"*U2"), true), -1);
  EXPECT_EQ(QxDbSymbolTableRecordImpl::validateName(QxString(u"*"), true), 0);
  EXPECT_EQ(voThrownCode([] { QxDbSymbolTableRecordImpl::validateName(QxString(u'A', 65535), false); }),
            eInvalidInput);
}

TEST_F(QxDbSymbolTableTest, RenamingKeepsTheNameIndexInOrder)
{
  const QxDbObjectId layer1 = add(u"Layer1");
  const QxDbObjectId other = add(u"Other");
  QxDbSymbolTableRecordPtr record = openRecord(layer1);

  record->setName(QxString(u"LAYER1")); // its own entry, case changed
  EXPECT_EQ(voText(record->getName()), u"LAYER1");
  EXPECT_EQ(table_->getAt(QxString(u"layer1")), layer1);

  try {
    record->setName(QxString(u"other"));
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eDuplicateRecordName);
    QxDbObjectId holder;
    ASSERT_TRUE(qxErrorObjectId(e, holder));
    EXPECT_EQ(holder, other);
  }
  EXPECT_EQ(voText(record->getName()), u"LAYER1");
  EXPECT_EQ(voThrownCode([&] { record->setName(QxString()); }), eEmptyRecordName);

  record->setName(QxString(u"Zeta"));
  EXPECT_TRUE(table_->getAt(QxString(u"Layer1")).isNull());
  EXPECT_EQ(table_->getAt(QxString(u"ZETA")), layer1);
  EXPECT_EQ(table_->getAt(QxString(u"other")), other);
  EXPECT_EQ(table_->getAt(QxString(u"ACAD")), db_->getRegAppAcadId());

  // A record outside a table takes any valid name, the empty one too.
  QxDbRegAppTableRecordPtr loose = newApp(u"Loose");
  loose->setName(QxString());
  EXPECT_TRUE(loose->getName().isEmpty());
}

TEST_F(QxDbSymbolTableTest, IteratorsWalkInTheOrderOfAdding)
{
  QxDbSymbolTablePtr empty(new QxDbRegAppTable, kQxAttach);
  QxDbSymbolTableIteratorPtr none = empty->newIterator();
  EXPECT_TRUE(none->done());
  EXPECT_EQ(voThrownCode([&] { none->getRecordId(); }), eInvalidIndex);

  // Items: erased A, live B, null, live C (read from a copy of the ids).
  const QxDbObjectId a = add(u"A");
  const QxDbObjectId b = add(u"B");
  const QxDbObjectId c = add(u"C");
  ASSERT_EQ(openRecord(a)->erase(), eOk);
  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  writeCommonData(out);
  out.writeInt32(4);
  for (QxDbObjectId id : {a, b, QxDbObjectId(), c})
    out.writeSoftOwnershipId(id);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(table_->dwgInFields(&in), eOk);

  const std::vector<std::string> live = {"B", "C"};
  const std::vector<std::string> backward = {"C", "B"};
  const std::vector<std::string> all = {"A", "B", "-", "C"};
  EXPECT_EQ(walk(table_->newIterator().get()), live);
  EXPECT_EQ(walk(table_->newIterator(false, true).get(), false), backward);
  EXPECT_EQ(walk(table_->newIterator(true, false).get(), true, false), all);

  QxDbSymbolTableIteratorPtr it = table_->newIterator(true, false);
  it->step(true, false);
  it->step(true, false);
  EXPECT_TRUE(it->getRecordId().isNull());
  EXPECT_FALSE(it->getRecord());

  // Seeking a stranger stays put; seeking a record goes there.
  it = table_->newIterator();
  EXPECT_FALSE(it->seek(db_->getRegAppAcadId()));
  EXPECT_EQ(it->getRecordId(), b);
  EXPECT_TRUE(it->seek(c));
  EXPECT_EQ(it->getRecordId(), c);

  // A record added while walking shows at the end.
  it = table_->newIterator();
  const QxDbObjectId d = add(u"D");
  const std::vector<std::string> withD = {"B", "C", "D"};
  EXPECT_EQ(walk(it.get()), withD);
  EXPECT_EQ(table_->getAt(QxString(u"d")), d);
}

TEST_F(QxDbSymbolTableTest, DwgIdListsSortLazilyAndDropDependentRecordsFromFiles)
{
  const QxDbObjectId x = add(u"X");
  const QxDbObjectId y = add(u"Y");
  // A null item followed by two ids: three items, two of them listed, and
  // the index is sorted at the first lookup.
  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  writeCommonData(out);
  out.writeInt32(3);
  for (QxDbObjectId id : {QxDbObjectId(), y, x})
    out.writeSoftOwnershipId(id);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(table_->dwgInFields(&in), eOk);
  QxDbSymbolTableImpl* t = table_->tableImpl();
  EXPECT_EQ(t->items.length(), 3u);
  EXPECT_EQ(t->sortedIndex.length(), 2u);
  EXPECT_FALSE(t->sorted);
  EXPECT_EQ(table_->getAt(QxString(u"x")), x);
  EXPECT_TRUE(t->sorted);

  // A file gets a null id for the dependent record but counts it.
  openRecord(y)->recordImpl()->setXrefBlockId(x);
  QxBinaryData file;
  VoVersionedStream writer(kQxFileFiler, 33);
  writer.openWriteBuffer(file);
  table_->dwgOutFields(&writer);
  writer.closeWriteBuffer();
  VoVersionedStream reader(kQxCopyFiler, 33);
  reader.attachForReading(&file);
  skipFileCommonData(reader, 33);
  EXPECT_EQ(reader.readInt32(), 3);
  EXPECT_TRUE(reader.readSoftOwnershipId().isNull());
  EXPECT_TRUE(reader.readSoftOwnershipId().isNull());
  EXPECT_EQ(reader.readSoftOwnershipId(), x);

  // A damaged count is an error, not a crash.
  QxBinaryData damaged;
  VoVersionedStream bad(kQxCopyFiler, 33);
  bad.openWriteBuffer(damaged);
  writeCommonData(bad);
  bad.writeInt32(-5);
  bad.closeWriteBuffer();
  VoVersionedStream badIn(kQxCopyFiler, 33);
  badIn.attachForReading(&damaged);
  EXPECT_NE(table_->dwgInFields(&badIn), eOk);
}

TEST_F(QxDbSymbolTableTest, RecordFlagsTakeTheFormOfTheFileVersion)
{
  struct Case {
    QxDbFilerType type;
    int version;
    std::uint8_t written;
    std::uint8_t readBack;
  };
  const Case cases[] = {
      {kQxFileFiler, 25, 0x30, 0x70}, // B 1, BS 1, B 1
      {kQxFileFiler, 25, 0x00, 0x40},
      {kQxFileFiler, 27, 0x30, 0x10}, // BS 256
      {kQxCopyFiler, 33, 0x35, 0x35},
  };
  const QxDbObjectId block = add(u"XREF1");
  for (const Case& c : cases) {
    QxDbRegAppTableRecordPtr record = newApp(u"XREF1|Walls");
    record->recordImpl()->setFlags(c.written);
    if (c.written & kQxSymDependent)
      record->recordImpl()->setXrefBlockIdRaw(block);
    QxBinaryData bytes;
    VoVersionedStream out(c.type, c.version);
    out.openWriteBuffer(bytes);
    record->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(c.type, c.version);
    in.attachForReading(&bytes);
    QxDbRegAppTableRecordPtr copy = QxDbRegAppTableRecord::createObject();
    ASSERT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    EXPECT_EQ(copy->recordImpl()->getFlags(), c.readBack) << c.version << " " << int(c.written);
    EXPECT_EQ(voText(copy->getName()), u"XREF1|Walls");
    EXPECT_EQ(copy->recordImpl()->xrefBlockId(), (c.written & kQxSymDependent) ? block : QxDbObjectId());
  }
  if (!cases[0].written)
    return;
  // The version 25 form, bit by bit.
  QxDbRegAppTableRecordPtr record = newApp(u"R");
  record->recordImpl()->setFlags(0x30);
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 25);
  out.openWriteBuffer(bytes);
  record->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 25);
  in.attachForReading(&bytes);
  skipFileCommonData(in, 25);
  EXPECT_EQ(voText(in.readString()), u"R");
  EXPECT_TRUE(in.readBool());
  EXPECT_EQ(in.readInt16(), 1);
  EXPECT_TRUE(in.readBool());
}

TEST_F(QxDbSymbolTableTest, DxfTableSectionListsLiveRecords)
{
  add(u"MyApp");
  const QxDbObjectId gone = add(u"Gone");
  openRecord(gone)->erase();
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  table_->dxfOut(rig.filer.get());
  std::string text;
  for (char ch : rig.bytes()) {
    if (ch != ' ' && ch != '\r')
      text += ch;
  }
  EXPECT_EQ(text.find("0\nTABLE\n2\nAPPID\n5\n"), 0u) << text;
  EXPECT_NE(text.find("AcDbSymbolTable\n70\n2\n0\nAPPID\n"), std::string::npos) << text;
  EXPECT_NE(text.find("AcDbRegAppTableRecord\n2\nMyApp\n70\n0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gone"), std::string::npos) << text;
  EXPECT_NE(text.find("ENDTAB"), std::string::npos) << text;

  // Records without a name are not written.
  QxDbRegAppTableRecordPtr unnamed = QxDbRegAppTableRecord::createObject();
  EXPECT_EQ(voThrownCode([&] { unnamed->dxfOutFields(rig.filer.get()); }), eInvalidSymbolTableName);
}

TEST_F(QxDbSymbolTableTest, DxfRecordsWithDuplicateOrEmptyNames)
{
  WarningLog services;
  db_->dbImpl()->hostServices = &services;
  struct Case {
    int version;
    const char* records;
    const char* kept; // the flags of the record left under "Twin"
    std::size_t warnings;
  };
  const Case cases[] = {
      // An R12 file: the later record's data win.
      {16, "0\nAPPID\n2\nTwin\n70\n0\n0\nAPPID\n2\nTWIN\n70\n1\n", "TWIN 1", 0},
      // Newer files keep the first and report the second.
      {33, "0\nAPPID\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n2\nTwin\n70\n0\n"
           "0\nAPPID\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n2\nTWIN\n70\n1\n"
           "0\nAPPID\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n70\n0\n",
       "Twin 0", 2},
  };
  for (const Case& c : cases) {
    services.lines.clear();
    QxDbRegAppTablePtr table(new QxDbRegAppTable, kQxAttach);
    db_->addObject(table.get(), QxDbObjectId());
    VoDxfRig rig(false, c.version);
    AppRecordReader reader;
    reader.setDwgVersion(c.version, 0);
    reader.attachDatabase(db_.get());
    rig.load(std::string(c.records) + "0\nENDTAB\n");
    reader.setStream(rig.stream.get());
    rig.filer->setController(&reader);
    ASSERT_EQ(table->dxfIn(rig.filer.get()), eOk);
    ASSERT_EQ(table->tableImpl()->items.length(), 1u) << c.version;
    QxDbSymbolTableRecordPtr kept = openRecord(table->getAt(QxString(u"twin")), QxDb::kForRead);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->getName().ansiText()) + " " + std::to_string(kept->recordImpl()->getFlags()),
              c.kept);
    ASSERT_EQ(services.lines.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(services.lines[0].find("Duplicate record name \"TWIN\" - Ignored"), std::string::npos)
          << services.lines[0];
      EXPECT_NE(services.lines[1].find("Record name is empty - Ignored"), std::string::npos) << services.lines[1];
    }
  }

  // While a damaged file is recovered the audit info hears of the dropped
  // records instead of the host.
  {
    services.lines.clear();
    QxDbRegAppTablePtr table(new QxDbRegAppTable, kQxAttach);
    db_->addObject(table.get(), QxDbObjectId());
    VoDxfRig rig(false, 33);
    AppRecordReader reader;
    reader.setDwgVersion(33, 0);
    reader.attachDatabase(db_.get());
    VoFindingLog audit(false);
    reader.setAuditInfo(&audit);
    rig.load(std::string(cases[1].records) + "0\nENDTAB\n");
    reader.setStream(rig.stream.get());
    rig.filer->setController(&reader);
    ASSERT_EQ(table->dxfIn(rig.filer.get()), eOk);
    EXPECT_TRUE(services.lines.empty());
    const std::vector<std::string> expected = {"Duplicate record name \"TWIN\"|Invalid|Ignored",
                                               "Record name is empty|Invalid|Ignored"};
    EXPECT_EQ(audit.lines, expected);
    EXPECT_EQ(audit.numErrorsFound(), 2);
    EXPECT_EQ(audit.numErrorsFixed(), 2);
  }

  // A group other than 0 where a record should start.
  VoDxfRig rig(false);
  rig.load("2\nAPPID\n0\nENDTAB\n");
  EXPECT_EQ(voThrownCode([&] { table_->dxfIn(rig.filer.get()); }), eBadDxfSequence);
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(QxDbSymbolTableTest, AcadApplicationStaysFirstAndCannotBeErased)
{
  const QxDbObjectId acad = db_->getRegAppAcadId();
  EXPECT_EQ(openRecord(acad)->erase(), eCannotBeErasedByCaller);
  EXPECT_FALSE(acad.isErased());
  const QxDbObjectId other = add(u"Other");
  EXPECT_EQ(openRecord(other)->erase(), eOk);

  // A table without "ACAD" gets it, moved in front of the others.
  QxDbRegAppTablePtr table(new QxDbRegAppTable, kQxAttach);
  db_->addObject(table.get(), QxDbObjectId());
  QxDbRegAppTableRecordPtr first = newApp(u"First");
  const QxDbObjectId firstId = table->add(first.get());
  VoFindingLog log(true);
  EXPECT_EQ(table->auditAcadRegApp(&log), 2);
  const std::vector<std::string> expected = {"RegApp ACAD missing|Invalid|Created",
                                             "RegApp ACAD has invalid index 1|Not 0|Set to 0"};
  EXPECT_EQ(log.lines, expected);
  EXPECT_EQ(log.numErrorsFixed(), 2);
  const QxDbObjectId added = table->getAt(QxString(u"ACAD"));
  ASSERT_FALSE(added.isNull());
  EXPECT_EQ(table->tableImpl()->getIdAt(0), added);
  EXPECT_EQ(table->tableImpl()->getIdAt(1), firstId);
  EXPECT_EQ(table->getAt(QxString(u"first")), firstId);
  EXPECT_EQ(table->auditAcadRegApp(nullptr), 0);
}

TEST_F(QxDbSymbolTableTest, VXHeadersNeedNoNamesButTheSecond)
{
  QxDbSymbolTablePtr table = openTable(db_->getVXTableId());
  ASSERT_TRUE(table);
  EXPECT_EQ(voText(table->classDescriptor()->name()), u"AcDbVXTable");
  std::vector<QxDbObjectId> ids;
  for (int i = 0; i < 3; ++i) {
    QxDbVXTableRecordPtr header = QxDbVXTable::createRecord();
    ids.push_back(table->add(header.get()));
  }
  ASSERT_EQ(table->tableImpl()->items.length(), 3u);
  EXPECT_EQ(nameOf(ids[0]), "");
  EXPECT_EQ(nameOf(ids[1]), "1");
  EXPECT_EQ(nameOf(ids[2]), "");
  EXPECT_EQ(table->getAt(QxString(u"1")), ids[1]);
  QxDbSymbolTableIteratorPtr it = table->newIterator();
  for (QxDbObjectId id : ids) {
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->getRecordId(), id);
    it->step();
  }

  // The on bit and both ids survive a DWG round trip.
  QxDbVXTableRecordPtr header = QxDbVXTableRecordPtr(
      static_cast<QxDbVXTableRecord*>(ids[2].openObject(QxDb::kForWrite).get()));
  header->setIsOn(true);
  header->setViewportId(ids[0]);
  header->setNextId(ids[1]);
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 23);
  out.openWriteBuffer(bytes);
  header->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 23);
  in.attachForReading(&bytes);
  QxDbVXTableRecordPtr copy = QxDbVXTable::createRecord();
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_TRUE(copy->isOn());
  EXPECT_EQ(copy->viewportId(), ids[0]);
  EXPECT_EQ(copy->nextId(), ids[1]);
  copy->setIsOn(false);
  EXPECT_FALSE(copy->isOn());

  // Unnamed headers are written to DXF.
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  header->dxfOutFields(rig.filer.get());
  EXPECT_NE(rig.bytes().find("290"), std::string::npos);
}

TEST_F(QxDbSymbolTableTest, AuditRemovesBadEntriesAndRenamesDuplicates)
{
  const QxDbObjectId walls = add(u"Walls");
  const QxDbObjectId doors = add(u"Doors");
  // A damaged file: the same id twice, a second live "WALLS" (named behind
  // the table's back), a record with a refused name, and an erased namesake.
  QxDbSymbolTableImpl* t = table_->tableImpl();
  t->insertItem(doors, 0);
  const QxDbObjectId twin = add(u"Twin");
  openRecord(twin)->recordImpl()->setNameRaw(QxString(u"WALLS"));
  const QxDbObjectId bad = add(u"Bad");
  openRecord(bad)->recordImpl()->setNameRaw(QxString(u"A*B"));
  const QxDbObjectId gone = add(u"Gone");
  ASSERT_EQ(openRecord(gone)->erase(), eOk);
  openRecord(gone, QxDb::kForWrite, true)->recordImpl()->setNameRaw(QxString(u"Doors"));
  t->sorted = false;
  const std::uint32_t items = t->items.length();

  for (bool fix : {false, true}) {
    VoFindingLog log(fix);
    table_->audit(&log);
    const std::string twinName = "$VK_AUDIT_GENERATED_" + std::string(qxDbIdHandleText(twin).ansiText());
    const std::string badName = "$VK_AUDIT_GENERATED_" + std::string(qxDbIdHandleText(bad).ansiText());
    const std::vector<std::string> expected = {
        "Multiple entries of reference " + std::string(qxDbIdHandleText(doors).ansiText()) + "|Invalid|Removed",
        "Character(s) in record name|Invalid|" + badName,
        "Duplicate record name \"WALLS\"|Invalid|" + twinName,
    };
    EXPECT_EQ(log.lines, expected) << fix;
    EXPECT_EQ(log.numErrorsFound(), 3);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 3 : 0);
    if (!fix) {
      EXPECT_EQ(t->items.length(), items);
      EXPECT_EQ(nameOf(twin), "WALLS");
      continue;
    }
    EXPECT_EQ(nameOf(twin), twinName);
    EXPECT_EQ(nameOf(bad), badName);
    EXPECT_EQ(table_->getAt(QxString(u"walls")), walls);
    EXPECT_EQ(table_->getAt(QxString(u"doors")), doors);
    EXPECT_EQ(table_->getAt(QxString(twinName.c_str())), twin);
    EXPECT_EQ(nameOf(gone), "Doors") << "erased namesakes stay";
  }
  VoFindingLog again(true);
  table_->audit(&again);
  EXPECT_TRUE(again.lines.empty());
}
