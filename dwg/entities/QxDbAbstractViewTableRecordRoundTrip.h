// Round-trip helpers of view and viewport objects: a chain builder and the
// "ACAD_XREC_ROUNDTRIP" xrecord of an object's extension dictionary.
// Internal to the DWG kit.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <initializer_list>

class QxDbDictionary;
class QxDbObject;
class QxDbXrecord;
class QxResBuf;
class QxString;
struct QxGePoint3d;

// Appends items to a result buffer chain.
class QxDbRbChainBuilder {
public:
  QxDbRbChainBuilder();
  ~QxDbRbChainBuilder();
  QxResBuf* add(int code);
  void int16(int code, int value);
  void int8(int code, int value);
  void real(int code, double value);
  void point(int code, const QxGePoint3d& value);
  void text(int code, const QxString& value);
  void id(int code, QxDbObjectId value);
  void flag(int code, bool value) { int16(code, value ? 1 : 0); }
  // Appends a 102 group naming a value and the value's group of `code`;
  // answers the value's group to fill.
  QxResBuf* tagged(const char16_t* tag, int code);
  const QxResBuf* head() const;
  bool empty() const;

private:
  QxSmartPtr<QxResBuf> head_;
  QxResBuf* last_ = nullptr;
};

// Appends `items` to the data of the object's "ACAD_XREC_ROUNDTRIP"
// xrecord (made when missing) and answers the xrecord's id. Nothing for an
// empty chain (null id).
QxDbObjectId qxDbAppendRoundTripItems(QxDbObject* object, const QxResBuf* items);
// The id of the object's round-trip xrecord, made (empty) when missing.
QxDbObjectId qxDbRoundTripXrecordId(QxDbObject* object);

// The round-trip data of an object after a load: the extension dictionary
// and the xrecord open for write, and the xrecord's chain to edit.
class QxDbRoundTripData {
public:
  // Opens both; valid() is false when either is missing.
  explicit QxDbRoundTripData(QxDbObject* object);
  ~QxDbRoundTripData();
  bool valid() const;
  // The chain; edit it through head() and unlink().
  QxResBuf* head() const;
  // Unlinks `item` (whose predecessor is `before`, null for the head) and
  // answers the item after it.
  QxResBuf* unlink(QxResBuf* before, QxResBuf* item);
  // Takes the first 102 group `tag` followed by groups of `codes` (0: any
  // code) out of the chain, and answers the first of those groups (the
  // others follow it). Null when there is none; a damaged entry is left in
  // the chain, so that it neither stops the load nor is lost.
  QxSmartPtr<QxResBuf> take(const char16_t* tag, std::initializer_list<int> codes);
  // What remains becomes the xrecord's data; with nothing left the
  // xrecord is erased and removed, and an emptied extension dictionary
  // released.
  void finish();

private:
  QxDbObject* object_;
  QxSmartPtr<QxDbDictionary> dictionary_;
  QxSmartPtr<QxDbXrecord> xrecord_;
  QxSmartPtr<QxResBuf> chain_;
};

// Gives the object `id` (open for write when it opens) the owner `owner`;
// false when it does not open.
bool qxDbAdoptOwned(QxDbObjectId id, QxDbObjectId owner);
