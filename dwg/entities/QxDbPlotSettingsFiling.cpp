// DWG and DXF filing of plot settings and their data for older versions.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"

namespace {

// No version string gives 24: "24 and above" means AC1018 and newer.
constexpr int kR2004Rule = 24;
constexpr int kR2007 = 26;

const char16_t* const kRoundTrip = u"ACAD_XREC_ROUNDTRIP";

bool isFileFiler(const QxDbFiler* filer) { return filer->filerType() == kQxFileFiler; }

// The database a filer reads into: its own, else the object's.
QxDbDatabase* filerDatabase(const QxDbObjectImpl* object, const QxDbFiler* filer)
{
  QxDbDatabase* db = filer->database();
  return db ? db : object->database();
}

void writePoint(QxDbDwgFiler* filer, const QxGePoint2d& point)
{
  filer->writeDouble(point.x);
  filer->writeDouble(point.y);
}

QxGePoint2d readPoint(QxDbDwgFiler* filer)
{
  QxGePoint2d point;
  point.x = filer->readDouble();
  point.y = filer->readDouble();
  return point;
}

void resetShadePlot(QxDbPlotSettingsImpl* p)
{
  p->shadePlotMode = 0;
  p->shadePlotResLevel = 2;
  p->shadePlotCustomDpi = 300;
}

QxSmartPtr<QxResBuf> appendItem(QxSmartPtr<QxResBuf>& head, QxResBuf* tail, int code)
{
  QxSmartPtr<QxResBuf> item = QxResBuf::newRb(code);
  if (tail)
    tail->setNext(item.get());
  else
    head = item;
  return item;
}

} // namespace

// ---- DWG ---------------------------------------------------------------------

void QxDbPlotSettingsImpl::dwgOutPlotFields(const QxDbPlotSettings* object, QxDbDwgFiler* filer) const
{
  const int version = filer->dwgVersion();
  if (!isFileFiler(filer))
    filer->writeString(preferredMediaName);
  filer->writeString(pageSetupName);
  filer->writeString(deviceName);
  filer->writeInt16(std::int16_t(layoutFlags));
  filer->writeDouble(marginLeft);
  filer->writeDouble(marginBottom);
  filer->writeDouble(marginRight);
  filer->writeDouble(marginTop);
  filer->writeDouble(paperWidth);
  filer->writeDouble(paperHeight);
  filer->writeString(mediaName);
  writePoint(filer, plotOrigin);
  filer->writeInt16(paperUnits);
  filer->writeInt16(plotRotation);
  filer->writeInt16(plotType);
  writePoint(filer, plotWindowMin);
  writePoint(filer, plotWindowMax);
  if (version < kR2004Rule)
    filer->writeString(object->plotViewName());
  else
    filer->writeHardPointerId(plotViewId);
  filer->writeDouble(customScaleNumerator);
  filer->writeDouble(customScaleDenominator);
  filer->writeString(styleSheetName);
  filer->writeInt16(standardScaleType);
  filer->writeDouble(standardScale);
  writePoint(filer, paperImageOrigin);
  if (version >= kR2004Rule) {
    filer->writeInt16(shadePlotMode);
    filer->writeInt16(shadePlotResLevel);
    filer->writeInt16(shadePlotCustomDpi);
  }
  if (version >= kR2007)
    filer->writeSoftPointerId(shadePlotId);
}

void QxDbPlotSettingsImpl::dwgInPlotFields(QxDbPlotSettings* object, QxDbDwgFiler* filer)
{
  const int version = filer->dwgVersion();
  const bool file = isFileFiler(filer);
  QxDbDatabase* db = filerDatabase(this, filer);
  if (!file)
    preferredMediaName = filer->readString();
  pageSetupName = filer->readString();
  deviceName = filer->readString();
  if (file && qxDbIsPlotConfigName(deviceName))
    deviceDependency.setFileName(deviceName, db, true);
  layoutFlags = std::uint16_t(filer->readInt16());
  marginLeft = filer->readDouble();
  marginBottom = filer->readDouble();
  marginRight = filer->readDouble();
  marginTop = filer->readDouble();
  paperWidth = filer->readDouble();
  paperHeight = filer->readDouble();
  mediaName = filer->readString();
  plotOrigin = readPoint(filer);
  paperUnits = filer->readInt16();
  plotRotation = filer->readInt16();
  plotType = filer->readInt16();
  plotWindowMin = readPoint(filer);
  plotWindowMax = readPoint(filer);
  QxString viewName;
  if (version < kR2004Rule)
    viewName = filer->readString();
  else
    plotViewId = filer->readHardPointerId();
  customScaleNumerator = filer->readDouble();
  customScaleDenominator = filer->readDouble();
  styleSheetName = filer->readString();
  if (file)
    styleSheetDependency.setFileName(styleSheetName, db, true);
  standardScaleType = filer->readInt16();
  standardScale = filer->readDouble();
  paperImageOrigin = readPoint(filer);
  if (version >= kR2004Rule) {
    shadePlotMode = filer->readInt16();
    shadePlotResLevel = filer->readInt16();
    shadePlotCustomDpi = filer->readInt16();
  } else {
    resetShadePlot(this);
  }
  if (version >= kR2007)
    shadePlotId = filer->readSoftPointerId();
  if (version < kR2004Rule) {
    if (!database())
      setDatabase(db);
    object->setPlotViewByName(viewName);
  }
}

