#include "dwg/entities/QxDbPlotSettingsValidator.h"

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbAbstractViewTableRecord.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbLayoutImpl.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTable.h"
#include "dwg/entities/QxDbPlotSettings.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {

constexpr double kNoMargin = -std::numeric_limits<double>::infinity();
const char16_t* const kNoDevice = u"None";
const char16_t* const kNoDeviceStored = u"none_device";
const char16_t* const kUserMedia = u"none_user_media";

struct StandardScale {
  double paperUnits;
  double drawingUnits;
  double factor;
};

constexpr StandardScale kStandardScales[] = {
#define QX_STANDARD_SCALE(paper, drawing, factor) {paper, drawing, factor},
#include "dwg/entities/QxDbPlotMediaTables.def"
#undef QX_STANDARD_SCALE
};
static_assert(sizeof kStandardScales / sizeof kStandardScales[0] == kQxStandardScaleCount);

struct NoDeviceMedia {
  const char16_t* name;
  double width, height;
  int units;
  double left, bottom, right, top;
};

constexpr NoDeviceMedia kNoDeviceMedia[] = {
#define QX_NO_DEVICE_MEDIA(name, w, h, units, left, bottom, right, top) {name, w, h, units, left, bottom, right, top},
#include "dwg/entities/QxDbPlotMediaTables.def"
#undef QX_NO_DEVICE_MEDIA
};

bool sameName(const QxString& a, const QxString& b) { return a.compareNoCase(b) == 0; }

QxDbPlotSettingsImpl* writable(QxDbPlotSettings* ps)
{
  ps->requireOpenForWrite();
  return QxDbPlotSettingsImpl::of(ps);
}

const QxDbPlotSettingsImpl* readable(QxDbPlotSettings* ps)
{
  ps->requireOpenForRead();
  return QxDbPlotSettingsImpl::of(ps);
}

QxPlotMediaInfo mediaOfRow(const NoDeviceMedia& row)
{
  QxPlotMediaInfo media;
  media.localeName = QxString(row.name);
  media.canonicalName = media.localeName;
  media.canonicalName.replaceChar(u' ', u'_');
  media.width = row.width;
  media.height = row.height;
  media.units = row.units;
  media.leftMargin = row.left;
  media.bottomMargin = row.bottom;
  media.rightMargin = row.right;
  media.topMargin = row.top;
  return media;
}

} // namespace

QxPlotMediaInfo::QxPlotMediaInfo() : leftMargin(kNoMargin), topMargin(kNoMargin), rightMargin(kNoMargin), bottomMargin(kNoMargin) {}

struct QxDbPlotSettingsValidatorImpl::State {
  std::recursive_mutex lock;
  std::vector<QxString> styleSheets;
  std::vector<QxString> devices;
  std::vector<QxPlotMediaInfo> media;
  int currentMedia = -1;
  int currentDevice = -1;

  bool hasDevice() const { return currentDevice >= 0 && currentDevice < int(devices.size()); }
  bool hasMedia() const { return currentMedia >= 0 && currentMedia < int(media.size()); }

