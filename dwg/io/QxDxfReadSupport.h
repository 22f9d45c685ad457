// Small helpers the DXF loader's files share while they read groups.
#pragma once

#include "dwg/core/QxDbCommonDxfFiler.h"
#include "runtime/text/QxString.h"

#include <cstdint>

namespace QxDxfRead {

// Whether a group value is the name `text`, case ignored.
inline bool is(const QxString& value, const char16_t* text)
{
  return value.compareNoCase(text) == 0;
}

// A place on a DXF filer's stream and the line it is on, to come back to
// after reading ahead.
class Mark {
public:
  explicit Mark(QxDbCommonDxfFilerImpl* filer) : Mark(filer, filer) {}
  // `lines`, when given, is the filer whose line count comes back too.
  Mark(QxDbDxfFiler* filer, QxDbCommonDxfFilerImpl* lines)
      : filer_(filer), lines_(lines), at_(filer->tell()), line_(lines ? lines->lineNumber() : 0)
  {
  }

  void rewind() const
  {
    filer_->seek(static_cast<std::int64_t>(at_), kQxSeekFromStart);
    if (lines_)
      lines_->setLineNumber(line_);
  }

private:
  QxDbDxfFiler* filer_;
  QxDbCommonDxfFilerImpl* lines_;
  std::uint64_t at_;
  std::uint64_t line_;
};

} // namespace QxDxfRead
