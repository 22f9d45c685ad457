// The DWG database's channel to its host program: file search, font
// choices, kit names, message texts, the lazily created shared helpers
// (layout manager, plot settings validator), thumbnail sizes and the
// names audit gives to repaired objects.
#pragma once

#include "dwg/core/QxDbBaseHostAppServices.h"
#include "dwg/core/QxDbHeaderVarInfo.h"
#include "runtime/core/QxMutex.h"
#include "runtime/memory/QxSmartPtr.h"

#include <memory>

class QxDbAppVars;
class QxDbAuditInfo;
class QxDbDatabase;
class QxDbHostProgressMeter;
class QxGiTextStyle;
class QxDbObject;
class QxDbObjectId;
class QxPwdCache;
class QxStreamBuf;

// What findFile looks for; the kind chooses the folders searched.
enum class QxFindFileHint : int {
  kDefault = 0,        // any file, drawing folder
  kFontFile = 1,       // a font of any kind
  kCompiledShapeFile = 2,
  kTrueTypeFontFile = 3,
  kEmbeddedImageFile = 4,
  kXRefDrawing = 5,    // drawing folder, with the ".dwg" retry
  kPatternFile = 6,
  kArxApplication = 7, // program folder only
  kFontMapFile = 8,    // program folder only
  kUnderlayFile = 9,
  kTextureMapFile = 10,
  kPhotometricWebFile = 11,
};

// A device rectangle in pixels: lower-left (x0, y0), upper-right (x1, y1);
// device y grows downwards, so y0 is the larger.
struct QxThumbnailRect {
  long x0 = 0;
  long y0 = 0;
  long x1 = 0;
  long y1 = 0;
};

// Crops a device rectangle to the centred square of its shorter side.
void qxCropToCentredSquare(QxThumbnailRect& rect);

class QxDbHostAppServices : public QxDbBaseHostAppServices {
  QX_DECLARE_RX_MEMBERS(QxDbHostAppServices);

public:
  QxDbHostAppServices();
  ~QxDbHostAppServices() override;

  // A new database that works with these services: with `createDefaults`
  // it holds the default contents of `measurement` (0 imperial, 1 metric),
  // otherwise it is empty and takes the system's code page, ready for a
  // file to be read into it. The event reactors hear that a database was
  // made.
  QxSmartPtr<QxDbDatabase> createDatabase(bool createDefaults = true, int measurement = 0);

  // The full path of the first candidate that exists and can be read, or
  // empty. Names from drawings may use "/" or "\"; a candidate that is
  // not found as written is also looked up without regard to case. The
  // database may be null; an object of another kind counts as none.
  virtual QxString findFile(const QxString& fileName, QxRxObject* database = nullptr,
                            QxFindFileHint hint = QxFindFileHint::kDefault);

  QxString productName() override;
  QxString makerName() override;
  QxString kitVersionText() override;

  // The value of FONTALT.
  virtual QxString alternateFontName() const;
  // The mapped name of a font; empty while no font map is loaded.
  virtual QxString mappedFontName(const QxString& fontName, int fontKind);
  // The font to use for a missing one: empty for TrueType (3) and kind 4,
  // empty for "gdt" or "gdt.shx" of kind 1, else alternateFontName.
  virtual QxString missingFontSubstitute(const QxString& fontName, int fontKind);
  // "*unsupported*".
  virtual QxString unsupportedFontName() const;
  // The file of the TrueType font `style` names, asked of the font
  // services of the system registry; false without them or when they find
  // no file.
  virtual bool findTrueTypeFontFile(const QxGiTextStyle& style, QxDbDatabase* database, QxString& fileName);

  // Width and height of a thumbnail from THUMBSIZE (64 to 2560 pixels).
  virtual void thumbnailBitmapSize(int& width, int& height);

  // The name audit gives an object it repairs: "$VK_AUDIT_GENERATED_"
  // followed by the object's handle in parentheses. Throws
  // eNotOpenForRead unless the object is open.
  virtual QxString auditGeneratedName(const QxDbObject* object);
  // Warns with the code's text and, for an id that is not null, a line
  // describing the object.
  virtual void warnAboutObject(const char* warningGroup, QxResult code, const QxDbObjectId& id);

  // The layout manager, created through its run-time class on first use;
  // throws eNotInitializedYet when that class is not registered.
  virtual QxRxObjectPtr layoutManager();
  // The plot settings validator, created on first use through its
  // run-time class; null when that class is not registered. The caller
  // gets no reference of its own.
  virtual QxRxObject* plotSettingsValidator();

  // Whether entities on locked layers refuse to open for write; off
  // until the host switches it on.
  virtual bool checksLockedLayers() const;
  void setChecksLockedLayers(bool check) { checksLockedLayers_ = check; }
  // Whether entities hand their round-trip "ACAD" extended data to the
  // entity module after a load; on until the host switches it off.
  bool restoresRoundTripXData() const { return restoresRoundTripXData_; }
  void setRestoresRoundTripXData(bool restore) { restoresRoundTripXData_ = restore; }

