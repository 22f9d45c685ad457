// QxDbCommonDxfFilerImpl: what the ASCII and binary DXF filers share. A
// DXF filer never owns the file: it belongs to a controller (the DXF
// loader or writer) and asks it for the stream, the database and the file
// version on every call.
#pragma once

#include "dwg/core/QxDbDxfFiler.h"

#include <cstddef>

enum QxCodePageId : int;
class QxStreamBuf;

// No legal DXF value comes near this many bytes (a string of the longest
// kind, 65535 characters of up to three UTF-8 bytes each, stays below it).
// A longer value line or zero-terminated value is a damaged file and is
// refused with "Bad Dxf file" instead of growing without bound.
constexpr std::size_t kQxDxfValueLimit = 256 * 1024;

class QxDbCommonDxfFilerImpl : public QxDbDxfFiler {
  QX_DECLARE_RX_MEMBERS(QxDbCommonDxfFilerImpl);

public:
  ~QxDbCommonDxfFilerImpl() override;

  // File filer (0).
  QxDbFilerType filerType() const override;
  // The database and version come from the controller through the
  // filer's own database() and dwgVersion().
  void setController(QxDbFilerController* controller) override;
  QxDbFilerController* controller() const override;
  std::uint64_t tell() const override;
  // The current group's handle looked up in the database; null without a
  // database or for a null handle.
  QxDbObjectId readObjectId() override;
  // The id's handle (0 for a null id) in the encoding's writeHandle; owner
  // references are handed on to the controller.
  void writeObjectId(int code, const QxDbObjectId& id) override;

  // The line counter of text encodings. Default: 0, and setting it does
  // nothing.
  virtual std::uint64_t lineNumber() const;
  virtual void setLineNumber(std::uint64_t line);
  // The code of the group read last. Default: 0.
  virtual int currentGroupCode() const;

protected:
  QxDbCommonDxfFilerImpl() = default;
  // The controller's stream; throws "Null object pointer" without one.
  QxStreamBuf* stream() const;
  // The code page of the database's 8-bit text (the default code page
  // without a database).
  QxCodePageId databaseCodePage() const;
  // Whether the file version is 16 or older.
  bool isR12() const;
  // Hands an owner reference (group codes 350-369) to a controller that
  // collects owned objects (the DXF writer); nothing for other codes.
  void noteOwnerReference(int code, const QxDbObjectId& id) const;
  // An owner reference read (group codes 350-369): the controller's
  // current object becomes the owner of a referenced object without one.
  void noteReadOwnerReference(int code, const QxDbObjectId& id) const;
  // Radians to degrees and back, as the files hold angles.
  static double toDegrees(double radians);
  static double toRadians(double degrees);

private:
  QxDbFilerController* controller_ = nullptr;
};
