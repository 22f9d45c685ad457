// The view settings every view-like object of a drawing carries (named
// views, viewport records and viewport entities): the view itself, its
// clipping, render mode, lighting, visual style, background and sun, and
// the UCS shown with it.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbObjectId.h"
#include "geometry/QxGeBasics.h"

#include <cstdint>

class QxAuditInfo;
class QxDbDwgFiler;
class QxDbObject;

struct QxDbViewParameters {
  // View mode bits this block files.
  static constexpr std::uint8_t kFiledViewModeBits = 0x1 | 0x2 | 0x4 | 0x10;

  QxGePoint3d ucsOrigin;
  QxGeVector3d ucsXAxis{1.0, 0.0, 0.0};
  QxGeVector3d ucsYAxis{0.0, 1.0, 0.0};
  std::int32_t ucsOrthoViewType = 0;
  double ucsElevation = 0.0;
  QxDbObjectId namedUcsId;
  QxDbObjectId baseUcsId;
  QxGePoint2d viewCenter;
  QxGeVector3d viewDirection{0.0, 0.0, 1.0};
  QxGePoint3d target;
  double viewHeight = 1.0;
  double lensLength = 50.0;
  double frontClip = 0.0;
  double backClip = 0.0;
  double twistAngle = 0.0;
  // 0 2D wireframe, 1 wireframe, 2 hidden, 3 flat, 4 Gouraud, 5 flat with
  // edges, 6 Gouraud with edges.
  std::uint8_t renderMode = 0;
  QxDbObjectId backgroundId;
  QxDbObjectId visualStyleId;
  std::uint64_t reserved = 0;
  bool useDefaultLights = true;
  std::uint8_t defaultLightingType = 1;
  double brightness = 0.0;
  double contrast = 0.0;
  QxCmColor ambientColor;
  QxDbObjectId sunId;
  std::int16_t setting16 = 5;
  std::uint8_t viewMode = 16;

  // Back to the defaults.
  void init() { *this = QxDbViewParameters(); }

  // The view, clipping, view mode, and from AC1500 and AC701a on the
  // render mode and the lighting fields. The UCS, the reserved field and
  // the 16-bit setting are filed by the embedding object.
  void dwgInFields(QxDbDwgFiler* filer);
  void dwgOutFields(QxDbDwgFiler* filer) const;

  // Checks the view height, lens length, view direction, view mode,
  // render mode and twist angle, reports each finding for `object` and
  // repairs it when the audit fixes errors. Returns the number of findings.
  int audit(QxAuditInfo* auditInfo, const QxDbObject* object);

  // Gives an object read without a visual style the visual style of its
  // render mode from the database's visual style dictionary (files older
  // than AC701a), or "2dWireframe" with render mode 0 (newer files).
  // `object` must be open; it is made writable when something changes.
  void visualStyleFromRenderMode(QxDbObject* object, int version);
};

// The axes of a UCS.
struct QxDbUcsAxes {
  QxGePoint3d origin;
  QxGeVector3d xAxis{1.0, 0.0, 0.0};
  QxGeVector3d yAxis{0.0, 1.0, 0.0};

  // True when both axes are of unit length and perpendicular. Otherwise
  // the findings are reported for `object` (to the audit info, or as host
  // warnings without one) and repaired when fixing (always without an
  // audit info); false.
  bool check(QxAuditInfo* auditInfo, const QxDbObject* object);
};
