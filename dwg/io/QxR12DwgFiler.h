// The filer through which the release 12 loader reads the file header,
// the table records and each entity record's body: plain little-endian
// values (QxFlatFiler) with texts in the drawing's code page. Ids are not
// stored in these files, so reading one fails.
#pragma once

#include "dwg/core/QxFlatFiler.h"

class QxDwgR12FileLoader;

class QxR12DwgFiler : public QxFlatFiler {
public:
  QxR12DwgFiler(QxStreamBuf* stream, QxDwgR12FileLoader* loader);
  ~QxR12DwgFiler() override;

  QxDwgR12FileLoader* loader() const { return loader_; }
  QxDbFilerController* controller() const override;

  // RS length then that many bytes; a negative length is
  // eDwgObjectImproperlyRead.
  QxString readString() override;
  // A fixed field of `size` bytes, cut at the first zero byte.
  QxString readFixedText(int size);

  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;

private:
  QxString toText(const char* bytes, int length) const;

  QxDwgR12FileLoader* loader_;
};
