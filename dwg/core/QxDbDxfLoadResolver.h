// Load resolvers: the work an object leaves for the end of a DXF read when
// a group names something the file may define later (a colour-book colour)
// or never defines (a layer). A DXF loader keeps them and runs each once
// after the file's objects are read; a filer without one runs them at once.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

class QxDbDatabase;
class QxDbDxfFiler;

class DxfLoadResolver : public QxRxObject {
public:
  // Called once by the filer's host, or at once without one.
  virtual void resolve() = 0;

  // The next resolver of the host's chain.
  DxfLoadResolver* next() const { return next_.get(); }
  void setNext(DxfLoadResolver* next) { next_ = next; }

  // The filer the resolver was handed to and the database it reads; set
  // at the hand-over. The database is kept because a loader may run its
  // resolvers after the filer is gone.
  QxDbDxfFiler* filer() const { return filer_; }
  QxDbDatabase* database() const { return database_; }
  void setFiler(QxDbDxfFiler* filer);

private:
  QxSmartPtr<DxfLoadResolver> next_;
  QxDbDxfFiler* filer_ = nullptr;
  QxDbDatabase* database_ = nullptr;
};

// The receiver of the resolvers made while a file is read (the DXF
// loader): it keeps them and runs them after the last object.
class QxDbDxfResolverHost {
public:
  virtual ~QxDbDxfResolverHost() = default;
  virtual void addResolver(DxfLoadResolver* resolver) = 0;
};

// A plain host: keeps the resolvers in the order given and runs them once.
class QxDbDxfResolverList : public QxDbDxfResolverHost {
public:
  void addResolver(DxfLoadResolver* resolver) override;
  // Runs every resolver kept, in order, and forgets them; a resolver added
  // while they run is run too.
  void runResolvers();
  bool isEmpty() const { return !first_; }

private:
  QxSmartPtr<DxfLoadResolver> first_;
  DxfLoadResolver* last_ = nullptr;
};

// Hands `resolver` to the host of the filer's controller, or runs it at
// once when there is none. Null resolvers are ignored.
void qxRegisterDxfResolver(QxDbDxfFiler* filer, DxfLoadResolver* resolver);

// Binds an entity to the colour-book colour of `key` ("book$colour") once
// the file's colour objects are read.
class ColorNameDxfLoadResolver : public DxfLoadResolver {
public:
  ColorNameDxfLoadResolver(QxDbObjectId entityId, const QxString& key);
  static QxSmartPtr<DxfLoadResolver> create(QxDbObjectId entityId, const QxString& key);
  // Nothing for a null entity id. Throws the open error of an entity that
  // does not open for write, the wrong-class error for another object.
  void resolve() override;

private:
  QxDbObjectId entityId_;
  QxString key_;
};

// Gives a layer the linetype a file named before its linetype table was
// read.
class LinetypeDxfLoadResolver : public DxfLoadResolver {
public:
  LinetypeDxfLoadResolver(QxDbObjectId layerId, const QxString& linetypeName);
  static QxSmartPtr<DxfLoadResolver> create(QxDbObjectId layerId, const QxString& linetypeName);
  // Nothing for a null layer id. The linetype is looked up in the layer's
  // database (null when missing); the wrong-class error for an id that is
  // no layer.
  void resolve() override;

private:
  QxDbObjectId layerId_;
  QxString linetypeName_;
};

// Puts an entity on the layer a file named without defining it: the layer
// is added to the layer table when it is still missing.
class MissingLayerReferenceResolver : public DxfLoadResolver {
public:
  MissingLayerReferenceResolver(const QxString& layerName, QxDbObjectId entityId);
  static QxSmartPtr<DxfLoadResolver> create(const QxString& layerName, QxDbObjectId entityId);
  // Nothing for a null entity id. A hidden layer ("*" name) is added, but
  // the entity keeps its layer.
  void resolve() override;

private:
  QxString layerName_;
  QxDbObjectId entityId_;
};
