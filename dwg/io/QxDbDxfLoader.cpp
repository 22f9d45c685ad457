#include "dwg/io/QxDbDxfLoader.h"

#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbHeaderChecks.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSpaceBlock.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/core/QxDbClassesSection.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/io/QxDbDxfEntityReaders.h"
#include "dwg/io/QxDxfDataSections.h"
#include "dwg/io/QxDxfEventNotice.h"
#include "dwg/io/QxDxfBlockReferenceOrder.h"
#include "dwg/io/QxDxfHandleScan.h"
#include "dwg/io/QxDxfHeaderSection.h"
#include "dwg/io/QxDxfReadSupport.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyObject.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxStreamBuf.h"

#include <algorithm>
#include <iterator>
#include <string>

QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfLoader, QxDbFilerController,
                          [] { return QxRxObjectPtr(QxDbDxfLoader::createObject()); })

namespace {

// A $HANDSEED this close to the top of the handle range is not used: new
// handles counted from it would wrap to 0.
constexpr std::uint64_t kLargestUsableSeed = 0xFFFFFFFFFF000000ull;

// "Loading .dxf file..."
constexpr int kLoadingDxfMessage = 877;

QxString upper(QxString text)
{
  text.makeUpper();
  return text;
}

using QxDxfRead::is;

// Names the object being read for as long as it reads its groups.
class CurrentObject {
public:
  CurrentObject(QxDbObjectId& slot, const QxDbObjectId& id) : slot_(slot), before_(slot) { slot_ = id; }
  ~CurrentObject() { slot_ = before_; }
  CurrentObject(const CurrentObject&) = delete;
  CurrentObject& operator=(const CurrentObject&) = delete;

private:
  QxDbObjectId& slot_;
  QxDbObjectId before_;
};

// Common entity groups that an entity may leave behind; tolerated between
// the entities of the ENTITIES section.
bool isStrayEntityGroup(int code)
{
  switch (code) {
  case 5: case 6: case 8: case 38: case 39: case 48: case 60: case 62: case 67: case 284:
  case 347: case 348: case 370: case 390: case 410: case 420: case 430:
    return true;
  default:
    return false;
  }
}

// Runs `take` on the codes of the object's groups up to the end of its
// first subclass data, until it answers true; the groups stay unread.
template <class Take>
void peekGroups(QxDbCommonDxfFilerImpl* f, Take take)
{
  const QxDxfRead::Mark start(f);
  while (!f->atSubclassDataEnd()) {
    if (take(f->nextItem()))
      break;
  }
  start.rewind();
}

// A drawing read from a release 12 file calls its spaces by their names
// of today, as one read from a release 12 DWG file does: a file written
// later in a newer version names them so, and release 12 output gives
// them their old names again.
void takeNewSpaceNames(QxDbDatabase* db)
{
  for (const QxDbObjectId& id : {db->getModelSpaceId(), db->getPaperSpaceId()}) {
    QxSmartPtr<QxDbBlockTableRecord> record = qxDbOpenBlock(id, QxDb::kForWrite);
    if (record && qxDbTakeNewSpaceName(record.get()))
      record->impl()->setModified(false);
  }
}

} // namespace

QxDbDxfLoader::QxDbDxfLoader()
{
  setDwgVersion(33, 55);
  setDefersProxyRestore(true);
  // Every class with a DXF name, later ones replacing earlier ones.
  if (QxSmartPtr<QxRxDictionary> dictionary = qxClassDictionary()) {
    for (QxSmartPtr<QxRxDictionaryIterator> it = dictionary->newIterator(); it && !it->done(); it->next()) {
      auto* rxClass = dynamic_cast<QxRxClass*>(it->object().get());
      if (rxClass && rxClass->dxfName().length() > 0)
        classes_[upper(rxClass->dxfName())] = rxClass;
    }
  }
  // Four names stand for several classes each: their readers choose.
  const std::pair<const char16_t*, QxRxClass*> readers[] = {{u"DIMENSION", QxDbDxfDimension::desc()},
                                                            {u"INSERT", QxDbDxfInsert::desc()},
                                                            {u"VERTEX", QxDbDxfVertex::desc()},
                                                            {u"POLYLINE", QxDbDxfPolyline::desc()}};
  for (const auto& [name, reader] : readers)
    if (reader)
      classes_[QxString(name)] = reader;
  if (QxRxClass* line = classes_.count(QxString(u"LINE")) ? classes_[QxString(u"LINE")] : nullptr)
    classes_[QxString(u"3DLINE")] = line;
}

QxDbDxfLoader::~QxDbDxfLoader() = default;

QxSmartPtr<QxDbDxfLoader> QxDbDxfLoader::createObject()
{
  return QxRxObjectImpl<QxDbDxfLoader>::createObject();
}

