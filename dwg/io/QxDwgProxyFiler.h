// QxDwgProxyFiler: a DWG bit stream over a proxy's data. Object ids do not
// go into the bits but into the filer's reference list (and come from it
// on reading); strings may go to a separate string buffer. It captures a
// live object's data as proxy data and replays proxy data into an object
// of the real class.
#pragma once

#include "dwg/core/QxDwgR21Stream.h"
#include "dwg/core/QxProxyStuff.h"

#include <memory>

class QxDwgProxyFiler : public QxDwgStream {
public:
  QxDwgProxyFiler(QxDbDatabase* database, QxProxyStuff* stuff);
  ~QxDwgProxyFiler() override;

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  // Writes into `bits` (an empty one first grows to 4096 bytes), strings
  // into `strings` when given; the reference list is emptied.
  void openForWriting(QxBitBuffer& bits, QxBitBuffer* strings);
  // Reads `bits` from bit 0; strings from `strings` when it holds any.
  void openForReading(QxBitBuffer& bits, QxBitBuffer* strings);
  // Gives the bit buffer the bits written (and the string buffer its
  // own), then closes.
  void closeWriteBuffer() override;
  // The separate string stream while one is open, else null.
  QxDwgStream* stringStream() { return strings_.get(); }

  // File filer (0); the proxy's database; the proxy's source version.
  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  int dwgVersion(int* maintenance = nullptr) const override;

  QxString readString() override;
  void writeString(const QxString& value) override;
  // The next entry of the reference list, whatever its kind; past the end
  // eInvalidIndex.
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;
  void writeSoftOwnershipId(const QxDbObjectId& id) override;
  void writeHardOwnershipId(const QxDbObjectId& id) override;
  void writeSoftPointerId(const QxDbObjectId& id) override;
  void writeHardPointerId(const QxDbObjectId& id) override;

  // The references written (or being read).
  QxProxyReferenceArray& references() { return references_; }

private:
  QxDbObjectId nextReference();

  QxDbDatabase* database_;
  QxProxyStuff* stuff_;
  QxProxyReferenceArray references_;
  std::int64_t nextReference_ = -1;
  QxBitBuffer* bits_ = nullptr;
  QxBitBuffer* stringBits_ = nullptr;
  std::unique_ptr<QxDwgR21Stream> strings_;
};
