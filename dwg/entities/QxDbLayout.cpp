#include "dwg/entities/QxDbLayout.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxDbNameCursor.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "dwg/entities/QxDbViewport.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kLayoutClass = 82;

QxRxClass* g_layoutPaperPEClass = nullptr;

QxRxObjectPtr newLayout() { return QxRxObjectPtr(QxDbLayout::createObject()); }

const char16_t* const kAnnoAllVisibleApp = u"AcadAnnoAV";

const QxDbLayoutImpl* readable(const QxDbLayout* layout)
{
  return static_cast<const QxDbLayoutImpl*>(layout->requireOpenForRead());
}

QxDbLayoutImpl* writable(const QxDbLayout* layout)
{
  layout->requireOpenForWrite();
  return layout->layoutImpl();
}

// Which space the layout's block is: 1 model space, 2 the paper-space
// block, 0 any other block or no database.
int spaceOf(const QxDbLayoutImpl* l)
{
  QxDbDatabase* db = l->database();
  if (!db || l->blockTableRecordId.isNull())
    return 0;
  if (l->blockTableRecordId == db->getModelSpaceId())
    return 1;
  if (l->blockTableRecordId == db->getPaperSpaceId())
    return 2;
  return 0;
}

// Announces the TILEMODE change whose first half the layout switch sent.
void announceTilemodeChanged(QxDbDatabase* database)
{
  const QxString name(u"TILEMODE");
  QxDbDatabaseImpl* db = database->dbImpl();
  db->notifyHeaderVarChanged(database, name);
  db->notifyTILEMODEChanged(database);
  qxDbAnnounceHeaderVarToEditors(database, name, true);
}

QxDbLayoutPtr openLayoutOfBlock(QxDbObjectId blockId)
{
  const QxDbObjectId layoutId = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId, QxDb::kForRead, true)->layoutId();
  return qxDbOpenOrThrow<QxDbLayout>(layoutId, QxDb::kForWrite, true);
}

} // namespace

// ---- record ------------------------------------------------------------------

QxDbLayoutImpl::QxDbLayoutImpl() = default;

QxDbLayoutImpl::~QxDbLayoutImpl() = default;

QxDbLayoutImpl* QxDbLayoutImpl::of(const QxDbLayout* layout) { return static_cast<QxDbLayoutImpl*>(layout->impl()); }

bool QxDbLayoutImpl::isModelType() const
{
  QxDbDatabase* db = database();
  const QxDbObjectId modelSpace = db ? db->getModelSpaceId() : QxDbObjectId();
  if (modelSpace.isNull() || blockTableRecordId.isNull())
    return QxDbPlotSettingsImpl::isModelType();
  return blockTableRecordId == modelSpace;
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbLayout::desc() { return qxDbBuiltInClass(kLayoutClass); }

QxRxClass* QxDbLayout::classDescriptor() const { return desc(); }

QxRxObject* QxDbLayout::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbPlotSettings::queryProtocol(asked);
}

void QxDbLayout::rxInit()
{
  if (qxDbBuiltInClass(kLayoutClass) || g_layoutPaperPEClass)
    throw QxError(eExtendedError);
  qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), kLayoutClass, QxDbPlotSettings::desc(), newLayout,
                           QxString(u"AcDbLayout"), QxString(u"LAYOUT"), 22, 42, 0, 259);
  g_layoutPaperPEClass = qxNewRxClass(QxString(u"QxDbLayoutPaperPE"), QxRxObject::desc());
}

void QxDbLayout::rxUninit()
{
  if (!qxDbBuiltInClass(kLayoutClass) || !g_layoutPaperPEClass)
    throw QxError(eNotInitializedYet);
  qxRemoveClassBody(g_layoutPaperPEClass);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kLayoutClass);
}

QxRxClass* QxDbLayout::paperPEDesc() { return g_layoutPaperPEClass; }

QxDbLayoutPtr QxDbLayout::createObject() { return QxDbLayoutPtr(new QxDbLayout, kQxAttach); }

QxDbLayout::QxDbLayout() : QxDbPlotSettings(new QxDbLayoutImpl) {}

QxDbLayout::~QxDbLayout() = default;