  // The papers of the current device; 5 without a device or papers.
  QxResult refreshMediaList(const QxDbPlotSettingsImpl* p)
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!hasDevice())
      return eInvalidInput;
    if (devices[std::size_t(currentDevice)] == kNoDevice) {
      media.clear();
      for (const NoDeviceMedia& row : kNoDeviceMedia)
        media.push_back(mediaOfRow(row));
      if (p->mediaName == kUserMedia)
        media.push_back(userMedia(p));
    }
    // Other devices come from a catalogue extension; without one their
    // list stays as it is.
    return media.empty() ? eInvalidInput : eOk;
  }

  // The paper the plot settings hold, offered as "Previous paper size".
  static QxPlotMediaInfo userMedia(const QxDbPlotSettingsImpl* p)
  {
    QxPlotMediaInfo m;
    m.canonicalName = QxString(kUserMedia);
    const double k = p->paperUnits == 0 ? 1.0 / 25.4 : 1.0;
    m.width = p->paperWidth * k;
    m.height = p->paperHeight * k;
    m.leftMargin = p->marginLeft * k;
    m.topMargin = p->marginTop * k;
    m.rightMargin = p->marginRight * k;
    m.bottomMargin = p->marginBottom * k;
    m.units = p->paperUnits;
    static const char* const kUnitNames[] = {"Inches", "Millimeters", "Pixels"};
    const char* unitName = p->paperUnits >= 0 && p->paperUnits <= 2 ? kUnitNames[p->paperUnits] : "";
    char text[160];
    std::snprintf(text, sizeof text, "Previous paper size (%.2f x %.2f %s)", m.width, m.height, unitName);
    m.localeName = QxString(text, CP_ASCII);
    return m;
  }

  QxResult selectDevice(const QxDbPlotSettingsImpl* p, const QxString& name)
  {
    if (hasDevice() && sameName(devices[std::size_t(currentDevice)], name))
      return media.empty() ? refreshMediaList(p) : eOk;
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (sameName(devices[i], name)) {
        currentDevice = int(i);
        return refreshMediaList(p) == eOk ? eOk : eInvalidInput;
      }
    return eInvalidInput;
  }

  int findMedia(const QxString& name) const
  {
    for (std::size_t i = 0; i < media.size(); ++i)
      if (sameName(media[i].canonicalName, name))
        return int(i);
    return -1;
  }

  QxResult selectMedia(const QxString& name)
  {
    if (hasMedia()) {
      const QxPlotMediaInfo& m = media[std::size_t(currentMedia)];
      if (sameName(m.canonicalName, name) || sameName(m.localeName, name))
        return eOk;
    }
    int at = findMedia(name);
    if (at < 0)
      for (std::size_t i = 0; i < media.size() && at < 0; ++i)
        if (sameName(media[i].localeName, name))
          at = int(i);
    if (at < 0)
      return eInvalidInput;
    currentMedia = at;
    return eOk;
  }

  QxResult syncWithPlotSettings(const QxDbPlotSettingsImpl* p, bool withMedia)
  {
    if (selectDevice(p, p->deviceName) != eOk)
      return eInvalidInput;
    if (withMedia && selectMedia(p->mediaName) != eOk)
      return eInvalidInput;
    return eOk;
  }
};

// ---- classes -----------------------------------------------------------------

QX_DEFINE_RX_MEMBERS(QxDbPlotSettingsValidator, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbPlotSettingsValidatorPE, QxRxObject)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbPlotSettingsValidatorImpl, QxDbPlotSettingsValidator,
                          QxDbPlotSettingsValidatorImpl::pseudoConstructor)

QxRxObjectPtr QxDbPlotSettingsValidatorImpl::pseudoConstructor()
{
  return QxRxObjectPtr(QxRxObjectImpl<QxDbPlotSettingsValidatorImpl>::createObject().get());
}

QxDbPlotSettingsValidatorImpl::QxDbPlotSettingsValidatorImpl() : state_(new State) {}

QxDbPlotSettingsValidatorImpl::~QxDbPlotSettingsValidatorImpl() = default;

void QxDbPlotSettingsValidatorImpl::setStyleSheets(const std::vector<QxString>& names)
{
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  state_->styleSheets = names;
}

// ---- device and paper --------------------------------------------------------

QxResult QxDbPlotSettingsValidatorImpl::setDeviceName(QxDbPlotSettings* ps, const QxString& deviceName,
                                                      const QxString& mediaName)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  if (deviceName.isEmpty() || state_->selectDevice(p, deviceName) != eOk)
    return eInvalidInput;
  const bool isNone = sameName(deviceName, kNoDevice);
  p->setDeviceNameTracked(isNone ? QxString(kNoDeviceStored) : deviceName, ps->database());

  QxString chosen = mediaName;
  if (chosen.isEmpty() && !p->preferredMediaName.isEmpty() && state_->findMedia(p->preferredMediaName) >= 0)
    chosen = p->preferredMediaName;
  if (chosen.isEmpty() && deviceName == kNoDevice)
    chosen = QxString(u"Letter_(8.50_x_11.00_Inches)");
  // A catalogue extension names a device's default paper; without one the
  // first paper of the list serves.
  if (chosen.isEmpty() && !state_->media.empty())
    chosen = state_->media.front().canonicalName;
  return applyMediaName(ps, chosen, !mediaName.isEmpty());
}

