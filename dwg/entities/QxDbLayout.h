// QxDbLayout: one sheet of a drawing, kept in the layout dictionary
// ("ACAD_LAYOUT"). The model layout shows model space; a paper layout
// shows a paper-space block and its viewports. A layout is a plot settings
// object with its name and tab position, its block, the limits, extents
// and insertion base of that block, its UCS and the cached lists of its
// viewports.
#pragma once

#include "dwg/entities/QxDbPlotSettings.h"

#include <cstdint>

class QxDbDictionary;
class QxDbLayoutImpl;
class QxDbObjectIterator;
class QxDbViewport;
class QxGeExtents2d;
class QxGeExtents3d;
struct QxGePoint3d;
struct QxGeVector3d;
template <class T, class A> class QxArray;
template <class T> struct QxObjectsAllocator;

using QxDbLayoutPtr = QxSmartPtr<class QxDbLayout>;

class QxDbLayout : public QxDbPlotSettings {
public:
  // Bits of the layout options (DXF group 70).
  enum LayoutOptions : std::uint16_t {
    kPsltscale = 0x1,
    kLimcheck = 0x2,
  };
  // Bits of the in-memory tab state.
  enum TabState : std::uint16_t {
    kTabSelected = 0x1,
    kTilemodeChangePending = 0x4,
  };

  // The built-in class 82 ("AcDbLayout", DXF name "LAYOUT").
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers the class and the protocol extension class
  // "QxDbLayoutPaperPE"; eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when they are not registered.
  static void rxUninit();
  // The class a host's paper drawing extension registers under.
  static QxRxClass* paperPEDesc();

  static QxDbLayoutPtr createObject();
  QxDbLayout();
  ~QxDbLayout() override;

  // Accessors; each needs the layout open for read.
  QxDbObjectId getBlockTableRecordId() const;
  QxString getLayoutName() const;
  std::int32_t getTabOrder() const;
  bool getTabSelected() const;
  std::uint16_t layoutOptions() const;
  bool psltscale() const;
  bool limcheck() const;
  QxGePoint2d getLimMin() const;
  QxGePoint2d getLimMax() const;
  QxGePoint3d getInsBase() const;
  const QxGePoint3d& extMinRef() const;
  const QxGePoint3d& extMaxRef() const;
  QxGePoint3d getExtMin() const;
  QxGePoint3d getExtMax() const;
  // The layout's UCS.
  void getUcs(QxGePoint3d& origin, QxGeVector3d& xAxis, QxGeVector3d& yAxis) const;
  std::int32_t orthographicType() const;
  double elevation() const;
  QxDbObjectId baseUcsId() const;
  QxDbObjectId namedUcsId() const;
  // True when the "AcadAnnoAV" XData holds 1.
  bool annoAllVisible() const;

  // Setters; each runs the write prologue.
  // Stores the block; the viewport lists rebuild from it on next use.
  virtual void setBlockTableRecordId(QxDbObjectId blockId);
  // Enters the layout in the database's layout dictionary (made when
  // missing) under a unique name and binds it to `blockId` both ways.
  virtual void addToLayoutDict(QxDbDatabase* database, QxDbObjectId blockId);
  // eRenameIsModelSpace, eRenameInvalidLayoutName,
  // eRenameLayoutAlreadyExists.
  virtual void setLayoutName(const QxString& name);
  virtual void setTabOrder(std::int32_t order);
  virtual void setTabSelected(bool selected);
  // Model layout and the layout of the paper-space block: the header
  // variable (LIMMIN/PLIMMIN ...) instead, the layout follows through the
  // layout updater; any other layout stores the value.
  void setLimMin(const QxGePoint2d& point);
  void setLimMax(const QxGePoint2d& point);
  // Model layout: nothing; layout of the paper-space block: PSLTSCALE;
  // any other layout: the option bit.
  void setPsltscale(bool on);
  void setAnnoAllVisible(bool on);
  // Plain stores of the fields the layout updater keeps in step.
  void setLimits(const QxGePoint2d& limMin, const QxGePoint2d& limMax);
  void setInsBase(const QxGePoint3d& point);
  void setExtents(const QxGePoint3d& extMin, const QxGePoint3d& extMax);
  void setLayoutOption(std::uint16_t bit, bool on);
  void setUcs(const QxGePoint3d& origin, const QxGeVector3d& xAxis, const QxGeVector3d& yAxis);
  void setNamedUcsId(QxDbObjectId ucsId);

