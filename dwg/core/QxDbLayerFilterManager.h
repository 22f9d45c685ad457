// The layer filter manager of a database: reads the layer filter tree
// from the layer table's extension dictionary ("ACLYDICTIONARY", and the
// older flat "ACAD_LAYERFILTERS", which is converted into property
// filters) and writes it back there.
#pragma once

#include "dwg/core/QxDbLayerFilterTree.h"

class QxLyLayerFilterManager : public QxRxObject {
public:
  // Run-time class "QxLyLayerFilterManager".
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  // The root and the current filter. The first call builds the tree (the
  // root "All" with "All Used Layers" first, then what the drawing
  // stores) and keeps it; later calls answer the kept filters.
  virtual QxResult getFilters(QxLyLayerFilterPtr& root, QxLyLayerFilterPtr& current) = 0;
  // Keeps `root` and `current` and stores the tree in the drawing
  // (dynamically generated filters and what they hold are left out).
  virtual QxResult setFilters(QxLyLayerFilter* root, QxLyLayerFilter* current) = 0;
};

class QxLyLayerFilterManagerImpl : public QxLyLayerFilterManager {
public:
  // Run-time class "QxLyLayerFilterManagerImpl".
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

  QxResult getFilters(QxLyLayerFilterPtr& root, QxLyLayerFilterPtr& current) override;
  QxResult setFilters(QxLyLayerFilter* root, QxLyLayerFilter* current) override;

  QxDbDatabase* database() const { return database_; }
  void setDatabase(QxDbDatabase* database) { database_ = database; }

protected:
  QxLyLayerFilterManagerImpl() = default;

private:
  QxLyLayerFilterPtr root_;
  QxLyLayerFilterPtr current_;
  QxDbDatabase* database_ = nullptr;
};

// A new manager for `database` through the registered class
// (eNotInitializedYet when it is not registered).
QxSmartPtr<QxLyLayerFilterManager> qxLyCreateLayerFilterManager(QxDbDatabase* database);
