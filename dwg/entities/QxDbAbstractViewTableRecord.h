// QxDbAbstractViewTableRecord: the common base of the named view records
// ("VIEW") and the model-space viewport records ("VPORT"). It holds what
// makes a view: camera, view size, clipping, the UCS kept with the view,
// shading and lighting (render mode, visual style, background, default
// lighting, sun, brightness, contrast, ambient colour, tone operator).
#pragma once

#include "dwg/core/QxDbSymbolTableRecord.h"

#include <cstdint>

class QxCmColor;
class QxDbAbstractViewTableRecordImpl;
class QxGiToneOperatorParameters;
struct QxGePoint2d;
struct QxGePoint3d;
struct QxGeVector3d;

class QxDbAbstractViewTableRecord : public QxDbSymbolTableRecord {
public:
  // "AcDbAbstractViewTableRecord", registered without a constructor.
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already; eNotInitializedYet when not.
  static void rxInit();
  static void rxUninit();

  ~QxDbAbstractViewTableRecord() override;

  QxGePoint2d centerPoint() const;
  void setCenterPoint(const QxGePoint2d& point);
  double height() const;
  // eInvalidInput for a negative height.
  void setHeight(double height);
  double width() const;
  // eInvalidInput for a negative width.
  void setWidth(double width);
  QxGePoint3d target() const;
  void setTarget(const QxGePoint3d& target);
  // Stored as given (not normalised).
  QxGeVector3d viewDirection() const;
  void setViewDirection(const QxGeVector3d& direction);
  double lensLength() const;
  void setLensLength(double length);
  double twistAngle() const;
  void setTwistAngle(double angle);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool on);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool on);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool on);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool on);
  // 0 to 6; a larger value is stored as 0.
  std::uint8_t renderMode() const;
  void setRenderMode(std::uint8_t mode);
  double elevation() const;
  void setElevation(double elevation);
  QxDbObjectId backgroundId() const;
  void setBackgroundId(QxDbObjectId id);
  QxDbObjectId visualStyleId() const;
  void setVisualStyleId(QxDbObjectId id);
  bool defaultLightingOn() const;
  void setDefaultLightingOn(bool on);
  std::uint8_t defaultLightingType() const;
  void setDefaultLightingType(std::uint8_t type);
  double brightness() const;
  void setBrightness(double brightness);
  double contrast() const;
  void setContrast(double contrast);
  QxCmColor ambientLightColor() const;
  void setAmbientLightColor(const QxCmColor& color);

  // The sun the record owns; null when there is none.
  QxDbObjectId sunId() const;
  // Adds `sun` to the record's database with the record as owner and
  // keeps its id (an earlier sun is not erased). eNoDatabase outside a
  // database.
  QxDbObjectId setSun(QxDbObject* sun);

  // The UCS record the view's UCS was taken from; null for a view whose
  // UCS is optional and not kept.
  QxDbObjectId namedUcsId() const;
  // eBadUCS for a view whose optional UCS is not kept.
  void ucs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const;
  // Normalises the axes (eInvalidAxis when they are not perpendicular or
  // one has no length), stores them and clears the named UCS, the base
  // UCS and the orthographic type; keeps the UCS with the view.
  void setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis);
  // The UCS of a UCS record, which becomes the named UCS.
  void setUcs(QxDbObjectId ucsRecordId);
  // An orthographic UCS (types 1 top to 6 right, else eInvalidInput)
  // against the base UCS of the view's space in the record's database, or
  // in `database` for a record outside one (eNoDatabase without either).
  // Returns the base UCS id stored.
  QxDbObjectId setUcs(int orthographicType, QxDbDatabase* database);
  // Whether the UCS is orthographic against the current base UCS of the
  // view's space; `type` receives the stored orthographic type.
  bool isUcsOrthographic(int& type, QxDbDatabase* database = nullptr) const;

  // Copies the stored tone operator parameters into `parameters` (every
  // member when both are photographic), or the defaults when none are
  // stored.
  void toneOperatorParameters(QxGiToneOperatorParameters& parameters) const;
  void setToneOperatorParameters(const QxGiToneOperatorParameters& parameters);

  // The symbol table record's copy, then the UCS flag and the width.
  void copyFrom(const QxRxObject* source) override;
  // The record audit, then the view values and the width.
  void audit(QxDbAuditInfo* auditInfo) override;
  // The record fields, height, width and the view parameter block.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;

  QxDbAbstractViewTableRecordImpl* viewImpl() const;

protected:
  explicit QxDbAbstractViewTableRecord(QxDbAbstractViewTableRecordImpl* impl);
};

// Tone operator parameters kept in the extension dictionary of any object
// (view records and viewport entities): the xrecords
// "ADSK_XREC_TONE_OPERATOR_INFO" and
// "ADSK_XREC_PHOTOGRAPHIC_TONE_OPERATOR_INFO".
//
// Reads them: `parameters` is replaced by new parameters of the kind
// stored; `value` and `pair` receive the extra values when given. False
// (and nothing changed) when neither xrecord exists.
bool qxReadToneOperatorXrecords(const QxDbObject* object, QxSmartPtr<QxGiToneOperatorParameters>& parameters,
                                double* value = nullptr, double* pair = nullptr);
// Writes them (the object open for write, in a database); the photographic
// xrecord only for photographic parameters. `pair` null writes 0, 0.
void qxWriteToneOperatorXrecords(QxDbObject* object, const QxGiToneOperatorParameters& parameters, double value,
                                 const double* pair = nullptr);
// The stored parameters copied into `parameters`, or the defaults.
void qxCopyStoredToneOperatorParameters(const QxDbObject* object, QxGiToneOperatorParameters& parameters);
// qxWriteToneOperatorXrecords with 0 and no pair.
void qxSetToneOperatorParameters(QxDbObject* object, const QxGiToneOperatorParameters& parameters);

// Orthographic UCS helpers: the axes of orthographic `type` (1 top to 6
// right, else eInvalidInput) made from base axes `xAxis` and `yAxis`.
void qxOrthoUcsAxes(int type, QxGeVector3d& xAxis, QxGeVector3d& yAxis);
// The origin and axes of orthographic `type` against the paper-space base
// UCS ("PUCSBASE") or the model-space one ("UCSBASE") of `database`; not
// normalised. eNoDatabase without a database.
void qxOrthoUcsFromPaperBase(QxDbDatabase* database, int type, QxGePoint3d& origin, QxGeVector3d& xAxis,
                             QxGeVector3d& yAxis);
void qxOrthoUcsFromModelBase(QxDbDatabase* database, int type, QxGePoint3d& origin, QxGeVector3d& xAxis,
                             QxGeVector3d& yAxis);
