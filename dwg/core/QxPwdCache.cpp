#include "dwg/core/QxPwdCache.h"

#include "runtime/text/QxString.h"

#include <vector>

namespace {

class PwdCacheImpl : public QxPwdCache {
public:
  void add(const QxString& password) override { passwords_.push_back(password); }
  QxSmartPtr<QxPwdIterator> newIterator() override;

  std::vector<QxString> passwords_;
};

class PwdIteratorImpl : public QxPwdIterator {
public:
  explicit PwdIteratorImpl(PwdCacheImpl* cache) : cache_(cache) {}

  bool done() const override { return index_ >= cache_->passwords_.size(); }
  void next() override { ++index_; }
  void get(QxString& password) const override
  {
    if (!done())
      password = cache_->passwords_[index_];
  }

private:
  // Holds the cache, not a copy of its list.
  QxSmartPtr<PwdCacheImpl> cache_;
  std::size_t index_ = 0;
};

QxSmartPtr<QxPwdIterator> PwdCacheImpl::newIterator()
{
  return QxRxObjectImpl<PwdIteratorImpl, QxPwdIterator>::createObject(this);
}

} // namespace

QxSmartPtr<QxPwdCache> QxPwdCache::createObject()
{
  return QxRxObjectImpl<PwdCacheImpl, QxPwdCache>::createObject();
}