void QxDxfFilerRelease::operator()(QxDbCommonDxfFilerImpl* filer) const
{
  if (owned)
    delete filer;
}

void QxDbDxfLoader::setFiler(std::unique_ptr<QxDbCommonDxfFilerImpl> filer)
{
  filer_ = std::unique_ptr<QxDbCommonDxfFilerImpl, QxDxfFilerRelease>(filer.release(), QxDxfFilerRelease{true});
  if (filer_)
    filer_->setController(this);
}

void QxDbDxfLoader::useFiler(QxDbCommonDxfFilerImpl* filer)
{
  filer_ = std::unique_ptr<QxDbCommonDxfFilerImpl, QxDxfFilerRelease>(filer, QxDxfFilerRelease{false});
  if (filer_)
    filer_->setController(this);
}

QxRxClass* QxDbDxfLoader::dxfClass(const QxString& dxfName) const
{
  const auto found = classes_.find(upper(dxfName));
  return found == classes_.end() ? nullptr : found->second;
}

void QxDbDxfLoader::setDxfNameClass(const QxString& dxfName, QxRxClass* rxClass)
{
  classes_[upper(dxfName)] = rxClass;
}

void QxDbDxfLoader::warn(const QxString& text)
{
  if (QxDbDatabase* db = database())
    if (QxDbHostAppServices* host = db->appServices())
      host->warning(text);
}

void QxDbDxfLoader::warnHeaderError()
{
  QxString text;
  text.format(u"Error in drawing header on line/offset %d.", static_cast<int>(filer_->lineNumber()));
  warn(text);
}

void QxDbDxfLoader::startDbLoading(QxDbDatabase* database)
{
  if (!stream() || !database)
    throw QxError(eInvalidInput);
  chooseFiler();
  QxDbFilerController::startDbLoading(database);
}

void QxDbDxfLoader::readThumbnail(QxThumbnailImage& thumbnail)
{
  if (!stream())
    return;
  chooseFiler();
  qxDxfReadLastThumbnail(filer_.get(), stream(), thumbnail);
}

void QxDbDxfLoader::chooseFiler()
{
  QxStreamBuf* in = stream();
  if (!filer_) {
    // The encoding from the first bytes.
    std::uint8_t first[kQxBinaryDxfSentinelLength + 2] = {};
    in->seek(0, SeekFromStart);
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof first, in->length()));
    if (count)
      in->getBytes(first, static_cast<std::uint32_t>(count));
    in->seek(0, SeekFromStart);
    if (qxIsBinaryDxf(first, count)) {
      auto binary = std::make_unique<QxDbBinaryDxfFilerImpl>();
      binary->setCodeWidth(qxBinaryDxfCodeWidth(first, count));
      in->seek(static_cast<std::int64_t>(kQxBinaryDxfSentinelLength), SeekFromStart);
      setFiler(std::move(binary));
    } else {
      setFiler(std::make_unique<QxDbAsciiDxfFilerImpl>());
    }
  }
}

void QxDbDxfLoader::endDbLoading()
{
  QxDbDatabase* db = database();
  if (!db)
    return;
  QxDbDatabaseImpl* impl = db->dbImpl();
  // While the file is read, block records make no begin and end markers of
  // their own: the file brings them, and markers made early would take
  // handles that objects later in the file hold.
  const bool wasLoading = impl->isLoading;
  const bool wasReading = impl->readingFile;
  QxDxfEventNotice notice(db, QxDxfEventNotice::kDxfIn);
  impl->isLoading = true;
  impl->readingFile = true;
  try {
    startLoadProgress();
    loadDrawing();
  } catch (...) {
    endProgress();
    impl->isLoading = wasLoading;
    impl->readingFile = wasReading;
    throw;
  }
  endProgress();
  impl->isLoading = wasLoading;
  impl->readingFile = wasReading;
  if (!skipped_.empty()) {
    QxString text(u"Objects left out (class not available):");
    for (const QxString& name : skipped_)
      text += QxString(u" ") + name;
    warn(text);
  }
  notice.complete();
}

void QxDbDxfLoader::startLoadProgress()
{
  QxDbDatabase* db = database();
  QxDbHostAppServices* host = db->appServices();
  startProgress(db, host ? host->composeMessage(kLoadingDxfMessage) : QxString());
  setProgressLimit(100);
  progressPosition_ = 0;
  const std::uint64_t length = stream() ? stream()->length() : 0;
  progressStep_ = std::max<std::uint64_t>(length / 100, 1);
}

void QxDbDxfLoader::advanceProgress()
{
  const std::uint64_t percent = std::min<std::uint64_t>(filer_->tell() / progressStep_, 100);
  for (; progressPosition_ < percent; ++progressPosition_)
    meterProgress();
}

