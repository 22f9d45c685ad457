#include "dwg/core/QxDbCommonDxfFiler.h"

#include "dwg/core/QxDbFilerController.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxCodePage.h"

#include <numbers>

QX_DEFINE_RX_MEMBERS(QxDbCommonDxfFilerImpl, QxDbDxfFiler)

QxDbCommonDxfFilerImpl::~QxDbCommonDxfFilerImpl() = default;

QxDbFilerType QxDbCommonDxfFilerImpl::filerType() const
{
  return kQxFileFiler;
}

void QxDbCommonDxfFilerImpl::setController(QxDbFilerController* controller)
{
  controller_ = controller;
}

QxDbFilerController* QxDbCommonDxfFilerImpl::controller() const
{
  return controller_;
}

std::uint64_t QxDbCommonDxfFilerImpl::tell() const
{
  return stream()->tell();
}

std::uint64_t QxDbCommonDxfFilerImpl::lineNumber() const
{
  return 0;
}

void QxDbCommonDxfFilerImpl::setLineNumber(std::uint64_t) {}

QxStreamBuf* QxDbCommonDxfFilerImpl::stream() const
{
  QxStreamBuf* s = controller_ ? controller_->stream() : nullptr;
  if (!s)
    throw QxError(eNullObjectPointer);
  return s;
}

QxCodePageId QxDbCommonDxfFilerImpl::databaseCodePage() const
{
  // The database does not publish its DWGCODEPAGE yet: a database stands
  // for its default, ANSI 1252.
  return database() ? CP_ANSI_1252 : CP_SYSTEM;
}

double QxDbCommonDxfFilerImpl::toDegrees(double radians)
{
  return radians / std::numbers::pi * 180.0;
}

double QxDbCommonDxfFilerImpl::toRadians(double degrees)
{
  return degrees * std::numbers::pi / 180.0;
}
