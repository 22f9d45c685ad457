// The implementation records of symbol tables and their records: the item
// array with its name index, and the name, flags and xref dependence every
// record shares. Internal to the DWG core; users go through
// QxDbSymbolTable and QxDbSymbolTableRecord.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSortedNames.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxAuditInfo;
class QxDbIdMapping;
struct QxDbIdPair;
class QxDbAuditInfo;
class QxDbHostAppServices;
class QxDbSymbolTable;
class QxDbSymbolTableRecord;
class QxRxClass;

// Standard entry flags of a record.
enum QxDbSymbolRecordFlag : std::uint8_t {
  kQxSymDependent = 0x10,  // depends on an external reference
  kQxSymResolved = 0x20,   // the xref is resolved (with kQxSymDependent)
  kQxSymReferenced = 0x40, // referenced bit of older DWG files, never written to DXF
};

class QxDbSymbolTableImpl : public QxBaseDictionaryImpl, public QxDbObjectImpl {
public:
  // The table takes records of the built-in class `recordClass` and the
  // classes derived from it; 0 takes every symbol table record class.
  explicit QxDbSymbolTableImpl(unsigned recordClass = 0);
  ~QxDbSymbolTableImpl() override;

  static QxDbSymbolTableImpl* of(const QxDbSymbolTable* table);

  // The name of the record an id refers to (erased records too); empty for
  // the null id, an object that does not open or one that is no record.
  static QxString keyOf(QxDbObjectId id);

  // Sorts the name index when it is not known to be sorted. Each name is
  // read once; while several threads load, under the object's lock.
  void sort() override;

  // The item at `index` (taken as a signed 16-bit value widened);
  // eInvalidIndex beyond the end.
  virtual QxDbObjectId getIdAt(std::uint32_t index) const;
  // The item index of `id`, or -1.
  virtual std::int16_t findIdIndex(QxDbObjectId id) const;
  virtual QxString getNameAt(std::uint32_t index) const;
  // The item index of the live record named `name`, or -1.
  virtual std::int16_t findNameIndex(const QxString& name);
  // Whether records (or, with null, the table as a whole) need names that
  // no other live record holds.
  virtual bool needsUniqueName(const QxDbSymbolTableRecord* record) const;
  // Whether records of `recordClass` may be added (see the constructor).
  bool isValidRecordClass(const QxRxClass* recordClass) const;
  // Group 2 of the DXF table header.
  virtual QxString dxfTableName() const;

  // Looks `name` up. A live record wins over erased namesakes; an erased
  // one is found only with `getErased`. `position` is the position in the
  // name index: of the record found, else where the name would go.
  bool find(const QxString& name, bool getErased, std::uint32_t& position);
  // The position in the name index that lists `id`, or -1.
  std::int64_t findId(QxDbObjectId id) const;
  // The id of the record `name` (see find), or the null id.
  QxDbObjectId getIdByName(const QxString& name, bool getErased);
  // Moves `id`'s entry from `oldName` to `newName` in the name index and
  // stores the new name in the record: eOk, eKeyNotFound when the entry is
  // not listed under `oldName`, eDuplicateRecordName when a live record
  // holds `newName`.
  QxResult renameEntry(const QxString& oldName, const QxString& newName, QxDbObjectId id);
  // Makes `id` item 0 (its place swapped with the former first item).
  void moveToFront(QxDbObjectId id);
  // Makes `id` the last item, the items after it moving up one.
  void moveToEnd(QxDbObjectId id);
  // Appends `id` to the items and lists it at `position` of the name
  // index; returns the new item index. The sorted flag is left alone.
  std::uint32_t insertItem(QxDbObjectId id, std::uint32_t position);
  // Appends `id` to the items and at the end of the name index; the index
  // stays sorted only when it was empty.
  std::uint32_t appendItem(QxDbObjectId id);
  // Takes item `index` out: it becomes a null item and leaves the name
  // index.
  void removeItem(std::uint32_t index);
  // Empties both arrays.
  void clearItems();
  // Before a save to `version` in `format` (0 DWG, else DXF): each live
  // record of the table's database composes its round-trip data.
  virtual void composeRoundTripData(QxDbSymbolTable* table, int format, int version);
  // After loading: each live record restores its round-trip data once;
  // `auditInfo` is that of a recovering read, null otherwise.
  virtual void decomposeRoundTripData(QxDbSymbolTable* table, QxAuditInfo* auditInfo = nullptr);
  // Appends the xref blocks of the dependent records of a table whose
  // names are too long for AC1014 (each once; their stubs are marked for
  // the compose step, which then shortens their names to 4 characters).
  static void collectLongDependentNames(QxDbObjectId tableId, QxArray<QxDbObjectId>& blocks);
  // Drops the entries of every record that belongs to `database` (after
  // redirection): their items become null and leave the name index.
  static void removeDatabaseIds(QxDbObjectId tableId, const QxDbDatabase* database);

