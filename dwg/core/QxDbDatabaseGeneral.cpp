// General operations of the database beside its header variables: object
// counts, the data-link dictionary, the derived dimension variables and
// the value checks of the header-variable setters.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"

#include "dwg/core/QxDbDatabaseHelpers.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>

namespace {

constexpr const char16_t* kDataLinkKey = u"ACAD_DATALINK";

[[noreturn]] void refuse(const QxString& name) { throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(name)); }

} // namespace

std::uint32_t QxDbDatabase::approxNumObjects() const
{
  return dbImpl_->handleTree ? dbImpl_->handleTree->count() : 0;
}

void QxDbDatabase::meterStart() const
{
  if (QxDbHostProgressMeter* meter = dbImpl_->progressMeter)
    meter->start(QxString());
}

void QxDbDatabase::meterStop() const
{
  if (QxDbHostProgressMeter* meter = dbImpl_->progressMeter)
    meter->stop();
}

void QxDbDatabase::meterProgress() const
{
  if (QxDbHostProgressMeter* meter = dbImpl_->progressMeter)
    meter->meterProgress();
}

QxDbObjectId QxDbDatabase::getDataLinkDictionaryId() const
{
  const QxDbObjectId root = getNamedObjectsDictionaryId();
  if (root.isNull())
    return QxDbObjectId();
  return qxDbOpenOrThrow<QxDbDictionary>(root, QxDb::kForRead)->getIdAt(QxString(kDataLinkKey));
}

QxDbDictionaryPtr QxDbDatabase::getDataLinkDictionary(QxDb::OpenMode mode)
{
  const QxDbObjectId root = getNamedObjectsDictionaryId();
  if (root.isNull())
    return QxDbDictionaryPtr();
  QxDbDictionaryPtr named = qxDbOpenOrThrow<QxDbDictionary>(root, QxDb::kForRead);
  const QxDbObjectId id = named->getIdAt(QxString(kDataLinkKey));
  if (!id.isNull())
    return qxDbOpenOrThrow<QxDbDictionary>(id, mode);
  if (mode != QxDb::kForWrite)
    return QxDbDictionaryPtr();
  named->upgradeOpen();
  QxDbDictionaryPtr created = QxDbDictionary::createObject();
  named->setAt(QxString(kDataLinkKey), created.get());
  return created;
}

int QxDbDatabase::getDIMFIT() const { return dbImpl_->header.dimVars.dimfit(); }

int QxDbDatabase::getDIMUNIT() const { return dbImpl_->header.dimVars.dimunit(); }

// ---- value checks ----------------------------------------------------------------------

bool qxDbSymbolTableHolds(const QxDbObjectId& tableId, const QxDbObjectId& id)
{
  const QxDbObjectPtr object = tableId.openObjectOrThrow(QxDb::kForRead);
  const auto* table = dynamic_cast<const QxDbSymbolTable*>(object.get());
  if (!table)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbSymbolTable::desc());
  return table->has(id);
}

void qxCheckSymbolTableRecord(const QxString& name, const QxDbObjectId& value, const QxDbObjectId& tableId)
{
  if (value.isNull() || !qxDbSymbolTableHolds(tableId, value))
    refuse(name);
}

void qxCheckDictionaryEntry(const QxString& name, const QxDbObjectId& value, const QxDbObjectId& dictionaryId)
{
  if (value.isNull() || !qxDbOpenOrThrow<QxDbDictionary>(dictionaryId, QxDb::kForRead)->has(value))
    refuse(name);
}

void qxCheckLineweight(const QxString& name, int value, bool explicitOnly)
{
  if ((explicitOnly && value < 0) || !qxHeaderVarIsLineweight(value))
    refuse(name);
}

void qxCheckMLeaderScale(const QxString& name, double value, QxDbDatabase* database)
{
  if (value < 0)
    refuse(name);
  if (value == 0 || !database)
    return;
  // Without the style class registered no style can be annotative.
  const QxRxClass* styleClass = qxDbRegisteredClass(QxString(u"AcDbMLeaderStyle"));
  if (!styleClass)
    return;
  const QxDbObjectPtr style = database->getCMLEADERSTYLE().openObject(QxDb::kForRead);
  if (style && style->classDescriptor()->isDerivedFrom(styleClass) && style->impl()->isAnnotative())
    refuse(name);
}

// ---- units and handles -----------------------------------------------------------------

double qxDbUnitsConversionFactor(int fromUnits, int toUnits)
{
  // Metres per unit, by INSUNITS code 1..24.
  static const double kMetres[] = {
      0.0254,          // inch
      0.3048,          // foot
      1609.344,        // mile
      0.001,           // millimetre
      0.01,            // centimetre
      1.0,             // metre
      1000.0,          // kilometre
      2.54e-8,         // microinch
      2.5399999999999997e-5, // mil
      0.9144,          // yard
      1e-10,           // angstrom
      1e-9,            // nanometre
      1e-6,            // micron
      0.1,             // decimetre
      10.0,            // decametre
      100.0,           // hectometre
      1e9,             // gigametre
      1.49598e11,      // astronomical unit
      9.4605284e15,    // light year
      3.08568025e16,   // parsec
      0.3048006096012192,  // US survey foot
      0.0254000508001016,  // US survey inch
      0.9144018288036575,  // US survey yard
      1609.3472186944373,  // US survey mile
  };
  constexpr int kCount = static_cast<int>(sizeof kMetres / sizeof kMetres[0]);
  if (fromUnits < 1 || fromUnits > kCount || toUnits < 1 || toUnits > kCount)
    return 1.0;
  return kMetres[fromUnits - 1] / kMetres[toUnits - 1];
}

std::uint64_t qxDbHandleSeed(const QxDbDatabase* database)
{
  return std::max<std::uint64_t>(database->handseed().value(), database->dbImpl()->handseedFloor);
}

QxDbObjectId anonymousUBlockId(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  QxDbObjectId& cached = database->dbImpl()->overlayPlaceholderBlock;
  if (cached.isValid() && !cached.isErased())
    return cached;
  QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
  block->setName(QxString(u"*U"));
  cached = qxDbOpenBlockTable(database, QxDb::kForWrite)->add(block.get());
  return cached;
}
