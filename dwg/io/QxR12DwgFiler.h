// The filer through which the release 12 loader and writer move the file
// header, the table records and each entity record's body: plain
// little-endian values (QxFlatFiler) with texts in the drawing's code page.
// Ids are not stored in these files, so reading one fails.
#pragma once

#include "dwg/core/QxFlatFiler.h"

#include <string>

class QxDwgFileController;
class QxDwgR12FileLoader;

class QxR12DwgFiler : public QxFlatFiler {
public:
  // `controller` is the loader or the writer of the file (may be null).
  QxR12DwgFiler(QxStreamBuf* stream, QxDwgFileController* controller);
  ~QxR12DwgFiler() override;

  // The loader when a loader reads through this filer, else null.
  QxDwgR12FileLoader* loader() const;
  QxDbFilerController* controller() const override;

  // RS length then that many bytes; a negative length is
  // eDwgObjectImproperlyRead.
  QxString readString() override;
  // The text's bytes in the drawing's code page after their RS length;
  // eStringTooLong beyond 32767 bytes.
  void writeString(const QxString& value) override;
  // A fixed field of `size` bytes, cut at the first zero byte.
  QxString readFixedText(int size);
  // The text in a fixed field of `size` bytes, zero-padded; a longer text
  // is cut. False when it was cut.
  bool writeFixedText(const QxString& text, int size);

  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;

private:
  // The two directions of the code-page conversion.
  QxString toText(const char* bytes, int length) const;
  std::string toBytes(const QxString& text) const;
  int codePage() const;

  QxDwgFileController* controller_;
};
