// The context data manager of an annotative object: its context data, one
// sub-manager per context collection (in practice "ACDB_ANNOTATIONSCALES"),
// kept in memory as non-database copies and mirrored into the object's
// extension dictionary:
//   "AcDbContextDataManager" (dictionary)
//     <collection name> (dictionary)
//       "*A<n>": one context data object per context
// Each in-memory entry remembers the id of the stored object it mirrors.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxResult.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <map>
#include <memory>
#include <vector>

class QxDbDwgFiler;
class QxDbObject;
class QxDbObjectContext;
class QxDbObjectContextData;

inline constexpr const char16_t* kQxContextDataManagerKey = u"AcDbContextDataManager";

class QxDbContextDataSubManager {
public:
  struct Entry {
    // The stored object mirrored; null until the data is first saved.
    QxDbObjectId storedId;
    QxSmartPtr<QxDbObjectContextData> data;
  };

  explicit QxDbContextDataSubManager(const QxString& name);
  virtual ~QxDbContextDataSubManager();
  QxDbContextDataSubManager(const QxDbContextDataSubManager&) = delete;
  QxDbContextDataSubManager& operator=(const QxDbContextDataSubManager&) = delete;

  const QxString& name() const { return name_; }
  QxDbObjectId dictionaryId() const { return dictionaryId_; }
  void setDictionaryId(QxDbObjectId id) { dictionaryId_ = id; }

  int count() const { return int(entries_.size()); }
  // eInvalidIndex outside the entries.
  const Entry& entryAt(int index) const;
  void setStoredId(int index, QxDbObjectId id);
  // Appends an entry as it stands (filing and loading).
  void appendEntry(QxDbObjectId storedId, QxSmartPtr<QxDbObjectContextData> data);
  // Empties the array without touching stored objects.
  void clear();

  // A resident data object is copied (the copy keeps its context and the
  // entry its id) and is passed over when it has no context; other data is
  // taken as it is. Null is ignored; an object that is not context data is
  // the wrong class.
  void addContextData(QxDbObject* data);
  // The first entry whose data's context has `contextId` (redirections
  // followed); -1 when none.
  int findIndex(QxDbObjectId contextId) const;
  QxSmartPtr<QxDbObjectContextData> getContextData(const QxDbObjectContext* context) const;
  bool hasContextData(const QxDbObjectContext* context) const;
  // The first data flagged as the default; null when none is.
  QxSmartPtr<QxDbObjectContextData> defaultContextData() const;
  // Flags the data of `context` as the only default; eKeyNotFound when no
  // entry has it.
  QxResult setDefaultContext(const QxDbObjectContext* context);
  // Erases the stored object of the context's data and drops the entry; a
  // dropped default passes to the first remaining entry. eKeyNotFound.
  virtual QxResult removeContextData(const QxDbObjectContext* context);
  // `all`: every entry goes, with its stored object. Otherwise only the
  // default stays (at index 0); without a default everything goes.
  void removeAllContextData(bool all);

private:
  std::vector<Entry> entries_;
  QxString name_;
  QxDbObjectId dictionaryId_;
};

class QxDbObjectContextDataManager {
public:
  QxDbObjectContextDataManager();
  virtual ~QxDbObjectContextDataManager();
  QxDbObjectContextDataManager(const QxDbObjectContextDataManager&) = delete;
  QxDbObjectContextDataManager& operator=(const QxDbObjectContextDataManager&) = delete;

  // The sub-manager of `collectionName` (exact name); null when none.
  virtual QxDbContextDataSubManager* subManager(const QxString& collectionName) const;
  // Takes ownership; eDuplicateKey, leaving `subManager` to the caller,
  // when one of that name exists.
  QxResult addSubManager(QxDbContextDataSubManager* subManager);
  // Files `subManager` under its name, replacing one of the same name.
  void setSubManager(std::unique_ptr<QxDbContextDataSubManager> subManager);
  void removeAllSubManagers() { subManagers_.clear(); }
  bool hasSubManagers() const { return !subManagers_.empty(); }
  int subManagerCount() const { return int(subManagers_.size()); }
  // The sub-managers in name order.
  template <class F> void forEachSubManager(F&& visit) const
  {
    for (const auto& [name, sub] : subManagers_)
      visit(*sub);
  }

  QxDbObjectId dictionaryId() const { return dictionaryId_; }
  void setDictionaryId(QxDbObjectId id) { dictionaryId_ = id; }

  // The whole manager on an in-memory filer (copy, undo, clone): the
  // dictionary id, then per sub-manager its name, dictionary id and
  // entries (stored id, data class name, the data's own fields). A copy
  // filer drops the ids read, so that a copy stores new objects.
  void dwgOutFields(QxDbDwgFiler* filer) const;
  void dwgInFields(QxDbDwgFiler* filer);

private:
  struct NameLess {
    bool operator()(const QxString& a, const QxString& b) const { return a.compare(b) < 0; }
  };
  std::map<QxString, std::unique_ptr<QxDbContextDataSubManager>, NameLess> subManagers_;
  QxDbObjectId dictionaryId_;
};

// Reads the object's "AcDbContextDataManager" dictionary into `manager`;
// stored data whose context no longer resolves leaves its sub-dictionary
// (not erased). Objects of the wrong class throw the wrong-class error.
void qxDbLoadContextData(QxDbObjectContextDataManager* manager, QxDbObject* object);
// Writes `manager` back into the object's extension dictionary: stored
// objects of the same class are updated in place, others are made, and
// stored objects no entry names any more are erased. A manager without
// sub-managers takes the "AcDbContextDataManager" entry out.
// eNotInDatabase for an object without a database.
QxResult qxDbSaveContextData(QxDbObjectContextDataManager* manager, QxDbObject* object);

// The annotation scales' sub-manager of `manager`; null without a manager
// or without such a sub-manager.
QxDbContextDataSubManager* qxDbAnnotationScaleData(const QxDbObjectContextDataManager* manager);
