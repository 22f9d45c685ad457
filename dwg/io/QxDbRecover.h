// What every recovering DWG reader shares: the list of objects the file
// is known to hold (the object-map entries, with what became of each),
// the count of errors found, the reports to the caller's audit info and
// the search for sections by their sentinels.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/memory/QxSmartPtr.h"

#include <cstdint>
#include <vector>

class QxAuditInfo;
class QxDbDatabase;
class QxDbDictionary;
class QxDbObject;
class QxDbHostAppServices;
class QxRxClass;
class QxStreamBuf;
class QxString;

class QxDbRecover {
public:
  // One object the file is known to hold.
  struct Entry {
    QxDbObjectId id;
    std::uint64_t offset = 0;
    bool loaded = false;
    bool invalid = false;
    QxRxClass* rxClass = nullptr;
  };

  QxDbRecover();
  virtual ~QxDbRecover();
  QxDbRecover(const QxDbRecover&) = delete;
  QxDbRecover& operator=(const QxDbRecover&) = delete;

  // Takes the database's host services for the messages; with an audit
  // info, switches its fixing on and says that recovery starts.
  virtual void start(QxDbDatabase* database);
  // Takes the database's host services for the messages only.
  void attach(QxDbDatabase* database);
  // The totals: entries, entries loaded (and of those damaged), entries
  // rejected before loading, errors.
  virtual void printSummary();

  // The caller's audit info (not owned); 20 for null.
  void setRecoverAuditInfo(QxAuditInfo* auditInfo);
  QxAuditInfo* recoverAuditInfo() const { return audit_; }

  void addErrors(int count) { errors_ += count; }
  int errorCount() const { return errors_; }

  // One error counted and reported as ".dwg file", `value`, `validation`,
  // and the default action of message `defaultMessage` (0: none).
  void reportError(const QxString& value, int defaultMessage);
  void reportError(const QxString& value, const QxString& validation, const QxString& defaultValue);
  void printInfo(const QxString& text);
  // Message `code` of the kit's message table with its placeholders filled.
  QxString message(int code, ...) const;

  // The file offset of the first occurrence of `bytes` in the file of
  // `stream`, 0 when there is none. The file is read once, on the first
  // search; an empty file is "File too short" and 170.
  std::uint64_t findPattern(QxStreamBuf* stream, const std::uint8_t* bytes, std::size_t length);
  // Lets go of the bytes kept for searches.
  void releaseFileBytes();
  // Positions `stream` at a section's address; false, after one error
  // "<name> address <address>", when the address is 0 or outside the
  // file (the position is then kept, or 0 when it lay past the end).
  bool seekToSection(QxStreamBuf* stream, std::uint64_t address, const QxString& name);

  // The repairs after the objects are read, for a file of `version`:
  // table ids and the records their tables lost, the named objects
  // dictionary and its standard entries, the standard records (the
  // viewport entity header table only when nothing else was wrong).
  // 170 when a table id cannot be made to open.
  void repairDatabase(QxDbDatabase* database, int version);
  void recoverRootTables(QxDbDatabase* database, int first, int last);
  void recoverDictionaries(QxDbDatabase* database, int version);
  void recoverStandardRecords(QxDbDatabase* database, int version);
  // A class the database's class list lacks is added (reported).
  void ensureClass(QxDbDatabase* database, QxRxClass* rxClass);
  // Block records named "*Paper_Space..." other than the paper space get
  // a layout "Layout<n>" (the first free n) when they have none.
  void layoutExtraPaperSpaces(QxDbDatabase* database);
  // The records table `row` lists (0 block ... 9 viewport entity header)
  // that are of another record class are replaced, under the same ids, by
  // records of the table's class with the same names.
  void checkTableRecords(QxDbDatabase* database, int row);
  // Entities of the file that nothing reached are put back into the blocks
  // that own them (R2000 and older: their chain links dropped); other
  // objects nothing reached are let go.
  void attachEntities(QxDbDatabase* database, int version);
  // Model and paper space get their layouts back: one of the layout
  // dictionary that names the block, else a new one. Files after R14.
  void checkLayouts(QxDbDatabase* database, int version);

  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }

protected:
  QxDbHostAppServices* host() const { return host_; }
  // Releases the loading record an id holds; its object is then lost.
  static void releaseRecord(const QxDbObjectId& id);

private:
  // Adds `object` to the database as a root object (reported created).
  QxDbObjectId recreateRootObject(QxDbDatabase* database, QxDbObject* object, const QxString& name);
  // Records of `recordClass` the file holds that their table does not
  // list are put back into it.
  void collectLostRecords(const QxDbObjectId& tableId, QxRxClass* recordClass);
  // The entry `key` of the named objects dictionary and the database's id
  // of it agree afterwards; an object made by `make` when neither opens.
  void ensureDictionaryEntry(QxDbDictionary* root, QxDbObjectId& cached, const QxString& className,
                             const QxString& key, QxSmartPtr<QxDbObject> (*make)());

  std::vector<Entry> entries_;
  std::vector<std::uint8_t> fileBytes_;
  bool fileBytesRead_ = false;
  QxAuditInfo* audit_ = nullptr;
  QxDbHostAppServices* host_ = nullptr;
  int errors_ = 0;
};
