// The database's id accessors: standard dictionaries found and made on
// request, cached standard records looked up again once erased, first
// records, handles, dictionary entry conversion, the ANNOTATIVEDWG lock and
// the database's class and file origin.
#include "dwg/core/QxDbDatabaseIdAccessors.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

using IdAccessorTest = VoBareDrawingTest;

using DictionaryGetter = QxDbObjectId (QxDbDatabase::*)(bool) const;

struct StandardDictionaryCase {
  DictionaryGetter getter;
  const char16_t* key;
  // Whether an erased entry is replaced by a new dictionary.
  bool replacesErased;
};

const StandardDictionaryCase kStandardDictionaries[] = {
    {&QxDbDatabase::getColorDictionaryId, u"ACAD_COLOR", true},
    {&QxDbDatabase::getDetailViewStyleDictionaryId, u"ACAD_DETAILVIEWSTYLE", false},
    {&QxDbDatabase::getGroupDictionaryId, u"ACAD_GROUP", true},
    {&QxDbDatabase::getLayoutDictionaryId, u"ACAD_LAYOUT", true},
    {&QxDbDatabase::getMLineStyleDictionaryId, u"ACAD_MLINESTYLE", true},
    {&QxDbDatabase::getMLeaderStyleDictionaryId, u"ACAD_MLEADERSTYLE", false},
    {&QxDbDatabase::getMaterialDictionaryId, u"ACAD_MATERIAL", true},
    {&QxDbDatabase::getPlotSettingsDictionaryId, u"ACAD_PLOTSETTINGS", true},
    {&QxDbDatabase::getPlotStyleNameDictionaryId, u"ACAD_PLOTSTYLENAME", true},
    {&QxDbDatabase::getSectionViewStyleDictionaryId, u"ACAD_SECTIONVIEWSTYLE", false},
    {&QxDbDatabase::getTableStyleDictionaryId, u"ACAD_TABLESTYLE", false},
    {&QxDbDatabase::getVisualStyleDictionaryId, u"ACAD_VISUALSTYLE", true},
};

TEST_F(IdAccessorTest, StandardDictionariesAreMadeOnlyWhenAsked)
{
  for (const StandardDictionaryCase& c : kStandardDictionaries) {
    SCOPED_TRACE(QxString(c.key).ansiText());
    EXPECT_TRUE(((*db_).*c.getter)(false).isNull());
    EXPECT_FALSE(root()->has(QxString(c.key)));
    const QxDbObjectId made = ((*db_).*c.getter)(true);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(root()->getIdAt(QxString(c.key)), made);
    EXPECT_TRUE(open<QxDbDictionary>(made));
    // The plot style names are a dictionary with "Normal" as its default.
    const bool plotStyles = c.getter == &QxDbDatabase::getPlotStyleNameDictionaryId;
    EXPECT_EQ(made.objectClass(), plotStyles ? QxDbDictionaryWithDefault::desc() : QxDbDictionary::desc());
    if (plotStyles) {
      QxSmartPtr<QxDbDictionaryWithDefault> names = open<QxDbDictionaryWithDefault>(made);
      ASSERT_TRUE(names);
      EXPECT_EQ(names->defaultId(), names->getIdAt(QxString(u"Normal")));
      EXPECT_FALSE(names->defaultId().isNull());
    }
    EXPECT_EQ(((*db_).*c.getter)(true), made);
    EXPECT_EQ(((*db_).*c.getter)(false), made);
  }
  // Undo recording is back where it was.
  EXPECT_EQ(db_->dbImpl()->undoDisableCount.load(), 1);
}

TEST_F(IdAccessorTest, EntriesFromTheFileAreFoundAndErasedOnesReplacedWhereTheRuleSays)
{
  for (const StandardDictionaryCase& c : kStandardDictionaries) {
    SCOPED_TRACE(QxString(c.key).ansiText());
    QxDbDictionaryPtr existing = QxDbDictionary::createObject();
    const QxDbObjectId found = root(QxDb::kForWrite)->setAt(QxString(c.key), existing.get());
    existing = nullptr;
    EXPECT_EQ(((*db_).*c.getter)(false), found);
    // Erased without telling the dictionary, as a file may hold it.
    open<QxDbObject>(found, QxDb::kForWrite)->removePersistentReactor(db_->getNamedObjectsDictionaryId());
    erase(found);
    EXPECT_EQ(root()->getIdAt(QxString(c.key)), found);
    const QxDbObjectId after = ((*db_).*c.getter)(true);
    if (c.replacesErased) {
      EXPECT_NE(after, found);
      EXPECT_FALSE(after.isErased());
    } else {
      EXPECT_EQ(after, found);
    }
  }
}

