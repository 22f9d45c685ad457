#include "dwg/core/QxGiContextForDbDatabase.h"

#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbDrawingContextPlotStyles.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/gi/QxGiRasterImage.h"
#include "runtime/gi/QxRasterServices.h"
#include "runtime/text/QxString.h"

namespace {

QxRxObjectPtr newContext()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxGiContextForDbDatabase>::createObject());
}

// The application variables the context reads. The host services do not
// keep them yet, so every database answers the defaults.
const QxDbAppVars& appVarsOf(const QxDbDatabase*)
{
  static const QxDbAppVars defaults;
  return defaults;
}

// The loaded module of `name` as a `T`, or null when the runtime has no
// such module; a module of another class throws eNotThatKindOfClass.
template <class T>
QxSmartPtr<T> loadServiceModule(const char16_t* name)
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  if (!root)
    return nullptr;
  QxRxModulePtr module = root->loadModule(QxString(name), true);
  if (!module)
    return nullptr;
  auto* typed = dynamic_cast<T*>(module.get());
  if (!typed)
    throw QxError_NotThatKindOfClass(module->classDescriptor(), T::desc());
  return QxSmartPtr<T>(typed);
}

// A dictionary id opened for read; a non-dictionary throws
// eNotThatKindOfClass, a missing object gives null.
QxDbDatabase* asDwgDatabase(const QxRxObject* object)
{
  return dynamic_cast<QxDbDatabase*>(const_cast<QxRxObject*>(object));
}

void copyPlotStyle(const QxPsPlotStyleTable* table, const QxPsPlotStyle* style, QxPsPlotStyleValues& values)
{
  if (!table || !style) {
    values = QxPsPlotStyleValues::defaults();
    return;
  }
  style->getData(values);
  // The table stores the lineweight as a 1-based index into its list; an
  // index past the list (a file's value) keeps the default lineweight.
  const auto index = static_cast<std::int64_t>(values.lineweight);
  if (index - 1 < 0)
    values.lineweight = static_cast<double>(index - 1);
  else if (index - 1 < static_cast<std::int64_t>(table->lineweightCount()))
    values.lineweight = table->lineweightAt(static_cast<std::uint32_t>(index - 1));
  else
    values.lineweight = QxPsPlotStyleValues::defaults().lineweight;
}

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxGiContextForDbDatabase, QxGiContext, &newContext)
QX_DEFINE_RX_MEMBERS(QxGiRasterImageLoaderPE, QxRxObject)

QxRxObjectPtr QxGiContextForDbDatabase::pseudoConstructor() { return newContext(); }

QxGiContextForDbDatabase::QxGiContextForDbDatabase() = default;

QxGiContextForDbDatabase::~QxGiContextForDbDatabase()
{
  if (holder_.database && (flags_ & kReactorAttached))
    holder_.database->removeReactor(&holder_);
  holder_.database = nullptr;
}

void QxGiContextForDbDatabase::setDatabase(QxDbDatabase* database, bool attach)
{
  if (holder_.database && (flags_ & kReactorAttached))
    holder_.database->removeReactor(&holder_);
  holder_.database = database;
  if (database && attach)
    database->addReactor(&holder_);
  setFlag(kReactorAttached, attach);
}

void QxGiContextForDbDatabase::loadPlotStyleTable(QxStreamBuf* stream)
{
  QxSmartPtr<QxPsPlotStyleServices> services = loadServiceModule<QxPsPlotStyleServices>(u"PlotStyleServices");
  if (services)
    plotStyleTable_ = services->loadPlotStyleTable(stream);
}

QxDbBaseDatabase* QxGiContextForDbDatabase::database() const { return qxBaseDatabase(holder_.database); }

QxSmartPtr<QxGiDrawable> QxGiContextForDbDatabase::openDrawable(QxDbStub* drawableId)
{
  const QxDbObjectId id(drawableId);
  QxDbDatabase* owner = id.database();
  if (!owner)
    return nullptr;
  if (owner == holder_.database) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    return QxSmartPtr<QxGiDrawable>(object.get());
  }
  QxSmartPtr<QxDbBaseDatabasePE> extension = qxBaseDatabasePE(owner);
  if (!extension)
    return nullptr;
  QxRxObjectPtr object = extension->openObject(id);
  if (!object)
    return nullptr;
  auto* drawable = dynamic_cast<QxGiDrawable*>(object.get());
  if (!drawable)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxGiDrawable::desc());
  return QxSmartPtr<QxGiDrawable>(drawable);
}

std::int32_t QxGiContextForDbDatabase::defaultLineWeight() const
{
  return holder_.database ? appVarsOf(holder_.database).m_LWDEFAULT : 0;
}

double QxGiContextForDbDatabase::linetypeScale() const
{
  return holder_.database ? holder_.database->getLTSCALE() : 1.0;
}

