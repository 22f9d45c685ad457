// The outside files a drawing depends on: referenced drawings, font files
// of text styles, raster images, plot configurations and plot styles. Every
// database owns one manager. Objects that name an outside file register it
// under a feature ("Acad:XRef", "Acad:Text", "Acad:Image",
// "Acad:PlotConfig", "Acad:PlotStyle") and release it when the name goes;
// the DWG writers read the list back through the iteration operations.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <atomic>
#include <cstdint>

class QxDbDatabase;
class QxRxDictionary;

// One file of the list.
class QxFileDependencyInfo : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxFileDependencyInfo);

public:
  ~QxFileDependencyInfo() override;
  // An entry with empty names, false flags and zero numbers.
  static QxRxObjectPtr pseudoConstructor();
  // A new entry through the registered class (made directly while the class
  // is not registered).
  static QxSmartPtr<QxFileDependencyInfo> create();
  // Copies all fields; eNotThatKindOfClass for another kind of object.
  void copyContentsFrom(const QxRxObject* other) override;
  QxRxObjectPtr cloneObject() const override;

  // The file as the drawing names it (may be relative or bare).
  QxString fullFileName;
  // Name part of the path the file was found under; empty while unresolved.
  QxString fileName;
  // Folder part (with its last backslash) of the found path, when that
  // path differs from fullFileName.
  QxString foundPath;
  QxString fingerprintGuid;
  QxString versionGuid;
  QxString feature;
  bool modified = false;
  bool affectsGraphics = false;
  // 1 to 65536 for the drawing's own entries, above for entries taken over
  // from referenced drawings during a walk; 0 is no entry.
  std::int32_t index = 0;
  std::int32_t timeStamp = 0;
  std::int32_t fileSize = 0;
  std::atomic<std::int32_t> referenceCount{0};

protected:
  QxFileDependencyInfo() = default;
};

class QxFileDependencyManager : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxFileDependencyManager);

public:
  // Registers the file under the feature and answers its index; a file
  // already listed gets one more registration unless `keepCount`.
  virtual std::uint32_t addEntry(const QxString& feature, const QxString& fullFileName, bool affectsGraphics,
                                 bool keepCount) = 0;
  // The entry; eInvalidIndex (by index) or eKeyNotFound (by name) when
  // there is none. Without `cachedOnly` the file is looked up and examined
  // first: a file that cannot be found removes its entry (eKeyNotFound), a
  // changed one marks the entry modified.
  virtual QxResult entryByIndex(std::uint32_t index, QxSmartPtr<QxFileDependencyInfo>& entry, bool cachedOnly) = 0;
  virtual QxResult entryByName(const QxString& feature, const QxString& fullFileName,
                               QxSmartPtr<QxFileDependencyInfo>& entry, bool cachedOnly) = 0;
  // Looks the file up and examines it again; the entry is then no longer
  // modified.
  virtual QxResult refreshEntryByIndex(std::uint32_t index) = 0;
  virtual QxResult refreshEntryByName(const QxString& feature, const QxString& fullFileName) = 0;
  // Drops one registration; the entry goes with the last one, or at once
  // with `force`.
  virtual QxResult removeEntryByIndex(std::uint32_t index, bool force) = 0;
  virtual QxResult removeEntryByName(const QxString& feature, const QxString& fullFileName, bool force) = 0;
  // The entries whose files are found (the others are removed on the way).
  virtual std::uint32_t entryCount() = 0;
  // Starts a walk over the entries that pass the filters; with
  // `walkReferences` the entries of referenced drawings follow each
  // reference, every drawing loaded once per walk.
  virtual void beginIteration(const QxString& filterFeature, bool modifiedOnly, bool affectsGraphicsOnly,
                              bool walkReferences) = 0;
  // The next index of the walk; 0 at the end.
  virtual std::uint32_t nextEntryIndex() = 0;
  // A new dictionary with one key per feature in use.
  virtual void collectFeatures(QxSmartPtr<QxRxDictionary>& features) = 0;
  // Forgets the entries taken over from referenced drawings.
  virtual void dropReferencedEntries() = 0;
  virtual void endIteration() = 0;

protected:
  QxFileDependencyManager() = default;
};

using QxFileDependencyManagerPtr = QxSmartPtr<QxFileDependencyManager>;

// A new manager of `database` (not referenced by the manager).
QxFileDependencyManagerPtr qxCreateFileDependencyManager(QxDbDatabase* database);

// What an object that names an outside file does with its name: one
// registration of the file under `feature`, and its release. Nothing for
// a null database or an empty name.
void qxAddFileDependency(QxDbDatabase* database, const QxString& feature, const QxString& fullFileName);
void qxRemoveFileDependency(QxDbDatabase* database, const QxString& feature, const QxString& fullFileName);