QxDbLayoutImpl* QxDbLayout::layoutImpl() const { return QxDbLayoutImpl::of(this); }

// ---- accessors ---------------------------------------------------------------

QxDbObjectId QxDbLayout::getBlockTableRecordId() const { return readable(this)->blockTableRecordId; }
QxString QxDbLayout::getLayoutName() const { return readable(this)->layoutName; }
std::int32_t QxDbLayout::getTabOrder() const { return readable(this)->tabOrder; }
bool QxDbLayout::getTabSelected() const { return (readable(this)->tabState & kTabSelected) != 0; }
std::uint16_t QxDbLayout::layoutOptions() const { return readable(this)->layoutOptions; }
bool QxDbLayout::psltscale() const { return (readable(this)->layoutOptions & kPsltscale) != 0; }
bool QxDbLayout::limcheck() const { return (readable(this)->layoutOptions & kLimcheck) != 0; }
QxGePoint2d QxDbLayout::getLimMin() const { return readable(this)->limMin; }
QxGePoint2d QxDbLayout::getLimMax() const { return readable(this)->limMax; }
QxGePoint3d QxDbLayout::getInsBase() const { return readable(this)->insBase; }
const QxGePoint3d& QxDbLayout::extMinRef() const { return readable(this)->extMin; }
const QxGePoint3d& QxDbLayout::extMaxRef() const { return readable(this)->extMax; }
QxGePoint3d QxDbLayout::getExtMin() const { return readable(this)->extMin; }
QxGePoint3d QxDbLayout::getExtMax() const { return readable(this)->extMax; }
std::int32_t QxDbLayout::orthographicType() const { return readable(this)->orthographicType; }
double QxDbLayout::elevation() const { return readable(this)->elevation; }
QxDbObjectId QxDbLayout::baseUcsId() const { return readable(this)->baseUcsId; }
QxDbObjectId QxDbLayout::namedUcsId() const { return readable(this)->namedUcsId; }

void QxDbLayout::getUcs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const
{
  const QxDbLayoutImpl* l = readable(this);
  origin = l->ucsOrigin;
  xAxis = l->ucsXAxis;
  yAxis = l->ucsYAxis;
}

bool QxDbLayout::annoAllVisible() const
{
  requireOpenForRead();
  const QxSmartPtr<QxResBuf> data = xData(QxString(kAnnoAllVisibleApp));
  const QxResBuf* value = data ? data->next() : nullptr;
  return value && value->restype() == 1070 && value->getInt16() == 1;
}

// ---- setters -----------------------------------------------------------------

void QxDbLayout::setBlockTableRecordId(QxDbObjectId blockId)
{
  QxDbLayoutImpl* l = writable(this);
  l->blockTableRecordId = blockId;
  l->viewportIds.clear();
  if (l->recentViewportIds.isEmpty())
    l->recentViewportIds.append(QxDbObjectId());
}

void QxDbLayout::setTabOrder(std::int32_t order) { writable(this)->tabOrder = order; }

void QxDbLayout::setTabSelected(bool selected)
{
  QxDbLayoutImpl* l = writable(this);
  l->tabState = selected ? std::uint16_t(l->tabState | kTabSelected) : std::uint16_t(l->tabState & ~kTabSelected);
}

void QxDbLayout::setLayoutName(const QxString& name)
{
  const QxDbLayoutImpl* l = readable(this);
  if (l->isModelType())
    throw QxError(eRenameIsModelSpace);
  QxDbDatabase* db = database();
  if (db && !qxIsValidLayoutName(name, db))
    throw QxError(eRenameInvalidLayoutName);
  if (db && !l->layoutName.isEmpty()) {
    const QxDbObjectId dictionaryId = db->getLayoutDictionaryId();
    if (!dictionaryId.isNull() && ownerId() == dictionaryId) {
      QxDbDictionaryPtr dictionary = qxDbOpenDictionary(dictionaryId, QxDb::kForWrite);
      if (dictionary && dictionary->has(objectId()) && !dictionary->setName(l->layoutName, name))
        throw QxError(eRenameLayoutAlreadyExists);
    }
  }
  writable(this)->layoutName = name;
}

