// The loader of DWG files of the paged layout (AC1018): the generic
// readers of the DWG file loader run over the named sections, each a
// stream of its own, that the paged-file controller reads.
#pragma once

#include "dwg/io/QxDwgFileLoader.h"
#include "dwg/io/QxDwgFileSecurity.h"
#include "dwg/io/QxDwgR18FileController.h"

#include <string>

class QxTimeStamp;

class QxDwgR18FileLoader : public QxDwgFileLoader, public QxDwgR18FileController, public QxDwgFileSecurity {
  QX_DECLARE_RX_MEMBERS(QxDwgR18FileLoader);

public:
  static QxSmartPtr<QxDwgR18FileLoader> createObject();
  ~QxDwgR18FileLoader() override;

  void loadDrawing() override;
  QxSmartPtr<QxDbObject> loadObjectAt(std::int64_t offset) override;
  // The file header, then the header variables alone ("AcDb:Header"
  // required: 169).
  QxSmartPtr<QxDbDatabase> loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)()) override;
  void setPassword(const QxString& password) override;

  // The plain file header, then the header block, page map and section
  // map, then the security section (when the flags ask for it) and the
  // signature section.
  void readFileHeader();
  // `count` bytes of the VBA project ("AcDb:VBAProject" from 16 on; 169
  // without it) into `bytes`; nothing for a count of 0.
  void readVbaProject(std::uint32_t count, QxBinaryData& bytes);
  // The creation date kept in the summary information (0 without it);
  // before a load, read from the loader's stream.
  QxTimeStamp readSummaryDate();
  // Verifies the signature over the raw pages of every other section;
  // 1 when the drawing is not signed.
  std::int32_t checkSignature();
  // The application information, history and revision records, read from
  // the current stream and dropped (nothing calls them while loading).
  virtual void readAppInfo();
  virtual void readAppHistory();
  virtual void readRevisionHistory();
  // The whole current stream ("*1AcDb:Trace") into the database's trace
  // storage, made through its class when the database has none (255 when
  // the class is not registered).
  void readTrace();
  // The section of a name, or null when the file lacks it or it is empty.
  QxDwgR18FileSection* sectionStream(const char* name) const;

protected:
  QxDwgR18FileLoader();

  // Reads the object at `offset` of the objects section, which is current:
  // through the object filer of the file's generation.
  virtual QxSmartPtr<QxDbObject> readSectionObject(std::int64_t offset);
  // The drawing's cipher when the security section set one up.
  bool hasSecurityContext() const override;
  void decryptData(std::uint8_t* data, std::uint32_t size) override;
  // "AcDb:AcDsPrototype_1b", the current stream: the data storage, read
  // by the data-storage file controller.
  virtual void readDataStorage();

private:
  // The header block, page map and section map of the file stream.
  void readFileLayout();
  // Reads one section with `read`; a missing required one fails (170 in
  // recovery, after an audit entry), an error while reading is reported
  // and dropped in recovery.
  template <class Read>
  void readSection(const char* name, bool required, bool checked, Read read);

  QxSmartPtr<QxDwgR18FileSection> objects_;
};
