// The file side of the loaders and writers of paged DWG files (AC1018 and
// later): it owns the file stream and the file information record, reads
// the encrypted header block, the page map and the section map, and loads
// the system and data pages with their checks.
#pragma once

#include "dwg/io/QxDwgR18FileInfo.h"
#include "runtime/io/QxStreamBuf.h"

#include <cstdint>
#include <memory>
#include <vector>

class QxDwgR18FileController {
public:
  static constexpr std::uint32_t kPageMapType = 0x41630E3B;
  static constexpr std::uint32_t kSectionMapType = 0x4163003B;
  static constexpr std::uint32_t kDataPageType = 0x4163043B;
  static constexpr std::uint32_t kDataPageMask = 0x4164536B;
  static constexpr std::uint32_t kSystemPageHeaderSize = 20;
  static constexpr std::uint32_t kDataPageHeaderSize = 32;
  // Section compression and encryption values of the section map.
  static constexpr std::uint32_t kStored = 1;
  static constexpr std::uint32_t kCompressed = 2;
  static constexpr std::uint32_t kEncrypted = 1;

  QxDwgR18FileController();
  virtual ~QxDwgR18FileController();
  QxDwgR18FileController(const QxDwgR18FileController&) = delete;
  QxDwgR18FileController& operator=(const QxDwgR18FileController&) = delete;

  void setFileStream(QxStreamBuf* stream);
  QxStreamBuf* fileStream() const { return file_.get(); }
  QxDwgR18FileInfo& fileInfo() { return *info_; }
  const QxDwgR18FileInfo& fileInfo() const { return *info_; }
  // Hands the file information record over (to the database at the end of
  // a load); the controller starts a fresh one.
  // The record shared, for the database to keep after loading. The
  // controller's sections stop using the controller when it goes.
  std::shared_ptr<QxDwgR18FileInfo> sharedFileInfo() const { return info_; }

  // Set while a damaged file is being recovered: pages that fail to load
  // then become gaps of the page map.
  bool isRecovering() const { return recovering_; }
  void setRecovering(bool recovering) { recovering_ = recovering; }

  // Reads the 108 bytes at 0x80 and parses them (169, 81).
  void readHeaderBlock();
  // Reads the page map's system page and builds the page list.
  void readPageMap();
  // Reads the section map's system page and creates the named sections.
  void readSectionMap();
  // Reads, checks and decompresses the system page of `type` at a file
  // offset; the stream answered reads the controller's shared buffer and
  // stays valid until the next system page is read.
  QxStreamBufPtr readSystemPage(std::uint32_t type, std::int64_t offset);

  // Loads one data page of a section into `target` (capacity `pageSize`):
  // checks its header and checksums, decrypts it when the section is
  // encrypted and decompresses or copies it. Answers the valid byte count.
  std::uint32_t loadDataPage(std::int32_t pageId, std::int32_t entryDataSize, std::uint32_t compression,
                             std::uint32_t encryption, std::uint8_t* target, std::uint32_t pageSize);
  // The stored data bytes of a page as they lie in the file (the header is
  // checked for its type and sizes only).
  void readRawPage(std::int32_t pageId, std::vector<std::uint8_t>& bytes);
  // Turns a page into a gap of the page map; false for an unknown page.
  bool freePage(std::int32_t pageId) { return info_->freePage(pageId); }

  // Writing. An incremental save puts new pages into free gaps large
  // enough for them; otherwise every page goes to the end of the file.
  bool isSavingIncrementally() const { return incremental_; }
  void setSavingIncrementally(bool incremental) { incremental_ = incremental; }
  // Writes one data page of a section (a full page buffer) to the file and
  // enters it in the page map; answers its page id and stored data size.
  struct WrittenPage {
    std::int32_t id;
    std::int32_t dataSize;
  };
  WrittenPage writeDataPage(const std::uint8_t* page, std::uint32_t pageSize, std::uint32_t compression,
                            std::uint32_t encryption, std::uint32_t sectionId, std::int64_t start);

  // Decryption of encrypted sections through the drawing's security
  // context; a controller without one leaves the bytes as they are.
  virtual bool hasSecurityContext() const { return false; }
  // Decrypts in place; throws 308 "HostApp cannot decrypt data" on refusal.
  virtual void decryptData(std::uint8_t* data, std::uint32_t size);
  // Encrypts in place for writing; throws 308 without a security context.
  virtual void encryptData(std::uint8_t* data, std::uint32_t size);

private:
  // The file offset and unmasked header of a data page (type and sizes
  // checked); answers the stored data size.
  std::uint32_t readDataPageHeader(std::int32_t pageId, std::uint8_t* header);
  // Makes the shared compressed buffer hold `size` bytes (9 on failure).
  std::uint8_t* compressedBuffer(std::size_t size);
  std::uint64_t fileLength();
  // Positions the file for a page: at `gap` (the gap the incremental save
  // found to fit; the rest of it stays free), else at the end of the file
  // aligned to 32 with mask bytes. Answers the file offset.
  std::int64_t placePage(IncSaveNamespace::GapsTree::Node* gap);

  QxStreamBufPtr file_;
  std::shared_ptr<QxDwgR18FileInfo> info_;
  std::vector<std::uint8_t> compressed_;
  std::vector<std::uint8_t> systemData_;
  bool recovering_ = false;
  bool incremental_ = false;
};
