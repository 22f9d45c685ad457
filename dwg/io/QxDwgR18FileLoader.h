// The loader of DWG files of the paged layout (AC1018): the generic
// readers of the DWG file loader run over the named sections, each a
// stream of its own, that the paged-file controller reads.
#pragma once

#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgR18FileController.h"

#include <string>

class QxDwgR18FileLoader : public QxDwgFileLoader, public QxDwgR18FileController {
  QX_DECLARE_RX_MEMBERS(QxDwgR18FileLoader);

public:
  static QxSmartPtr<QxDwgR18FileLoader> createObject();
  ~QxDwgR18FileLoader() override;

  void loadDrawing() override;
  QxSmartPtr<QxDbObject> loadObjectAt(std::int64_t offset) override;

  // The plain file header, then the header block, page map and section map.
  void readFileHeader();
  // The section of a name, or null when the file lacks it or it is empty.
  QxDwgR18FileSection* sectionStream(const char* name) const;

  std::uint32_t securityFlags() const { return securityFlags_; }
  std::uint32_t summaryInfoOffset() const { return summaryInfoOffset_; }
  std::uint32_t vbaProjectOffset() const { return vbaProjectOffset_; }

protected:
  QxDwgR18FileLoader();

  // Reads the object at `offset` of the objects section, which is current:
  // through the object filer of the file's generation.
  virtual QxSmartPtr<QxDbObject> readSectionObject(std::int64_t offset);

private:
  // Makes a section current, wrapped in the CRC-16 stream unless recovering.
  void useSection(QxDwgR18FileSection* section, bool checked);
  // Reads one section with `read`; a missing required one fails (170 in
  // recovery, after an audit entry), an error while reading is reported
  // and dropped in recovery.
  template <class Read>
  void readSection(const char* name, bool required, bool checked, Read read);

  QxSmartPtr<QxDwgR18FileSection> objects_;
  std::uint32_t securityFlags_ = 0;
  std::uint32_t summaryInfoOffset_ = 0;
  std::uint32_t vbaProjectOffset_ = 0;
};