void QxGiContextForDbDatabase::defaultTextStyle(QxGiTextStyle& style) const
{
  if (!holder_.database)
    return;
  QxDbObjectPtr object = holder_.database->getTextStyleTableId().openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return;
  QxDbSymbolTableIteratorPtr it = table->newIterator(true, true);
  if (!it->done())
    qxFillGiTextStyle(it->getRecordId(), style);
}

std::uint32_t QxGiContextForDbDatabase::circleZoomPercent(QxDbStub* viewportId) const
{
  QxDbObjectPtr object = QxDbObjectId(viewportId).openObject(QxDb::kForRead);
  if (!object)
    return 100;
  // Viewports answer through their viewport data extension, a class the
  // core does not register yet.
  const QxRxClass* dataClass = qxDbRegisteredClass(QxString(u"QxDbAbstractViewportData"));
  throw QxError_NotThatKindOfClass(object->classDescriptor(), dataClass);
}

bool QxGiContextForDbDatabase::isPlotGeneration() const { return (flags_ & kPlotGeneration) != 0; }
std::uint32_t QxGiContextForDbDatabase::backgroundColor() const { return backgroundColor_; }

bool QxGiContextForDbDatabase::fillTrueTypeText() const
{
  return holder_.database ? appVarsOf(holder_.database).m_TEXTFILL != 0 : true;
}

std::uint32_t QxGiContextForDbDatabase::commonDrawValue() const
{
  return holder_.database ? static_cast<std::uint16_t>(holder_.database->getISOLINES()) : 4u;
}

bool QxGiContextForDbDatabase::fillMode() const { return holder_.database ? holder_.database->getFILLMODE() : true; }

bool QxGiContextForDbDatabase::quickTextMode() const
{
  return holder_.database ? holder_.database->getQTEXTMODE() : false;
}

std::uint32_t QxGiContextForDbDatabase::textQuality() const
{
  return holder_.database ? static_cast<std::uint16_t>(holder_.database->getTEXTQLTY()) : 50u;
}

bool QxGiContextForDbDatabase::flag0800() const { return (flags_ & kFlag0800) != 0; }

std::int32_t QxGiContextForDbDatabase::imageQuality() const
{
  // The quality lives in the raster variables object, whose class the
  // core does not have yet: every drawing answers high quality.
  return 1;
}

std::int32_t QxGiContextForDbDatabase::rasterImageFlags() const
{
  return holder_.database ? appVarsOf(holder_.database).m_IMAGEHLT : 0;
}

std::int32_t QxGiContextForDbDatabase::fadingIntensity(std::int32_t kind) const
{
  if (!holder_.database)
    return 0;
  const QxDbAppVars& vars = appVarsOf(holder_.database);
  std::int32_t value = 0;
  switch (kind) {
  case 0:
    value = vars.m_LAYLOCKFADECTL;
    break;
  case 1:
    value = vars.m_XDWGFADECTL;
    break;
  case 2:
    value = vars.m_XFADECTL;
    break;
  default:
    return 0;
  }
  return value < 0 ? 0 : value;
}

bool QxGiContextForDbDatabase::highlightStyles(std::int32_t styleIndex, QxGiHighlightStyle styles[4]) const
{
  if (!holder_.database || appVarsOf(holder_.database).m_SELECTIONEFFECT == 0)
    return QxGiContext::highlightStyles(styleIndex, styles);
  qxFillDbHighlightStyles(styles, appVarsOf(holder_.database).m_SELECTIONEFFECTCOLOR);
  return true;
}

void qxFillDbHighlightStyles(QxGiHighlightStyle styles[4], int effectColor)
{
  const QxCmEntityColor black(0, 0, 0);
  const QxCmEntityColor blue(48, 115, 250);
  QxCmEntityColor painted;
  if (effectColor != 0)
    painted.setColorIndex(effectColor);

  const std::uint32_t keptEdge = styles[3].edge.flags & QxGiContext::kKeptHighlightFlag;
  const std::uint32_t keptFace = styles[3].face.flags & QxGiContext::kKeptHighlightFlag;
  styles[0].edge = {0x11, black, 255, 0};
  styles[0].face = {1, black, 255};
  styles[1].edge = {0x15, blue, 128, 5};
  styles[1].face = {5, blue, 140};
  styles[2] = styles[0];
  styles[3] = styles[1];
  styles[3].edge.flags = (styles[3].edge.flags & ~QxGiContext::kKeptHighlightFlag) | keptEdge;
  styles[3].face.flags = (styles[3].face.flags & ~QxGiContext::kKeptHighlightFlag) | keptFace;
  if (effectColor == 0)
    return;
  for (int i = 0; i < 4; ++i) {
    if (styles[i].edge.flags & QxGiContext::kHighlightColorFlag)
      styles[i].edge.color = painted;
    if (styles[i].face.flags & QxGiContext::kHighlightColorFlag)
      styles[i].face.color = painted;
  }
}