  // Adds the layout to `dictionary` (open for write): a name the
  // dictionary holds already becomes "Layout<n>" from the entry count up;
  // the tab order becomes the last position.
  void addToDictionaryUnique(QxDbDictionary* dictionary);

  // Viewports. The lists are a cache of the block's viewports, rebuilt
  // when their lengths differ.
  // Iterators over the viewports in block order and in last-active order
  // (erased ones passed over).
  QxSmartPtr<QxDbObjectIterator> newViewportIterator() const;
  QxSmartPtr<QxDbObjectIterator> newRecentViewportIterator() const;
  // The live viewports in block order.
  QxArray<QxDbObjectId, QxObjectsAllocator<QxDbObjectId>> getViewportArray() const;
  // The first viewport of the block (the paper-space view); null when
  // there is none.
  QxDbObjectId overallViewportId() const;
  QxDbObjectId paperSpaceViewportId() const;
  // Model layout: the viewport table's active record; paper layout: the
  // last active viewport that is not erased, null when none.
  QxDbObjectId activeViewportId() const;
  QxDbObjectId currentViewportId() const;
  // Makes a viewport of this layout the last active one; eInvalidInput
  // for a viewport the layout does not hold, QxError_NotThatKindOfClass
  // for an object that is no viewport.
  void setActiveViewportId(QxDbObjectId viewportId);
  void setCurrentViewportId(QxDbObjectId viewportId);
  // Empties the block-order list and leaves one null id in the other: the
  // next use rebuilds both from the block.
  void resetViewportLists() const;
  // Rebuilds both lists from the block: block order by viewport number,
  // last-active order by status, the last active viewport read first.
  void rebuildViewportListsByNumber() const;

  // Box of the sheet: the model layout's limits, else the extents of the
  // switched-on viewports (the paper limits when there are none); a
  // default sheet when nothing is there. eInvalidExtents without database.
  QxResult geometricExtents(QxGeExtents3d& extents) const override;
  // The paper and the printable area in paper units, from the plot
  // settings: four corners each (z 0).
  void paperAndPrintableRects(QxGePoint3d paper[4], QxGePoint3d printable[4]) const;
  // Grows `box` by the paper corners.
  void paperExtents(QxGeExtents2d& box) const;
  // Gives a layout without paper size the default sheet of the drawing's
  // measurement (A4 or Letter, turned a quarter); false when it has one.
  bool setDefaultPaper(QxDbDatabase* database);
  // Gives the active viewport its default sun and lets the camera module
  // bring the drawing's cameras up to date.
  void syncActiveViewportSunAndCameras();

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  QxDbLayoutImpl* layoutImpl() const;

protected:
  // After the plot settings close: a pending TILEMODE change is announced.
  void doClose() override;
  // Flag 1; no traits are set.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
};

// Whether `name` holds none of the characters a layout name refuses
// (< > / \ " : ; ? * | , = `).
bool qxIsValidLayoutName(const QxString& name, QxDbDatabase* database);
// A new sun object (class "AcDbSun", its module loaded on demand).
QxRxObjectPtr qxNewSunObject();
// Gives a viewport or viewport record without a sun its default one: a
// viewport takes a copy of the model view's sun, the overall viewport of
// the paper-space layout a new one. Nothing outside a database, while the
// database object itself is open for write.
void qxEnsureDefaultSun(QxDbObject* object);
// The layout of the model-space block or of the paper-space block, opened
// for write; the open or wrong-class error when there is none.
QxDbLayoutPtr qxOpenModelLayoutForWrite(QxDbDatabase* database);
QxDbLayoutPtr qxOpenPaperLayoutForWrite(QxDbDatabase* database);
