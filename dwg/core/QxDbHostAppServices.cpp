#include "dwg/core/QxDbHostAppServices.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxRxEventImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbHostAppServicesPlatform.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxPwdCache.h"
#include "dwg/entities/QxDbPlotSettingsValidator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/gi/QxGiTextStyleFonts.h"
#include "runtime/io/QxFileStream.h"
#include "runtime/io/QxSystemServices.h"

#include <mutex>

QX_DEFINE_RX_MEMBERS(QxDbHostAppServices, QxDbBaseHostAppServices)
QX_DEFINE_RX_MEMBERS(QxDbHostAppServices2, QxDbHostAppServices)

namespace {

constexpr int kAuditGeneratedMessage = 535;

// The index of the last "\" in text before position `before`, or -1.
int lastBackslashBefore(const QxString& text, int before)
{
  for (int i = before - 1; i >= 0; --i)
    if (text.charAt(i) == u'\\')
      return i;
  return -1;
}

QxString upperTail(const QxString& text, int count)
{
  QxString tail = text.length() >= count ? text.right(count) : text;
  tail.makeUpper();
  return tail;
}

bool isTrueTypeName(const QxString& name)
{
  const QxString tail = upperTail(name, 4);
  return tail == QxString(u".TTF") || tail == QxString(u".TTC") || tail == QxString(u".OTF");
}

// "\.\" becomes "\"; then each "\..\" goes with the component before it,
// while one such component stands before it.
QxString normalisedPath(QxString path)
{
  while (path.replaceText(u"\\.\\", u"\\") > 0) {
  }
  for (;;) {
    const int up = path.findText(u"\\..\\");
    if (up <= 0)
      break;
    const int componentStart = lastBackslashBefore(path, up);
    if (componentStart < 0)
      break;
    path = path.left(componentStart) + path.mid(up + 3);
  }
  return path;
}

// The candidate in the system's form when it names a readable file, as
// written or, failing that, with its components matched without regard
// to case.
bool probe(const QxString& candidate, QxString& found)
{
  QxRxSystemServices* services = qxSystemServices();
  if (!services || candidate.isEmpty())
    return false;
  QxString osPath = candidate;
  osPath.replaceChar(u'\\', u'/');
  if (services->accessFile(osPath, kQxFileRead)) {
    found = osPath;
    return true;
  }
  std::string name;
  if (!qxOsName(osPath, name))
    return false;
  const std::string other = qxhostfiles::findIgnoringCase(name);
  if (other.empty() || other == name)
    return false;
  const QxString otherPath = qxFromOsText(other);
  if (!services->accessFile(otherPath, kQxFileRead))
    return false;
  found = otherPath;
  return true;
}

// The folder of the database's drawing file with a closing "\", empty
// when it has none.
QxString drawingFolder(const QxDbDatabase* database)
{
  QxString file = database->getFilename();
  file.replaceChar(u'/', u'\\');
  const int slash = file.reverseFind(u'\\');
  return slash < 0 ? QxString() : file.left(slash + 1);
}

bool searchesDrawingFolder(int kind)
{
  return kind == 0 || kind == 4 || kind == 5 || kind == 9 || kind == 10 || kind == 11;
}

bool searchesFontSet(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6; }

} // namespace

void qxCropToCentredSquare(QxThumbnailRect& rect)
{
  // Compare the width with the height (y0 is the lower, larger edge).
  const long width = rect.x1 - rect.x0;
  const long height = rect.y0 - rect.y1;
  if (width < height) {
    const long e = (height - width) >> 1;
    rect.y1 += e;
    rect.y0 -= e;
  } else {
    const long e = (width - height) >> 1;
    rect.x0 += e;
    rect.x1 -= e;
  }
}

QxDbHostAppServices::QxDbHostAppServices() : appVars_(new QxDbAppVars) {}

QxDbHostAppServices::~QxDbHostAppServices()
{
  plotSettingsValidator_ = nullptr;
  layoutManager_ = nullptr;
}

