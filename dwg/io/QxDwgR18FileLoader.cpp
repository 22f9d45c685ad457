#include "dwg/io/QxDwgR18FileLoader.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cstring>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR18FileLoader, QxDwgFileLoader,
                          [] { return QxRxObjectPtr(QxDwgR18FileLoader::createObject()); })

namespace {

std::uint32_t loadU32(const std::uint8_t* p)
{
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

constexpr int kVersionAC1027 = 31;
constexpr std::size_t kPlainHeaderSize = 0x80;

} // namespace

QxDwgR18FileLoader::QxDwgR18FileLoader() { sectionsAreStreams = true; }

QxDwgR18FileLoader::~QxDwgR18FileLoader() = default;

QxSmartPtr<QxDwgR18FileLoader> QxDwgR18FileLoader::createObject()
{
  return QxRxObjectImpl<QxDwgR18FileLoader>::createObject();
}

QxDwgR18FileSection* QxDwgR18FileLoader::sectionStream(const char* name) const
{
  QxDwgR18FileSection* section = fileInfo().section(name);
  return section && section->length() != 0 ? section : nullptr;
}

void QxDwgR18FileLoader::readFileHeader()
{
  QxStreamBuf* in = fileStream();
  std::uint8_t head[kPlainHeaderSize];
  in->seek(0, SeekFromStart);
  in->getBytes(head, sizeof head);
  int maintenance = head[0x0B];
  previewOffset = static_cast<std::int32_t>(loadU32(head + 0x0D));
  const std::uint16_t codePage = static_cast<std::uint16_t>(head[0x13] | (head[0x14] << 8));
  securityFlags_ = loadU32(head + 0x18);
  summaryInfoOffset_ = loadU32(head + 0x20);
  vbaProjectOffset_ = loadU32(head + 0x24);
  const int version = dwgVersion();
  if (version > kVersionAC1027) {
    maintenance = static_cast<int>(loadU32(head + 0x3C));
  }
  setFileVersion(version, maintenance);
  noteFileVersion(version, maintenance, codePage);

  readHeaderBlock();
  readPageMap();
  readSectionMap();

  // No crypt service exists: a drawing whose sections are encrypted
  // cannot be read.
  if (securityFlags_ != 0 && sectionStream("AcDb:Security"))
    throw QxError(eDecryptionError);
}

void QxDwgR18FileLoader::useSection(QxDwgR18FileSection* section, bool checked)
{
  section->rewind();
  setStream(section);
  if (checked)
    useCrcStream();
  else
    stopCrcChecks();
}

template <class Read>
void QxDwgR18FileLoader::readSection(const char* name, bool required, bool checked, Read read)
{
  const QxString problem = QxString(u"File section \"") + QxString(name) + u"\" has invalid data";
  QxDwgR18FileSection* section = sectionStream(name);
  if (!section) {
    if (!required)
      return;
    if (!auditInfo())
      throw QxError(eDwgNeedsRecovery);
    reportDamage(problem, QxString(u"Failed"), true);
    // Without classes the drawing still loads; without the rest it cannot.
    if (std::strcmp(name, "AcDb:Classes") != 0)
      throw QxError(eRecoveryFailed);
    return;
  }
  useSection(section, checked);
  try {
    read();
  } catch (const QxError&) {
    if (!auditInfo())
      throw;
    reportDamage(problem, QxString(u"Removed"), true);
  }
}

void QxDwgR18FileLoader::loadDrawing()
{
  setFileStream(stream());
  readFileHeader();
  const bool recovering = auditInfo() != nullptr;
  setRecovering(recovering);
  const bool checked = !recovering;

  readSection("AcDb:AuxHeader", false, false, [&] { readAuxHeader(); });
  readSection("AcDb:Handles", true, checked, [&] { readObjectMap(); });
  objects_ = sectionStream("AcDb:AcDbObjects");
  if (!objects_) {
    if (!auditInfo())
      throw QxError(eDwgNeedsRecovery);
    reportDamage(QxString(u"File section \"AcDb:AcDbObjects\" has invalid data"), QxString(u"Failed"), true);
    throw QxError(eRecoveryFailed);
  }
  readSection("AcDb:Classes", true, checked, [&] { readClasses(); });
  readSection("AcDb:Header", true, checked, [&] { readHeaderVariables(); });
  readSection("AcDb:Template", false, false, [&] { readTemplate(); });
  // The free-space record is not a recoverable section: its errors pass.
  if (QxDwgR18FileSection* freeSpace = sectionStream("AcDb:ObjFreeSpace")) {
    useSection(freeSpace, false);
    readObjFreeSpace();
  }
  setStream(fileStream());
}

QxSmartPtr<QxDbObject> QxDwgR18FileLoader::loadObjectAt(std::int64_t offset)
{
  if (!objects_)
    return nullptr;
  QxStreamBufPtr saved(stream());
  useSection(objects_.get(), !isRecovering());
  QxSmartPtr<QxDbObject> object;
  try {
    object = readSectionObject(offset);
  } catch (...) {
    setStream(saved.get());
    throw;
  }
  setStream(saved.get());
  return object;
}

QxSmartPtr<QxDbObject> QxDwgR18FileLoader::readSectionObject(std::int64_t offset)
{
  return QxDwgFileLoader::loadObjectAt(offset);
}
