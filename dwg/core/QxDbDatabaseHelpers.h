// Small routines of the database layer that several parts share: the
// value checks of header-variable setters, unit conversion between
// drawings, the handle seed and the anonymous "*U" block.
#pragma once

#include <cstdint>

class QxDbDatabase;
class QxDbObjectId;
class QxString;

// The value checks throw QxError_InvalidSysvarValue naming `name` (no
// limits) when they refuse `value`.
//
// Accepts `value` only when the symbol table `tableId` holds it (a null id
// never). The table is opened for read; an object that is no symbol table
// gives QxError_NotThatKindOfClass, a table that does not open its own
// error.
void qxCheckSymbolTableRecord(const QxString& name, const QxDbObjectId& value, const QxDbObjectId& tableId);
// Accepts `value` only when the dictionary `dictionaryId` holds it as an
// entry; an object that is no dictionary gives QxError_NotThatKindOfClass.
void qxCheckDictionaryEntry(const QxString& name, const QxDbObjectId& value, const QxDbObjectId& dictionaryId);
// Accepts the 24 standard lineweights (hundredths of a millimetre) and,
// unless `explicitOnly`, -1 (ByLayer), -2 (ByBlock) and -3 (Default).
void qxCheckLineweight(const QxString& name, int value, bool explicitOnly);
// Refuses a negative scale, and any scale but 0 while the current
// multileader style (CMLEADERSTYLE) is an annotative "AcDbMLeaderStyle".
void qxCheckMLeaderScale(const QxString& name, double value, QxDbDatabase* database);

// Whether the symbol table `tableId` holds `id`; the errors of
// qxCheckSymbolTableRecord.
bool qxDbSymbolTableHolds(const QxDbObjectId& tableId, const QxDbObjectId& id);

// Metres per unit of `fromUnits` divided by metres per unit of `toUnits`
// (INSUNITS numbering, 1 inch .. 24 US survey mile); 1.0 when either code
// is outside 1..24.
double qxDbUnitsConversionFactor(int fromUnits, int toUnits);

// The next handle of `database`: the larger of the handle tree's next
// free handle and the HANDSEED read from its file.
std::uint64_t qxDbHandleSeed(const QxDbDatabase* database);

// The database's own anonymous "*U" block (overlaid references met while
// binding map to it): the cached one while it is valid and not erased,
// else a new one added to the block table (which numbers the name).
QxDbObjectId anonymousUBlockId(QxDbDatabase* database);