std::int32_t QxGiContextForDbDatabase::entrySpaceIndex(std::int32_t value) const
{
  return (flags_ & kValueSuppression) ? 0 : value;
}

bool QxGiContextForDbDatabase::hasSynergyXData(QxDbStub* objectId) const
{
  QxDbObjectPtr object = QxDbObjectId(objectId).openObject(QxDb::kForRead);
  return object && object->xData(QxString(u"AcSynergy")) != nullptr;
}

bool QxGiContextForDbDatabase::isNonModelDocDrawable(std::uint32_t mask, const QxGiDrawable* drawable,
                                                     std::uint32_t drawableFlags) const
{
  if (!(mask & 1) || (drawableFlags & (1u << 24)) || !drawable || !drawable->id())
    return false;
  const QxRxClass* c = drawable->classDescriptor();
  return !c || c->name() != QxString(u"AcModelDocObj");
}

bool QxGiContextForDbDatabase::flag0010() const { return (flags_ & kFlag0010) != 0; }

std::int32_t QxGiContextForDbDatabase::plotStyleType() const
{
  if (!plotStyleTable_)
    return 0;
  if (!holder_.database)
    return 1;
  return holder_.database->getPSTYLEMODE() ? 1 : 2;
}

void QxGiContextForDbDatabase::plotStyleByName(QxDbStub* plotStyleNameId, QxPsPlotStyleValues& values) const
{
  QxSmartPtr<QxPsPlotStyle> style;
  if (plotStyleTable_ && holder_.database) {
    // Only a dictionary that exists can name the style.
    if (QxDbDictionaryPtr names = qxDbOpenDictionaryOrThrow(holder_.database->getPlotStyleNameDictionaryId())) {
      const QxString name = names->nameAt(QxDbObjectId(plotStyleNameId));
      if (!name.isEmpty())
        style = plotStyleTable_->findPlotStyle(name);
    }
  }
  copyPlotStyle(plotStyleTable_.get(), style.get(), values);
}

void QxGiContextForDbDatabase::plotStyleByPen(std::int32_t penNumber, QxPsPlotStyleValues& values) const
{
  QxSmartPtr<QxPsPlotStyle> style;
  // Pens the table has no style for get the defaults.
  if (plotStyleTable_ && penNumber >= 1 && static_cast<std::uint32_t>(penNumber) <= plotStyleTable_->plotStyleCount())
    style = plotStyleTable_->plotStyleAt(static_cast<std::uint32_t>(penNumber - 1));
  copyPlotStyle(plotStyleTable_.get(), style.get(), values);
}

QxDbStub* QxGiContextForDbDatabase::objectIdFromHandle(std::uint64_t handle) const
{
  return holder_.database ? holder_.database->getObjectId(QxDbHandle(handle), false).stub() : nullptr;
}

QxDbDatabase* QxGiContextForDbDatabase::materialDatabase(const QxRxObject* materialSource) const
{
  return materialSource ? asDwgDatabase(materialSource) : holder_.database;
}

QxDbStub* QxGiContextForDbDatabase::materialIdFromName(const QxRxObject* materialSource, const QxString& name) const
{
  QxDbDatabase* db = materialDatabase(materialSource);
  if (!db)
    return nullptr;
  QxDbDictionaryPtr materials = qxDbOpenDictionaryOrThrow(db->getMaterialDictionaryId());
  return materials ? materials->getIdAt(name).stub() : nullptr;
}

QxDbStub* QxGiContextForDbDatabase::materialIdFromHandle(const std::uint64_t* handle) const
{
  return handle ? materialIdFromHandle(nullptr, *handle) : nullptr;
}

QxDbStub* QxGiContextForDbDatabase::materialIdFromHandle(const QxRxObject* materialSource, std::uint64_t handle) const
{
  QxDbDatabase* db = materialDatabase(materialSource);
  if (!db || handle == 0)
    return nullptr;
  const QxDbObjectId id = db->getObjectId(QxDbHandle(handle), false);
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  if (!object || !object->classDescriptor() || object->classDescriptor()->name() != QxString(u"AcDbMaterial"))
    return nullptr;
  return id.stub();
}

std::int32_t QxGiContextForDbDatabase::contextFlags() const
{
  if (!holder_.database || !holder_.database->getDISPSILH())
    return 0;
  const bool output = (flags_ & kSilhouettesForOutput) || isPlotGeneration();
  return output ? 3 : 2;
}

QxRxObjectPtr QxGiContextForDbDatabase::createSectionGeometryManager() const
{
  QxRxClass* c = qxDbRegisteredClass(QxString(u"QxGiSectionGeometryManagerImpl"));
  return c ? c->create() : nullptr;
}