void QxDbDxfLoader::resolveXrefDependents()
{
  QxDbDatabase* db = database();
  QxDbObjectPtr blocks = db->getBlockTableId().openObject(QxDb::kForRead);
  auto* blockTable = dynamic_cast<QxDbSymbolTable*>(blocks.get());
  if (!blockTable)
    return;
  // Viewports never depend on an external reference.
  const QxDbObjectId tables[] = {db->getBlockTableId(),     db->getLinetypeTableId(), db->getLayerTableId(),
                                 db->getTextStyleTableId(), db->getViewTableId(),     db->getUCSTableId(),
                                 db->getRegAppTableId(),    db->getDimStyleTableId()};
  for (const QxDbObjectId& tableId : tables) {
    QxDbObjectPtr holder = tableId.openObject(QxDb::kForRead);
    auto* table = dynamic_cast<QxDbSymbolTable*>(holder.get());
    if (!table)
      continue;
    for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
      QxDbObjectPtr object = it->getRecordId().openObject(QxDb::kForRead);
      auto* record = dynamic_cast<QxDbSymbolTableRecord*>(object.get());
      if (!record || !record->isDependent())
        continue;
      record->upgradeOpen();
      record->recordImpl()->resolveXrefBlock(blockTable);
    }
  }
}

void QxDbDxfLoader::loadDrawing()
{
  QxDbDatabase* db = database();
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxDbCommonDxfFilerImpl* f = filer_.get();
  const bool fresh = db->getBlockTableId().isNull();

  const QxDxfRead::Mark start(f);
  QxDxfHeaderScan scan;
  try {
    qxDxfScanHeader(f, scan);
  } catch (const QxError&) {
    warnHeaderError();
    throw;
  }
  start.rewind();
  if (scan.version == kQxDwgVersionUnknown)
    throw QxError(eInvalidFileVersion);
  setDwgVersion(scan.version, 0);
  if (scan.hasHandseed && static_cast<std::uint64_t>(scan.handseed) < kLargestUsableSeed)
    handseed_ = scan.handseed;

  QxDxfHeaderReader header;
  // The reader lives for this load only.
  struct Forget {
    QxDxfHeaderReader*& reader;
    ~Forget() { reader = nullptr; }
  } forget{header_};
  // Gaps are filled for this load only.
  struct StopFilling {
    QxHandleTree* tree = nullptr;
    ~StopFilling()
    {
      if (tree)
        tree->stopFillingGaps();
    }
  } stopFilling;
  if (fresh) {
    header_ = &header;
    r12Sections_ = scan.version <= 16;
    impl->fileVersion = scan.version;
    impl->fileMaintenanceVersion = 0;
    impl->sourceFileKind = 1;
    impl->handseedFloor = static_cast<std::uint64_t>(handseed_);
    // Objects made while the file is read (a sequence end an entity makes
    // for itself, say) take handles above those of the file.
    if (!handseed_.isNull() && impl->handleTree) {
      impl->handleTree->raiseNextHandle(handseed_);
      // Release 12 files give no handles to tables, table records and
      // block begins, and the standard contents are made here: all of
      // them take the free handles below the seed, so that the seed stays
      // as the file has it and a file written back reads back the same.
      if (scan.version <= 16) {
        impl->handleTree->fillGapsBelow(handseed_, qxDxfScanObjectHandles(f));
        stopFilling.tree = impl->handleTree.get();
      }
    }
    // Release 12 files bring no standard records of their own.
    if (scan.version <= 16)
      db->initialize(0);
    if (scan.found) {
      const std::int32_t codePage = impl->header.m_DWGCODEPAGE;
      f->seek(static_cast<std::int64_t>(scan.position), kQxSeekFromStart);
      f->setLineNumber(scan.line);
      try {
        header.read(db, f, auditInfo());
      } catch (const QxError&) {
        warnHeaderError();
        throw;
      }
      if (impl->header.m_DWGCODEPAGE < 2)
        impl->header.m_DWGCODEPAGE = codePage;
      if (header.maintenanceRelease() >= 0)
        impl->fileMaintenanceVersion = header.maintenanceRelease();
      // Reading goes on from the end of the header's variables.
    }
  }

  try {
    readSections();
  } catch (const QxError& error) {
    if (error.code() == eEndOfFile && auditInfo()) {
      auditInfo()->printError(QxString(u".dwg file"), QxString(u"File too short"), QxString(), QxString());
      auditInfo()->errorsFound(1);
      auditInfo()->errorsFixed(1);
    } else {
      QxString text;
      text.format(u"Syntax error or premature end of file on line/offset %d.", static_cast<int>(f->lineNumber()));
      warn(text);
      throw;
    }
  }

  if (fresh) {
    // A newer file brings its own tables and dictionaries; one without
    // any gets the default contents. The default contents make every
    // table anew, so a file with some tables but no block table only gets
    // that table and its spaces here.
    if (scan.version > 16 && db->getBlockTableId().isNull()) {
      const QxDbObjectId tables[] = {db->getLayerTableId(),   db->getLinetypeTableId(), db->getTextStyleTableId(),
                                     db->getViewTableId(),    db->getUCSTableId(),      db->getViewportTableId(),
                                     db->getRegAppTableId(),  db->getDimStyleTableId(),
                                     db->getNamedObjectsDictionaryId()};
      if (std::all_of(std::begin(tables), std::end(tables), [](const QxDbObjectId& id) { return id.isNull(); }))
        db->initialize(0);
      else
        ensureSpaceRecords();
    }
    addStandardContents();
    if (scan.version <= 16)
      takeNewSpaceNames(db);
    // Block records before AC1015 do not name their layout, and viewports
    // are numbered by their layout: the repair links every layout's block
    // back to it and orders the viewports by the numbers of the file (a
    // file without layouts gets them, as an older drawing converted;
    // release 12 drawings too, so that a newer file written from one holds
    // them from its first generation on).
    qxDbRepairLayouts(db);
    header.resolve(db);
  }
  runResolvers();
  if (r12Sections_)
    qxDxfOrderBlockReferences(db);
  resolveXrefDependents();
  finishObjectLoads();
  // Proxies of classes that are registered now give their place to them.
  for (const QxDbObjectId& id : qxRestoreDeferredProxies(*this))
    if (QxDbObjectPtr restored = id.openObject(QxDb::kForWrite))
      restored->impl()->setModified(false);
}

