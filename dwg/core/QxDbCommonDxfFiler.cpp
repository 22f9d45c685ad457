#include "dwg/core/QxDbCommonDxfFiler.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfCurrentObject.h"
#include "dwg/core/QxDbDxfOwnedObjectSink.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxCodePage.h"

#include <numbers>

QX_DEFINE_RX_MEMBERS(QxDbCommonDxfFilerImpl, QxDbDxfFiler)

namespace {
// Files of this version and older follow the R12 rules.
constexpr int kLastR12Version = 16;
}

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

QxDbObjectId QxDbCommonDxfFilerImpl::readObjectId()
{
  const QxDbHandle handle = readHandle();
  QxDbDatabase* db = database();
  if (handle.isNull() || !db)
    return QxDbObjectId();
  const QxDbObjectId id = db->getObjectId(handle, true);
  noteReadOwnerReference(currentGroupCode(), id);
  return id;
}

int QxDbCommonDxfFilerImpl::currentGroupCode() const
{
  return 0;
}

void QxDbCommonDxfFilerImpl::noteReadOwnerReference(int code, const QxDbObjectId& id) const
{
  QxDbStub* stub = id.stub();
  if (!stub || stub->owner)
    return;
  const QxDxfValueType type = qxDxfCodeType(code);
  if (type != kDxfSoftOwnershipId && type != kDxfHardOwnershipId)
    return;
  const auto* reader = dynamic_cast<const QxDbDxfCurrentObject*>(controller_);
  if (!reader)
    return;
  const QxDbObjectId current = reader->dxfCurrentObjectId();
  // An object does not own itself.
  if (!current.isNull() && current != id && current.database() == id.database())
    stub->owner = current.stub();
}

void QxDbCommonDxfFilerImpl::writeObjectId(int code, const QxDbObjectId& id)
{
  writeHandle(code, id.isNull() ? QxDbHandle() : id.handle());
  noteOwnerReference(code, id);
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

void QxDbCommonDxfFilerImpl::noteOwnerReference(int code, const QxDbObjectId& id) const
{
  if (id.isNull())
    return;
  const QxDxfValueType type = qxDxfCodeType(code);
  if (type != kDxfSoftOwnershipId && type != kDxfHardOwnershipId)
    return;
  if (auto* sink = dynamic_cast<QxDbDxfOwnedObjectSink*>(controller_))
    sink->addOwnedObject(id);
}

bool QxDbCommonDxfFilerImpl::isR12() const
{
  return dwgVersion() <= kLastR12Version;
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
