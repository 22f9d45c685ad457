// QxDbXrecord: a database object that carries an arbitrary list of typed
// data items, each a DXF group code with a value; usually kept under a key
// of an extension dictionary as round-trip or application data. The items
// live packed in one byte stream and are turned into result buffers only
// on request.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxResBuf.h"

#include <cstdint>
#include <vector>

class QxDbXrecordImpl;

// Walks the items of one xrecord. The iterator reads the xrecord's stream
// in place, so it must not outlive the xrecord or a change of its items.
class QxDbXrecordIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbXrecordIterator);

public:
  ~QxDbXrecordIterator() override;

  // True at or past the end of the stream.
  bool done() const;
  // Steps past the current item (nothing when done); whether an item
  // follows. Throws 67 "Invalid group code" for an item whose code has no
  // value type (its size is unknown).
  bool next();
  // The group code of the current item, 0..65535; 28 "Invalid index" when
  // done.
  int restype() const;
  // A new buffer for the current item: null for a code without value
  // type. Ids come back as handles (group codes up to 4999; codes from
  // 5000 up carry no value), to be resolved in a database when asked.
  QxResBufPtr getCurResbuf() const;

protected:
  QxDbXrecordIterator() = default;
  friend class QxDbXrecord;
  const std::vector<std::uint8_t>* data_ = nullptr;
  std::uint32_t position_ = 0;
  // The stream holds narrow texts.
  bool narrow_ = false;
};

using QxDbXrecordIteratorPtr = QxSmartPtr<QxDbXrecordIterator>;
using QxDbXrecordPtr = QxSmartPtr<class QxDbXrecord>;

class QxDbXrecord : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbXrecord" (DXF name "XRECORD") below the object class
  // and the iterator class "QxDbXrecordIterator"; 313 when they are
  // registered already.
  static void rxInit();
  // 255 when they are not registered.
  static void rxUninit();

  // A new xrecord, not in a database: merge style 1, references
  // translated, no items.
  static QxDbXrecordPtr createObject();
  QxDbXrecord();
  ~QxDbXrecord() override;

  // Needs the xrecord open for read.
  QxDbXrecordIteratorPtr newIterator() const;
  // One buffer per item, in order; null for no items. When an item cannot
  // be read, `status` (when given) receives the error's code and the
  // chain of the items before it is returned; without `status` the error
  // propagates.
  QxResBufPtr rbChain(QxDbDatabase* database = nullptr, QxResult* status = nullptr) const;
  // Both need write access. Buffers of group code 5000 are skipped; the
  // answer is 67 when a stored buffer's code lies outside 1..4999, else
  // eOk. A buffer that cannot be stored (no value type, an id code from
  // 5000 up) throws 28, a text above 65535 code units 154 "String too
  // long", a binary chunk above 255 bytes 5 "Invalid input"; the buffers
  // before it stay stored.
  QxResult setFromRbChain(const QxResBuf* chain, QxDbDatabase* database = nullptr);
  QxResult appendRbChain(const QxResBuf* chain, QxDbDatabase* database = nullptr);

  // Filing. File reads of AC1018 and older turn the narrow texts wide;
  // writes give each file version its flavour without changing the
  // xrecord. Clone, translation and purge filers (with the translation
  // bit set) see the items as result buffers and their ids as references.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  // The low 4 bits of the flags (open for read).
  int mergeStyle() const override;
  // Write access; the translation bit stays.
  virtual void setMergeStyle(int style);
  bool translatesReferences() const;
  void setTranslatesReferences(bool translate);

  // Whether every item's group code exists in files of `dwgVersion`;
  // false when the items cannot be read.
  bool isSavableAs(int dwgVersion) const;

private:
  QxDbXrecordImpl* xrecImpl() const;
  // Tells a file filer of the objects the items own (stubs are made for
  // unknown handles while reading); errors end the walk.
  void reportOwnedObjects(QxDbDwgFiler* filer, bool reading) const;
  QxDbDatabase* filingDatabase(const QxDbFiler* filer) const;
};

class QxString;

// The xrecord at the end of a path of dictionary keys below the object's
// extension dictionary, open for write; null when something on the path
// is missing and `create` is off. With `create` the extension dictionary,
// the dictionaries on the path and the xrecord (with `mergeStyle`) are
// made. An entry of the wrong class throws the not-that-kind-of-class
// error; an empty path gives null.
QxDbXrecordPtr qxOpenXrecordByPath(QxDbObject* object, const std::vector<QxString>& keys, bool create,
                                   int mergeStyle = 1);
QxDbXrecordPtr qxOpenXrecordByName(QxDbObject* object, const QxString& key, bool create, int mergeStyle = 1);
