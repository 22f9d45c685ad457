#include "dwg/io/QxDwgR18FileLoader.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/core/QxTraceStorage.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDsFileController.h"
#include "dwg/io/QxDwgR18PagedStream.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"
#include "runtime/text/QxTimeStamp.h"

#include <algorithm>
#include <cstring>
#include <vector>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR18FileLoader, QxDwgFileLoader,
                          [] { return QxRxObjectPtr(QxDwgR18FileLoader::createObject()); })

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
  const int maintenance = parsePlainHeader(fileStream());
  setFileVersion(dwgVersion(), maintenance);
  readFileLayout();
  readSecuritySections(*this, sectionStream("AcDb:Security"), sectionStream("AcDb:Signature"));
  setStream(fileStream());
}

void QxDwgR18FileLoader::readFileLayout()
{
  readHeaderBlock();
  readPageMap();
  readSectionMap();
}

void QxDwgR18FileLoader::setPassword(const QxString& password) { record().params.password = password; }

bool QxDwgR18FileLoader::hasSecurityContext() const { return record().crypt.get() != nullptr; }

void QxDwgR18FileLoader::decryptData(std::uint8_t* data, std::uint32_t size)
{
  QxDbCrypt* crypt = record().crypt.get();
  if (!crypt || !crypt->decryptData(data, size))
    throw QxError(eDecryptionError);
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
    read(section);
  } catch (const QxError&) {
    if (!auditInfo())
      throw;
    // The data storage is reported under its short name.
    const bool dataStorage = std::strcmp(name, "AcDb:AcDsPrototype_1b") == 0;
    reportDamage(dataStorage ? QxString(u"File section \"AcDb:AcDsPrototype\" has invalid data") : problem,
                 QxString(u"Removed"), true);
  }
}

void QxDwgR18FileLoader::loadDrawing()
{
  setFileStream(stream());
  readFileHeader();
  const bool recovering = auditInfo() != nullptr;
  setRecovering(recovering);
  const bool checked = !recovering;
  using Section = QxDwgR18FileSection*;

  readSection("AcDb:AuxHeader", false, false, [&](Section) { readAuxHeader(); });
  readSection("AcDb:Handles", true, checked, [&](Section) { readObjectMap(); });
  // Objects are read on demand through the section kept here.
  readSection("AcDb:AcDbObjects", true, checked, [&](Section section) { objects_ = section; });
  readSection("AcDb:Classes", true, checked, [&](Section) { readClasses(); });
  readSection("AcDb:Header", true, checked, [&](Section) { readHeaderVariables(); });
  readSection("AcDb:Template", false, false, [&](Section) { readTemplate(); });
  readSection("*1AcDb:Trace", false, false, [&](Section) { readTrace(); });
  setStream(fileStream());
  readDrawingPreview();
  readSection("AcDb:SummaryInfo", false, false, [&](Section) { readSummaryInfo(); });
  // The free-space record is not a recoverable section: its errors pass.
  if (QxDwgR18FileSection* freeSpace = sectionStream("AcDb:ObjFreeSpace")) {
    useSection(freeSpace, false);
    readObjFreeSpace();
  }
  readSection("AcDb:AcDsPrototype_1b", false, false, [&](Section) { readDataStorage(); });
  setStream(fileStream());
  // The database keeps the page map, gaps and sections for saving in place.
  database()->dbImpl()->fileInfo = sharedFileInfo();
}

void QxDwgR18FileLoader::readTrace()
{
  QxStreamBuf* in = stream();
  const std::uint64_t length = in->length();
  if (length > 0x7FFFFFFFu)
    throw QxError(eDwgNeedsRecovery);
  // Read in pieces: a length the section map overstates ends at the last
  // page (46) before it costs memory.
  constexpr std::uint64_t kPiece = 0x10000;
  std::vector<std::uint8_t> read;
  while (read.size() < length) {
    const std::size_t at = read.size();
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kPiece, length - at));
    read.resize(at + n);
    in->getBytes(read.data() + at, n);
  }
  QxBinaryData bytes;
  bytes.resize(static_cast<std::uint32_t>(read.size()));
  if (!read.empty())
    std::memcpy(bytes.data(), read.data(), read.size());
  QxDbDatabaseImpl* impl = database()->dbImpl();
  if (!impl->traceStorage)
    impl->traceStorage = QxTraceStorage::create();
  impl->traceStorage->setData(bytes);
}