TEST_F(IdAccessorTest, EmptyScaleListIsReplacedOnceThenKept)
{
  QxDbDictionaryPtr empty = QxDbDictionary::createObject();
  const QxDbObjectId old = root(QxDb::kForWrite)->setAt(QxString(u"ACAD_SCALELIST"), empty.get());
  empty = nullptr;
  EXPECT_EQ(db_->getScaleListDictionaryId(false), old);
  // Found without creation, so the cache is usable: no check any more.
  EXPECT_EQ(db_->getScaleListDictionaryId(true), old);

  db_->dbImpl()->idScaleListDictionary = QxDbObjectId();
  const QxDbObjectId replaced = db_->getScaleListDictionaryId(true);
  EXPECT_NE(replaced, old);
  EXPECT_EQ(root()->getIdAt(QxString(u"ACAD_SCALELIST")), replaced);
  EXPECT_TRUE(old.isErased());
  EXPECT_EQ(db_->getScaleListDictionaryId(true), replaced);
}

TEST_F(IdAccessorTest, SectionManagerIsOnlyLookedUp)
{
  EXPECT_TRUE(db_->getSectionManagerId().isNull());
  EXPECT_FALSE(root()->has(QxString(u"ACAD_SECTION_MANAGER")));
  QxDbDictionaryPtr manager = QxDbDictionary::createObject();
  const QxDbObjectId id = root(QxDb::kForWrite)->setAt(QxString(u"ACAD_SECTION_MANAGER"), manager.get());
  EXPECT_EQ(db_->getSectionManagerId(), id);
}

TEST_F(IdAccessorTest, RootOfAnotherClassIsRefused)
{
  db_->dbImpl()->idNamedObjectsDictionary = db_->getLayerTableId();
  EXPECT_EQ(voThrownCode([&] { db_->getGroupDictionaryId(true); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { db_->getSectionManagerId(); }), eNotThatKindOfClass);
  // Only the plot style names take a root that does not open quietly.
  db_->dbImpl()->idNamedObjectsDictionary = db_->getObjectId(QxDbHandle(0x777), true);
  EXPECT_TRUE(db_->getPlotStyleNameDictionaryId(true).isNull());
  EXPECT_EQ(voThrownCode([&] { db_->getLayoutDictionaryId(); }), eWasErased);
}

TEST_F(IdAccessorTest, StandardRecordsAreLookedUpAgainOnceErased)
{
  QxDbSymbolTablePtr layers = open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite);
  QxDbLayerTableRecordPtr zero = QxDbLayerTableRecord::createObject();
  zero->setName(QxString(u"0"));
  const QxDbObjectId zeroId = layers->add(zero.get());
  zero = nullptr;
  layers = nullptr;
  EXPECT_EQ(db_->getLayerZeroId(), zeroId);
  EXPECT_EQ(db_->dbImpl()->idLayerZero, zeroId);

  // An erased cache is looked up again: the table has no live "0" now.
  db_->dbImpl()->idLayerZero = db_->getObjectId(QxDbHandle(0x700), true);
  EXPECT_EQ(db_->getLayerZeroId(), zeroId);

  // ByBlock and ByLayer come from the linetype table's slots, Continuous
  // by name; any of the three getters refreshes the slots.
  QxDbSymbolTablePtr linetypes = open<QxDbSymbolTable>(db_->getLinetypeTableId(), QxDb::kForWrite);
  QxDbObjectId ids[3];
  const char16_t* names[3] = {u"ByBlock", u"ByLayer", u"Continuous"};
  for (int i = 0; i < 3; ++i) {
    QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
    record->setName(QxString(names[i]));
    ids[i] = linetypes->add(record.get());
  }
  linetypes = nullptr;
  EXPECT_EQ(db_->getLinetypeContinuousId(), ids[2]);
  EXPECT_EQ(db_->dbImpl()->idLinetypeByBlock, ids[0]);
  EXPECT_EQ(db_->dbImpl()->idLinetypeByLayer, ids[1]);
  EXPECT_EQ(db_->getLinetypeByBlockId(), ids[0]);
  EXPECT_EQ(db_->getLinetypeByLayerId(), ids[1]);

  // "ACAD" exists from the table set-up.
  EXPECT_EQ(db_->getRegAppAcadId(), open<QxDbSymbolTable>(db_->getRegAppTableId())->getAt(QxString(u"ACAD")));
}