  // One id per entry in the order entries were added or read; may hold
  // null ids.
  QxArray<QxDbObjectId> items;

protected:
  const QxString& itemName(std::uint32_t index) const override;

private:
  unsigned recordClass_;
  // The key find's binary search reads; one probe at a time.
  mutable QxString probeKey_;
};

class QxDbSymbolTableRecordImpl : public QxDbObjectImpl {
public:
  QxDbSymbolTableRecordImpl();
  ~QxDbSymbolTableRecordImpl() override;

  static QxDbSymbolTableRecordImpl* of(const QxDbSymbolTableRecord* record);

  // An erased record stays with its id: its table still lists it by name.
  bool mayBeDropped() const override;

  // -1 when `name` holds only characters a record name may hold, else the
  // position of the first refused one. A leading "*" passes only with
  // `allowLeadingStar` in a name of two or more characters. eInvalidInput
  // for more than 65534 units.
  static int validateName(const QxString& name, bool allowLeadingStar);

  // The block named before the bar of a dependent name, looked up live in
  // `blockTable`, becomes the xref block.
  virtual void resolveXrefBlock(const QxDbSymbolTable* blockTable);
  // The flags byte; concrete records merge their own bits.
  virtual std::uint8_t getFlags() const;
  virtual void setFlags(std::uint8_t flags);
  // Stores the id; a set id makes the record dependent, a null one not.
  virtual void setXrefBlockId(QxDbObjectId id);
  // The name written to DXF.
  virtual QxString dxfName() const;
  // The name of the record's DWG data: the name.
  virtual QxString filedName() const { return name_; }

  const QxString& name() const { return name_; }
  // Stores `name` without checks.
  virtual void setNameRaw(const QxString& name);
  // The rename that keeps the owner table's name index: nothing for the
  // same name; stored directly for a record without id; otherwise through
  // the owner table (eEmptyRecordName, QxError_DuplicateRecordName).
  void setNameWithTable(const QxString& name);

  // Builds a decorated name into the record's name: kind 3 in context 4
  // gives prefix|name; kind 5 strips a "$n$" and an "xref|" head from the
  // current name; any other kind prefix$counter$name.
  bool decorateName(int context, int kind, const QxString& name, int counter, const QxString& prefix);

  // Adds a clone attached as an external reference record to `table`
  // under the run's duplicate rule; the record the pair then maps to is
  // marked resolved when it is dependent.
  virtual void addClonedAndMarkResolved(QxDbIdPair& pair, QxDbSymbolTable* table, QxDbIdMapping& idMap,
                                        QxDbSymbolTableRecord* record);

  // A clone of an xref bind takes the name of the record it was cloned
  // from: under the xref-mangle rule as "<xref>$n$<name>" with the first n
  // the table accepts; otherwise as it is, and when the table holds it the
  // pair maps to that record and the clone is left to the destination.
  // The clone is then recorded in `ownerMap` as mapped to itself.
  void bindName(QxDbIdPair& pair, QxDbIdMapping& idMap, QxDbIdMapping& ownerMap);
  // Brings dependence flags, xref block and name in line: a record is
  // dependent exactly when it names a live xref block (with a path) before
  // the bar of its name. Each finding is reported and, when the audit
  // fixes errors, repaired.
  void auditXrefDependence(QxDbSymbolTableRecord* record, QxDbAuditInfo* auditInfo);
  // A record read from DXF as dependent but whose name has no bar is not.
  void clearDependenceWithoutBar();

  // The name made unique in the owner table by a counter of digits and
  // capital letters ("0", "1", ... "Z", "00" ...), the name cut to leave
  // room for it beyond 25 characters; eOutOfRange past 7 digits.
  QxString makeUniqueName(const QxString& name) const;
  // Before a save to AC1014 or older: a name those files cannot hold is
  // shortened, made valid and unique, and for a DWG save (with round-trip
  // data on) the long name kept as 102 "EXTNAMES", 1 short, 2 long at the
  // head of the "ACAD_XREC_ROUNDTRIP" xrecord.
  virtual void composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version);
  // After loading: escapes decoded, dependence settled, and a long name
  // kept by an earlier save restored (its items leave the xrecord, and the
  // xrecord and an emptied extension dictionary go). Records with checks
  // of their own after loading run them here when no audit will (no
  // `auditInfo`).
  virtual void decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo = nullptr);

  // Tells the owner table that its name index may be out of order.
  void invalidateOwnerOrder() const;

  QxDbObjectId xrefBlockId() const { return xrefBlockId_; }
  void setXrefBlockIdRaw(QxDbObjectId id) { xrefBlockId_ = id; }
  std::uint8_t flagsByte() const { return flags_; }