void QxDbLayout::setLimMin(const QxGePoint2d& point)
{
  QxDbLayoutImpl* l = writable(this);
  switch (spaceOf(l)) {
  case 1: database()->setLIMMIN(point); break;
  case 2: database()->setPLIMMIN(point); break;
  default: l->limMin = point; break;
  }
}

void QxDbLayout::setLimMax(const QxGePoint2d& point)
{
  QxDbLayoutImpl* l = writable(this);
  switch (spaceOf(l)) {
  case 1: database()->setLIMMAX(point); break;
  case 2: database()->setPLIMMAX(point); break;
  default: l->limMax = point; break;
  }
}

void QxDbLayout::setPsltscale(bool on)
{
  QxDbLayoutImpl* l = writable(this);
  switch (spaceOf(l)) {
  case 1: break;
  case 2: database()->setPSLTSCALE(on); break;
  default: setLayoutOption(kPsltscale, on); break;
  }
}

void QxDbLayout::setAnnoAllVisible(bool on)
{
  requireOpenForWrite();
  if (on)
    if (QxDbDatabase* db = database())
      db->addRegAppIfMissing(QxString(kAnnoAllVisibleApp));
  QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
  head->setString(QxString(kAnnoAllVisibleApp));
  if (on) {
    QxSmartPtr<QxResBuf> value = QxResBuf::newRb(1070);
    value->setInt16(1);
    head->setNext(value.get());
  }
  setXData(head.get());
}

void QxDbLayout::setLimits(const QxGePoint2d& limMin, const QxGePoint2d& limMax)
{
  QxDbLayoutImpl* l = writable(this);
  l->limMin = limMin;
  l->limMax = limMax;
}

void QxDbLayout::setInsBase(const QxGePoint3d& point) { writable(this)->insBase = point; }

void QxDbLayout::setExtents(const QxGePoint3d& extMin, const QxGePoint3d& extMax)
{
  QxDbLayoutImpl* l = writable(this);
  l->extMin = extMin;
  l->extMax = extMax;
}

void QxDbLayout::setLayoutOption(std::uint16_t bit, bool on)
{
  QxDbLayoutImpl* l = writable(this);
  l->layoutOptions = on ? std::uint16_t(l->layoutOptions | bit) : std::uint16_t(l->layoutOptions & ~bit);
}

void QxDbLayout::setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis)
{
  QxDbLayoutImpl* l = writable(this);
  l->ucsOrigin = origin;
  l->ucsXAxis = xAxis;
  l->ucsYAxis = yAxis;
}

void QxDbLayout::setNamedUcsId(QxDbObjectId ucsId) { writable(this)->namedUcsId = ucsId; }

// ---- dictionary and binding --------------------------------------------------

void QxDbLayout::addToDictionaryUnique(QxDbDictionary* dictionary)
{
  std::uint32_t n = dictionary->numEntries();
  QxDbHostAppServices* host = database() ? database()->appServices() : nullptr;
  while (dictionary->has(readable(this)->layoutName)) {
    setLayoutName(qxDbSymTabAuditText(host, 500, int(n)));
    ++n;
  }
  dictionary->setAt(readable(this)->layoutName, this);
  setTabOrder(std::int32_t(dictionary->numEntries()) - 1);
}

void QxDbLayout::addToLayoutDict(QxDbDatabase* database, QxDbObjectId blockId)
{
  QxDbLayoutImpl* l = writable(this);
  if (!database)
    throw QxError(eNoDatabase);
  if (!l->database())
    l->setDatabase(database);
  {
    QxDbDictionaryPtr dictionary = qxDbOpenDictionary(database->getLayoutDictionaryId(true), QxDb::kForWrite);
    if (!dictionary)
      throw QxError(eNullObjectPointer);
    addToDictionaryUnique(dictionary.get());
  }
  l->blockTableRecordId = blockId;
  const auto block = qxDbOpenOrThrow<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
  block->setLayoutId(objectId());
}