  // False: no password is known.
  virtual bool getPassword(const QxString& drawingName, bool isXref, QxString& password);
  // The passwords that opened drawings in this run, created empty on
  // first use; every call answers the same cache.
  QxSmartPtr<QxPwdCache> passwordCache();

  // A new database without default contents with the drawing of `input`
  // read into it. `allowCodePageConversion` is handed to the reader.
  virtual QxSmartPtr<QxDbDatabase> readDrawingFile(QxStreamBuf* input, bool allowCodePageConversion = false,
                                                  bool partialLoad = false, const QxString& password = QxString());
  // A new database without default contents with the drawing of file
  // `fileName` read by the recovering loaders, which repair what they can
  // and report to `auditInfo` (a report-less one of their own when null),
  // with fixing switched on. A file that does not open is 57.
  virtual QxSmartPtr<QxDbDatabase> recoverDrawingFile(const QxString& fileName, QxDbAuditInfo* auditInfo = nullptr,
                                                     const QxString& password = QxString());
  // The drawing's ".history" companion file opened for reading and
  // writing, when it exists and may be opened so; null otherwise.
  virtual QxSmartPtr<QxStreamBuf> openHistoryFile(QxDbDatabase* database);

  // A progress meter for a long operation, handed back through
  // releaseProgressMeter when it is done. None here: nothing shows progress.
  virtual QxDbHostProgressMeter* newProgressMeter();
  virtual void releaseProgressMeter(QxDbHostProgressMeter* meter);

  // The application variables (the QX_APP_VAR rows of QxDbHeaderVars.def,
  // getPLOTTRANSPARENCYOVERRIDE ... getXREFREGAPPCTL, under their
  // registered spelling such as getAcisProxyMode): one getter and one
  // setter each. Setters store without a check or an announcement. The
  // ten variables below are plain members a host cannot intercept: their
  // setters are not virtual.
#define QX_APPVAR_PLAIN_EnableAcisAudit ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_HonourLockedLayer ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_PartialViewingMode ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_PDFIMPORTIMAGEPATH ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_TableIndicator ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_TableIndicatorColor ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_TableLinkIndicator ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_TableSelectIndicator ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_VerticalApplicationsMode ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_PLAIN_XREFREGAPPCTL ~, QX_APPVAR_NONVIRTUAL
#define QX_APPVAR_SECOND(a, b, ...) b
#define QX_APPVAR_PICK(...) QX_APPVAR_SECOND(__VA_ARGS__, QX_APPVAR_VIRTUAL, ~)
#define QX_APPVAR_VIRTUAL virtual
#define QX_APPVAR_NONVIRTUAL
#define QX_APP_VAR(Name, Type, ...)                                                                \
  virtual QX_HDR_CPP_##Type get##Name() const;                                                     \
  QX_APPVAR_PICK(QX_APPVAR_PLAIN_##Name) void set##Name(const QX_HDR_CPP_##Type& value);
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_APP_VAR

private:
  std::unique_ptr<QxDbAppVars> appVars_;
#undef QX_APPVAR_PLAIN_EnableAcisAudit
#undef QX_APPVAR_PLAIN_HonourLockedLayer
#undef QX_APPVAR_PLAIN_PartialViewingMode
#undef QX_APPVAR_PLAIN_PDFIMPORTIMAGEPATH
#undef QX_APPVAR_PLAIN_TableIndicator
#undef QX_APPVAR_PLAIN_TableIndicatorColor
#undef QX_APPVAR_PLAIN_TableLinkIndicator
#undef QX_APPVAR_PLAIN_TableSelectIndicator
#undef QX_APPVAR_PLAIN_VerticalApplicationsMode
#undef QX_APPVAR_PLAIN_XREFREGAPPCTL
#undef QX_APPVAR_SECOND
#undef QX_APPVAR_PICK
#undef QX_APPVAR_VIRTUAL
#undef QX_APPVAR_NONVIRTUAL
  bool checksLockedLayers_ = false;
  bool restoresRoundTripXData_ = true;

  QxMutex layoutManagerLock_;
  QxMutex validatorLock_;
  QxRxObjectPtr layoutManager_;
  QxRxObjectPtr plotSettingsValidator_;
  QxMutex passwordCacheLock_;
  QxSmartPtr<QxPwdCache> passwordCache_;
};

// Adds nothing of its own: the base of hosts' services objects.
class QxDbHostAppServices2 : public QxDbHostAppServices {
  QX_DECLARE_RX_MEMBERS(QxDbHostAppServices2);

public:
  QxDbHostAppServices2();
  ~QxDbHostAppServices2() override;
};