QxResult QxDbPlotSettingsValidatorImpl::setMediaName(QxDbPlotSettings* ps, const QxString& mediaName)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  return applyMediaName(ps, mediaName, true);
}

QxResult QxDbPlotSettingsValidatorImpl::applyMediaName(QxDbPlotSettings* ps, const QxString& name, bool explicitChoice)
{
  if (!ps || name.isEmpty())
    return eInvalidInput;
  QxDbPlotSettingsImpl* p = writable(ps);
  State& s = *state_;
  if (name == kUserMedia) {
    if (p->mediaName != kUserMedia)
      p->mediaName = QxString(kUserMedia);
    s.media.clear();
    s.currentMedia = -1;
  } else if (p->mediaName == kUserMedia) {
    p->mediaName = QxString();
    s.media.clear();
    s.currentMedia = -1;
  }
  if (s.selectDevice(p, ps->deviceName()) != eOk)
    return eInvalidInput;
  if (s.selectMedia(name) != eOk)
    return eInvalidInput;
  if (explicitChoice)
    p->preferredMediaName = name;
  p->mediaName = name;
  const QxPlotMediaInfo& m = s.media[std::size_t(s.currentMedia)];
  // Margins are asked of the device by a catalogue extension; without one
  // they stay unknown.
  if (QxDbDatabase* db = ps->database()) {
    if (p->paperUnits == 2 && m.units != 2)
      p->paperUnits = db->getMEASUREMENT() != 0 ? 1 : 0;
    else if (p->paperUnits != 2 && m.units == 2)
      p->paperUnits = 2;
  } else {
    p->paperUnits = std::int16_t(m.units);
  }
  const double k = m.units == 0 ? 25.4 : 1.0;
  const auto margin = [k](double value) { return std::isfinite(value) ? value * k : 0.0; };
  p->paperWidth = m.width * k;
  p->paperHeight = m.height * k;
  p->marginTop = margin(m.topMargin);
  p->marginRight = margin(m.rightMargin);
  p->marginBottom = margin(m.bottomMargin);
  p->marginLeft = margin(m.leftMargin);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPaperUnits(QxDbPlotSettings* ps, int units)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  State& s = *state_;
  const QxString device = ps->deviceName();
  const bool synced = s.selectDevice(p, device) == eOk && s.selectMedia(p->mediaName) == eOk;
  if (!synced) {
    if (units >= 0 && units <= 2)
      p->paperUnits = std::int16_t(units);
    return eInvalidInput;
  }
  if (units < 0 || units > 2 || !s.hasDevice() || !s.hasMedia())
    return eInvalidInput;
  const bool pixelMedia = s.media[std::size_t(s.currentMedia)].units == 2;
  if ((units == 2) != pixelMedia)
    return eInvalidInput;
  p->paperUnits = std::int16_t(units);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setClosestMediaName(QxDbPlotSettings* ps, double width, double height,
                                                            int units, bool matchPrintableArea)
{
  if (!ps || units < 0 || units > 2)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  State& s = *state_;
  const QxString device = ps->deviceName();
  if (s.selectDevice(p, device) != eOk)
    return eInvalidInput;
  const double k = units == 0 ? 25.4 : 1.0;
  const double w = k * width;
  const double h = k * height;
  double best = std::numeric_limits<double>::infinity();
  int match = -1;
  bool turned = false;
  for (std::size_t i = 0; i < s.media.size(); ++i) {
    const QxPlotMediaInfo& m = s.media[i];
    if ((units == 2) != (m.units == 2))
      continue;
    const double km = m.units == 0 ? 25.4 : 1.0;
    const double mw = (matchPrintableArea ? m.width - m.rightMargin - m.leftMargin : m.width) * km;
    const double mh = (matchPrintableArea ? m.height - m.topMargin - m.bottomMargin : m.height) * km;
    const double straight = std::fabs(w - mw) + std::fabs(h - mh);
    const double across = std::fabs(w - mh) + std::fabs(h - mw);
    // Unasked margins give infinite (or undefined) differences: such a
    // paper counts only while nothing finite has been seen.
    const bool finite = std::isfinite(straight) || std::isfinite(across);
    if (best >= straight || best > across || (!finite && !std::isfinite(best))) {
      match = int(i);
      turned = across < straight;
      best = std::fmin(straight, across);
    }
  }
  if (match < 0)
    return eInvalidInput;
  if (turned)
    p->plotRotation = 1;
  return applyMediaName(ps, s.media[std::size_t(match)].canonicalName, true);
}

// ---- lists -------------------------------------------------------------------

void QxDbPlotSettingsValidatorImpl::deviceList(std::vector<const char16_t*>& names)
{
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  for (const QxString& name : state_->devices)
    names.push_back(name.c_str());
}

QxResult QxDbPlotSettingsValidatorImpl::mediaNameList(QxDbPlotSettings* ps, std::vector<const char16_t*>& names)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  const QxDbPlotSettingsImpl* p = readable(ps);
  const QxString device = ps->deviceName();
  if (state_->selectDevice(p, device) != eOk)
    return eInvalidInput;
  for (const QxPlotMediaInfo& m : state_->media)
    names.push_back(m.canonicalName.c_str());
  return eOk;
}

