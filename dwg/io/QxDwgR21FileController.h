// The state shared by the loader and the writer of 2007-format drawings:
// the file header record, the page map, the sections, the Reed-Solomon
// codecs, the random source and the page compressor; it reads and writes
// the header block, the system pages and the data pages.
#pragma once

#include "dwg/io/QxDwgR21FileHeader.h"
#include "dwg/io/QxDwgR21FileSection.h"
#include "dwg/io/QxDwgR21Random.h"
#include "dwg/io/QxDwgR21RsCodec.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxDwgR21Compressor;

class QxDwgR21FileController {
public:
  // Page offsets in the file count from here.
  static constexpr std::uint64_t kPageAreaStart = 0x480;
  static constexpr std::uint64_t kHeaderBlockStart = 0x80;
  static constexpr std::size_t kHeaderBlockSize = 1024;
  // No page of section data is larger than this.
  static constexpr std::uint64_t kMaxPageData = 0x1000000;

  // A page map entry; the map is indexed by the absolute page id.
  struct PageMapEntry {
    std::int64_t id = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
  };

  QxDwgR21FileController();
  virtual ~QxDwgR21FileController();
  QxDwgR21FileController(const QxDwgR21FileController&) = delete;
  QxDwgR21FileController& operator=(const QxDwgR21FileController&) = delete;

  void setFileStream(QxStreamBuf* stream);
  QxStreamBuf* fileStream() const { return file_.get(); }
  // 26 for "AC701a", 27 for "AC1021"; set by the loader from the version block.
  void setFileVersion(int version, int maintenanceRelease);
  int fileVersion() const { return version_; }
  int maintenanceRelease() const { return maintenance_; }

  QxDwgR21FileHeader& fileHeader() { return header_; }
  QxDwgR21Random& random() { return random_; }
  std::vector<PageMapEntry>& pageMap() { return pageMap_; }

  // Reads and checks the header block at 0x80 into the header record.
  // Throws "CRC does not match" or "Invalid input".
  void readFileHeader();
  // The bytes of a system page, checked against both CRCs.
  std::vector<std::uint8_t> readSystemPage(std::uint64_t offset, std::uint64_t compressedSize,
                                           std::uint64_t uncompressedSize, std::uint64_t compressedCrc,
                                           std::uint64_t uncompressedCrc, std::uint64_t correction,
                                           std::uint64_t seed);
  // Reads the page map named by the header record into the page map.
  // An id above the highest page id throws ".dwg file needs recovery".
  void readPageMap();
  // Reads the section map and keeps every named section.
  void readSectionMap();
  // Reads one section description from `in` into `section`.
  void readSectionInfo(QxDwgR21FileSection& section, QxStreamBuf& in);
  // Reads, checks and unpacks the current page of `stream`.
  void loadPage(QxDwgR21PagedStream& stream);

  // The sections read, in section map order, and one by name (null when absent).
  const std::vector<QxDwgR21FileSectionPtr>& sections() const { return sections_; }
  QxDwgR21FileSection* findSection(const QxString& name) const;

  // What writeSystemPage reports of the page it encoded.
  struct SystemPageInfo {
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedCrc = 0;
    std::uint64_t uncompressedCrc = 0;
    std::uint64_t correction = 0;
  };
  // Encodes `raw` as a system page of `targetSize` bytes: as many copies
  // of the stored bytes as fit, Reed-Solomon coded. The page is the
  // controller's buffer, valid until its next write.
  const std::vector<std::uint8_t>& writeSystemPage(const std::vector<std::uint8_t>& raw, std::uint64_t targetSize,
                                                   std::uint64_t seed, SystemPageInfo& info);
  // Appends the description of `section` with its page entries to `out`.
  void writeSectionInfo(QxDwgR21FileSection& section, std::vector<std::uint8_t>& out);
  // Appends the description that closes a section map.
  void writeSectionMapEnd(std::vector<std::uint8_t>& out);
  // Writes the section map of `sections` (those not empty) as two pages
  // at the end of the file and records it in the header record.
  void writeSectionMap(const std::vector<QxDwgR21FileSectionPtr>& sections);
  // Encodes the page map into the two pages reserved for it after the
  // version block, or into two new pages at the end when it outgrows them,
  // and records it in the header record.
  void writePageMap();
  // Completes the header record from the file length and writes the header
  // block at the end of the file and at 0x80.
  void writeFileHeader();

  // Writes `bytes` at the end of the file padded to 32 bytes and enters it
  // in the page map; answers its page id.
  std::int64_t appendPage(const std::uint8_t* bytes, std::size_t length);
  // Checks, packs, encodes and appends a full or final page of `stream`.
  void writeDataPage(QxDwgR21PagedStream& stream, QxDwgR21Page& page);

protected:
  // The drawing's cipher over the stored bytes of an encrypted page. The
  // default has none: decrypting throws "HostApp cannot decrypt data" and
  // encrypting leaves the bytes as they are (answers false).
  virtual void decryptPage(std::uint8_t* data, std::size_t length);
  virtual bool encryptPage(std::uint8_t* data, std::size_t length);

private:
  void readFileBytes(std::uint64_t position, std::uint8_t* buffer, std::uint64_t length);
  bool is701a() const { return version_ == 26; }

  QxStreamBufPtr file_;
  int version_ = 27;
  int maintenance_ = 0;
  QxDwgR21FileHeader header_;
  QxDwgR21RsCodec dataCodec_;
  QxDwgR21RsCodec systemCodec_;
  QxDwgR21Random random_;
  std::unique_ptr<QxDwgR21Compressor> compressor_;
  std::vector<PageMapEntry> pageMap_;
  std::vector<QxDwgR21FileSectionPtr> sections_;
  // Page-sized buffers reused by every page read and written.
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> scratch2_;
  std::vector<std::uint8_t> packed_;
};
