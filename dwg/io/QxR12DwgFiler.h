// The filer through which the release 12 loader and writer move the file
// header, the table records and each entity record's body: plain
// little-endian values (QxFlatFiler) with texts in the drawing's code page.
// Ids are not stored in these files, so reading one fails.
#pragma once

#include "dwg/core/QxFlatFiler.h"

#include <string>

class QxDbDatabase;
class QxDwgFileController;

// The texts of these files are bytes in the drawing's code page: the code
// page of `database`'s texts (0 without a database), and the two
// directions of the conversion (a page of 0 or less: the plain narrow
// conversion).
int qxDwgR12CodePage(const QxDbDatabase* database);
QxString qxDwgR12DecodeText(const char* bytes, int length, int codePage);
std::string qxDwgR12EncodeText(const QxString& text, int codePage);

class QxR12DwgFiler : public QxFlatFiler {
public:
  // `controller` is the loader or the writer of the file (may be null).
  QxR12DwgFiler(QxStreamBuf* stream, QxDwgFileController* controller);
  ~QxR12DwgFiler() override;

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
  QxDwgFileController* controller_;
};