bool QxGiContextForDbDatabase::lineSmoothing() const
{
  return holder_.database && (appVarsOf(holder_.database).m_LINESMOOTHING & 1) != 0;
}

bool QxGiContextForDbDatabase::layerOverrideEnabled() const
{
  return holder_.database && holder_.database->getXREFOVERRIDE() > 0;
}

void QxGiContextForDbDatabase::setPlotGeneration(bool on) { setFlag(kPlotGeneration, on); }
void QxGiContextForDbDatabase::setBackgroundColor(std::uint32_t color) { backgroundColor_ = color; }
bool QxGiContextForDbDatabase::flag0004() const { return (flags_ & kFlag0004) != 0; }
bool QxGiContextForDbDatabase::gsModelEnabled() const { return (flags_ & kGsModel) != 0; }
void QxGiContextForDbDatabase::setGsModelEnabled(bool on) { setFlag(kGsModel, on); }

std::int32_t QxGiContextForDbDatabase::threeStateMode() const
{
  switch (flags_ & (kThreeStateMode1 | kThreeStateMode2)) {
  case kThreeStateMode1:
    return 1;
  case kThreeStateMode2:
    return 2;
  default:
    return 0;
  }
}

void QxGiContextForDbDatabase::setThreeStateMode(std::int32_t mode)
{
  flags_ &= ~static_cast<std::uint32_t>(kThreeStateMode1 | kThreeStateMode2);
  if (mode == 1)
    flags_ |= kThreeStateMode1;
  else if (mode == 2)
    flags_ |= kThreeStateMode2;
}

QxSmartPtr<QxDbObject> openRasterVariables(QxDbDatabase* database, QxDb::OpenMode mode)
{
  if (!database)
    return nullptr;
  QxDbDictionaryPtr named = qxDbOpenDictionaryOrThrow(database->getNamedObjectsDictionaryId());
  if (!named)
    return nullptr;
  QxRxClass* rasterClass = qxDbRegisteredClass(QxString(u"AcDbRasterVariables"));
  // A missing entry is made once the raster variables class is part of the
  // kit (with units from INSUNITS); until then there is nothing to make.
  QxDbObjectPtr object = named->getIdAt(QxString(u"ACAD_IMAGE_VARS")).openObject(mode);
  if (!object || !rasterClass || !object->classDescriptor() || !object->classDescriptor()->isDerivedFrom(rasterClass))
    return nullptr;
  return object;
}

QxGiRasterImageLoaderForDbDatabase& QxGiRasterImageLoaderForDbDatabase::instance()
{
  static QxGiRasterImageLoaderForDbDatabase loader;
  return loader;
}

QxString QxGiRasterImageLoaderForDbDatabase::resolvePath(const QxString& fileName, QxRxObject* database,
                                                         QxFindFileHint hint)
{
  QxDbDatabase* db = asDwgDatabase(database);
  if (!db)
    return fileName;
  QxDbHostAppServices* services = db->appServices();
  return services ? services->findFile(fileName, database, hint) : QxString();
}

QxSmartPtr<QxGiRasterImage> QxGiRasterImageLoaderForDbDatabase::loadRasterImage(const QxString& fileName,
                                                                                QxRxObject* database,
                                                                                QxFindFileHint hint)
{
  const QxString path = resolvePath(fileName, database, hint);
  if (path.isEmpty())
    return nullptr;
  QxSmartPtr<QxRxRasterServices> services = loadServiceModule<QxRxRasterServices>(u"RxRasterServices");
  return services ? services->loadRasterImage(path) : nullptr;
}

void qxDbStartDrawingContext()
{
  QxGiRasterImageLoaderPE::rxInit();
  QxGiContextForDbDatabase::rxInit();
  QxGiContextForDbDatabase::desc()->addProtocolExtension(QxGiRasterImageLoaderPE::desc(),
                                                         &QxGiRasterImageLoaderForDbDatabase::instance());
}

void qxDbStopDrawingContext()
{
  QxGiContextForDbDatabase::desc()->removeProtocolExtension(QxGiRasterImageLoaderPE::desc());
  QxGiContextForDbDatabase::rxUninit();
  QxGiRasterImageLoaderPE::rxUninit();
}

QX_DEFINE_RX_MEMBERS(QxPsPlotStyle, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxPsPlotStyleTable, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxPsPlotStyleServices, QxRxModule)

const QxPsPlotStyleValues& QxPsPlotStyleValues::defaults()
{
  static const QxPsPlotStyleValues values = [] {
    QxPsPlotStyleValues v;
    static_cast<QxPsPlotStyleData&>(v) = kQxDefaultPlotStyles[1];
    return v;
  }();
  return values;
}