QxResult QxDbPlotSettings::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  plotSettingsImpl()->dwgInPlotFields(this, filer);
  return eOk;
}

void QxDbPlotSettings::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  plotSettingsImpl()->dwgOutPlotFields(this, filer);
}

// ---- DXF ---------------------------------------------------------------------

void QxDbPlotSettingsImpl::dxfOutPlotFields(const QxDbPlotSettings* object, QxDbDxfFiler* filer) const
{
  const int version = filer->dwgVersion();
  filer->writeSubclassMarker(QxString(u"AcDbPlotSettings"));
  filer->writeString(1, pageSetupName);
  filer->writeString(2, deviceName);
  filer->writeString(4, mediaName);
  filer->writeString(6, object->plotViewName());
  filer->writeDouble(40, marginLeft);
  filer->writeDouble(41, marginBottom);
  filer->writeDouble(42, marginRight);
  filer->writeDouble(43, marginTop);
  filer->writeDouble(44, paperWidth);
  filer->writeDouble(45, paperHeight);
  filer->writeDouble(46, plotOrigin.x);
  filer->writeDouble(47, plotOrigin.y);
  filer->writeDouble(48, plotWindowMin.x);
  filer->writeDouble(49, plotWindowMin.y);
  filer->writeDouble(140, plotWindowMax.x);
  filer->writeDouble(141, plotWindowMax.y);
  filer->writeDouble(142, customScaleNumerator);
  filer->writeDouble(143, customScaleDenominator);
  filer->writeInt16(70, std::int16_t(layoutFlags));
  filer->writeInt16(72, paperUnits);
  filer->writeInt16(73, plotRotation);
  filer->writeInt16(74, plotType);
  filer->writeString(7, styleSheetName);
  filer->writeInt16(75, standardScaleType);
  if (version > 23) {
    filer->writeInt16(76, shadePlotMode);
    filer->writeInt16(77, shadePlotResLevel);
    filer->writeInt16(78, shadePlotCustomDpi);
  }
  filer->writeDouble(147, standardScale);
  filer->writeDouble(148, paperImageOrigin.x);
  filer->writeDouble(149, paperImageOrigin.y);
  if (version >= kR2007 && !shadePlotId.isNull())
    filer->writeObjectId(333, shadePlotId);
}

void QxDbPlotSettingsImpl::dxfInPlotFields(QxDbPlotSettings* object, QxDbDxfFiler* filer)
{
  const bool file = isFileFiler(filer);
  QxDbDatabase* db = filerDatabase(this, filer);
  if (!database())
    setDatabase(db);
  resetShadePlot(this);
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 1: pageSetupName = filer->readString(); break;
    case 2:
      deviceName = filer->readString();
      if (file && qxDbIsPlotConfigName(deviceName))
        deviceDependency.setFileName(deviceName, db, true);
      break;
    case 4: mediaName = filer->readString(); break;
    case 6: object->setPlotViewByName(filer->readString()); break;
    case 7:
      styleSheetName = filer->readString();
      if (file)
        styleSheetDependency.setFileName(styleSheetName, db, true);
      break;
    case 40: marginLeft = filer->readDouble(); break;
    case 41: marginBottom = filer->readDouble(); break;
    case 42: marginRight = filer->readDouble(); break;
    case 43: marginTop = filer->readDouble(); break;
    case 44: paperWidth = filer->readDouble(); break;
    case 45: paperHeight = filer->readDouble(); break;
    case 46: plotOrigin.x = filer->readDouble(); break;
    case 47: plotOrigin.y = filer->readDouble(); break;
    case 48: plotWindowMin.x = filer->readDouble(); break;
    case 49: plotWindowMin.y = filer->readDouble(); break;
    case 140: plotWindowMax.x = filer->readDouble(); break;
    case 141: plotWindowMax.y = filer->readDouble(); break;
    case 142: customScaleNumerator = filer->readDouble(); break;
    case 143: customScaleDenominator = filer->readDouble(); break;
    case 147: standardScale = filer->readDouble(); break;
    case 148: paperImageOrigin.x = filer->readDouble(); break;
    case 149: paperImageOrigin.y = filer->readDouble(); break;
    case 70: layoutFlags = std::uint16_t(filer->readInt16()); break;
    case 72: paperUnits = filer->readInt16(); break;
    case 73: plotRotation = filer->readInt16(); break;
    case 74: plotType = filer->readInt16(); break;
    case 75: standardScaleType = filer->readInt16(); break;
    case 76: shadePlotMode = filer->readInt16(); break;
    case 77: shadePlotResLevel = filer->readInt16(); break;
    case 78: shadePlotCustomDpi = filer->readInt16(); break;
    case 333: shadePlotId = filer->readObjectId(); break;
    default: break;
    }
  }
}

