// Indexes of blocks and filters of block references. A block's indexes
// (spatial, layer) live in its extension dictionary under "ACAD_INDEX",
// a reference's filters under "ACAD_FILTER". QxDbIndex is the base of
// every index: it keeps when the index was last brought up to date.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>
#include <set>
#include <vector>

class QxDbBlockTableRecord;
class QxDbBlockTableRecordImpl;
class QxDbDatabase;
class QxDbObjectId;
class QxDbStub;
class QxDbEntity;
class QxDbFilter;
class QxDbIndexImpl;
class QxTimeStamp;

class QxDbIndex : public QxDbObject {
  // rxInit registers "AcDbIndex" below the object class (DXF name "INDEX",
  // application "AutoCAD 2000").
  QX_DECLARE_RX_MEMBERS(QxDbIndex);

public:
  // A new index whose time stamp is day 0, millisecond 0.
  QxDbIndex();
  ~QxDbIndex() override;

  QxTimeStamp lastUpdated() const;
  void setLastUpdated(const QxTimeStamp& stamp);
  // False outside a database; else whether the time stamp is not earlier
  // than the database's TDUPDATE.
  bool isUptoDate() const;

  // An iterator over the entities that pass `filter`; null when the index
  // cannot serve it (the base serves none).
  virtual QxRxObjectPtr newIterator(const QxDbFilter* filter) const;

  // The time stamp as Julian day and milliseconds of the day (a
  // millisecond value of a day or more reads as the day's last one).
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // Subclass "AcDbIndex", the time stamp as a Julian date in group 40.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

protected:
  explicit QxDbIndex(QxDbIndexImpl* impl);
};

// A date in a DWG filer: the Julian day and the milliseconds since
// midnight, two 32-bit values. A millisecond value of a day or more reads
// as the day's last millisecond.
void qxDwgInDate(QxTimeStamp& date, QxDbDwgFiler* filer);
void qxDwgOutDate(const QxTimeStamp& date, QxDbDwgFiler* filer);

// Stores `filter` in the entity's "ACAD_FILTER" dictionary (the extension
// dictionary and it are made when missing): a spatial filter under
// "SPATIAL", any other under the next anonymous key. A non-dictionary
// where a dictionary is expected throws eNotThatKindOfClass.
void qxDbAddFilter(QxDbEntity* entity, QxDbObject* filter);

// The number of entries of the block's "ACAD_INDEX" dictionary; 0 without
// one.
int qxDbIndexCount(const QxDbBlockTableRecord* block);

// The entities of a block changed since its indexes were last brought up
// to date; a block keeps at most one.
struct QxDbBlockChangeRecorder {
  std::vector<QxDbStub*> changed; // in the order noted
  std::set<const QxDbStub*> noted; // the same entries, for lookups
  std::int32_t count = 0;          // notes taken
};

// The block's recorder. Without one, `create` makes it while the
// database maintains indexes; otherwise null.
QxDbBlockChangeRecorder* qxDbBlockChangeRecorder(QxDbBlockTableRecordImpl* block, bool create);
// A drawing being loaded while index tracking is on: the model-space
// block gets its recorder before its entities are read.
void qxDbStartModelSpaceChangeRecorder(QxDbDatabase* database);
// Notes the entity of `entityId` unless its id stub is one the recorders
// pass over (kQxStubNotLogged).
void qxDbNoteChangedEntity(QxDbBlockChangeRecorder* recorder, const QxDbObjectId& entityId);