// The load finishing of the proxies the file brought, once each, when the
// whole file is read (their round-trip data name classes of the class
// list): wrappers and zombies take their real class back from their
// round-trip data. Other objects are left as read: the DXF writer keeps
// no round-trip data of theirs, so finishing them would lose what the
// file holds (a layout's preview in the data storage, say).
void QxDbDxfLoader::finishObjectLoads()
{
  // Collected first: finishing may add or replace objects.
  for (const QxDbObjectId& id : qxLiveProxyIds(database())) {
    if (id.stub()->hasFlag(kQxStubDecomposed))
      continue;
    if (QxDbObjectPtr object = id.openObject(QxDb::kForWrite))
      finishObjectLoad(object.get(), kDxfFormat);
  }
}

void QxDbDxfLoader::addStandardContents()
{
  if (!header_ || standardContentsAdded_)
    return;
  standardContentsAdded_ = true;
  QxDbDatabase* db = database();
  // The header's view comes first: the standard records would otherwise
  // bring a default "*Active" record. Files lack standard records by
  // design (release 12 has no ByBlock linetype): nothing is reported.
  header_->addActiveViewport(db);
  qxDbAuditDefaultRecords(db, nullptr, true);
  // Layer "0", which every drawing has and the records' check only looks
  // up, on the "Continuous" linetype the check made sure of.
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxSmartPtr<QxDbSymbolTable> layers =
      qxAuditOpenSymbolTable(db, nullptr, true, db->appServices(), impl->idLayerTable, QxDbLayerTable::desc());
  if (layers && layers->getAt(QxString(u"0")).isNull()) {
    QxDbLayerTableRecordPtr zero = QxDbLayerTableRecord::createObject();
    zero->setName(QxString(u"0"));
    zero->setLinetypeObjectId(db->getLinetypeContinuousId());
    impl->idLayerZero = layers->add(zero.get());
  }
  layers = nullptr;
  qxDbAuditRootObjects(db, nullptr, true);
}

void QxDbDxfLoader::ensureSpaceRecords()
{
  QxDbDatabase* db = database();
  const bool model = db->getModelSpaceId().isNull();
  const bool paper = db->getPaperSpaceId().isNull();
  if (!model && !paper)
    return;
  QxDbDatabaseImpl* impl = db->dbImpl();
  // A file without a block table gets one; the space blocks open it again.
  qxAuditOpenSymbolTable(db, nullptr, true, db->appServices(), impl->idBlockTable, QxDbBlockTable::desc());
  if (model)
    qxDbAddSpaceBlock(impl, u"*Model_Space", u"$MODEL_SPACE", dwgVersion());
  if (paper)
    qxDbAddSpaceBlock(impl, u"*Paper_Space", u"$PAPER_SPACE", dwgVersion());
}

QxString QxDbDxfLoader::nextSection()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() != 0)
      continue;
    const QxString value = f->readString();
    if (is(value, u"EOF"))
      return QxString();
    if (!is(value, u"SECTION"))
      continue;
    if (f->nextItem() != 2)
      throw QxError(eBadDxfSequence);
    return f->readString();
  }
}

