// The loader of DWG files of the R13 to R15 generations (AC1012 to
// AC1015), and the base of the loaders of the later generations, which
// reuse its readers of the header variables, the classes, the object map,
// the objects and the preview.
//
// Loading has two halves. startDbLoading reads the file-level structures:
// after it every object of the file has an id stub holding a loading
// record (QxObjLoadResolver) and no object yet. Objects are then read when
// first opened, and endDbLoading reads everything reachable by ownership
// from the header variables (the pending-reference list of the
// controller). The loader stays attached to the database for the reads on
// demand until the database lets it go.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxThumbnailImage.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxStreamWithCrc.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <deque>
#include <vector>

class QxDbDatabase;
class QxDbObject;
struct QxDbDwgClassRecord;
class QxDwgFileSplitStream;
class QxError;
class QxDwgFileSecurity;
class QxDwgFileStream;
class QxRxClass;

struct QxDbStub;

// What every DWG reader shares: the section buffer, the preview reader
// and the dimension-arrow names of old headers.
class QxDwgInController : public QxDwgFileController {
  QX_DECLARE_RX_MEMBERS(QxDwgInController);

public:
  ~QxDwgInController() override;

  // Reads the preview block at the kept preview offset into `preview`.
  // Any failure leaves it empty and is not passed on.
  virtual void readPreview(QxThumbnailImage& preview);
  // Reads the preview offset at file offset 13, then the preview.
  virtual void loadPreview(QxThumbnailImage& preview);

  // The names of DIMBLK, DIMBLK1 and DIMBLK2 as an R13 or R14 header
  // stores them.
  QxString* dimArrowNames() { return dimArrowNames_; }

  // Reads `count` bytes of the current stream into the section buffer;
  // 5 "Invalid input" when they are not all there.
  void readSectionBytes(std::int64_t count);
  QxBinaryData& sectionBuffer() { return sectionBuffer_; }
  // Reads the `count` bytes of a paged drawing's VBA project section that
  // follow its 16-byte header into `bytes`; the current stream is kept.
  void readVbaSection(QxStreamBuf* section, std::uint32_t count, QxBinaryData& bytes);

protected:
  QxDwgInController();

private:
  QxBinaryData sectionBuffer_;
  QxString dimArrowNames_[3];
};

// The parts whose CRC checkSectionCrc checks, by the message number that
// names them in recovery reports.
enum QxDwgCrcPart : int {
  kQxDwgCrcObject = 0, // the object being read
  kQxDwgCrcSections = 791,
  kQxDwgCrcHeader = 793,
};

class QxDwgFileLoader : public QxDwgInController {
  QX_DECLARE_RX_MEMBERS(QxDwgFileLoader);

public:
  // A new loader; the loader factory sets its version and stream.
  static QxSmartPtr<QxDwgFileLoader> createObject();
  ~QxDwgFileLoader() override;

  // The first half of loading: the CRC wrapper, the database attached,
  // then loadDrawing.
  virtual void startDbLoading(QxDbDatabase* database);
  // The second half: every object reachable by ownership from what has
  // been read is read.
  virtual void endDbLoading();
  // Reads the object at file offset `offset` and answers it, or null.
  virtual QxSmartPtr<QxDbObject> loadObjectAt(std::int64_t offset);

  // The R13 to R15 loading sequence.
  virtual void loadDrawing();
  // From the 2007 format on the header and the classes are split streams
  // with their texts in a string stream.
  virtual void readHeaderVariables();
  virtual void readClasses();
  // From the 2007 format on the texts of the file-level sections are
  // UTF-16 (the 32-bit form kept as UTF-8).
  QxString readText16() override;
  QxAnsiString readText32() override;

  // Creates a database through `factory` (without defaults), attaches it
  // and reads the file header and the header variables only.
  virtual QxSmartPtr<QxDbDatabase> loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)());

  void readFileHeader();
  void readObjectMap();
  // The optional sections, from the current stream positioned at their
  // start (the later loaders decide when).
  void readAuxHeader();
  virtual void readObjFreeSpace();
  // The template data of `size` bytes (the rest of the stream when below
  // 0): its last int16 of 1 makes the drawing metric.
  void readTemplate(std::int64_t size = -1);
  // The summary information of the drawing ("AcDb:SummaryInfo"): its texts
  // through readText16, so that the UTF-16 files read theirs through the
  // loader's own form.
  void readSummaryInfo();
  // The header's DIMBLK, DIMBLK1 and DIMBLK2 names (R13, R14) become the
  // blocks of those names, when the drawing has them.
  void resolveDimArrowNames();
  // What the auxiliary header keeps: the save count and the value after
  // the handle seed.
  std::int32_t auxSaveCount() const { return auxSaveCount_; }
  std::int32_t auxHandseedValue() const { return auxHandseedValue_; }
  void readHeaderSection(QxDwgFileSplitStream& stream);
  QxSmartPtr<QxDbObject> readObject(QxDwgFileSplitStream& stream, std::int64_t offset);
  // Reads the object a loading record stands for: the stub is marked as
  // being loaded while the read runs. Null when nothing could be read.
  QxSmartPtr<QxDbObject> loadThroughRecord(QxDbStub* stub, std::int64_t offset);

  // The class of a DWG object type number; 5 for type 0, 169 for the
  // numbers without a class. Null for a fixed type whose class is not
  // built (the object is then left out).
  QxRxClass* classForType(int type) const;

  // The preview read by the load (the database keeps a copy).
  const QxThumbnailImage& preview() const { return preview_; }

  // Modular chars of the object map and object records: 7 value bits per
  // byte, least significant first; 169 past 10 bytes (unsigned) or 6
  // (signed, whose last byte carries the sign in bit 6). `bytesRead`
  // receives the byte count.
  static std::uint64_t readModularChar(QxStreamBuf* stream, int* bytesRead = nullptr);
  static std::int64_t readModularCharSigned(QxStreamBuf* stream, int* bytesRead = nullptr);
  // 15 value bits per little-endian word, continued while bit 15 is set;
  // at most `maxWords` words.
  static std::uint64_t readModularShort(QxStreamBuf* stream, int maxWords);

  // Makes the current stream a CRC-16 wrapper of itself (once).
  void useCrcStream();
  // Reads on without section CRC checks (the wrapper made last is no
  // longer consulted).
  void stopCrcChecks() { crcStream_ = nullptr; }
  // The CRC register of the current stream (when it is the CRC wrapper).
  std::uint16_t currentCrc() const;
  void setCurrentCrc(std::uint16_t seed);
  // Reads the two CRC bytes through the wrapper; a register other than 0
  // then goes to crcMismatch.
  void checkSectionCrc(int part = kQxDwgCrcObject);

