// QxDbIdBuffer: a database object that holds a plain list of object ids in
// pages of 128 ("AcDbIdBuffer", DXF name "IDBUFFER"). Its only data besides
// the ids is a version byte kept as filed. Its iterator walks and removes
// ids. An external-reference block keeps one under "ACAD_UNLOAD" in older
// files to mark itself unloaded.
#pragma once

#include "dwg/core/QxDbObject.h"

class QxDbIdBufferImpl;
class QxDbIdBufferIterator;

class QxDbIdBuffer : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();

  // A new buffer through the registered class; eNotInitializedYet when it
  // is not registered.
  static QxSmartPtr<QxDbIdBuffer> createObject();
  QxDbIdBuffer();
  ~QxDbIdBuffer() override;

  // An iterator standing on the first id; it holds the buffer.
  QxSmartPtr<QxDbIdBufferIterator> newIterator() const;

  // The version byte, then the ids: a file gets those of objects that are
  // not erased and their count. Ids read from a file are appended as they
  // come, repeats included, null ids dropped.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "AcDbIdBuffer", then one group 330 per id (every id).
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbIdBufferImpl* bufferImpl() const;
};

using QxDbIdBufferPtr = QxSmartPtr<QxDbIdBuffer>;

class QxDbIdBufferIterator : public QxRxObject {
public:
  // Back to the first id.
  virtual void start() = 0;
  virtual bool done() const = 0;
  virtual void next() = 0;
  // eInvalidIndex when done.
  virtual QxDbObjectId id() const = 0;
  // Stands on the first id equal to `id`: false when found, true (and
  // done) when the buffer does not hold it.
  virtual bool seek(QxDbObjectId id) = 0;
  // Removes the id it stands on; the buffer must be open for write.
  virtual void removeCurrent() = 0;

protected:
  QxDbIdBufferIterator() = default;
};

using QxDbIdBufferIteratorPtr = QxSmartPtr<QxDbIdBufferIterator>;

// The buffer's newIterator (the buffer open for read).
QxDbIdBufferIteratorPtr qxNewIdBufferIterator(const QxDbIdBuffer* buffer);