QxString QxDbHostAppServices::findFile(const QxString& fileName, QxRxObject* databaseObject, QxFindFileHint hint)
{
  const QxDbDatabase* database = dynamic_cast<const QxDbDatabase*>(databaseObject);
  int kind = int(hint);
  QxString found;

  QxString fullName = fileName;
  fullName.replaceChar(u'/', u'\\');
  if (fullName.length() < 4 || fullName.charAt(fullName.length() - 4) != u'.') {
    if (kind == 3)
      fullName += u".ttf";
    else if (kind == 2)
      fullName += u".shx";
  }
  if (probe(fullName, found))
    return found;
  QxString bareName = fullName.mid(fullName.reverseFind(u'\\') + 1);
  if (probe(bareName, found))
    return found;

  if (searchesDrawingFolder(kind) && database) {
    const QxString folder = drawingFolder(database);
    const QxString candidate = normalisedPath(folder + fullName);
    if (probe(candidate, found))
      return found;
    if (kind == 5 && probe(candidate + u".dwg", found))
      return found;
    if (probe(folder + bareName, found))
      return found;
    if (kind == 5 && probe(folder + bareName + u".dwg", found))
      return found;
    return QxString();
  }

  if (searchesFontSet(kind)) {
    const QxString tail = upperTail(bareName, 4);
    if (isTrueTypeName(bareName))
      kind = 3;
    else if (tail != QxString(u".SHX") && tail != QxString(u".PAT") && tail != QxString(u".LIN"))
      bareName += u".shx";

    QxString acad;
    if (getEnvVar(QxString(u"ACAD"), acad) == eOk && !acad.isEmpty()) {
      int start = 0;
      while (start <= acad.length()) {
        int end = acad.findFrom(u';', start);
        if (end < 0)
          end = acad.length();
        QxString entry = acad.midCount(start, end - start);
        if (entry.isEmpty() || (entry.charAt(entry.length() - 1) != u'\\' && entry.charAt(entry.length() - 1) != u'/'))
          entry += u'\\';
        if (probe(entry + bareName, found))
          return found;
        start = end + 1;
      }
    }
    if (kind != 3 && database && probe(drawingFolder(database) + bareName, found))
      return found;

    // The system's fonts folders stand where Windows has its fonts folder.
    if (kind == 1 || kind == 3) {
      const QxString fontFile = isTrueTypeName(bareName) ? bareName : bareName + u".ttf";
      for (const std::string& folder : qxhostfiles::fontFolders())
        if (probe(qxFromOsText(folder) + u'/' + fontFile, found))
          return found;
    }
  }

  const std::string program = qxhostfiles::programFolder();
  if (!program.empty() && probe(qxFromOsText(program) + bareName, found))
    return found;
  return QxString();
}

QxString QxDbHostAppServices::productName() { return QxString(u"TSN SDK"); }
QxString QxDbHostAppServices::makerName() { return QxString(u"Tessaron"); }
QxString QxDbHostAppServices::kitVersionText() { return QxString(u"23.02"); }

QxString QxDbHostAppServices::alternateFontName() const { return getFONTALT(); }

QxString QxDbHostAppServices::mappedFontName(const QxString&, int)
{
  // No font map is loaded while the font-mapping file has no name.
  return QxString();
}

bool QxDbHostAppServices::findTrueTypeFontFile(const QxGiTextStyle& style, QxDbDatabase* database,
                                               QxString& fileName)
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry)
    return false;
  const QxRxObjectPtr entry = registry->getAt(qxFontServicesKey());
  auto* services = dynamic_cast<QxFontServices*>(entry.get());
  if (!services)
    return false;
  const QxString found = services->fontFilePath(style, qxBaseDatabase(database));
  if (found.isEmpty())
    return false;
  fileName = found;
  return true;
}

QxString QxDbHostAppServices::missingFontSubstitute(const QxString& fontName, int fontKind)
{
  if (fontKind == 3 || fontKind == 4)
    return QxString();
  if (fontKind == 1 && (fontName.compareNoCase(u"gdt") == 0 || fontName.compareNoCase(u"gdt.shx") == 0))
    return QxString();
  return alternateFontName();
}

QxString QxDbHostAppServices::unsupportedFontName() const { return QxString(u"*unsupported*"); }