QxResult QxDbPlotSettings::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(u"AcDbPlotSettings")))
    return eOk;
  plotSettingsImpl()->dxfInPlotFields(this, filer);
  return eOk;
}

void QxDbPlotSettings::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  plotSettingsImpl()->dxfOutPlotFields(this, filer);
}

// ---- older versions ----------------------------------------------------------

void QxDbPlotSettingsImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  if (!qxDbKeepsRoundTripData(object->database()))
    return;
  QxSmartPtr<QxResBuf> head;
  QxSmartPtr<QxResBuf> tail;
  auto add = [&](int code) {
    tail = appendItem(head, tail.get(), code);
    return tail.get();
  };
  if (version >= 17 && version <= 25 && !shadePlotId.isNull()) {
    add(102)->setString(QxString(u"SHADEPLOTID"));
    add(330)->setObjectId(shadePlotId);
  }
  if (version <= 23 && (shadePlotMode != 0 || shadePlotResLevel != 2 || shadePlotCustomDpi != 300)) {
    add(102)->setString(QxString(u"SHADEPLOT"));
    add(70)->setInt16(shadePlotMode);
    add(102)->setString(QxString(u"SHADEPLOTRESLEVEL"));
    add(70)->setInt16(shadePlotResLevel);
    add(102)->setString(QxString(u"SHADEPLOTCUSTOMDPI"));
    add(70)->setInt16(shadePlotCustomDpi);
  }
  if (!head)
    return;
  QxSmartPtr<QxDbXrecord> xrecord = object->xrecordByName(QxString(kRoundTrip));
  xrecord->setFromRbChain(head.get(), object->database());
}

void QxDbPlotSettingsImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  QxDbObjectId xrecordId;
  {
    const QxDbObjectPtr dictObject = extensionDictionaryId().openObject(QxDb::kForWrite);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(dictObject.get());
    if (!dictionary)
      return;
    xrecordId = dictionary->getIdAt(QxString(kRoundTrip));
  }
  const QxDbObjectPtr found = xrecordId.isNull() ? QxDbObjectPtr() : xrecordId.openObject(QxDb::kForWrite);
  auto* xrecord = dynamic_cast<QxDbXrecord*>(found.get());
  if (!xrecord)
    return;
  QxResult status = eOk;
  QxSmartPtr<QxResBuf> chain = xrecord->rbChain(object->database(), &status);
  const QxResBuf* item = chain ? chain->next() : nullptr;
  if (item && item->restype() == 330) {
    shadePlotId = item->getObjectId(object->database());
    item = item->next() ? item->next()->next() : nullptr;
  }
  if (item && item->restype() == 70) {
    shadePlotMode = item->getInt16();
    item = item->next() ? item->next()->next() : nullptr;
    if (item) {
      shadePlotResLevel = item->getInt16();
      item = item->next() ? item->next()->next() : nullptr;
      if (item)
        shadePlotCustomDpi = item->getInt16();
    }
  }
  {
    const QxDbObjectPtr dictObject = extensionDictionaryId().openObject(QxDb::kForWrite);
    if (auto* dictionary = dynamic_cast<QxDbDictionary*>(dictObject.get()))
      dictionary->remove(QxString(kRoundTrip));
  }
  xrecord->erase();
  object->releaseExtensionDictionary();
}
