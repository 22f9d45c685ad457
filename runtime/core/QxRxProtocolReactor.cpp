#include "runtime/core/QxRxProtocolReactor.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"

#include <map>

QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactor, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactorIterator, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactorList, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactorListIterator, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactorManager, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProtocolReactorManagerFactory, QxRxObject)

namespace {

class QxRxProtocolReactorListImpl;

class QxRxProtocolReactorIteratorImpl : public QxRxProtocolReactorIterator {
public:
  explicit QxRxProtocolReactorIteratorImpl(const QxRxProtocolReactorListImpl* list) : list_(list) {}
  QxRxClass* iteratedReactorClass() const override;
  void restart() override { position_ = 0; }
  bool step() override;
  bool isDone() const override;
  QxRxProtocolReactor* currentReactor() const override;

private:
  const QxRxProtocolReactorListImpl* list_; // no reference held
  std::int32_t position_ = 0;
};

class QxRxProtocolReactorListImpl : public QxRxProtocolReactorList {
public:
  explicit QxRxProtocolReactorListImpl(QxRxClass* reactorClass) : reactorClass_(reactorClass) {}

  QxRxClass* listReactorClass() const override { return reactorClass_; }

  bool attachReactor(QxRxProtocolReactor* reactor) override
  {
    if (!reactor)
      return false;
    const QxRxClass* rxClass = reactor->classDescriptor();
    if (!rxClass || !rxClass->isDerivedFrom(reactorClass_))
      return false;
    reactors_.append(reactor);
    return true;
  }

  bool detachReactor(QxRxProtocolReactor* reactor) override
  {
    for (std::uint32_t i = 0; i < reactors_.length(); ++i) {
      if (reactors_.getAt(i) == reactor) {
        reactors_.removeAt(i);
        return true;
      }
    }
    return false;
  }

  QxRxProtocolReactorIteratorPtr newReactorIterator() override
  {
    return QxRxObjectImpl<QxRxProtocolReactorIteratorImpl, QxRxProtocolReactorIterator>::createObject(this);
  }

  std::int32_t count() const { return static_cast<std::int32_t>(reactors_.length()); }
  QxRxProtocolReactor* at(std::int32_t i) const { return reactors_.getAt(static_cast<std::uint32_t>(i)); }

private:
  QxRxClass* reactorClass_; // no reference held
  QxArray<QxRxProtocolReactor*> reactors_;
};

QxRxClass* QxRxProtocolReactorIteratorImpl::iteratedReactorClass() const
{
  return list_->listReactorClass();
}

bool QxRxProtocolReactorIteratorImpl::step()
{
  ++position_;
  return position_ < list_->count();
}

bool QxRxProtocolReactorIteratorImpl::isDone() const
{
  return position_ >= list_->count();
}

QxRxProtocolReactor* QxRxProtocolReactorIteratorImpl::currentReactor() const
{
  return position_ < list_->count() ? list_->at(position_) : nullptr;
}

using ReactorListMap = std::map<const QxRxClass*, QxSmartPtr<QxRxProtocolReactorList>>;

class QxRxProtocolReactorListIteratorImpl : public QxRxProtocolReactorListIterator {
public:
  explicit QxRxProtocolReactorListIteratorImpl(const ReactorListMap* map) : map_(map), current_(map->begin()) {}
  void restart() override { current_ = map_->begin(); }
  bool step() override
  {
    if (current_ == map_->end())
      return false;
    ++current_;
    return current_ != map_->end();
  }
  bool isDone() const override { return current_ == map_->end(); }
  QxRxProtocolReactorList* currentList() const override
  {
    return current_ == map_->end() ? nullptr : current_->second.get();
  }

private:
  const ReactorListMap* map_; // no reference held
  ReactorListMap::const_iterator current_;
};

class QxRxProtocolReactorManagerImpl : public QxRxProtocolReactorManager {
public:
  QxRxProtocolReactorList* reactorListFor(QxRxClass* reactorClass) override
  {
    QxSmartPtr<QxRxProtocolReactorList>& list = lists_[reactorClass];
    if (!list)
      list = QxRxObjectImpl<QxRxProtocolReactorListImpl, QxRxProtocolReactorList>::createObject(reactorClass);
    return list.get();
  }

  QxRxProtocolReactorListIteratorPtr newListIterator() override
  {
    return QxRxObjectImpl<QxRxProtocolReactorListIteratorImpl, QxRxProtocolReactorListIterator>::createObject(
        &lists_);
  }

private:
  ReactorListMap lists_;
};

class QxRxProtocolReactorManagerFactoryImpl : public QxRxProtocolReactorManagerFactory {
public:
  QxRxProtocolReactorManager* managerFor(QxRxClass* rxClass) override
  {
    if (!rxClass)
      return nullptr;
    QxRxClass* managerClass = QxRxProtocolReactorManager::desc();
    if (!managerClass)
      throw QxError(eNotInitializedYet);
    QxRxObjectPtr extension(rxClass->protocolExtension(managerClass), kQxAttach);
    if (extension) {
      QxRxObjectPtr manager(extension->queryProtocol(managerClass), kQxAttach);
      if (!manager)
        throw QxError_NotThatKindOfClass(extension->classDescriptor(), managerClass);
      // The descriptor's entry keeps the manager alive.
      return static_cast<QxRxProtocolReactorManager*>(manager.get());
    }
    QxSmartPtr<QxRxProtocolReactorManager> manager =
        QxRxObjectImpl<QxRxProtocolReactorManagerImpl, QxRxProtocolReactorManager>::createObject();
    rxClass->addProtocolExtension(managerClass, manager.get());
    return manager.get();
  }
};

} // namespace

QxSmartPtr<QxRxProtocolReactorManagerFactory> qxNewProtocolReactorManagerFactory()
{
  return QxRxObjectImpl<QxRxProtocolReactorManagerFactoryImpl, QxRxProtocolReactorManagerFactory>::createObject();
}