void QxDbHostAppServices::thumbnailBitmapSize(int& width, int& height)
{
  static const int kSizes[] = {64, 128, 256, 512, 1024, 1440, 1600, 1920, 2560};
  unsigned index = static_cast<unsigned short>(getTHUMBSIZE());
  if (index > 8)
    index = 8;
  width = height = kSizes[index];
}

QxString QxDbHostAppServices::auditGeneratedName(const QxDbObject* object)
{
  if (!object || !object->isReadEnabled())
    throw QxError(eNotOpenForRead);
  const QxDbHandle handle = object->handle();
  return composeMessage(kAuditGeneratedMessage) + u"_" +
         (handle.isNull() ? QxString(u"(0)") : qxDbHandleText(handle));
}

void QxDbHostAppServices::warnAboutObject(const char* warningGroup, QxResult code, const QxDbObjectId& id)
{
  QxString text = resultCodeText(code);
  if (!id.isNull()) {
    text += u"\n";
    QxSmartPtr<QxDbObject> object;
    try {
      object = id.openObject(QxDb::kForRead);
    } catch (const QxError&) {
    }
    text += object ? qxDbObjectDescription(object.get()) : qxDbIdHandleText(id);
  }
  warning(warningGroup, text);
}

QxRxObjectPtr QxDbHostAppServices::layoutManager()
{
  std::lock_guard<QxMutex> guard(layoutManagerLock_);
  if (!layoutManager_) {
    QxRxClass* rxClass = qxDbRegisteredClass(QxString(u"QxDbLayoutManager"));
    if (!rxClass)
      throw QxError(eNotInitializedYet);
    layoutManager_ = rxClass->create();
    if (!layoutManager_)
      throw QxError(eNotInitializedYet);
  }
  return layoutManager_;
}

QxRxObject* QxDbHostAppServices::plotSettingsValidator()
{
  std::lock_guard<QxMutex> guard(validatorLock_);
  if (!plotSettingsValidator_)
    if (QxRxClass* rxClass = qxDbRegisteredClass(QxString(u"QxDbPlotSettingsValidatorImpl"))) {
      plotSettingsValidator_ = rxClass->create();
      if (auto* validator = dynamic_cast<QxDbPlotSettingsValidator*>(plotSettingsValidator_.get()))
        validator->refreshLists(nullptr);
    }
  return plotSettingsValidator_.get();
}

bool QxDbHostAppServices::getPassword(const QxString&, bool, QxString&) { return false; }

bool QxDbHostAppServices::checksLockedLayers() const { return checksLockedLayers_; }

#define QX_APP_VAR(Name, Type, ...)                                                                \
  QX_HDR_CPP_##Type QxDbHostAppServices::get##Name() const { return appVars_->m_##Name; }          \
  void QxDbHostAppServices::set##Name(const QX_HDR_CPP_##Type& value) { appVars_->m_##Name = value; }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR

QxDbHostAppServices2::QxDbHostAppServices2() = default;
QxDbHostAppServices2::~QxDbHostAppServices2() = default;

bool qxDbKeepsRoundTripData(const QxDbDatabase* database)
{
  if (const QxDbHostAppServices* host = database ? database->appServices() : nullptr)
    return host->getSAVEROUNDTRIP();
  return QxDbAppVars().m_SAVEROUNDTRIP;
}

// ---- databases made by the host

QxSmartPtr<QxDbDatabase> QxDbHostAppServices::createDatabase(bool createDefaults, int measurement)
{
  QxRxClass* databaseClass = QxDbDatabase::desc();
  if (!databaseClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = databaseClass->create();
  QxSmartPtr<QxDbDatabase> database(dynamic_cast<QxDbDatabase*>(made.get()));
  if (!database)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, databaseClass);
  database->dbImpl()->hostServices = this;
  if (createDefaults) {
    database->initialize(measurement);
  } else if (QxRxSystemServices* services = qxSystemServices()) {
    database->dbImpl()->header.m_DWGCODEPAGE = static_cast<std::int32_t>(services->systemCodePage());
  }
  if (QxSmartPtr<QxRxEventImpl> events = qxRxEventImpl())
    events->fire_databaseConstructed(database.get());
  return database;
}
