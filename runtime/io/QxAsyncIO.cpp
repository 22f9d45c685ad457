#include "runtime/io/QxAsyncIO.h"

#include "runtime/core/QxCoreClasses.h"

#include <map>

QX_DEFINE_RX_CORE_MEMBERS(QxAsyncIORequestHandler, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxAsyncIOResponseReceiver, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxAsyncIOService, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxAsyncIOServiceImpl, QxAsyncIOService)

QxRxObjectPtr QxAsyncIOServiceImpl::pseudoConstructor()
{
  return QxRxObjectImpl<QxAsyncIOServiceImpl, QxRxObject>::createObject();
}

void QxAsyncIOResponseReceiver::onResponse(std::uint64_t, std::uint64_t, std::uint32_t)
{
}

void QxAsyncIOResponseReceiver::onProgress(std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t)
{
}

void QxAsyncIOResponseReceiver::onStatus(std::uint64_t, std::uint32_t)
{
}

struct QxAsyncIOServiceImpl::Receivers {
  std::map<std::uint64_t, QxSmartPtr<QxAsyncIOResponseReceiver>> byId;
};

QxAsyncIOServiceImpl::QxAsyncIOServiceImpl() : receivers_(new Receivers)
{
}

QxAsyncIOServiceImpl::~QxAsyncIOServiceImpl()
{
  // The receivers go first, then the handler.
  delete receivers_;
  handler_.release();
}

QxSmartPtr<QxAsyncIORequestHandler> QxAsyncIOServiceImpl::requestHandler() const
{
  return handler_;
}

std::uint64_t QxAsyncIOServiceImpl::registerReceiver(QxAsyncIOResponseReceiver* receiver)
{
  const std::uint64_t id = lastId_ + 1;
  receivers_->byId.emplace(id, QxSmartPtr<QxAsyncIOResponseReceiver>(receiver));
  lastId_ = id;
  return id;
}

void QxAsyncIOServiceImpl::unregisterReceiver(std::uint64_t id)
{
  auto it = receivers_->byId.find(id);
  if (it == receivers_->byId.end())
    return;
  // Take the receiver out before releasing it, so that a release that
  // destroys it sees a consistent table.
  QxSmartPtr<QxAsyncIOResponseReceiver> receiver = std::move(it->second);
  receivers_->byId.erase(it);
}

QxSmartPtr<QxAsyncIOResponseReceiver> QxAsyncIOServiceImpl::receiverOf(std::uint64_t id) const
{
  auto it = receivers_->byId.find(id);
  return it == receivers_->byId.end() ? QxSmartPtr<QxAsyncIOResponseReceiver>() : it->second;
}

void QxAsyncIOServiceImpl::deliverFirst(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c)
{
  if (auto receiver = receiverOf(id))
    receiver->onResponse(a, b, c);
}

void QxAsyncIOServiceImpl::deliverSecond(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c,
                                         std::uint32_t d)
{
  if (auto receiver = receiverOf(id))
    receiver->onProgress(a, b, c, d);
}

void QxAsyncIOServiceImpl::deliverThird(std::uint64_t id, std::uint64_t a, std::uint32_t b)
{
  if (auto receiver = receiverOf(id))
    receiver->onStatus(a, b);
}

void QxAsyncIOServiceImpl::setRequestHandler(QxAsyncIORequestHandler* handler)
{
  handler_.assign(handler);
}