void QxDbDxfLoader::skipSection()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() != 0)
      continue;
    const QxString value = f->readString();
    if (is(value, u"ENDSEC"))
      return;
    if (is(value, u"EOF") || is(value, u"SECTION")) {
      f->pushBackItem();
      return;
    }
  }
}

void QxDbDxfLoader::skipTable()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() == 0 && is(f->readString(), u"ENDTAB"))
      return;
  }
}

void QxDbDxfLoader::skipToNextObject()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  while (f->nextItem() != 0) {
  }
  f->pushBackItem();
}

void QxDbDxfLoader::readSections()
{
  for (;;) {
    const QxString name = nextSection();
    if (name.length() == 0)
      return;
    // Release 12 drawings get their standard records once their tables
    // are read, before anything that may use them.
    if (r12Sections_ && (name == u"BLOCKS" || name == u"ENTITIES" || name == u"OBJECTS"))
      addStandardContents();
    if (name == u"CLASSES")
      readClasses();
    else if (name == u"TABLES")
      readTables();
    else if (name == u"BLOCKS")
      readBlocks();
    else if (name == u"ENTITIES")
      readEntities();
    else if (name == u"OBJECTS")
      readObjects();
    else {
      // The preview and the data storage do not count in the progress.
      if (name == u"THUMBNAILIMAGE") {
        qxDxfReadThumbnailSection(filer_.get(), database()->dbImpl()->thumbnail);
        skipSection();
      } else if (name == u"ACDSDATA") {
        qxDxfReadDataStorageSection(filer_.get(), database(), auditInfo());
      } else {
        skipSection(); // HEADER (when not read), unknown ones
      }
      continue;
    }
    advanceProgress();
  }
}

void QxDbDxfLoader::readClasses()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() != 0)
      throw QxError(eInvalidGroupCode);
    const QxString value = f->readString();
    if (is(value, u"ENDSEC"))
      return;
    if (!is(value, u"CLASS"))
      throw QxError(eBadDxfSequence);
    QxDbDwgClassRecord record;
    for (;;) {
      const int code = f->nextItem();
      if (code == 0) {
        f->pushBackItem();
        break;
      }
      switch (code) {
      case 1: record.dxfName = f->readString(); break;
      case 2: record.className = f->readString(); break;
      case 3: record.applicationName = f->readString(); break;
      case 90: record.proxyFlags = f->readUInt32(); break;
      case 91: record.instanceCount = f->readUInt32(); break;
      case 280: record.wasZombie = f->readInt16() != 0; break;
      case 281: record.itemClassId = f->readInt16() != 0 ? kQxDwgEntityClassId : kQxDwgObjectClassId; break;
      default: break;
      }
    }
    enterFileClass(record);
  }
}

// The class of a CLASS record joins the drawing's class list (its number
// is its place there, which proxy records name) and serves the record's
// DXF name: the kit's class of the record's class name, else a proxy
// class whose objects are kept as proxies.
void QxDbDxfLoader::enterFileClass(const QxDbDwgClassRecord& record)
{
  if (record.className.length() == 0)
    return;
  QxDbDwgClassList& list = database()->dbImpl()->classList;
  std::int64_t at = list.find(record.className);
  if (at < 0) {
    // DXF records tell no class version.
    registerFileClass(qxDbClassOfRecord(record, true, false).get(), -1);
    at = list.find(record.className);
  }
  auto* rxClass = at < 0 ? nullptr : dynamic_cast<QxRxClass*>(list.at(static_cast<std::uint32_t>(at)).rxClass.get());
  if (!rxClass || record.dxfName.length() == 0)
    return;
  // A DXF name the kit implements is not given up to a proxy class.
  QxRxClass* current = dxfClass(record.dxfName);
  if (current && !dynamic_cast<QxProxyClass*>(current) && dynamic_cast<QxProxyClass*>(rxClass))
    return;
  setDxfNameClass(record.dxfName, rxClass);
}

QxSmartPtr<QxDbObject> QxDbDxfLoader::proxyFor(const QxDbObject* object) const
{
  QxSmartPtr<QxDbObject> proxy;
  if (dynamic_cast<const QxDbEntity*>(object))
    proxy = QxDbProxyEntity::createObject();
  else
    proxy = QxDbProxyObject::createObject();
  qxProxyStuffOf(proxy.get())->setSource(object->classDescriptor());
  return proxy;
}

QxDbHandle QxDbDxfLoader::newHandle()
{
  QxHandleTree* tree = database()->dbImpl()->handleTree.get();
  const QxDbHandle free = tree->freeHandle();
  if (free < tree->nextHandle())
    return free; // a gap below the seed
  return QxDbHandle(std::max(free.value(), static_cast<std::uint64_t>(handseed_)));
}

