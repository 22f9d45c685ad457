// The recovering loader of DWG files of the R13 to R15 generations
// (AC1012 to AC1015). It reads what the ordinary loader reads, but each
// section in a guarded step of its own: a section whose locator is lost is
// searched by its sentinel, a broken object map is rebuilt by scanning the
// object data, a damaged object is reported and left out, and the load
// goes on. Every problem is counted and reported to the caller's audit
// info, and the totals close the report.
#pragma once

#include "dwg/io/QxDbRecover.h"
#include "dwg/io/QxDwgFileLoader.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class QxDwgRecover : public QxDwgFileLoader, public QxDbRecover {
  QX_DECLARE_RX_MEMBERS(QxDwgRecover);

public:
  static QxSmartPtr<QxDwgRecover> createObject();
  ~QxDwgRecover() override;

  // The file-level steps, guarded: a result-code error that leaves them
  // prints the totals and "Recovery failed." and goes on to the caller.
  void startDbLoading(QxDbDatabase* database) override;
  // The object pass, then the totals.
  void endDbLoading() override;
  void loadDrawing() override;
  // Reads one object of the map, recording what became of its entry.
  QxSmartPtr<QxDbObject> loadObjectAt(std::int64_t offset) override;

  // Whether the object map had to be rebuilt from the object data.
  bool objectMapRebuilt() const { return rebuilt_; }

  // The id for a reference to a handle the database does not know: once
  // the map was rebuilt, a handle below the next handle gets a made-up id
  // (its object was not found); otherwise null. Made-up ids whose objects
  // never turn up are erased at the end.
  QxDbObjectId madeUpId(const QxDbHandle& handle);
  const std::vector<QxDbObjectId>& madeUpIds() const { return madeUpIds_; }

  // The section locators of the second header (0 when it was not found):
  // header variables, classes, object map, free space, template, aux.
  std::uint32_t secondHeaderAddress(int record) const { return secondAddress_[record]; }

  void recoverFileHeader();
  void recoverSecondHeader(std::uint64_t afterFreeSpace);
  void recoverClasses();
  void recoverObjectMap();
  void rebuildObjectMap();
  void classifyEntries();

protected:
  QxDwgRecover();

  void reportDamage(const QxString& problem, const QxString& action, bool fixed) override;
  void crcMismatch(int part) override;
  QxDbObjectId idForObject(const QxDbHandle& handle) override;
  // Damaged objects are kept as far as read ("Recover"), except those
  // nothing can use half read (extended records, proxies, indexes,
  // regions, multilines, OLE frames), which are removed.
  bool keepDamagedObject(QxDbObject* object, const QxError& error) override;

private:
  // The address of a section: the file header's, the second header's,
  // then the sentinel's place in the file. 170 when none leads to it.
  std::uint64_t locateSection(std::uint64_t address, std::uint64_t secondAddress, int nameMessage,
                              const std::uint8_t* sentinel);
  bool readSecondHeader(std::uint64_t address);
  void recoverHeaderVariables();
  void recoverTemplate();
  void recoverAuxHeader();
  void recoverFreeSpace(std::uint64_t& after);
  // A new entry for `id` at `offset`; the id gets a loading record unless
  // it holds an object or a record already (then the entry is invalid).
  void addEntry(const QxDbObjectId& id, std::uint64_t offset);
  // Reads the size, type and (with `handle`) the handle of the object at
  // the current position; the position is left after the object and its
  // CRC. Throws the result code of what fails.
  int peekObject(std::uint64_t limit, QxDbHandle* handle, std::uint64_t& size);
  QxString entryName(std::size_t index) const;

  // The first object between `from` and `end`; 170 when there is none.
  std::uint64_t firstObjectAfter(std::uint64_t from, std::uint64_t end);

  // Made-up ids whose objects never turn up are erased.
  void eraseLostMadeUpIds();

  std::uint32_t secondAddress_[6] = {};
  std::vector<QxDbObjectId> madeUpIds_;
  std::unordered_map<std::uint64_t, std::size_t> entryAt_;
  // The entry whose object is being read (none: past the end).
  std::size_t currentEntry_ = SIZE_MAX;
  // Set when the object being read was reported damaged.
  bool objectDamaged_ = false;
  bool rebuilt_ = false;
};
