// QxDbSpatialFilter ("AcDbSpatialFilter", DXF "SPATIAL_FILTER"): the clip
// of a block reference, kept in the reference's extension dictionary under
// "ACAD_FILTER", entry "SPATIAL". A boundary polygon in its clip plane,
// optional front and back planes, the transforms of the moment the clip
// was made, an enabled switch and an inverted switch that keeps the
// outside of the boundary instead of the inside.
#pragma once

#include "dwg/core/QxDbFilter.h"
#include "geometry/QxGeArrays.h"

class QxDbBlockReference;
class QxDbSpatialFilterImpl;
class QxGeExtents3d;
struct QxGiClipBoundary;

class QxDbSpatialFilter : public QxDbFilter {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // eNotInitializedYet when the class is not registered.
  static QxSmartPtr<QxDbSpatialFilter> createObject();

  QxDbSpatialFilter();
  ~QxDbSpatialFilter() override;

  QxDbSpatialFilterImpl* filterImpl() const;

  // The spatial index class.
  QxRxClass* indexClass() const override;

  // The clip plane is the plane of `normal` at `elevation`; a distance of
  // kQxGiNoClipPlane means no front (back) plane. The inverted switch
  // stays as it is.
  void setDefinition(const QxGePoint2dArray& points, const QxGeVector3d& normal, double elevation,
                     double frontClip, double backClip, bool enabled);
  // The inner boundary also for an inverted filter.
  void getDefinition(QxGePoint2dArray& points, QxGeVector3d& normal, double& elevation, double& frontClip,
                     double& backClip, bool& enabled) const;
  // Takes every field but the draw-boundary flag; clears the inverted
  // switch.
  void setClipBoundary(const QxGiClipBoundary& boundary, bool enabled);
  // The clip as it is drawn: the outer polygon of an inverted filter,
  // degenerate transforms as the identity, and whether the boundary is
  // drawn (XCLIPFRAME 1 always, 2 on screen but not when plotting).
  void getClipBoundary(QxGiClipBoundary& boundary, bool& enabled, bool plotting) const;

  bool isEnabled() const;
  bool isInverted() const;
  void setInverted(bool inverted);

  // The stored transforms; the identity when a stored one is degenerate
  // (an axis of zero length or two parallel axes).
  QxGeMatrix3d clipSpaceTransform() const;
  QxGeMatrix3d inverseBlockTransform() const;

  // The box of the boundary points in clip coordinates, from the back to
  // the front plane in z (+-1e300 without them). eNotInitializedYet with
  // fewer than two points.
  QxGeExtents3d boundaryExtents() const;

  // The polygon written in place of an inverted boundary: a rectangle
  // around the clipped reference with the inner boundary cut out through
  // a narrow slit. The inner boundary when none can be built.
  QxGePoint2dArray outerBoundary() const;

  // The transform of the block reference whose "ACAD_FILTER" dictionary
  // holds this filter; false when the owner chain leads to no reference.
  bool owningReferenceTransform(QxGeMatrix3d& transform, QxSmartPtr<QxDbBlockReference>* reference = nullptr) const;

  // Boundary, plane, switches and both transforms; copy and undo filers
  // also carry the inverted switch and the outer polygon.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

using QxDbSpatialFilterPtr = QxSmartPtr<QxDbSpatialFilter>;

// The spatial filter of `entity` (extension dictionary, "ACAD_FILTER",
// "SPATIAL") opened in `mode`; null when a link is missing. An entry of
// another class throws eNotThatKindOfClass.
QxDbSpatialFilterPtr qxDbOpenSpatialFilter(const QxDbObject* entity, QxDb::OpenMode mode);