QxString QxDbPlotSettingsValidatorImpl::localeMediaNameAt(QxDbPlotSettings* ps, int index)
{
  if (!ps)
    return QxString();
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  const QxDbPlotSettingsImpl* p = readable(ps);
  const QxString device = ps->deviceName();
  if (state_->selectDevice(p, device) != eOk)
    return QxString();
  if (index < 0)
    throw QxError(eInvalidIndex);
  return std::size_t(index) < state_->media.size() ? state_->media[std::size_t(index)].localeName : QxString();
}

QxString QxDbPlotSettingsValidatorImpl::localeMediaName(QxDbPlotSettings* ps, const QxString& canonicalName)
{
  if (!ps || canonicalName.isEmpty())
    return QxString();
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  const QxDbPlotSettingsImpl* p = readable(ps);
  const QxString device = ps->deviceName();
  if (state_->selectDevice(p, device) != eOk)
    return QxString();
  const int at = state_->findMedia(canonicalName);
  return at >= 0 ? state_->media[std::size_t(at)].localeName : QxString();
}

QxResult QxDbPlotSettingsValidatorImpl::styleSheetList(std::vector<const char16_t*>& names)
{
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  for (const QxString& name : state_->styleSheets)
    names.push_back(name.c_str());
  return eOk;
}

void QxDbPlotSettingsValidatorImpl::refreshLists(QxDbPlotSettings* ps)
{
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  if (ps)
    ps->requireOpenForRead();
  state_->devices.assign(1, QxString(kNoDevice));
  state_->media.clear();
  state_->currentMedia = -1;
  state_->currentDevice = -1;
  // A catalogue extension adds its devices and style sheets here; without
  // one the style sheets stay as they are.
}

// ---- plot fields -------------------------------------------------------------