void QxDbLayout::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  auto* dictionary = dynamic_cast<QxDbDictionary*>(owner);
  if (!dictionary) {
    QxDbObject::appendToOwner(pair, owner, idMap);
    return;
  }
  const auto source = qxDbOpenOrThrow<QxDbLayout>(pair.key);
  QxDbIdPair blockPair(source->getBlockTableRecordId(), QxDbObjectId());
  if (!idMap.lookup(blockPair) || blockPair.value.isNull())
    setBlockTableRecordId(QxDbObjectId());
  addToDictionaryUnique(dictionary);
}

bool qxIsValidLayoutName(const QxString& name, QxDbDatabase* database)
{
  const QxCodePage codePage = database ? QxCodePage(database->getDWGCODEPAGE()) : CP_UNDEFINED;
  const QxDbNameCursor cursor(name, codePage);
  return cursor.findOneOf(u"<>/\\\":;?*|,=`") < 0;
}

QxDbLayoutPtr qxOpenModelLayoutForWrite(QxDbDatabase* database)
{
  return openLayoutOfBlock(database->getModelSpaceId());
}

QxDbLayoutPtr qxOpenPaperLayoutForWrite(QxDbDatabase* database)
{
  return openLayoutOfBlock(database->getPaperSpaceId());
}

// ---- close, extents and paper ------------------------------------------------

void QxDbLayout::doClose()
{
  QxDbPlotSettings::doClose();
  QxDbLayoutImpl* l = layoutImpl();
  if (!(l->tabState & kTilemodeChangePending))
    return;
  l->tabState = std::uint16_t(l->tabState & ~kTilemodeChangePending);
  if (QxDbDatabase* db = l->database())
    announceTilemodeChanged(db);
}

std::uint32_t QxDbLayout::subSetAttributes(QxGiDrawableTraits*) const { return 1; }

QxResult QxDbLayout::geometricExtents(QxGeExtents3d& extents) const
{
  QxDbLayoutImpl* l = const_cast<QxDbLayoutImpl*>(readable(this));
  QxDbDatabase* db = l->blockTableRecordId.database();
  if (!db) {
    extents = QxGeExtents3d();
    return eInvalidExtents;
  }
  QxGeExtents3d box;
  if (l->blockTableRecordId == db->getModelSpaceId()) {
    const QxGePoint2d lo = db->getLIMMIN();
    const QxGePoint2d hi = db->getLIMMAX();
    box.set(QxGePoint3d{lo.x, lo.y, 0.0}, QxGePoint3d{hi.x, hi.y, 0.0});
  } else {
    l->syncViewportLists(this);
    if (l->viewportIds.length() < 2) {
      box.set(QxGePoint3d{l->limMin.x, l->limMin.y, 0.0}, QxGePoint3d{l->limMax.x, l->limMax.y, 0.0});
    } else {
      const QxArray<QxDbObjectId> ids = l->viewportIds;
      for (std::uint32_t i = 0; i < ids.length(); ++i) {
        if (ids[i] == ids[0])
          continue;
        const QxDbObjectPtr viewport = ids[i].openObject(QxDb::kForRead);
        if (!viewport)
          continue;
        if (!qxDbIsViewport(viewport.get()))
          throw QxError(eNotThatKindOfClass);
        if (!static_cast<const QxDbViewport*>(viewport.get())->isOn())
          continue;
        QxGeExtents3d own(QxGePoint3d{1e20, 1e20, 1e20}, QxGePoint3d{-1e20, -1e20, -1e20});
        if (viewport->geometricExtents(own) != eOk || !own.isValidExtents())
          continue;
        if (!box.isValidExtents())
          box = own;
        else
          box.addExt(own);
      }
    }
  }
  if (!box.isValidExtents()) {
    if (db->getMEASUREMENT() == 1)
      box.set(QxGePoint3d{0.0, 0.0, 0.0}, QxGePoint3d{297.0, 210.0, 0.0});
    else
      box.set(QxGePoint3d{0.0, 0.0, 0.0}, QxGePoint3d{11.0, 8.5, 0.0});
  }
  extents = box;
  return eOk;
}

