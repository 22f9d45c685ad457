// QxDbLayerFilter ("AcDbLayerFilter", DXF "LAYER_FILTER"): the filter of an
// indexed block reference that shows only the entities on a list of
// layers. It stores nothing but the layer names, in the order added. (Not
// related to the layer filters of the layer panel.)
#pragma once

#include "dwg/core/QxDbFilter.h"

class QxString;

class QxDbLayerFilter : public QxDbFilter {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  // eNotInitializedYet when the class is not registered.
  static QxSmartPtr<QxDbLayerFilter> createObject();

  QxDbLayerFilter();
  ~QxDbLayerFilter() override;

  // The layer index class.
  QxRxClass* indexClass() const override;
  // Every name names a live layer of `database` (the filter's own when
  // null; false without either). Case is ignored.
  bool isValid(QxDbDatabase* database = nullptr) const override;

  int layerCount() const;
  // eInvalidIndex outside the list.
  QxString getAt(int index) const;
  void add(const QxString& name);

  // The number of names, then each name; reading replaces the list.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // One group 8 per name; reading appends to the list.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

using QxDbLayerFilterPtr = QxSmartPtr<QxDbLayerFilter>;