private:
  std::uint8_t flags_ = 0;
  QxDbObjectId xrefBlockId_;
  QxString name_;
};

// Reports an empty name or a name with refused characters and, when the
// audit fixes errors, replaces it by the audit name (keeping the xref
// prefix when the refused character follows the bar).
void qxDbAuditRecordName(QxDbSymbolTableRecord* record, QxDbAuditInfo* auditInfo);
// An audit text of the kit's message table (numbers from 500) with its
// placeholders filled, through `host` when it answers one.
QxString qxDbSymTabAuditText(QxDbHostAppServices* host, int code, ...);
// The audit name of an object: "$VK_AUDIT_GENERATED_(<handle>)", as the
// host services word it.
QxString qxDbAuditGeneratedName(const QxDbObject* object);
// Whether `ch` may stand anywhere in a symbol name.
bool qxDbIsSymbolNameChar(char16_t ch);
// The counter after `counter` in the unique-name sequence: "" gives "0",
// "9" gives "A", "Z" gives "00", "0Z" gives "10"; eOutOfRange past 7 digits.
QxString qxDbNextNameCounter(const QxString& counter);
// An error of code eDuplicateRecordName that carries the id of the record
// holding the name.
QxError qxDuplicateRecordNameError(QxDbObjectId holder);
// The record `id` refers to, opened in `mode`: null when it does not open,
// QxError_NotThatKindOfClass when it is no symbol table record.
QxSmartPtr<QxDbSymbolTableRecord> qxDbOpenRecord(QxDbObjectId id, QxDb::OpenMode mode, bool openErased = false);
// Makes `record` a member of `table`'s database owned by the table: a
// record with an id takes the table as owner, one without is added to the
// database. Returns the record's id; eNoDatabase without a database.
QxDbObjectId qxDbAdoptRecord(QxDbSymbolTable* table, QxDbObject* record);
// The live record of `name` in the table `tableId` (the table's own
// lookup); null when the table does not open or has no such record.
QxDbObjectId qxDbRecordOfName(QxDbObjectId tableId, const QxString& name);
// The extension dictionary of `object` (open for write, in a database),
// opened for write; made (hard-owned entries, the object as its owner and
// persistent reactor) when missing.
QxSmartPtr<class QxDbDictionary> qxDbExtensionDictionaryFor(QxDbObject* object);
// Creates an object of the built-in class `number` and checks that it is
// of `required`: the "is not loaded" error (with `className`) when the
// class is not registered, QxError_NotThatKindOfClass for another class.
QxDbObjectPtr qxDbCreateBuiltInObject(unsigned number, const QxRxClass* required, const char* className);
// createObject of a built-in class T: qxDbCreateBuiltInObject checked against T.
template <class T> QxSmartPtr<T> qxDbCreateBuiltIn(unsigned number, const char* className)
{
  QxDbObjectPtr object = qxDbCreateBuiltInObject(number, T::desc(), className);
  return QxSmartPtr<T>(static_cast<T*>(object.get()));
}
// Registers one table class below the symbol table class, or one record
// class below the symbol table record class (DWG version 19, maintenance
// 0, proxy flags 0, class flags 387, a table under the DXF name "TABLE").
// The errors are those of qxDbRegisterBuiltInClass.
void qxDbRegisterTableClass(unsigned tableClass, QxPseudoConstructor newTable, const QxString& tableName);
void qxDbRegisterRecordClass(unsigned recordClass, QxPseudoConstructor newRecord, const QxString& recordName,
                             const QxString& recordDxfName);
// Registers a table class and its record class as above: eExtendedError
// when either is registered already; nothing stays registered when the
// record fails.
void qxDbRegisterSymbolTableClasses(unsigned tableClass, QxPseudoConstructor newTable, const QxString& tableName,
                                    unsigned recordClass, QxPseudoConstructor newRecord,
                                    const QxString& recordName, const QxString& recordDxfName);
// Removes both; eNotInitializedYet when either is not registered.
void qxDbUnregisterSymbolTableClasses(unsigned tableClass, unsigned recordClass);