TEST_F(IdAccessorTest, TablesOfAnotherClassAreRefused)
{
  db_->dbImpl()->idLayerTable = db_->getRegAppTableId();
  db_->dbImpl()->idLinetypeTable = db_->getRegAppTableId();
  db_->dbImpl()->idTextStyleTable = db_->getRegAppTableId();
  EXPECT_EQ(voThrownCode([&] { db_->getLayerZeroId(); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { db_->getLinetypeByLayerId(); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { db_->getFirstTextStyleId(); }), eNotThatKindOfClass);
  // Defpoints only needs a symbol table to look in; the creation wants a
  // layer table.
  EXPECT_TRUE(db_->getLayerDefpointsId(false).isNull());
  EXPECT_EQ(voThrownCode([&] { db_->getLayerDefpointsId(true); }), eNotThatKindOfClass);
}

TEST_F(IdAccessorTest, DefpointsIsAddedOnRequestOnly)
{
  EXPECT_TRUE(db_->getLayerDefpointsId(false).isNull());
  EXPECT_FALSE(open<QxDbSymbolTable>(db_->getLayerTableId())->has(QxString(u"Defpoints")));
  const QxDbObjectId made = db_->getLayerDefpointsId(true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(open<QxDbSymbolTable>(db_->getLayerTableId())->getAt(QxString(u"DEFPOINTS")), made);
  EXPECT_EQ(db_->getLayerDefpointsId(false), made);
  EXPECT_EQ(db_->dbImpl()->undoDisableCount.load(), 1);
}

TEST_F(IdAccessorTest, FirstTextStyleIsTheFirstRecord)
{
  EXPECT_TRUE(db_->getFirstTextStyleId().isNull());
  QxDbSymbolTablePtr styles = open<QxDbSymbolTable>(db_->getTextStyleTableId(), QxDb::kForWrite);
  QxDbObjectId ids[2];
  const char16_t* names[2] = {u"Zed", u"Alpha"};
  for (int i = 0; i < 2; ++i) {
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(names[i]));
    ids[i] = styles->add(style.get());
  }
  styles = nullptr;
  EXPECT_EQ(db_->getFirstTextStyleId(), ids[0]);
  // No dimension style table in this drawing.
  EXPECT_TRUE(db_->getFirstDimStyleId().isNull());
}

TEST_F(IdAccessorTest, DictionaryEntryNamesAndIdsConvertBothWays)
{
  QxDbDictionaryPtr styles = QxDbDictionary::createObject();
  const QxDbObjectId stylesId = root(QxDb::kForWrite)->setAt(QxString(u"STYLES"), styles.get());
  QxDbDictionaryPtr entry = QxDbDictionary::createObject();
  const QxDbObjectId entryId = styles->setAt(QxString(u"Fancy"), entry.get());
  entry = nullptr;
  styles = nullptr;
  const QxString standard(u"Standard");

  struct Case {
    const char16_t* text;
    bool found;
  };
  // Names to ids: "" and the default name give the null id.
  const Case names[] = {{u"Fancy", true}, {u"FANCY", true}, {u"", false}, {u"Standard", false}};
  for (const Case& c : names) {
    SCOPED_TRACE(QxString(c.text).ansiText());
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(5005);
    buffer->setString(QxString(c.text));
    qxDbConvertDictionaryEntryValue(stylesId, buffer.get(), 1, &standard);
    EXPECT_EQ(buffer->restype(), 330);
    EXPECT_EQ(buffer->getObjectId(db_.get()), c.found ? entryId : QxDbObjectId());
  }
  // The default name counts with its letter case only.
  for (const char16_t* text : {u"standard", u"Missing"}) {
    QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(5005);
    buffer->setString(QxString(text));
    EXPECT_EQ(voThrownCode([&] { qxDbConvertDictionaryEntryValue(stylesId, buffer.get(), 1, &standard); }),
              eInvalidInput);
  }

  // Ids to names: an id the dictionary does not hold gives the default.
  QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(330);
  buffer->setObjectId(entryId);
  qxDbConvertDictionaryEntryValue(stylesId, buffer.get(), 0, &standard);
  EXPECT_EQ(buffer->restype(), 5005);
  EXPECT_EQ(voText(buffer->getString()), u"Fancy");
  buffer->setRestype(330);
  buffer->setObjectId(stylesId);
  qxDbConvertDictionaryEntryValue(stylesId, buffer.get(), 0, &standard);
  EXPECT_EQ(voText(buffer->getString()), u"Standard");
  buffer->setRestype(330);
  buffer->setObjectId(stylesId);
  qxDbConvertDictionaryEntryValue(stylesId, buffer.get(), 0, nullptr);
  EXPECT_EQ(voText(buffer->getString()), u"");

  EXPECT_EQ(voThrownCode([&] { qxDbConvertDictionaryEntryValue(db_->getLayerTableId(), buffer.get(), 0, nullptr); }),
            eNotThatKindOfClass);
}

TEST_F(IdAccessorTest, DatabaseClassOriginAndSwitches)
{
  // The database's class answers for the object class through the base.
  QxRxObject* asObject = db_->queryProtocol(QxDbObject::desc());
  EXPECT_EQ(asObject, static_cast<QxRxObject*>(db_.get()));
  asObject->releaseReference();
  EXPECT_EQ(db_->queryProtocol(nullptr), nullptr);
  EXPECT_EQ(voThrownCode([] { QxDbDatabase::rxInit(); }), eExtendedError);
  QxRxObjectPtr made = QxDbDatabase::desc()->create();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->classDescriptor(), QxDbDatabase::desc());
  EXPECT_EQ(made->referenceCount(), 2);

  db_->dbImpl()->sourceFileKind = 1;
  db_->dbImpl()->fileVersion = 27;
  db_->dbImpl()->fileMaintenanceVersion = 6;
  EXPECT_EQ(db_->sourceFileKind(), 1);
  EXPECT_EQ(db_->sourceFileVersion(), 27);
  std::int32_t maintenance = 0;
  db_->sourceFileVersion(&maintenance);
  EXPECT_EQ(maintenance, 6);

  EXPECT_FALSE(qxDbDependencyNotificationsOff(db_.get()));
  db_->dbImpl()->dependencyNotificationsOff = true;
  EXPECT_TRUE(qxDbDependencyNotificationsOff(db_.get()));
  EXPECT_EQ(voThrownCode([] { qxDbDependencyNotificationsOff(nullptr); }), eNoDatabase);
}

void recordingSetter(QxDbDatabase* database, const QxResBuf* value)
{
  database->dbImpl()->header.m_ANNOTATIVEDWG = static_cast<std::int8_t>(value->getInt16());
}

TEST_F(IdAccessorTest, AnnotativeDwgLockMakesTheVariableReadOnlyByName)
{
  QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(QxString(u"ANNOTATIVEDWG"));
  ASSERT_TRUE(entry);
  entry->setter = recordingSetter;
  QxSmartPtr<QxResBuf> one = QxResBuf::newRb(5003);
  one->setInt16(1);
  auto setByName = [&](QxDbDatabase* database) {
    return voThrownCode([&] { qxDbSetSysVar(database, QxString(u"annotativedwg"), one.get()); });
  };

  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->lockAnnotativeDwg();
  impl->lockAnnotativeDwg();
  impl->header.m_ANNOTATIVEDWG = 1;
  impl->unlockAnnotativeDwg();
  EXPECT_EQ(setByName(db_.get()), eNotApplicable);
  EXPECT_EQ(impl->header.m_ANNOTATIVEDWG, 1);

  // While another database holds a lock the variable stays read-only for
  // every database.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  other->dbImpl()->lockAnnotativeDwg();
  impl->unlockAnnotativeDwg();
  EXPECT_EQ(impl->header.m_ANNOTATIVEDWG, 0);
  EXPECT_EQ(setByName(db_.get()), eNotApplicable);
  // A database destroyed with its lock gives it up.
  other = nullptr;
  EXPECT_EQ(setByName(db_.get()), -1);
  EXPECT_EQ(impl->header.m_ANNOTATIVEDWG, 1);
  // An unlock without a lock changes nothing.
  impl->unlockAnnotativeDwg();
  EXPECT_EQ(impl->header.m_ANNOTATIVEDWG, 1);
  EXPECT_EQ(entry->setter, &recordingSetter);
}

} // namespace
