#include "dwg/io/QxDwgR21FileLoader.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxCodePage.h"
#include "runtime/text/QxString.h"

#include <vector>

QX_DEFINE_RX_MEMBERS_CTOR(QxDwgR21FileLoader, QxDwgFileLoader,
                          [] { return QxRxObjectPtr(QxDwgR21FileLoader::createObject()); })

QxDwgR21FileLoader::QxDwgR21FileLoader() { sectionsAreStreams = true; }

QxDwgR21FileLoader::~QxDwgR21FileLoader() = default;

QxSmartPtr<QxDwgR21FileLoader> QxDwgR21FileLoader::createObject()
{
  return QxRxObjectImpl<QxDwgR21FileLoader>::createObject();
}

void QxDwgR21FileLoader::setFileVersion(int version, int maintenance)
{
  QxDwgFileLoader::setFileVersion(version, maintenance);
  QxDwgR21FileController::setFileVersion(version, maintenance);
}

void QxDwgR21FileLoader::setPassword(const QxString& password) { record().params.password = password; }

void QxDwgR21FileLoader::decryptPage(std::uint8_t* data, std::size_t length)
{
  QxDbCrypt* crypt = record().crypt.get();
  if (!crypt)
    QxDwgR21FileController::decryptPage(data, length);
  else if (length > UINT32_MAX || !crypt->decryptData(data, static_cast<std::uint32_t>(length)))
    throw QxError(eDecryptionError);
}

QxDwgR21FileSection* QxDwgR21FileLoader::sectionStream(const char16_t* name) const
{
  QxDwgR21FileSection* section = findSection(QxString(name));
  return section && section->length() != 0 ? section : nullptr;
}

QxDwgR21FileSection* QxDwgR21FileLoader::requiredSection(const char16_t* name) const
{
  QxDwgR21FileSection* section = sectionStream(name);
  if (!section)
    throw QxError(eDwgNeedsRecovery);
  return section;
}

void QxDwgR21FileLoader::readVbaProject(std::uint32_t count, QxBinaryData& bytes)
{
  if (count == 0)
    return;
  readVbaSection(requiredSection(u"AcDb:VBAProject"), count, bytes);
}

void QxDwgR21FileLoader::readFileHeader()
{
  // The page layer reads the file itself, not through the CRC wrapper.
  QxStreamBuf* file = stream();
  if (!file)
    throw QxError(eNotOpenForRead);
  if (auto* wrapper = dynamic_cast<QxStreamWithCrc*>(file))
    file = wrapper->wrappedStream();
  setFileStream(file);
  const int maintenance = parsePlainHeader(file);
  setFileVersion(dwgVersion(), maintenance);

  QxDwgR21FileController::readFileHeader();
  random().seed(fileHeader().randomSeed);
  readPageMap();
  readSectionMap();

  readSecuritySections(*this, sectionStream(u"AcDb:Security"), sectionStream(u"AcDb:Signature"));
  setStream(fileStream());
}

void QxDwgR21FileLoader::loadDrawing()
{
  readFileHeader();

  useSection(requiredSection(u"AcDb:Handles"), true);
  readObjectMap();
  objects_ = requiredSection(u"AcDb:AcDbObjects");
  useSection(requiredSection(u"AcDb:Classes"), true);
  readClasses();
  useSection(requiredSection(u"AcDb:Header"), true);
  readHeaderVariables();
  if (QxDwgR21FileSection* templ = sectionStream(u"AcDb:Template")) {
    useSection(templ, false);
    readTemplate();
  }
  setStream(fileStream());
  readDrawingPreview();
  if (QxDwgR21FileSection* summary = sectionStream(u"AcDb:SummaryInfo")) {
    useSection(summary, false);
    readSummaryInfo();
  }
  setStream(fileStream());
}

QxSmartPtr<QxDbDatabase> QxDwgR21FileLoader::loadHeaderOnly(QxSmartPtr<QxDbDatabase> (*factory)())
{
  QxSmartPtr<QxDbDatabase> db = factory ? factory() : QxDbDatabase::createObject();
  attachDatabase(db.get());
  try {
    readFileHeader();
    useSection(requiredSection(u"AcDb:Header"), true);
    readHeaderVariables();
  } catch (...) {
    setStream(fileStream());
    attachDatabase(nullptr);
    throw;
  }
  setStream(fileStream());
  attachDatabase(nullptr);
  return db;
}

QxSmartPtr<QxDbObject> QxDwgR21FileLoader::loadObjectAt(std::int64_t offset)
{
  if (!objects_)
    return nullptr;
  QxStreamBufPtr saved(stream());
  useSection(objects_.get(), true);
  QxSmartPtr<QxDbObject> object;
  try {
    QxDwgR21FileSplitStream splitter;
    object = readObject(splitter, offset);
  } catch (...) {
    setStream(saved.get());
    throw;
  }
  setStream(saved.get());
  return object;
}