// Ids may exist already for handles that earlier objects referred to. A
// handle that an object holds already: the later object gets a new handle
// and keeps its own type.
QxDbObjectId QxDbDxfLoader::idForHandle(const QxDbHandle& handle)
{
  QxDbDatabase* db = database();
  QxDbObjectId id = handle.isNull() ? QxDbObjectId() : db->getObjectId(handle, true);
  if (!id.isNull() && id.stub()->object)
    id = QxDbObjectId();
  return id.isNull() ? db->getObjectId(newHandle(), true) : id;
}

// The handle of the object whose name was just read; groups stay unread.
QxDbHandle QxDbDxfLoader::findHandle()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  QxDbHandle handle;
  if (dwgVersion() > 16) {
    // Back to the group's start rather than pushed back, so that the
    // stream position is the object's (readers rewind to it).
    const QxDxfRead::Mark start(f);
    const int code = f->nextItem();
    if (code == 5 || code == 105)
      handle = f->readHandle();
    else
      start.rewind();
  } else if (!handseed_.isNull()) {
    peekGroups(f, [&](int code) {
      if (code != 5 && code != 105)
        return false;
      handle = f->readHandle();
      return true;
    });
    QxDbObjectId id = database()->getObjectId(handle, false);
    if (!id.isNull() && id.stub() && id.stub()->object)
      handle = QxDbHandle();
  }
  return handle;
}

QxSmartPtr<QxDbObject> QxDbDxfLoader::readDxfObject(QxDbDxfFiler*)
{
  return loadObject();
}

QxString QxDbDxfLoader::peekString(int wanted)
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  QxString value;
  peekGroups(f, [&](int code) {
    if (code != wanted)
      return false;
    value = f->readString();
    return true;
  });
  return value;
}

QxSmartPtr<QxDbObject> QxDbDxfLoader::loadObject(QxDbObjectId owner, bool ownerByName)
{
  QxDbDatabase* db = database();
  QxDbCommonDxfFilerImpl* f = filer_.get();
  if (f->nextItem() != 0)
    throw QxError(eInvalidGroupCode);
  const QxString dxfName = f->readString();
  if (ownerByName) {
    // Release 12 blocks name their record only by name: a record of that
    // name owns the new block begin.
    const QxString name = peekString(2);
    if (name.length() > 0)
      owner = qxDbLookUpRecord(db->getBlockTableId(), name);
  }
  QxDbHandle handle = findHandle();
  QxSmartPtr<QxDbObject> object = qxDbCreateObjectOrNull(dxfClass(dxfName));
  if (!object) {
    skipped_.insert(upper(dxfName));
    skipToNextObject();
    return QxSmartPtr<QxDbObject>();
  }
  QxDbObjectId id = idForHandle(handle);
  QxDbStub* stub = id.stub();
  id.bindObject(object.get());
  stub->clearFlag(kQxStubPlaceholder);
  object->impl()->setOpenMode(1);
  CurrentObject reading(currentObject_, id);
  QxResult answer = eOk;
  const QxDxfRead::Mark start(f);
  // A reader hands its id to the entity it made: from then on that entity
  // is the object read, and the reader is closed and dropped.
  const auto adoptHeld = [&] {
    if (auto* held = dynamic_cast<QxDbObject*>(stub->object); held && held != object.get()) {
      object->impl()->setModified(false);
      object->impl()->setOpenMode(-1);
      object = QxSmartPtr<QxDbObject>(held);
    }
  };
  try {
    if (!owner.isNull())
      object->setOwnerId(owner);
    answer = object->dxfIn(f);
    adoptHeld();
    if (answer == eMakeMeProxy) {
      // A proxy takes the object's place and reads the same groups.
      QxSmartPtr<QxDbObject> proxy = proxyFor(object.get());
      object->impl()->setModified(false);
      object->impl()->setOpenMode(-1);
      id.bindObject(proxy.get());
      object = proxy;
      object->impl()->setOpenMode(1);
      start.rewind();
      if (!owner.isNull())
        object->setOwnerId(owner);
      answer = object->dxfIn(f);
      adoptHeld();
      // Its class asked for the proxy: restoring it after the load would
      // only ask again.
      std::vector<QxDbObjectId> deferred = takeDeferredProxies();
      for (const QxDbObjectId& other : deferred)
        if (other != id)
          deferProxyRestore(other);
    }
  } catch (const QxError& error) {
    adoptHeld();
    object->impl()->setModified(false);
    object->impl()->setOpenMode(-1);
    const bool classMissing = isMissingReaderClass(error, object.get());
    id.killObject();
    if (!classMissing)
      throw;
    skipped_.insert(upper(dxfName));
    skipToNextObject();
    advanceProgress();
    return QxSmartPtr<QxDbObject>();
  }
  // Named while still open: class and handle, as the DWG loaders do.
  const QxString description = answer != eOk ? qxDbObjectDescription(object.get()) : QxString();
  object->impl()->setModified(false);
  object->impl()->setOpenMode(-1);
  stub->setFlag(kQxStubLoaded);
  if (answer != eOk) {
    // Invalid data: the object is dropped.
    QxString text;
    text.format(u"Object %ls has invalid data", description.c_str());
    if (QxAuditInfo* audit = auditInfo()) {
      audit->printError(dxfName, text, QxString(u"Invalid"), QxString(u"Skip"));
      audit->errorsFound(1);
      audit->errorsFixed(1);
    } else {
      warn(text);
    }
    id.killObject();
    skipToNextObject();
    advanceProgress();
    return QxSmartPtr<QxDbObject>();
  }
  // What the object left unread of its groups.
  skipToNextObject();
  advanceProgress();
  // Handed back open for write, as a table or block takes its members.
  object = nullptr;
  return id.openObject(QxDb::kForWrite);
}

