// The drawing context of a DWG database: what drawables, vectorizers and
// devices ask about the drawing (fonts, linetype scale, fill and text
// modes, plot styles, fading, highlighting, materials) answered from the
// bound database's header variables, the host services' application
// variables, its named objects and a plot style table loaded into the
// context. Without a bound database the neutral answers apply.
#pragma once

#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbObjectId.h"
#include "runtime/gi/QxGiContext.h"

#include <cstdint>

class QxDbDatabase;
class QxDbObject;
class QxGiRasterImage;
class QxPsPlotStyleTable;
class QxStreamBuf;
enum class QxFindFileHint : int;

class QxGiContextForDbDatabase : public QxGiContext {
  // rxInit registers "QxGiContextForDbDatabase" below QxGiContext with
  // pseudoConstructor (eExtendedError when registered already).
  QX_DECLARE_RX_MEMBERS(QxGiContextForDbDatabase);

public:
  // Option bits of the context.
  enum Flag : std::uint32_t {
    kPlotGeneration = 0x0001,
    kGsModel = 0x0002,
    kFlag0004 = 0x0004,
    kLayoutTrackingOff = 0x0008,
    kFlag0010 = 0x0010,
    kReactorAttached = 0x0020,
    kContextualColors = 0x0040,
    kSilhouettesForOutput = 0x0400,
    kFlag0800 = 0x0800,
    kValueSuppression = 0x1000,
    kThreeStateMode1 = 0x2000,
    kThreeStateMode2 = 0x4000,
  };

  // A new counted context (one reference, held by the result).
  static QxRxObjectPtr pseudoConstructor();

  QxGiContextForDbDatabase();
  ~QxGiContextForDbDatabase() override;

  // Binds `database` (null unbinds). A previous registration as reactor of
  // the bound database is removed first; `attach` registers the context's
  // holder as a reactor of the new one. The host keeps the database alive
  // while it is bound.
  void setDatabase(QxDbDatabase* database, bool attach = true);
  // The bound DWG database, or null.
  QxDbDatabase* getDatabase() const { return holder_.database; }

  // Loads a plot style table from a stream through the "PlotStyleServices"
  // module; without the module the table held before stays.
  void loadPlotStyleTable(QxStreamBuf* stream);
  // The plot style table in use, or null (no reference added).
  QxPsPlotStyleTable* plotStyleTable() const { return plotStyleTable_.get(); }

  std::uint32_t flags() const { return flags_; }

  // QxGiContext.
  QxDbBaseDatabase* database() const override;
  QxSmartPtr<QxGiDrawable> openDrawable(QxDbStub* drawableId) override;
  std::int32_t defaultLineWeight() const override;
  double linetypeScale() const override;
  void defaultTextStyle(QxGiTextStyle& style) const override;
  std::uint32_t circleZoomPercent(QxDbStub* viewportId) const override;
  bool isPlotGeneration() const override;
  std::uint32_t backgroundColor() const override;
  bool fillTrueTypeText() const override;
  // ISOLINES.
  std::uint32_t commonDrawValue() const override;
  bool fillMode() const override;
  bool quickTextMode() const override;
  std::uint32_t textQuality() const override;
  bool flag0800() const override;
  std::int32_t imageQuality() const override;
  // IMAGEHLT.
  std::int32_t rasterImageFlags() const override;
  // Kind 0 LAYLOCKFADECTL, 1 XDWGFADECTL, 2 XFADECTL; negative values and
  // other kinds give 0.
  std::int32_t fadingIntensity(std::int32_t kind) const override;
  bool highlightStyles(std::int32_t styleIndex, QxGiHighlightStyle styles[4]) const override;
  // 0 while value suppression (0x1000) is on, else the value.
  std::int32_t entrySpaceIndex(std::int32_t value) const override;
  bool hasSynergyXData(QxDbStub* objectId) const override;
  bool isNonModelDocDrawable(std::uint32_t mask, const QxGiDrawable* drawable,
                             std::uint32_t drawableFlags) const override;
  bool flag0010() const override;
  std::int32_t plotStyleType() const override;
  void plotStyleByName(QxDbStub* plotStyleNameId, QxPsPlotStyleValues& values) const override;
  void plotStyleByPen(std::int32_t penNumber, QxPsPlotStyleValues& values) const override;
  QxDbStub* objectIdFromHandle(std::uint64_t handle) const override;
  // `materialSource` is the database to look in (a non-DWG object gives
  // null); null means the bound database.
  QxDbStub* materialIdFromName(const QxRxObject* materialSource, const QxString& name) const override;
  QxDbStub* materialIdFromHandle(const std::uint64_t* handle) const override;
  QxDbStub* materialIdFromHandle(const QxRxObject* materialSource, std::uint64_t handle) const;
  // Silhouette bits: 2 when DISPSILH is on, with 1 added when output is
  // generated (plot generation or 0x0400).
  std::int32_t contextFlags() const override;
  QxRxObjectPtr createSectionGeometryManager() const override;
  bool lineSmoothing() const override;
  // XREFOVERRIDE above 0.
  bool layerOverrideEnabled() const override;

