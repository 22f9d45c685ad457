// The meeting point between code that performs input and output requests
// and code that waits for their results: one request handler and a table
// of receivers, each under a numeric identifier. Deliveries run at once on
// the calling thread; the service itself starts no thread and queues
// nothing. A service is for one thread at a time.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>

// Performs requests; what it offers is between its clients.
class QxAsyncIORequestHandler : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxAsyncIORequestHandler);
};

// Receives the three kinds of delivery. The values pass through the
// service unchanged; their meaning is between the handler and the receiver.
class QxAsyncIOResponseReceiver : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxAsyncIOResponseReceiver);

public:
  // Default bodies do nothing.
  virtual void onResponse(std::uint64_t a, std::uint64_t b, std::uint32_t c);
  virtual void onProgress(std::uint64_t a, std::uint64_t b, std::uint32_t c, std::uint32_t d);
  virtual void onStatus(std::uint64_t a, std::uint32_t b);
};

class QxAsyncIOService : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxAsyncIOService);

public:
  // The handler (reference added for the caller), or null.
  virtual QxSmartPtr<QxAsyncIORequestHandler> requestHandler() const = 0;
  // Enters a receiver under a new identifier (1 for the first, never
  // reused) and holds a reference to it.
  virtual std::uint64_t registerReceiver(QxAsyncIOResponseReceiver* receiver) = 0;
  // Removes the entry and releases its receiver; unknown ids are ignored.
  virtual void unregisterReceiver(std::uint64_t id) = 0;
  // Forward to the receiver under the id, if any, holding an extra
  // reference for the length of the call.
  virtual void deliverFirst(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c) = 0;
  virtual void deliverSecond(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c,
                             std::uint32_t d) = 0;
  virtual void deliverThird(std::uint64_t id, std::uint64_t a, std::uint32_t b) = 0;
  // Holds a new handler (null clears it).
  virtual void setRequestHandler(QxAsyncIORequestHandler* handler) = 0;
};

// The service itself; create it through its class descriptor.
class QxAsyncIOServiceImpl : public QxAsyncIOService {
  QX_DECLARE_RX_MEMBERS(QxAsyncIOServiceImpl);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  QxAsyncIOServiceImpl();
  ~QxAsyncIOServiceImpl() override;

  QxSmartPtr<QxAsyncIORequestHandler> requestHandler() const override;
  std::uint64_t registerReceiver(QxAsyncIOResponseReceiver* receiver) override;
  void unregisterReceiver(std::uint64_t id) override;
  void deliverFirst(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c) override;
  void deliverSecond(std::uint64_t id, std::uint64_t a, std::uint64_t b, std::uint32_t c,
                     std::uint32_t d) override;
  void deliverThird(std::uint64_t id, std::uint64_t a, std::uint32_t b) override;
  void setRequestHandler(QxAsyncIORequestHandler* handler) override;

private:
  struct Receivers;
  QxSmartPtr<QxAsyncIOResponseReceiver> receiverOf(std::uint64_t id) const;

  QxSmartPtr<QxAsyncIORequestHandler> handler_;
  std::uint64_t lastId_ = 0;
  Receivers* receivers_;
};
