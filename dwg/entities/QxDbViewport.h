// QxDbViewport ("VIEWPORT"): a paper-space viewport, a rectangle on a
// layout sheet (its frame) through which model space is shown with its own
// view, snap, grid, UCS, frozen layers, lighting and shading.
#pragma once

#include "dwg/core/QxDbEntity.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

class QxCmColor;
class QxDbViewportImpl;
class QxGiToneOperatorParameters;
class QxGsView;
struct QxGePoint2d;
struct QxGeVector2d;

using QxDbViewportPtr = QxSmartPtr<class QxDbViewport>;

class QxDbViewport : public QxDbEntity {
public:
  // Status bits.
  enum StatusFlag : std::uint32_t {
    kPerspective = 0x1,
    kFrontClip = 0x2,
    kBackClip = 0x4,
    kUcsFollow = 0x8,
    kFrontClipNotAtEye = 0x10,
    kUcsIconVisible = 0x20,
    kUcsIconAtOrigin = 0x40,
    kFastZoom = 0x80,
    kSnapOn = 0x100,
    kGridOn = 0x200,
    kIsoSnapStyle = 0x400,
    kHiddenInPlot = 0x800,
    kLocked = 0x4000,
    kNonRectClip = 0x10000,
    kOff = 0x20000,
    kGridBeyondLimits = 0x40000,
    kAdaptiveGrid = 0x80000,
    kGridSubdivision = 0x100000,
    kGridFollowsWorkplane = 0x200000,
  };

  // The class registered for built-in class 34 ("AcDbViewport").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  // "QxDbViewport is not loaded" when the class is not registered.
  static QxDbViewportPtr createObject();

  QxDbViewport();
  ~QxDbViewport() override;

  QxDbViewportImpl* viewportImpl() const;

  // The frame on the sheet; width and height below 1e-50: eInvalidInput.
  QxGePoint3d centerPoint() const;
  void setCenterPoint(const QxGePoint3d& point);
  double width() const;
  void setWidth(double width);
  double height() const;
  void setHeight(double height);

  // The view through the frame; a view height below 1e-50: eInvalidInput.
  QxGePoint2d viewCenter() const;
  void setViewCenter(const QxGePoint2d& point);
  double viewHeight() const;
  void setViewHeight(double height);
  QxGePoint3d viewTarget() const;
  void setViewTarget(const QxGePoint3d& target);
  QxGeVector3d viewDirection() const;
  void setViewDirection(const QxGeVector3d& direction);
  double lensLength() const;
  void setLensLength(double length);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  double twistAngle() const;
  void setTwistAngle(double angle);
  // 0 to 6; larger values are stored as 0.
  std::uint8_t renderMode() const;
  void setRenderMode(std::uint8_t mode);

  QxGePoint2d snapBase() const;
  void setSnapBase(const QxGePoint2d& base);
  // Ignored unless both components are at least 1e-13.
  QxGeVector2d snapIncrement() const;
  void setSnapIncrement(const QxGeVector2d& increment);
  double snapAngle() const;
  void setSnapAngle(double angle);
  std::uint16_t snapIsoPair() const;
  void setSnapIsoPair(std::uint16_t pair);
  QxGeVector2d gridIncrement() const;
  void setGridIncrement(const QxGeVector2d& increment);
  std::int16_t gridMajor() const;
  void setGridMajor(std::int16_t count);
  std::uint16_t circleSides() const;
  void setCircleSides(std::uint16_t sides);

  QxString plotStyleSheet() const;
  void setPlotStyleSheet(const QxString& name);
  QxDbObjectId visualStyleId() const;
  void setVisualStyleId(QxDbObjectId id);
  QxDbObjectId backgroundId() const;
  void setBackgroundId(QxDbObjectId id);
  bool isDefaultLightingOn() const;
  void setDefaultLightingOn(bool on);
  std::uint8_t defaultLightingType() const;
  void setDefaultLightingType(std::uint8_t type);
  double brightness() const;
  void setBrightness(double brightness);
  double contrast() const;
  void setContrast(double contrast);
  QxCmColor ambientLightColor() const;
  void setAmbientLightColor(const QxCmColor& color);
  void toneOperatorParameters(QxGiToneOperatorParameters& parameters) const;
  void setToneOperatorParameters(const QxGiToneOperatorParameters& parameters);
  QxDbObjectId sunId() const;
  // Adds the sun to the viewport's database, owned by the viewport;
  // eNoDatabase outside a database.
  QxDbObjectId setSun(QxDbObject* sun);
  // Shade plot mode; mode 2 also sets the hidden-lines bit, others clear it.
  std::int16_t shadePlot() const;
  void setShadePlot(std::int16_t mode);
  void setShadePlot(std::int16_t mode, QxDbObjectId shadePlotId);
  QxDbObjectId shadePlotId() const;
  // Without a shade plot object: render modes below 2 plot as wireframe;
  // else the object decides (qxDbShadePlotIsWireframe).
  bool isShadePlotWireframe() const;
  bool isShadePlotRaster() const;