void QxDwgR18FileLoader::readDataStorage()
{
  QxSmartPtr<QxDs::FileController> store = QxDs::FileController::createObject();
  store->setDatabase(database());
  store->setStream(stream());
  store->read();
}

QxSmartPtr<QxDbDatabase> QxDwgR18FileLoader::loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)())
{
  QxSmartPtr<QxDbDatabase> db = factory ? factory() : QxDbDatabase::createObject();
  QxStreamBufPtr file(stream());
  attachDatabase(db.get());
  try {
    setFileStream(file.get());
    readFileHeader();
    QxDwgR18FileSection* header = sectionStream("AcDb:Header");
    if (!header)
      throw QxError(eDwgNeedsRecovery);
    useSection(header, true);
    readHeaderVariables();
  } catch (...) {
    setStream(file.get());
    attachDatabase(nullptr);
    throw;
  }
  setStream(file.get());
  attachDatabase(nullptr);
  return db;
}

void QxDwgR18FileLoader::readVbaProject(std::uint32_t count, QxBinaryData& bytes)
{
  if (count == 0)
    return;
  QxDwgR18FileSection* vba = sectionStream("AcDb:VBAProject");
  if (!vba)
    throw QxError(eDwgNeedsRecovery);
  readVbaSection(vba, count, bytes);
}

QxTimeStamp QxDwgR18FileLoader::readSummaryDate()
{
  QxTimeStamp date;
  date.setJulian(0, 0);
  // A loader that has not loaded yet reads from its stream.
  if (!fileStream())
    setFileStream(stream());
  if (!fileStream())
    throw QxError(eInvalidInput);
  setStream(fileStream());
  readFileLayout();
  QxDwgR18FileSection* summary = sectionStream("AcDb:SummaryInfo");
  if (!summary)
    return date;
  useSection(summary, false);
  try {
    for (int i = 0; i < 8; ++i)
      readText16();
    std::int32_t values[6];
    for (std::int32_t& value : values)
      value = qxReadInt32(summary);
    // Milliseconds of a whole day or more are the day's last one.
    const std::uint32_t milliseconds = std::min<std::uint32_t>(static_cast<std::uint32_t>(values[5]), 86399999u);
    date.setJulian(static_cast<std::uint32_t>(values[4]), milliseconds);
  } catch (...) {
    setStream(fileStream());
    throw;
  }
  setStream(fileStream());
  return date;
}

std::int32_t QxDwgR18FileLoader::checkSignature()
{
  setStream(fileStream());
  readFileLayout();
  QxDwgR18FileSection* signature = sectionStream("AcDb:Signature");
  if (!signature)
    return 1;
  useSection(signature, false);
  const bool read = readSignatureSection(this);
  setStream(fileStream());
  if (!read)
    throw QxError(QxString(u"No service initialized to process digital signature!"));
  std::vector<std::vector<std::uint8_t>> pages;
  for (const auto& [name, section] : fileInfo().sections()) {
    if (!section || section->sectionId() == 0 || section->sectionId() == signature->sectionId())
      continue;
    pages.clear();
    section->readAllRawPages(pages);
    for (const std::vector<std::uint8_t>& page : pages)
      addDigestData(page.data(), static_cast<std::uint32_t>(page.size()));
  }
  std::int32_t status = 0;
  verifySignature(status, nullptr);
  return status;
}

void QxDwgR18FileLoader::readAppInfo()
{
  readText16();
  qxReadInt32(stream());
  readText16();
  readText16();
  readText16();
}

void QxDwgR18FileLoader::readAppHistory() {}

void QxDwgR18FileLoader::readRevisionHistory()
{
  QxStreamBuf* in = stream();
  for (int i = 0; i < 3; ++i)
    qxReadInt32(in);
  if (qxBytesLeft(in) == 0)
    return;
  QxDwgR18FileSection* history = sectionStream("AcDb:RevHistory");
  if (history && history->length() > 16)
    readSectionBytes(static_cast<std::int64_t>(history->length() - 16));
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
