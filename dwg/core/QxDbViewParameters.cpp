// View parameter blocks and UCS axes: filing, audit and repairs.
#include "dwg/core/QxDbViewParameters.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <cstdarg>
#include <vector>

namespace {

// Version numbers of the fields that came with later file versions.
constexpr int kVersionRenderMode = 22; // AC1500
constexpr int kVersionLighting = 26;   // AC701a
constexpr int kVersionSunAnnounced = 17; // AC1010: from here the sun is at least announced

constexpr double kPositiveLimit = 1e-10;
constexpr double kHuge = 1e100;
constexpr double kDefaultHeight = 1.0;
constexpr double kDefaultLens = 50.0;
constexpr std::uint8_t kMaxRenderMode = 6;

// A text of the kit's message table, formatted with `...`.
QxString message(int number, ...)
{
  va_list args;
  va_start(args, number);
  QxString text = qxResultMessageV(number, args);
  va_end(args);
  return text;
}

struct Finding {
  QxString value;
  QxString validation;
  QxString defaultText;
};

// Reports findings for `object`: to the audit info, or as host warnings
// without one.
void report(QxAuditInfo* auditInfo, const QxDbObject* object, const std::vector<Finding>& findings, bool fixing)
{
  if (findings.empty())
    return;
  const int count = static_cast<int>(findings.size());
  if (auditInfo) {
    for (const Finding& f : findings)
      auditInfo->printError(object, f.value, f.validation, f.defaultText);
    auditInfo->errorsFound(count);
    if (fixing)
      auditInfo->errorsFixed(count);
    return;
  }
  QxDbDatabase* db = object && object->isReadEnabled() ? object->database() : nullptr;
  QxDbHostAppServices* services = db ? db->appServices() : nullptr;
  if (!services)
    return;
  for (const Finding& f : findings)
    services->warning(qxDbObjectDescription(object) + u": " + f.value);
}

const char16_t* renderModeStyle(std::uint8_t mode)
{
  static const char16_t* const kNames[] = {u"2dWireframe", u"Wireframe",     u"Hidden",          u"Flat",
                                           u"Gouraud",     u"FlatWithEdges", u"GouraudWithEdges"};
  return mode <= kMaxRenderMode ? kNames[mode] : kNames[0];
}

} // namespace

// ---- view parameters -----------------------------------------------------------

void QxDbViewParameters::dwgInFields(QxDbDwgFiler* filer)
{
  const int version = filer->dwgVersion();
  viewCenter = filer->readPoint2d();
  target = filer->readPoint3d();
  viewDirection = filer->readVector3d();
  twistAngle = filer->readDouble();
  lensLength = filer->readDouble();
  frontClip = filer->readDouble();
  backClip = filer->readDouble();
  std::uint8_t mode = viewMode & static_cast<std::uint8_t>(~kFiledViewModeBits);
  for (std::uint8_t bit : {std::uint8_t(0x1), std::uint8_t(0x2), std::uint8_t(0x4), std::uint8_t(0x10)}) {
    if (filer->readBool())
      mode |= bit;
  }
  viewMode = mode;
  renderMode = version >= kVersionRenderMode ? filer->readUInt8() : 0;
  if (version < kVersionLighting)
    return;
  backgroundId = filer->readSoftPointerId();
  visualStyleId = filer->readHardPointerId();
  useDefaultLights = filer->readBool();
  defaultLightingType = filer->readUInt8();
  brightness = filer->readDouble();
  contrast = filer->readDouble();
  ambientColor.dwgIn(filer);
  sunId = filer->readHardOwnershipId();
}

void QxDbViewParameters::dwgOutFields(QxDbDwgFiler* filer) const
{
  const int version = filer->dwgVersion();
  filer->writePoint2d(viewCenter);
  filer->writePoint3d(target);
  filer->writeVector3d(viewDirection);
  filer->writeDouble(twistAngle);
  filer->writeDouble(lensLength);
  filer->writeDouble(frontClip);
  filer->writeDouble(backClip);
  for (std::uint8_t bit : {std::uint8_t(0x1), std::uint8_t(0x2), std::uint8_t(0x4), std::uint8_t(0x10)})
    filer->writeBool((viewMode & bit) != 0);
  if (version >= kVersionRenderMode)
    filer->writeUInt8(renderMode);
  if (version < kVersionLighting) {
    // The sun is not filed, but the file keeps it as an owned object.
    if (version >= kVersionSunAnnounced && !sunId.isNull())
      filer->addObjectReference(sunId, kQxHardOwnershipRef);
    return;
  }
  filer->writeSoftPointerId(backgroundId);
  filer->writeHardPointerId(visualStyleId);
  filer->writeBool(useDefaultLights);
  filer->writeUInt8(defaultLightingType);
  filer->writeDouble(brightness);
  filer->writeDouble(contrast);
  ambientColor.dwgOut(filer);
  filer->writeHardOwnershipId(sunId);
}

