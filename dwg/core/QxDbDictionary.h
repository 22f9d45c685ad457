// QxDbDictionary: the drawing database's general named container, mapping
// text keys to object ids. The named objects dictionary, every extension
// dictionary and the collections of layouts, groups, materials and the like
// are dictionaries. A dictionary owns its entries, finds them by name with
// case ignored and walks them in name order or in the order they were added.
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxRxDictionary.h"

#include <cstdint>

class QxDbDictionaryImpl;
class QxDbDictionaryIterator;

using QxDbDictionaryPtr = QxSmartPtr<class QxDbDictionary>;
using QxDbDictionaryIteratorPtr = QxSmartPtr<QxDbDictionaryIterator>;

// Iteration kinds of QxDbDictionary::newIterator.
enum QxDbDictIterKind : int {
  kQxDictSortedIter = 0,   // by name
  kQxDictInsertionIter = 1 // in the order the entries were added
};

class QxDbDictionary : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbDictionary" (DXF name "DICTIONARY") below the object
  // class and the iterator class "QxDbDictionaryIterator"; eExtendedError
  // when they are registered already.
  static void rxInit();
  // eNotInitializedYet when they are not registered.
  static void rxUninit();

  // A new empty dictionary, not in a database.
  static QxDbDictionaryPtr createObject();
  QxDbDictionary();
  ~QxDbDictionary() override;

  // The object of `name` opened in `mode`; null when the name is absent or
  // the object does not open (erased objects are not opened).
  QxDbObjectPtr getAt(const QxString& name, QxDb::OpenMode mode = QxDb::kForRead) const;
  // The id of `name`; the null id and eKeyNotFound in `status` when absent.
  QxDbObjectId getIdAt(const QxString& name, QxResult* status = nullptr) const;
  bool has(const QxString& name) const;
  // Whether a live entry holds `id`.
  bool has(QxDbObjectId id) const;
  // The name of the first slot (in the order of adding) that holds `id`,
  // erased entries included; empty when none.
  QxString nameAt(QxDbObjectId id) const;
  std::uint32_t numEntries() const;

  // Stores `object` under `name` and answers its id. A key beginning with
  // "*", and the empty key, becomes the next anonymous key "*A<n>". An
  // object without id is added to the dictionary's database. An existing
  // key takes the new object and its previous object is erased. Throws
  // eNullEntityPointer for a null object, eNotInDatabase when the object
  // must be added and the dictionary has no database.
  QxDbObjectId setAt(const QxString& name, QxDbObject* object);
  // Takes the entry of `name` out (the object is not erased); the id it
  // held, or the null id when absent.
  QxDbObjectId remove(const QxString& name);
  // Takes out the entry that holds `id`; nothing when none does.
  void removeId(QxDbObjectId id);
  // Renames an entry, keeping its place in the order of adding. False when
  // `newName` is empty, `oldName` is absent or `newName` is taken.
  bool setName(const QxString& oldName, const QxString& newName);

  // kQxDictSortedIter walks by name, any other kind in the order of
  // adding; erased entries are skipped. The dictionary must stay open
  // while the iterator is used.
  QxDbDictionaryIteratorPtr newIterator(int kind = kQxDictSortedIter) const;

  // The duplicate-record cloning style (0..5, 1 by default). Neither
  // accessor needs the dictionary open; the setter stores any value.
  int mergeStyle() const override;
  virtual void setMergeStyle(int style);
  // Whether entries are hard-owned.
  void setTreatElementsAsHard(bool hard);

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The "AcDbDictionary" groups; entries are read in file order, every key
  // beginning with "*" numbered anew from "*A1".
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  // Live entries by name, each as group 3 and a 350 (soft) or 360 (hard)
  // reference.
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  // Plays back one record of the dictionary's own undo. A record of
  // another class goes to the object base with its opcode.
  void applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass);

  // An erased object that has the dictionary as persistent reactor leaves
  // the dictionary (not while undo restores it).
  void onErased(const QxDbObject* object, bool erasing) override;

  QxDbDictionaryImpl* dictImpl() const;

protected:
  // Takes over `impl` (a record of a derived dictionary class).
  explicit QxDbDictionary(QxDbDictionaryImpl* impl);
  // Drops the entries whose objects were erased while the dictionary was
  // open, and makes the dictionary a persistent reactor of the others.
  void doClose() override;
};

// Walks a dictionary's entries. Item access past the end throws
// eInvalidIndex.
class QxDbDictionaryIterator : public QxRxIterator {
  QX_DECLARE_RX_MEMBERS(QxDbDictionaryIterator);

public:
  // The current entry's object opened for read.
  QxRxObjectPtr object() const override = 0;
  virtual QxString name() const = 0;
  virtual QxDbObjectPtr getObject(QxDb::OpenMode mode = QxDb::kForRead) const = 0;
  virtual QxDbObjectId objectId() const = 0;
  // Moves to the first entry (in the iterator's order) holding `id`; false
  // and no move when none does.
  virtual bool setPosition(QxDbObjectId id) = 0;
};
