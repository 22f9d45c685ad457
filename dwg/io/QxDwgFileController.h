// The common base of every DWG file loader and writer: the file's version,
// the positions of its sections, and the texts of the file-level sections.
// It never opens a file: the loader factory sets the version and hands it
// the stream.
#pragma once

#include "dwg/core/QxDbFilerController.h"

#include <cstdint>

class QxAnsiString;
class QxString;

// Positions and sizes of the sections of a DWG file; 0 until set. The
// R13 to R15 file header fills them from its locator records, the later
// loaders from their section maps.
struct QxDwgFileSectionsInfo {
  std::int32_t headerOffset = 0;
  std::int32_t headerSize = 0;
  std::int32_t classesOffset = 0;
  std::int32_t classesSize = 0;
  std::int32_t objectMapOffset = 0;
  std::int32_t objectMapSize = 0;
  // Start of the object data ("AcDb:ObjFreeSpace").
  std::int32_t objectsOffset = 0;
  std::int32_t freeSpaceOffset = 0;
  std::int32_t freeSpaceSize = 0;
  std::int32_t templateOffset = 0;
  std::int32_t templateSize = 0;
  std::int32_t auxHeaderOffset = 0;
  std::int32_t auxHeaderSize = 0;
  std::int32_t previewOffset = 0;
};

class QxDwgFileController : public QxDbFilerController, public QxDwgFileSectionsInfo {
  QX_DECLARE_RX_MEMBERS(QxDwgFileController);

public:
  ~QxDwgFileController() override;

  // Set once by the loader factory or writer, before the stream.
  void setFileVersion(int version, int maintenance = 0) { setDwgVersion(version, maintenance); }

  // Handles of objects written by old writers are read the legacy way;
  // the loader sets it while recovering such files.
  bool legacyHandles() const { return legacyHandles_ != 0; }
  void setLegacyHandles(bool legacy) { legacyHandles_ = legacy ? 1 : 0; }

  // The texts of the file-level sections, read from and written to the
  // current stream. A count below 0 or beyond the bytes left in the stream
  // is "Object improperly read".
  // int16 byte count including the terminating zero, converted from the
  // drawing's code page (the system's without a database).
  virtual QxString readText16();
  // int32 byte count, no terminator, kept narrow.
  virtual QxAnsiString readText32();
  virtual void writeText16(const QxAnsiString& text);
  virtual void writeText32(const QxAnsiString& text);

  // The UTF-16 forms of the files from R2007 on, for the loaders' text
  // readers. uint16 character count including the terminator (0 and 1
  // are the empty text), then the characters.
  QxString readUtf16Text16();
  // uint32 byte count, then byte count / 2 characters (below 2: empty).
  QxString readUtf16Text32();

protected:
  QxDwgFileController();

private:
  std::uint8_t legacyHandles_ = 0;
};