void QxDbLayout::paperAndPrintableRects(QxGePoint3d paper[4], QxGePoint3d printable[4]) const
{
  const QxDbLayoutImpl* l = readable(this);
  const double s = l->flag(kUseStandardScale) ? l->standardScale
                   : l->customScaleDenominator != 0.0 ? l->customScaleNumerator / l->customScaleDenominator
                                                      : 0.0;
  double left = 0, bottom = 0, right = 0, top = 0, w = 0, h = 0, ox = 0, oy = 0;
  if (std::fabs(s) > 1e-10) {
    left = l->marginLeft / s;
    bottom = l->marginBottom / s;
    right = l->marginRight / s;
    top = l->marginTop / s;
    w = l->paperWidth / s;
    h = l->paperHeight / s;
    ox = l->plotOrigin.x / s;
    oy = l->plotOrigin.y / s;
  }
  double ix = l->paperImageOrigin.x;
  double iy = l->paperImageOrigin.y;
  if (l->paperUnits == 0) {
    for (double* value : {&left, &bottom, &right, &top, &w, &h, &ox, &oy, &ix, &iy})
      *value /= 25.4;
  }
  switch (l->plotRotation) {
  case 1: {
    const double l0 = left, b0 = bottom, r0 = right, t0 = top;
    left = t0, bottom = l0, right = b0, top = r0;
    std::swap(w, h);
    std::swap(ox, oy);
    break;
  }
  case 2:
    std::swap(left, right);
    std::swap(bottom, top);
    break;
  case 3: {
    const double l0 = left, b0 = bottom, r0 = right, t0 = top;
    left = b0, bottom = r0, right = t0, top = l0;
    std::swap(w, h);
    std::swap(ox, oy);
    break;
  }
  default: break;
  }
  const double x0 = -(ix + ox) - left;
  const double y0 = -(iy + oy) - bottom;
  paper[0] = {x0, y0, 0.0};
  paper[1] = {x0, y0 + h, 0.0};
  paper[2] = {x0 + w, y0 + h, 0.0};
  paper[3] = {x0 + w, y0, 0.0};
  printable[0] = {x0 + left, y0 + bottom, 0.0};
  printable[1] = {x0 + left, y0 + h - top, 0.0};
  printable[2] = {x0 + w - right, y0 + h - top, 0.0};
  printable[3] = {x0 + w - right, y0 + bottom, 0.0};
}

void QxDbLayout::paperExtents(QxGeExtents2d& box) const
{
  QxGePoint3d paper[4];
  QxGePoint3d printable[4];
  paperAndPrintableRects(paper, printable);
  if (!box.isValidExtents())
    box.set(QxGePoint2d{paper[0].x, paper[0].y}, QxGePoint2d{paper[0].x, paper[0].y});
  for (const QxGePoint3d& corner : paper)
    box.addPoint(QxGePoint2d{corner.x, corner.y});
}

bool QxDbLayout::setDefaultPaper(QxDbDatabase* database)
{
  QxDbLayoutImpl* l = layoutImpl();
  if (std::fabs(l->paperWidth) > 1e-10 && std::fabs(l->paperHeight) > 1e-10)
    return false;
  l->plotType = 5;
  l->plotRotation = 1;
  l->deviceName = u"none_device";
  if (database->getMEASUREMENT() == 1) {
    l->paperUnits = 1;
    l->paperHeight = 297.0;
    l->paperWidth = 210.0;
    l->marginTop = 20.0;
    l->marginRight = 7.5;
    l->marginBottom = 20.0;
    l->marginLeft = 7.5;
    l->mediaName = u"ISO_A4_(210.00_x_297.00_MM)";
    database->setPLIMMIN(QxGePoint2d{-20.0, -7.5});
    database->setPLIMMAX(QxGePoint2d{277.0, 202.5});
  } else {
    l->paperHeight = 279.4;
    l->paperWidth = 215.9;
    l->marginTop = 6.35001;
    l->marginRight = 6.35001;
    l->marginBottom = 6.35;
    l->marginLeft = 6.35;
    l->mediaName = u"Letter_(8.50_x_11.00_Inches)";
    database->setPLIMMIN(QxGePoint2d{-0.25, -0.25});
    database->setPLIMMAX(QxGePoint2d{10.75, 8.25});
  }
  return true;
}
