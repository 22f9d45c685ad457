// The loader of DWG files of the 2007 format (AC1021, and the AC701a
// pre-release): the generic readers of the DWG file loader run over the
// named sections that the 2007-format controller decodes, each a stream
// of its own; texts of the file-level sections are UTF-16.
#pragma once

#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgFileSecurity.h"
#include "dwg/io/QxDwgR21FileController.h"

class QxDwgR21FileLoader : public QxDwgFileLoader, public QxDwgR21FileController, public QxDwgFileSecurity {
  QX_DECLARE_RX_MEMBERS(QxDwgR21FileLoader);

public:
  static QxSmartPtr<QxDwgR21FileLoader> createObject();
  ~QxDwgR21FileLoader() override;

  // Both bases keep the version: the kit's one and the page layer's.
  void setFileVersion(int version, int maintenance = 0);

  void loadDrawing() override;
  QxSmartPtr<QxDbObject> loadObjectAt(std::int64_t offset) override;
  QxSmartPtr<QxDbDatabase> loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)()) override;
  void setPassword(const QxString& password) override;

  // The plain file header, the header block, the page map, the section
  // map, then the security and signature sections.
  void readFileHeader();
  // The section of a name, or null when the file lacks it or it is empty.
  QxDwgR21FileSection* sectionStream(const char16_t* name) const;
  // `count` bytes of the VBA project from position 16 of "AcDb:VBAProject"
  // (169 when the drawing has none); nothing for a count of 0.
  void readVbaProject(std::uint32_t count, QxBinaryData& bytes);

protected:
  QxDwgR21FileLoader();

  void decryptPage(std::uint8_t* data, std::size_t length) override;

private:
  // The section of a name; 169 when it is missing or empty.
  QxDwgR21FileSection* requiredSection(const char16_t* name) const;

  QxSmartPtr<QxDwgR21FileSection> objects_;
};
