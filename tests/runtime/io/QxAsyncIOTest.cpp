#include "runtime/io/QxAsyncIO.h"

#include "tests/runtime/io/QxIoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what reaches it; counts its own destruction.
class Recorder : public QxAsyncIOResponseReceiver {
public:
  explicit Recorder(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Recorder() override
  {
    if (destroyed_)
      ++*destroyed_;
  }
  void onResponse(std::uint64_t a, std::uint64_t b, std::uint32_t c) override
  {
    calls.push_back("first " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    if (onFirst)
      onFirst();
  }
  void onProgress(std::uint64_t a, std::uint64_t b, std::uint32_t c, std::uint32_t d) override
  {
    calls.push_back("second " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                    std::to_string(d));
  }
  void onStatus(std::uint64_t a, std::uint32_t b) override
  {
    calls.push_back("third " + std::to_string(a) + " " + std::to_string(b));
  }

  std::vector<std::string> calls;
  std::function<void()> onFirst;

private:
  int* destroyed_;
};

QxSmartPtr<Recorder> newRecorder(int* destroyed = nullptr)
{
  return QxRxObjectImpl<Recorder>::createObject(destroyed);
}

QxSmartPtr<QxAsyncIOService> newService()
{
  return QxRxObjectImpl<QxAsyncIOServiceImpl, QxAsyncIOService>::createObject();
}

TEST(QxAsyncIO, IdentifiersCountUpAndAreNeverReused)
{
  auto service = newService();
  auto r = newRecorder();
  EXPECT_EQ(service->registerReceiver(r.get()), 1u);
  EXPECT_EQ(service->registerReceiver(r.get()), 2u);
  service->unregisterReceiver(1);
  EXPECT_EQ(service->registerReceiver(r.get()), 3u);
  EXPECT_EQ(r->referenceCount(), 3); // ours and two entries
  service->unregisterReceiver(99);
  service->unregisterReceiver(1);
  EXPECT_EQ(r->referenceCount(), 3);
}

TEST(QxAsyncIO, DeliveriesReachOnlyRegisteredReceivers)
{
  auto service = newService();
  auto r = newRecorder();
  const auto id = service->registerReceiver(r.get());
  service->deliverFirst(id, 1, 0xFFFFFFFFFFFFFFFFull, 3);
  service->deliverSecond(id, 4, 5, 6, 0xFFFFFFFFu);
  service->deliverThird(id, 7, 8);
  service->deliverFirst(id + 1, 9, 9, 9); // never registered
  service->unregisterReceiver(id);
  service->deliverThird(id, 9, 9); // unregistered
  const std::vector<std::string> expected = {"first 1 18446744073709551615 3", "second 4 5 6 4294967295",
                                             "third 7 8"};
  EXPECT_EQ(r->calls, expected);
  EXPECT_EQ(r->referenceCount(), 1);
}

TEST(QxAsyncIO, ReceiverUnregisteringItselfLivesUntilDeliveryReturns)
{
  auto service = newService();
  int destroyed = 0;
  Recorder* raw;
  std::uint64_t id;
  {
    auto r = newRecorder(&destroyed);
    raw = r.get();
    id = service->registerReceiver(r.get());
  }
  raw->onFirst = [&] {
    service->unregisterReceiver(id);
    EXPECT_EQ(destroyed, 0);
    raw->calls.push_back("still here");
  };
  service->deliverFirst(id, 0, 0, 0);
  EXPECT_EQ(destroyed, 1);
}

TEST(QxAsyncIO, ReceiverExceptionPassesThroughWithoutLeakingTheReference)
{
  auto service = newService();
  auto r = newRecorder();
  const auto id = service->registerReceiver(r.get());
  r->onFirst = [] { throw std::runtime_error("receiver failed"); };
  EXPECT_THROW(service->deliverFirst(id, 0, 0, 0), std::runtime_error);
  EXPECT_EQ(r->referenceCount(), 2);
}

TEST(QxAsyncIO, NullReceiverEntryIgnoresDeliveries)
{
  auto service = newService();
  const auto id = service->registerReceiver(nullptr);
  EXPECT_EQ(id, 1u);
  service->deliverFirst(id, 1, 2, 3);
  service->deliverSecond(id, 1, 2, 3, 4);
  service->deliverThird(id, 1, 2);
  service->unregisterReceiver(id);
}

class Handler : public QxAsyncIORequestHandler {
};

TEST(QxAsyncIO, RequestHandlerIsHeldOnce)
{
  auto service = newService();
  EXPECT_FALSE(service->requestHandler());
  auto h = QxRxObjectImpl<Handler>::createObject();
  service->setRequestHandler(h.get());
  EXPECT_EQ(h->referenceCount(), 2);
  service->setRequestHandler(h.get());
  EXPECT_EQ(h->referenceCount(), 2);
  EXPECT_EQ(service->requestHandler().get(), h.get());
  auto other = QxRxObjectImpl<Handler>::createObject();
  service->setRequestHandler(other.get());
  EXPECT_EQ(h->referenceCount(), 1);
  service->setRequestHandler(nullptr);
  EXPECT_EQ(other->referenceCount(), 1);
  EXPECT_FALSE(service->requestHandler());
}

TEST(QxAsyncIO, DestroyingTheServiceReleasesEverything)
{
  int destroyed = 0;
  auto h = QxRxObjectImpl<Handler>::createObject();
  {
    auto service = newService();
    service->setRequestHandler(h.get());
    auto r = newRecorder(&destroyed);
    service->registerReceiver(r.get());
    service->registerReceiver(r.get());
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(h->referenceCount(), 1);
}

TEST(QxAsyncIO, CreatedThroughItsClassDescriptor)
{
  QxScopedClasses classes{QX_SCOPED_CLASS(QxAsyncIOResponseReceiver), QX_SCOPED_CLASS(QxAsyncIORequestHandler),
                          QX_SCOPED_CLASS(QxAsyncIOService), QX_SCOPED_CLASS(QxAsyncIOServiceImpl)};
  QxRxObjectPtr object = QxAsyncIOServiceImpl::desc()->create();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->classDescriptor(), QxAsyncIOServiceImpl::desc());
  QxSmartPtr<QxAsyncIOService> service(object);
  ASSERT_TRUE(service);
  EXPECT_EQ(service->registerReceiver(nullptr), 1u);
  EXPECT_EQ(qxThrownCode([&] { QxSmartPtr<QxAsyncIORequestHandler> wrong(object); }), eNotThatKindOfClass);
}

} // namespace