int QxDbViewParameters::audit(QxAuditInfo* auditInfo, const QxDbObject* object)
{
  const bool fixing = auditInfo && auditInfo->fixErrors();
  const QxString invalid = message(549);
  std::vector<Finding> findings;
  if (!(viewHeight > kPositiveLimit)) {
    findings.push_back({message(644, viewHeight), message(539), message(554, kDefaultHeight)});
    if (fixing)
      viewHeight = kDefaultHeight;
  }
  if (!(lensLength > kPositiveLimit)) {
    findings.push_back({message(645, lensLength), message(539), message(554, kDefaultLens)});
    if (fixing)
      lensLength = kDefaultLens;
  }
  const QxGeVector3d& d = viewDirection;
  const bool huge = !(std::fabs(d.x) <= kHuge && std::fabs(d.y) <= kHuge && std::fabs(d.z) <= kHuge);
  if (huge || d.length() <= 0.001) {
    findings.push_back({message(646), invalid, message(561)});
    if (fixing)
      viewDirection = QxGeVector3d{0.0, 0.0, 1.0};
  }
  if (viewMode >= 32) {
    const std::uint8_t repaired = viewMode & 0x1f;
    findings.push_back({message(647, int(viewMode)), invalid, message(562, unsigned(repaired))});
    if (fixing)
      viewMode = repaired;
  }
  if (renderMode > kMaxRenderMode) {
    findings.push_back({message(648, int(renderMode)), message(544, 0, int(kMaxRenderMode)), message(555, 0)});
    if (fixing)
      renderMode = 0;
  }
  if (!(std::fabs(twistAngle) <= kHuge)) {
    findings.push_back({message(649, twistAngle), invalid, message(554, 0.0)});
    if (fixing)
      twistAngle = 0.0;
  }
  if (auditInfo)
    report(auditInfo, object, findings, fixing);
  return static_cast<int>(findings.size());
}

void QxDbViewParameters::visualStyleFromRenderMode(QxDbObject* object, int version)
{
  if (!visualStyleId.isNull() || !object || !object->database())
    return;
  QxDbObjectPtr styles = object->database()->getVisualStyleDictionaryId().openObject();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(styles.get());
  object->requireOpenForWrite();
  if (!dictionary)
    return;
  if (version < kVersionLighting) {
    visualStyleId = dictionary->getIdAt(QxString(renderModeStyle(renderMode)));
    return;
  }
  visualStyleId = dictionary->getIdAt(QxString(u"2dWireframe"));
  renderMode = 0;
}

// ---- UCS axes ---------------------------------------------------------------------

bool QxDbUcsAxes::check(QxAuditInfo* auditInfo, const QxDbObject* object)
{
  const bool fixing = !auditInfo || auditInfo->fixErrors();
  const QxString normalized = message(771);
  const QxString invalid = message(549);
  std::vector<Finding> findings;
  const double a = xAxis.length();
  const double b = yAxis.length();
  if (std::fabs(a) > kPositiveLimit && std::fabs(b) > kPositiveLimit) {
    if (std::fabs(a - 1.0) > kPositiveLimit) {
      findings.push_back({message(653), invalid, normalized});
      if (fixing)
        xAxis /= a;
    }
    if (std::fabs(b - 1.0) > kPositiveLimit) {
      findings.push_back({message(654), invalid, normalized});
      if (fixing)
        yAxis /= b;
    }
  } else {
    findings.push_back({message(653), invalid, normalized});
    findings.push_back({message(654), invalid, normalized});
    if (fixing) {
      xAxis = QxGeVector3d{1.0, 0.0, 0.0};
      yAxis = QxGeVector3d{0.0, 1.0, 0.0};
    }
  }
  if (!xAxis.isPerpendicularTo(yAxis)) {
    findings.push_back({message(655), invalid, message(570)});
    if (fixing) {
      const QxGeVector3d y = xAxis.crossProduct(yAxis).crossProduct(xAxis);
      const double length = y.length();
      yAxis = length > kPositiveLimit ? y / length : xAxis.perpVector();
    }
  }
  if (findings.empty())
    return true;
  if (object)
    report(auditInfo, object, findings, fixing);
  return false;
}