void QxDbDxfLoader::readTables()
{
  QxDbDatabase* db = database();
  QxDbDatabaseImpl* impl = db->dbImpl();
  QxDbCommonDxfFilerImpl* f = filer_.get();
  struct Slot {
    const char16_t* name;
    QxDbObjectId QxDbDatabaseImpl::*id;
    const char16_t* className;
  };
  static const Slot kSlots[] = {
      {u"VPORT", &QxDbDatabaseImpl::idViewportTable, u"AcDbViewportTable"},
      {u"LTYPE", &QxDbDatabaseImpl::idLinetypeTable, u"AcDbLinetypeTable"},
      {u"LAYER", &QxDbDatabaseImpl::idLayerTable, u"AcDbLayerTable"},
      {u"STYLE", &QxDbDatabaseImpl::idTextStyleTable, u"AcDbTextStyleTable"},
      {u"VIEW", &QxDbDatabaseImpl::idViewTable, u"AcDbViewTable"},
      {u"UCS", &QxDbDatabaseImpl::idUCSTable, u"AcDbUCSTable"},
      {u"APPID", &QxDbDatabaseImpl::idRegAppTable, u"AcDbRegAppTable"},
      {u"DIMSTYLE", &QxDbDatabaseImpl::idDimStyleTable, u"AcDbDimStyleTable"},
      {u"BLOCK_RECORD", &QxDbDatabaseImpl::idBlockTable, u"AcDbBlockTable"},
  };
  for (;;) {
    if (f->nextItem() != 0)
      throw QxError(eInvalidGroupCode);
    const QxString value = f->readString();
    if (is(value, u"ENDSEC"))
      return;
    if (!is(value, u"TABLE"))
      throw QxError(eBadDxfSequence);
    while (f->nextItem() != 2) {
    }
    const QxString tableName = upper(f->readString());
    const Slot* slot = nullptr;
    for (const Slot& s : kSlots)
      if (tableName == s.name)
        slot = &s;
    QxDbHandle handle = findHandle();
    if (!slot) {
      if (QxAuditInfo* audit = auditInfo()) {
        QxString text;
        text.format(u"Unknown Symbol Table %ls", tableName.c_str());
        audit->printError(QxString(u"Database"), text, QxString(u"Invalid"), QxString(u"Ignored"));
        audit->errorsFound(1);
        audit->errorsFixed(1);
      }
      skipTable();
      continue;
    }
    QxDbObjectId& tableId = impl->*(slot->id);
    QxSmartPtr<QxDbObject> table;
    if (!tableId.isNull()) {
      table = tableId.openObject(QxDb::kForWrite);
    } else {
      QxRxObjectPtr made = qxCreateObject(QxString(slot->className));
      table = QxSmartPtr<QxDbObject>(dynamic_cast<QxDbObject*>(made.get()));
      if (table) {
        QxDbObjectId id = idForHandle(handle);
        id.bindObject(table.get());
        id.stub()->clearFlag(kQxStubPlaceholder);
        id.stub()->setFlag(kQxStubLoaded);
        tableId = id;
        table->impl()->setOpenMode(1);
      }
    }
    if (!table) {
      skipTable();
      continue;
    }
    // The table's own groups, then its records up to ENDTAB.
    QxResult result = eOk;
    {
      CurrentObject reading(currentObject_, tableId);
      result = dwgVersion() <= 16 ? table->dxfInFields_R12(f) : table->dxfInFields(f);
      if (result == eOk) {
        if (f->atExtendedData())
          table->readXDataDxf(f, true);
        skipToNextObject();
        result = table->dxfIn(f);
      }
    }
    if (!tableId.isNull() && table->impl())
      table->impl()->setModified(false);
    table = nullptr;
    if (result != eOk)
      throw QxError(result);
  }
}