  // Status bits.
  bool isPerspectiveOn() const;
  void setPerspectiveOn();
  void setPerspectiveOff();
  bool isFrontClipOn() const;
  void setFrontClipOn();
  void setFrontClipOff();
  bool isBackClipOn() const;
  void setBackClipOn();
  void setBackClipOff();
  bool isUcsFollowModeOn() const;
  void setUcsFollowModeOn();
  void setUcsFollowModeOff();
  // True when the not-at-eye bit is clear.
  bool isFrontClipAtEyeOn() const;
  void setFrontClipAtEyeOn();
  void setFrontClipAtEyeOff();
  bool isUcsIconVisible() const;
  void setUcsIconVisible();
  void setUcsIconInvisible();
  bool isUcsIconAtOrigin() const;
  void setUcsIconAtOrigin();
  void setUcsIconAtCorner();
  void setFastZoomOn();
  void setFastZoomOff();
  bool isSnapOn() const;
  void setSnapOn();
  void setSnapOff();
  bool isGridOn() const;
  void setGridOn();
  void setGridOff();
  bool isSnapIsometric() const;
  void setSnapIsometric();
  void setSnapStandard();
  bool hiddenLinesRemoved() const;
  void removeHiddenLines();
  void showHiddenLines();
  bool isNonRectClipOn() const;
  bool isGridBoundToLimits() const;
  void setGridBoundToLimits(bool bound);
  bool isGridAdaptive() const;
  void setGridAdaptive(bool adaptive);
  bool isGridSubdivisionRestricted() const;
  void setGridSubdivisionRestricted(bool restricted);
  bool isGridFollow() const;
  void setGridFollow(bool follow);
  bool isLocked() const;
  std::uint32_t status() const;

  // On and off. The number is the viewport's 1-based place in its
  // layout's list (1 the overall viewport, -1 when it is not listed),
  // reported as -1 for a viewport that is off unless it is 1 or -1.
  std::int16_t number() const;
  bool isOn() const;
  void setOn();
  void setOff();
  // The layout of the block that owns the viewport; null without one.
  QxDbObjectId layoutId() const;
  // The first viewport of its layout's list.
  bool isOverallPaperSpaceViewport() const;

  // Scales: frame height over view height.
  double customScale() const;
  // eInvalidInput unless the scale exceeds 1e-10; returns the new view
  // height.
  double setCustomScale(double scale);
  // A code of the standard scale table (1 custom when none matches).
  int standardScale() const;
  // eInvalidInput for a code outside 0..34; 0 (scale to fit) needs the
  // graphics system's extents and changes nothing here.
  void setStandardScale(int code);

  // Layers frozen in the viewport.
  bool isLayerFrozenInViewport(QxDbObjectId layerId) const;
  void getFrozenLayerList(QxArray<QxDbObjectId>& ids) const;
  void freezeLayersInViewport(const QxArray<QxDbObjectId>& ids);
  void thawAllLayersInViewport();

  // The entity whose outline clips the viewport; a null id switches
  // non-rectangular clipping off.
  QxDbObjectId nonRectClipEntityId() const;
  void setNonRectClipEntityId(QxDbObjectId id);
  // Fits the frame to the entity's extents.
  void fitToEntity(const QxDbEntity* entity);

  // UCS kept with the viewport.
  bool isUcsSavedWithViewport() const;
  void setUcsPerViewport(bool saved);
  void ucs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const;
  QxDbObjectId namedUcsId() const;
  double elevation() const;
  void setElevation(double elevation);
  // eInvalidAxis for axes that are not perpendicular or of no length.
  void setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis);
  void setUcs(QxDbObjectId ucsRecordId);
  // Against the paper-space base UCS for the overall viewport, the
  // model-space one otherwise.
  void setUcs(int orthographicType, QxDbDatabase* database);
  bool isUcsOrthographic(int& type, QxDbDatabase* database = nullptr) const;

  // The graphics view linked to the viewport (not owned, not filed).
  QxGsView* attachedGsView() const;
  // Needs only read access; not recorded for undo.
  void setAttachedGsView(QxGsView* view);

  void audit(QxDbAuditInfo* auditInfo) override;
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;
  void dxfOutFields_R12(QxDbDxfFiler* filer) const override;

protected:
  // The frame's box; eNullExtents for the overall viewport when its block
  // does not open.
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override;
  // Moves and sizes the frame (the view through it stays); eInvalidInput
  // for a matrix that flattens the frame.
  QxResult doTransformBy(const QxGeMatrix3d& xform) override;
  // eCannotScaleNonUniformly unless the matrix scales uniformly.
  QxResult doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const override;
  // Snap and grid increments by MEASUREMENT, "2dWireframe" when no visual
  // style is set; eNoDatabase without a database.
  void doSetDatabaseDefaults(QxDbDatabase* database, bool doSubents) override;
  // The frame as one polygon at z 0; nothing for the overall viewport or
  // when a clip entity shows the boundary.
  bool subWorldDraw(QxGiWorldDraw* worldDraw) const override;
  // Takes the viewport's property overrides off every layer first (for
  // erasing and unerasing alike); emptied layer extension dictionaries go.
  QxResult doErase(bool erasing) override;
  // A new or changed viewport of a paper-space block brings its layout's
  // viewport lists up to date; a new viewport without a visual style gets
  // "2dWireframe".
  void doClose() override;
};

// The viewport's number on its layout (DXF 69): its 1-based place in the
// layout's block-order list; -1 without a layout or when not listed (with
// `skipErased` false an erased viewport answers -1).
std::int16_t qxViewportNumber(const QxDbViewport* viewport, bool skipErased);
// The viewport's status (DXF 68): 0 when it is off or has no layout, else
// its place among the switched-on viewports in last-active order, -1 past
// MAXACTVP.
std::int16_t qxViewportStatus(const QxDbViewport* viewport);
