// The DXF filers the input/output module makes itself: an ASCII DXF filer
// joined to a DXF loader or writer in one object, and the filer of
// multiline style definitions.
#pragma once

#include "dwg/core/QxDbAsciiDxfFiler.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDbDxfWriter.h"

#include <atomic>
#include <cstdint>

class QxDbDatabase;
class QxStreamBuf;

// An ASCII DXF filer and a DXF loader (`Controller` QxDbDxfLoader) or
// writer (QxDbDxfWriter) in one object with one reference count: the
// filer's controller is the object's loader or writer part, whose filer is
// the object itself. Made with file version 25 (AC1018), maintenance 0.
template <class Controller>
class LSFileFiler : public QxDbAsciiDxfFilerImpl {
public:
  // A new object with one reference, holding `stream`.
  static QxSmartPtr<LSFileFiler> createObject(QxDbDatabase* database, QxStreamBuf* stream);
  ~LSFileFiler() override;

  // The loader or writer part; its references are the object's.
  Controller* controllerPart() { return &part_; }

  void addReference() override;
  void releaseReference() override;
  std::int32_t referenceCount() const override;

  // -1: neither a file filer nor a bag filer.
  QxDbFilerType filerType() const override;
  // Also true at the end of the stream, so a record ends there even when
  // no further group code follows.
  bool atSubclassDataEnd() override;
  // Object references are not carried through these filers: the null id
  // is read and nothing is written.
  QxDbObjectId readObjectId() override;
  void writeObjectId(int code, const QxDbObjectId& id) override;

private:
  class Part final : public Controller {
  public:
    explicit Part(LSFileFiler& whole) : whole_(whole) {}
    void addReference() override { whole_.addReference(); }
    void releaseReference() override { whole_.releaseReference(); }
    std::int32_t referenceCount() const override { return whole_.referenceCount(); }
    void setUp(QxDbDatabase* database, QxStreamBuf* stream);

  private:
    LSFileFiler& whole_;
  };

  LSFileFiler();

  Part part_;
  std::atomic<std::int32_t> references_{1};
};

extern template class LSFileFiler<QxDbDxfLoader>;
extern template class LSFileFiler<QxDbDxfWriter>;

// An ASCII DXF filer without a controller whose string values lose their
// leading blanks.
class QxDbMlnDxfFilerImpl : public QxDbAsciiDxfFilerImpl {
public:
  static QxSmartPtr<QxDbMlnDxfFilerImpl> createObject();
  QxString readString() override;
};