void QxDbDxfLoader::appendEntity(const QxDbObjectId& blockId, QxDbObject* object)
{
  auto* entity = dynamic_cast<QxDbEntity*>(object);
  if (!entity)
    return;
  QxDbObjectPtr holder = blockId.openObject(QxDb::kForWrite);
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(holder.get());
  if (!block)
    return;
  QxDbObjectPtr open = object->objectId().openObject(QxDb::kForWrite);
  try {
    // The owner the groups named gives way to the block it is read in.
    if (entity->ownerId() != blockId)
      entity->setOwnerId(QxDbObjectId());
    block->addEntity(entity);
  } catch (const QxError& error) {
    if (error.code() != eIllegalEntityType)
      throw;
    reportInvalidSubentity(block, entity);
  }
}

void QxDbDxfLoader::readBlocks()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() != 0)
      continue;
    const QxString value = f->readString();
    if (is(value, u"ENDSEC") || is(value, u"EOF")) {
      if (is(value, u"EOF"))
        f->pushBackItem();
      return;
    }
    if (!is(value, u"BLOCK"))
      continue;
    f->pushBackItem();
    QxSmartPtr<QxDbObject> begin = loadObject(QxDbObjectId(), dwgVersion() <= 16);
    QxDbObjectId blockId = begin ? begin->ownerId() : QxDbObjectId();
    QxDbObjectPtr holder = blockId.openObject(QxDb::kForWrite);
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(holder.get());
    if (!block)
      throw QxError(eBadDxfSequence);
    block->blockImpl()->blockBeginId = begin->objectId();
    holder = nullptr;
    for (;;) {
      if (f->nextItem() != 0)
        throw QxError(eInvalidGroupCode);
      const QxString name = f->readString();
      f->pushBackItem();
      if (is(name, u"ENDBLK")) {
        QxSmartPtr<QxDbObject> end = loadObject();
        if (end) {
          QxDbObjectPtr again = blockId.openObject(QxDb::kForWrite);
          if (auto* record = dynamic_cast<QxDbBlockTableRecord*>(again.get()))
            record->blockImpl()->blockEndId = end->objectId();
        }
        break;
      }
      if (is(name, u"BLOCK") || is(name, u"ENDSEC") || is(name, u"EOF"))
        break;
      QxSmartPtr<QxDbObject> entity = loadObject();
      readSubEntities(entity.get());
      if (entity)
        appendEntity(blockId, entity.get());
    }
  }
}

void QxDbDxfLoader::readEntities()
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  ensureSpaceRecords();
  const QxDbObjectId model = database()->getModelSpaceId();
  const QxDbObjectId paper = database()->getPaperSpaceId();
  for (;;) {
    const int code = f->nextItem();
    if (code != 0) {
      if (!isStrayEntityGroup(code))
        throw QxError(eInvalidGroupCode);
      continue;
    }
    if (is(f->readString(), u"ENDSEC"))
      return;
    f->pushBackItem();
    QxSmartPtr<QxDbObject> object = loadObject();
    readSubEntities(object.get());
    if (!object)
      continue;
    if (!dynamic_cast<QxDbEntity*>(object.get()))
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbEntity::desc());
    const QxDbObjectId owner = object->ownerId();
    QxDbObjectId target = owner == paper && !paper.isNull() ? paper : model;
    if (owner != model && owner != paper && !owner.isNull()) {
      if (QxAuditInfo* audit = auditInfo()) {
        QxDbObjectPtr ownerObject;
        QxDbObjectPtr modelObject;
        try {
          ownerObject = owner.openObject(QxDb::kForRead);
          modelObject = model.openObject(QxDb::kForRead);
        } catch (const QxError&) {
        }
        QxString value, fix;
        value.format(u"Owner Id %ls", qxDbObjectDescription(ownerObject.get()).c_str());
        fix.format(u"Set to %ls", qxDbObjectDescription(modelObject.get()).c_str());
        audit->printError(object.get(), value, QxString(u"Invalid"), fix);
        audit->errorsFound(1);
        audit->errorsFixed(1);
      } else {
        QxString text;
        text.format(u"Invalid owner Object %ls", qxDbObjectDescription(object.get()).c_str());
        warn(text);
      }
    }
    appendEntity(target, object.get());
  }
}

void QxDbDxfLoader::readObjects()
{
  QxDbDatabase* db = database();
  QxDbCommonDxfFilerImpl* f = filer_.get();
  for (;;) {
    if (f->nextItem() != 0)
      throw QxError(eInvalidGroupCode);
    if (is(f->readString(), u"ENDSEC"))
      return;
    f->pushBackItem();
    QxSmartPtr<QxDbObject> object = loadObject();
    // The first object becomes the root dictionary, when it is one.
    if (!rootDictionaryRead_ && object) {
      rootDictionaryRead_ = true;
      if (dynamic_cast<QxDbDictionary*>(object.get()))
        db->dbImpl()->idNamedObjectsDictionary = object->objectId();
    }
  }
}
