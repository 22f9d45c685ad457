// QxDbDxfLoader: reads a DXF file, ASCII or binary, into a database. It
// owns the DXF filer and reads objects generically: each object's DXF
// name gives its class, the object reads its own groups, and the loader
// decides where the object goes (tables, blocks, model and paper space,
// the root dictionary).
#pragma once

#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbDxfCurrentObject.h"

#include <map>
#include <memory>
#include <set>

struct QxDbDwgClassRecord;
class QxDbEntity;
class QxError;
class QxDxfHeaderReader;
class QxRxClass;
class QxThumbnailImage;

// Deletes the loader's filer only when the loader owns it.
struct QxDxfFilerRelease {
  bool owned = true;
  void operator()(QxDbCommonDxfFilerImpl* filer) const;
};

class QxDbDxfLoader : public QxDbFilerController, public QxDbDxfResolverList, public QxDbDxfCurrentObject {
  QX_DECLARE_RX_MEMBERS(QxDbDxfLoader);

public:
  static QxSmartPtr<QxDbDxfLoader> createObject();
  ~QxDbDxfLoader() override;

  // Keeps the filer and becomes its controller. Without one, the stream's
  // first bytes choose the encoding when the load starts.
  void setFiler(std::unique_ptr<QxDbCommonDxfFilerImpl> filer);
  // The same with a filer the loader does not own; it must outlive its
  // use here.
  void useFiler(QxDbCommonDxfFilerImpl* filer);
  QxDbCommonDxfFilerImpl* filer() const { return filer_.get(); }

  // The class of a DXF name (case ignored); null when none.
  QxRxClass* dxfClass(const QxString& dxfName) const;
  void setDxfNameClass(const QxString& dxfName, QxRxClass* rxClass);

  // Only the preview of the file on the stream (bitmap or PNG form), read
  // from its last section without loading the file; `thumbnail` stays as
  // it was when the file has none.
  void readThumbnail(QxThumbnailImage& thumbnail);

  // The whole load: header, sections, completion of the drawing.
  void startDbLoading(QxDbDatabase* database) override;
  void endDbLoading() override;

  // Reads one object from its group 0; null when it is skipped.
  // `owner`, when given, is the object's owner before it reads its groups;
  // with `ownerByName` the block record named by the object's group 2.
  QxSmartPtr<QxDbObject> loadObject(QxDbObjectId owner = QxDbObjectId(), bool ownerByName = false);
  // Records of table sections come through here.
  QxSmartPtr<QxDbObject> readDxfObject(QxDbDxfFiler* filer) override;
  QxDbDxfResolverHost* resolverHost() override { return this; }
  // The object whose groups are being read; null between objects.
  QxDbObjectId dxfCurrentObjectId() const override { return currentObject_; }

  // The DXF names read over because the kit has no class for them.
  const std::set<QxString>& skippedNames() const { return skipped_; }

protected:
  QxDbDxfLoader();

private:
  // Without a filer, one for the encoding the stream's first bytes show,
  // the stream then placed at the first group.
  void chooseFiler();
  void loadDrawing();
  void readSections();
  // The name of the next section; empty at EOF.
  QxString nextSection();
  void skipSection();
  // Past the 0 ENDTAB that ends the table being read.
  void skipTable();
  void skipToNextObject();
  void readClasses();
  void enterFileClass(const QxDbDwgClassRecord& record);
  // A proxy that stands for `object`, whose reading asked for one.
  QxSmartPtr<QxDbObject> proxyFor(const QxDbObject* object) const;
  void readTables();
  void readBlocks();
  void readEntities();
  void readObjects();
  QxDbHandle findHandle();
  // The value of the object's first group `code` up to the end of its
  // first subclass data; groups stay unread.
  QxString peekString(int code);
  QxDbHandle newHandle();
  // The id an object read with `handle` takes: the handle's own id unless
  // an object holds it already, else one under a new handle.
  QxDbObjectId idForHandle(const QxDbHandle& handle);
  void appendEntity(const QxDbObjectId& blockId, QxDbObject* entity);
  // The meter counts whole percent of the stream, at most 100 steps.
  void startLoadProgress();
  void advanceProgress();
  // Records that depend on an external reference find its block.
  void resolveXrefDependents();
  void finishObjectLoads();
  // The VERTEX, ATTRIB and SEQEND records that follow a complex entity go
  // into its list (the sequence end closes it); with no owner, or one
  // that holds no such list, they are read over.
  void readSubEntities(QxDbObject* owner);
  // An entity that `holder` refused: reported, and left out.
  void reportInvalidSubentity(const QxDbObject* holder, const QxDbObject* entity);
  // Whether `error`, thrown by the reading of `object`, says that the
  // class an entity reader chose is not registered.
  static bool isMissingReaderClass(const QxError& error, const QxDbObject* object);
  // What a fresh drawing needs and the file did not bring: the "*Active"
  // viewport from the header's values, the standard records and the
  // standard dictionaries. Once per load.
  void addStandardContents();
  // The model and paper space records, made when the file has none.
  void ensureSpaceRecords();
  void warn(const QxString& text);
  // Names the line (or offset) where reading the HEADER section failed.
  void warnHeaderError();

  std::unique_ptr<QxDbCommonDxfFilerImpl, QxDxfFilerRelease> filer_;
  std::map<QxString, QxRxClass*> classes_; // upper-case DXF names
  std::set<QxString> skipped_;
  QxDbHandle handseed_;
  bool rootDictionaryRead_ = false;
  // The header reader of a fresh database's load; null otherwise.
  QxDxfHeaderReader* header_ = nullptr;
  // Release 12 files read into a fresh database: the standard records
  // come right after the tables.
  bool r12Sections_ = false;
  bool standardContentsAdded_ = false;
  QxDbObjectId currentObject_;
  std::uint64_t progressPosition_ = 0;
  std::uint64_t progressStep_ = 1;
};