  virtual void setPlotGeneration(bool on);
  virtual void setBackgroundColor(std::uint32_t color);
  virtual bool flag0004() const;
  virtual bool gsModelEnabled() const;
  virtual void setGsModelEnabled(bool on);
  // 1 for 0x2000 alone, 2 for 0x4000 alone, else 0.
  virtual std::int32_t threeStateMode() const;
  // 1 and 2 set their bit; any other value clears both.
  virtual void setThreeStateMode(std::int32_t mode);

  bool layoutTrackingDisabled() const { return (flags_ & kLayoutTrackingOff) != 0; }
  void setFlag0800(bool on) { setFlag(kFlag0800, on); }
  void setFlag0004(bool on) { setFlag(kFlag0004, on); }
  void setLayoutTrackingDisabled(bool on) { setFlag(kLayoutTrackingOff, on); }
  void setFlag0010(bool on) { setFlag(kFlag0010, on); }
  void setContextualColors(bool on) { setFlag(kContextualColors, on); }
  void setSilhouettesForOutput(bool on) { setFlag(kSilhouettesForOutput, on); }
  void setValueSuppression(bool on) { setFlag(kValueSuppression, on); }

private:
  // The reactor registered with the bound database; it hears nothing.
  class DatabaseHolder : public QxDbDatabaseReactor {
  public:
    void addReference() override {}
    void releaseReference() override {}
    std::int32_t referenceCount() const override { return 1; }
    QxDbDatabase* database = nullptr;
  };

  void setFlag(std::uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  QxDbDatabase* materialDatabase(const QxRxObject* materialSource) const;

  std::uint32_t flags_ = 0;
  DatabaseHolder holder_;
  std::uint32_t backgroundColor_ = 0;
  QxSmartPtr<QxPsPlotStyleTable> plotStyleTable_;
};

// Fills the four highlight styles of a database with a selection effect:
// entry 0 and 2 black, entry 1 and 3 blue (48, 115, 250); entry 3 keeps
// its 0x08 bits. A colour index (`effectColor` not 0) paints the parts
// flagged 0x04; an index the colour refuses throws eInvalidInput.
void qxFillDbHighlightStyles(QxGiHighlightStyle styles[4], int effectColor);

// The "ACAD_IMAGE_VARS" object of the named objects dictionary opened in
// `mode`, when it is of the class registered as "AcDbRasterVariables";
// null for a null database, a missing dictionary or entry, or an object of
// another class.
QxSmartPtr<QxDbObject> openRasterVariables(QxDbDatabase* database, QxDb::OpenMode mode);

// How a drawing context loads raster images: an extension of the context
// class.
class QxGiRasterImageLoaderPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiRasterImageLoaderPE);

public:
  // The image of a file; `database` may be the drawing that refers to it.
  virtual QxSmartPtr<QxGiRasterImage> loadRasterImage(const QxString& fileName, QxRxObject* database,
                                                      QxFindFileHint hint) = 0;
};

// The loader of DWG drawings: the file is searched through the drawing's
// host services and read through the "RxRasterServices" module.
class QxGiRasterImageLoaderForDbDatabase : public QxGiRasterImageLoaderPE {
public:
  // The one instance (not counted), attached by the DWG core module.
  static QxGiRasterImageLoaderForDbDatabase& instance();
  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }
  QxSmartPtr<QxGiRasterImage> loadRasterImage(const QxString& fileName, QxRxObject* database,
                                              QxFindFileHint hint) override;
  // The path the image is read from: for a DWG database what its host
  // services find, else the name unchanged.
  static QxString resolvePath(const QxString& fileName, QxRxObject* database, QxFindFileHint hint);
};

// Module start-up: the context and loader classes, the loader attached to
// the context class; stop removes them.
void qxDbStartDrawingContext();
void qxDbStopDrawingContext();