QxResult QxDbPlotSettingsValidatorImpl::setPlotOrigin(QxDbPlotSettings* ps, double x, double y)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  writable(ps)->plotOrigin = QxGePoint2d{x, y};
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPlotRotation(QxDbPlotSettings* ps, int rotation)
{
  if (!ps || rotation < 0 || rotation > 3)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  writable(ps)->plotRotation = std::int16_t(rotation);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPlotCentered(QxDbPlotSettings* ps, bool on)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  writable(ps)->setFlagBit(QxDbPlotSettings::kPlotCentered, on);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPlotType(QxDbPlotSettings* ps, int type)
{
  if (!ps || type < 0 || type > 5)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  if (type == 4 && p->plotWindowMin.x == 0.0 && p->plotWindowMin.y == 0.0 && p->plotWindowMax.x == 0.0 &&
      p->plotWindowMax.y == 0.0)
    return eInvalidInput;
  const bool model = p->flag(QxDbPlotSettings::kModelType);
  if ((model && type == 5) || (!model && type == 2))
    return eInvalidInput;
  p->plotType = std::int16_t(type);
  if (type == 5) {
    p->setFlagBit(QxDbPlotSettings::kPlotCentered, false);
    if (p->flag(QxDbPlotSettings::kUseStandardScale) && p->standardScaleType == 0) {
      p->standardScale = 1.0;
      p->customScaleDenominator = 1.0;
      p->customScaleNumerator = 1.0;
    }
  }
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPlotWindowArea(QxDbPlotSettings* ps, double x1, double y1, double x2,
                                                          double y2)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  p->plotWindowMin = QxGePoint2d{std::fmin(x1, x2), std::fmin(y1, y2)};
  p->plotWindowMax = QxGePoint2d{std::fmax(x1, x2), std::fmax(y1, y2)};
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setPlotViewName(QxDbPlotSettings* ps, const QxString& viewName)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  if (!ps->database())
    throw QxError(eNoDatabase);
  ps->setPlotViewByName(viewName);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setUseStandardScale(QxDbPlotSettings* ps, bool on)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  writable(ps)->setFlagBit(QxDbPlotSettings::kUseStandardScale, on);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setCustomPrintScale(QxDbPlotSettings* ps, double paperUnits,
                                                            double drawingUnits)
{
  if (!ps || !(paperUnits > 0.0) || !(drawingUnits > 0.0))
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  p->customScaleNumerator = paperUnits;
  p->customScaleDenominator = drawingUnits;
  p->setFlagBit(QxDbPlotSettings::kUseStandardScale, false);
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setStyleSheetName(QxDbPlotSettings* ps, const QxString& name)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  if (name.isEmpty()) {
    QxDbPlotSettingsImpl* p = writable(ps);
    p->styleSheetName = QxString();
    p->styleSheetDependency = QxDbPlotFileDependency(u"Acad:PlotStyle");
    return eOk;
  }
  for (const QxString& sheet : state_->styleSheets)
    if (sameName(sheet, name)) {
      writable(ps)->setStyleSheetNameTracked(name, ps->database());
      return eOk;
    }
  return eInvalidInput;
}

QxResult QxDbPlotSettingsValidatorImpl::setStandardScaleType(QxDbPlotSettings* ps, int index)
{
  if (!ps || index < 0 || index >= kQxStandardScaleCount)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  const StandardScale& row = kStandardScales[index];
  p->setFlagBit(QxDbPlotSettings::kUseStandardScale, true);
  p->standardScaleType = std::int16_t(index);
  p->standardScale = row.factor;
  p->customScaleNumerator = row.paperUnits;
  p->customScaleDenominator = row.drawingUnits;
  return updatePlotGeometry(ps);
}

QxResult QxDbPlotSettingsValidatorImpl::setStandardScale(QxDbPlotSettings* ps, double factor)
{
  if (!ps)
    return eInvalidInput;
  for (int i = kQxStandardScaleCount - 1; i >= 0; --i)
    if (std::fabs(kStandardScales[i].factor - factor) <= 1e-5)
      return setStandardScaleType(ps, i);
  return eInvalidInput;
}

QxResult QxDbPlotSettingsValidatorImpl::setZoomToPaperOnUpdate(QxDbPlotSettings* ps, bool on)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  writable(ps)->setFlagBit(0x1000, on);
  return eOk;
}

QxResult QxDbPlotSettingsValidatorImpl::resetPlotConfig(QxDbPlotSettings* ps)
{
  if (!ps)
    return eInvalidInput;
  std::lock_guard<std::recursive_mutex> guard(state_->lock);
  QxDbPlotSettingsImpl* p = writable(ps);
  p->paperImageOrigin = QxGePoint2d{0.0, 0.0};
  p->standardScale = 1.0;
  p->standardScaleType = 0;
  p->styleSheetName = QxString();
  p->plotType = 0;
  p->plotRotation = 0;
  p->paperUnits = 0;
  p->customScaleDenominator = 1.0;
  p->customScaleNumerator = 1.0;
  p->plotWindowMax = p->plotWindowMin = p->plotOrigin = QxGePoint2d{0.0, 0.0};
  p->paperHeight = p->paperWidth = 0.0;
  p->marginLeft = p->marginBottom = p->marginRight = p->marginTop = 0.0;
  p->mediaName = QxString();
  p->deviceName = QxString(kNoDeviceStored);
  p->pageSetupName = QxString();
  return eOk;
}

// ---- geometry ----------------------------------------------------------------

namespace {

// What the geometry update needs of the view a plot shows.
struct PlotView {
  QxGePoint3d target;    // the view's target
  QxGePoint3d reference; // the stored target
  QxGeVector3d direction{0.0, 0.0, 1.0};
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;

  // Eye coordinates: the target at the origin, the view direction as z
  // (the drawing's arbitrary-axis rule gives x).
  QxGePoint3d toEye(const QxGePoint3d& point) const
  {
    double zx = direction.x, zy = direction.y, zz = direction.z;
    const double length = std::sqrt(zx * zx + zy * zy + zz * zz);
    if (length < 1e-12)
      zx = 0.0, zy = 0.0, zz = 1.0;
    else
      zx /= length, zy /= length, zz /= length;
    double xx, xy, xz;
    if (std::fabs(zx) < 1.0 / 64.0 && std::fabs(zy) < 1.0 / 64.0)
      xx = zz, xy = 0.0, xz = -zx; // world y cross z
    else
      xx = -zy, xy = zx, xz = 0.0; // world z cross z
    const double xl = std::sqrt(xx * xx + xy * xy + xz * xz);
    xx /= xl, xy /= xl, xz /= xl;
    const double yx = zy * xz - zz * xy, yy = zz * xx - zx * xz, yz = zx * xy - zy * xx;
    const double dx = point.x - target.x, dy = point.y - target.y, dz = point.z - target.z;
    return {dx * xx + dy * xy + dz * xz, dx * yx + dy * yy + dz * yz, dx * zx + dy * zy + dz * zz};
  }
};

void fromViewRecord(PlotView& view, const QxDbAbstractViewTableRecord* record)
{
  view.target = view.reference = record->target();
  view.direction = record->viewDirection();
  view.fieldWidth = record->width();
  view.fieldHeight = record->height();
}

QxDbObjectPtr openOrThrow(QxDbObjectId id)
{
  if (id.isNull())
    throw QxError(eNullObjectId);
  return id.openObjectOrThrow(QxDb::kForRead);
}

PlotView plotViewOf(QxDbDatabase* db, bool model, int plotType, QxDbObjectId plotViewId)
{
  PlotView view;
  if (model) {
    QxDbObjectPtr tableObject = openOrThrow(db->getViewportTableId());
    auto* table = dynamic_cast<QxDbViewportTable*>(tableObject.get());
    if (!table)
      throw QxError_NotThatKindOfClass(tableObject->classDescriptor(), QxDbViewportTable::desc());
    QxDbObjectPtr record = openOrThrow(table->getActiveViewportId());
    auto* active = dynamic_cast<QxDbAbstractViewTableRecord*>(record.get());
    if (!active)
      throw QxError(eNotThatKindOfClass);
    fromViewRecord(view, active);
  } else {
    QxDbObjectPtr blockObject = openOrThrow(db->getPaperSpaceId());
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
    if (!block)
      throw QxError(eNotThatKindOfClass);
    QxDbObjectPtr layoutObject = openOrThrow(block->layoutId());
    auto* layout = dynamic_cast<QxDbLayout*>(layoutObject.get());
    if (!layout)
      throw QxError(eNotThatKindOfClass);
    QxDbObjectPtr viewportObject = openOrThrow(layout->overallViewportId());
    if (!qxDbIsViewport(viewportObject.get()))
      throw QxError(eNotThatKindOfClass);
    const auto* viewport = static_cast<const QxDbViewport*>(viewportObject.get());
    view.target = view.reference = viewport->viewTarget();
    view.direction = viewport->viewDirection();
    view.fieldHeight = viewport->viewHeight();
    const double h = viewport->height();
    view.fieldWidth = std::fabs(h) > 1e-10 ? view.fieldHeight * viewport->width() / h : 0.0;
  }
  if (plotType == 3) {
    QxDbObjectPtr record = openOrThrow(plotViewId);
    auto* named = dynamic_cast<QxDbAbstractViewTableRecord*>(record.get());
    if (!named)
      throw QxError(eNotThatKindOfClass);
    fromViewRecord(view, named);
  }
  return view;
}

} // namespace

QxResult QxDbPlotSettingsValidatorImpl::updatePlotGeometry(QxDbPlotSettings* ps)
{
  if (!ps)
    return eInvalidInput;
  try {
    QxDbPlotSettingsImpl* p = writable(ps);
    const int t = p->plotType;
    const bool model = ps->isModelType();
    QxDbDatabase* db = ps->database();
    if (!db)
      return eNoDatabase;
    const bool fit = p->flag(QxDbPlotSettings::kUseStandardScale) && p->standardScaleType == 0;
    const bool centred = p->flag(QxDbPlotSettings::kPlotCentered);
    const PlotView view = plotViewOf(db, model, t, p->plotViewId);

    const int r = p->plotRotation;
    const int u = p->paperUnits;
    double s = p->flag(QxDbPlotSettings::kUseStandardScale) ? p->standardScale
               : p->customScaleDenominator != 0.0 ? p->customScaleNumerator / p->customScaleDenominator
                                                  : 0.0;
    const bool across = r == 1 || r == 3;
    const double pX = across ? p->paperHeight - p->marginTop - p->marginBottom
                             : p->paperWidth - p->marginLeft - p->marginRight;
    const double pY = across ? p->paperWidth - p->marginLeft - p->marginRight
                             : p->paperHeight - p->marginTop - p->marginBottom;

    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    QxGePoint3d q{0.0, 0.0, 0.0};
    const auto ordered = [&](QxGePoint2d a, QxGePoint2d b) {
      xmin = std::fmin(a.x, b.x), xmax = std::fmax(a.x, b.x);
      ymin = std::fmin(a.y, b.y), ymax = std::fmax(a.y, b.y);
    };
    if (t == 0 || t == 3) {
      xmin = -view.fieldWidth / 2.0, xmax = view.fieldWidth / 2.0;
      ymin = -view.fieldHeight / 2.0, ymax = view.fieldHeight / 2.0;
      q = view.reference;
    } else if (t == 1 || (t == 2 && model)) {
      const double dl = std::sqrt(view.direction.x * view.direction.x + view.direction.y * view.direction.y +
                                  view.direction.z * view.direction.z);
      const bool plan = dl > 1e-12 && std::fabs(view.direction.x / dl) <= 1e-10 &&
                        std::fabs(view.direction.y / dl) <= 1e-10 && std::fabs(view.direction.z / dl - 1.0) <= 1e-10;
      if (t == 2 && plan) {
        ordered(db->getLIMMIN(), db->getLIMMAX());
        q = view.reference;
      } else if (!model) {
        // The extents of a paper view come from the graphics system, which
        // is not at hand here: nothing changes.
        return eOk;
      }
    } else if (t == 4) {
      ordered(p->plotWindowMin, p->plotWindowMax);
      q = model ? view.reference : view.target;
    } else if (t == 5 && !model) {
      return eOk;
    }
    const QxGePoint3d e = view.toEye(q);

    if (fit) {
      p->standardScaleType = 0;
      p->setFlagBit(QxDbPlotSettings::kUseStandardScale, true);
      p->customScaleNumerator = 1.0;
      double d = 1.0;
      if (std::fabs(pX) > 1e-10 && std::fabs(pY) > 1e-10) {
        d = std::fmax(std::fabs(xmax - xmin) / pX, std::fabs(ymax - ymin) / pY);
        if (std::fabs(d) <= 1e-10)
          d = 1.0;
        else if (u == 0)
          d *= 25.4;
      }
      p->customScaleDenominator = d;
      p->standardScale = 1.0 / d;
      s = 1.0 / d;
    }
    const double k = u == 0 ? 25.4 : 1.0;
    p->paperImageOrigin = QxGePoint2d{(e.x - xmin) * k, (e.y - ymin) * k};
    if (centred) {
      const double sp = u == 0 ? 25.4 * s : s;
      const double ox = (pX - (xmax - xmin) * sp) / 2.0;
      const double oy = (pY - (ymax - ymin) * sp) / 2.0;
      p->plotOrigin = across ? QxGePoint2d{oy, ox} : QxGePoint2d{ox, oy};
    }
    return eOk;
  } catch (const QxError& error) {
    return error.code();
  } catch (...) {
    return eInvalidInput;
  }
}
