#include "dwg/core/QxDbFilerController.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"

#include "dwg/core/QxDbDwgFiler.h"
#include "runtime/io/QxStreamBuf.h"

QX_DEFINE_RX_MEMBERS(QxDbFilerController, QxRxObject)

QxDbFilerController::QxDbFilerController()
    : version_(kQxDbFilerDefaultVersion), maintenance_(kQxDbFilerDefaultMaintenance)
{
}

QxDbFilerController::~QxDbFilerController() = default;

int QxDbFilerController::dwgVersion(int* maintenance) const
{
  if (maintenance)
    *maintenance = maintenance_;
  return version_;
}

void QxDbFilerController::setDwgVersion(int version, int maintenance)
{
  version_ = version;
  maintenance_ = maintenance;
}

void QxDbFilerController::setStream(QxStreamBuf* stream)
{
  stream_ = stream;
}

void QxDbFilerController::finishLoading(QxDbDatabase*) { stream_ = nullptr; }

QxStreamBuf* QxDbFilerController::stream() const
{
  return stream_.get();
}

void QxDbFilerController::attachDatabase(QxDbDatabase* database)
{
  database_ = database;
}

QxDbDxfResolverHost* QxDbFilerController::resolverHost() { return nullptr; }

void QxDbFilerController::startDbLoading(QxDbDatabase* database)
{
  attachDatabase(database);
  if (database)
    database->dbImpl()->fileController = this;
}

void QxDbFilerController::endDbLoading() {}

void QxDbFilerController::setPassword(const QxString&) {}

void QxDbFilerController::queueReference(const QxDbObjectId& id, QxDbReferenceKind kind)
{
  pending_.emplace_back(id, static_cast<int>(kind));
}

bool QxDbFilerController::takeQueuedReference(QxDbObjectId& id, QxDbReferenceKind& kind)
{
  if (pending_.empty())
    return false;
  id = pending_.front().first;
  kind = static_cast<QxDbReferenceKind>(pending_.front().second);
  pending_.pop_front();
  return true;
}