protected:
  QxDwgFileLoader();

  // Set by the loaders of paged files, whose sections are streams of their
  // own that start at 0: the section positions then stay 0.
  bool sectionsAreStreams = false;
  // When set, the classes reader reads each record into it (recovery keeps
  // what was read of a record the section breaks in).
  QxDbDwgClassRecord* classInProgress = nullptr;

  // The run-time class a class record names, else a proxy class that
  // describes the record.
  QxRxObjectPtr describeClass(const QxDbDwgClassRecord& record) const;

  // Reads the object of an attached split stream into `result`; answers
  // a result code (0 read, 21 skipped).
  QxResult loadObjectData(QxDwgFileSplitStream& stream, QxSmartPtr<QxDbObject>& result);
  QxResult readObjectFields(QxDwgFileSplitStream& stream, QxDbObject* object);
  // The post-load steps of the objects read inside another object's read,
  // once the outermost read is over.
  void runDeferredPostLoads();
  // The proxies collected for restoring while objects were read, once the
  // outermost read is over; the restored objects finish their load. When
  // `result` (the object just read) was one of them, it becomes the object
  // that took its place.
  void restoreDeferredProxies(QxSmartPtr<QxDbObject>& result);
  // Reports one damaged item to the audit object in recovery: one error
  // found (and fixed when `fixed`).
  virtual void reportDamage(const QxString& problem, const QxString& action, bool fixed);
  // A part whose CRC does not match: 81 here; a recovering loader reports
  // it and reads on.
  virtual void crcMismatch(int part);
  // The id an object read from the file with `handle` belongs to.
  virtual QxDbObjectId idForObject(const QxDbHandle& handle);
  // An object whose own fields failed to read part way: true keeps it as
  // far as it was read (a recovering load may), false drops it.
  virtual bool keepDamagedObject(QxDbObject* object, const QxError& error);
  // The object pass of endDbLoading: every object waiting on the
  // pending-reference list is read.
  void loadPendingObjects();
  // Where the load keeps the preview it reads.
  QxThumbnailImage& previewImage() { return preview_; }
  // Reads the preview at the kept preview offset; the database keeps it as
  // its thumbnail, for the next save.
  void readDrawingPreview();
  // The database learns the version, maintenance release and code page
  // (when the file gives one) of the file it is read from.
  void noteFileVersion(int version, int maintenance, int codePage);

  std::int64_t objectLimit() const;

  // The plain 0x80-byte header at the start of a paged file (AC1018 on):
  // the preview offset and the security flags are kept, and the database
  // learns the version, maintenance release and code page. Answers the maintenance release
  // (after AC1027 the wider field at 0x3C).
  int parsePlainHeader(QxStreamBuf* file);
  // The security section (when the plain header's flags ask for it) and
  // the signature section of a paged file, each read from its start as
  // the current stream without CRC checks; a missing one (null) is passed
  // over.
  void readSecuritySections(QxDwgFileSecurity& security, QxStreamBuf* securitySection, QxStreamBuf* signatureSection);
  // Makes `section`, read from its start, the current stream; with CRC
  // checks when `checked`.
  void useSection(QxStreamBuf* section, bool checked);

private:
  void readClassRecords(QxDwgFileStream& reader, bool split);
  QxBinaryData& nextObjectBuffer();

  // One buffer per nesting level of object reads (reading an object can
  // open, and so read, another): a deque, so that a deeper level never
  // moves the buffer an outer read is still reading from.
  std::deque<QxBinaryData> objectBuffers_;
  std::size_t nextBuffer_ = 0;
  std::vector<QxDbObjectId> deferredPostLoads_;
  std::uint32_t securityFlags_ = 0;
  bool runningDeferred_ = false;
  bool restoringProxies_ = false;
  // Held here too, so that it lives while another stream is current.
  QxSmartPtr<QxStreamWithCrc16> crcStream_;
  QxThumbnailImage preview_;
  std::int32_t auxSaveCount_ = 0;
  std::int32_t auxHandseedValue_ = 0;
};
