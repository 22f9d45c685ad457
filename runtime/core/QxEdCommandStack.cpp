#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxEdCommand.h"
#include "runtime/core/QxMutex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxModule.h"
#include "runtime/text/QxAnsiString.h"

#include <mutex>
#include <utility>
#include <vector>

// One group of commands: by global name and by local name, letter case
// ignored, plus its place in the stack's group list.
class GroupHolder : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(GroupHolder);

public:
  GroupHolder()
      : byGlobalName(qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::WhenShared)),
        byLocalName(qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::WhenShared))
  {
  }

  QxRxDictionaryPtr byGlobalName;
  QxRxDictionaryPtr byLocalName;
  GroupHolder* previous = nullptr;
  GroupHolder* next = nullptr;
};

QX_DEFINE_RX_CORE_MEMBERS(GroupHolder, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxEdCommandStack, QxRxObject)

namespace {

using GroupPtr = QxSmartPtr<GroupHolder>;
using Guard = std::lock_guard<QxMutex>;

// The command the stack makes from names and a function.
class QxEdCommandImpl : public QxEdCommand {
public:
  QxEdCommandImpl(const QxString& group, const QxString& global, const QxString& local, std::uint32_t flags,
                  QxEdCommandFunction function, QxRxModule* module)
      : group_(group), global_(global), local_(local), flags_(flags), function_(function), module_(module)
  {
  }

  QxString groupName() const override { return group_; }
  QxString globalName() const override { return global_; }
  QxString localName() const override { return local_; }
  void execute(QxEdCommandContext* context) override
  {
    if (!function_)
      throw QxError(eNotApplicable);
    function_(context);
  }
  QxRxModule* module() const override { return module_; }
  void markCommand(bool marked) override { flags_ = marked ? flags_ | kMarked : flags_ & ~kMarked; }
  std::uint32_t flags() const override { return flags_; }

private:
  QxString group_;
  QxString global_;
  QxString local_;
  std::uint32_t flags_;
  QxEdCommandFunction function_;
  QxRxModule* module_; // no reference: a module's references lock it
};

// Walks objects gathered when the iterator was made.
class SnapshotIterator : public QxRxIterator {
public:
  explicit SnapshotIterator(std::vector<QxRxObjectPtr> objects) : objects_(std::move(objects)) {}
  bool done() const override { return position_ >= objects_.size(); }
  bool next() override
  {
    if (done())
      return false;
    ++position_;
    return !done();
  }
  QxRxObjectPtr object() const override
  {
    if (done())
      throw QxError_InvalidIndex();
    return objects_[position_];
  }

private:
  std::vector<QxRxObjectPtr> objects_;
  std::size_t position_ = 0;
};

QxRxIteratorPtr newSnapshotIterator(std::vector<QxRxObjectPtr> objects)
{
  return QxRxObjectImpl<SnapshotIterator, QxRxIterator>::createObject(std::move(objects));
}

// Appends the objects of `dictionary` in the order of their ids.
void appendInIdOrder(const QxRxDictionary& dictionary, std::vector<QxRxObjectPtr>& out)
{
  for (QxRxDictionaryIteratorPtr it = dictionary.newIterator(kQxDictCollated); it && !it->done(); it->next())
    out.push_back(it->object());
}

QxEdCommandPtr commandAt(const QxRxDictionary& dictionary, const QxString& key)
{
  QxRxObjectPtr found = dictionary.getAt(key);
  return QxEdCommandPtr(static_cast<QxEdCommand*>(found.get()));
}

class QxEdCommandStackImpl : public QxEdCommandStack {
public:
  QxEdCommandStackImpl() : groups_(qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::WhenShared)) {}

  void addReactor(QxEdCommandStackReactor* reactor) override
  {
    if (!reactor)
      return;
    Guard guard(mutex_);
    if (findReactor(reactor) < 0)
      reactors_.append(QxEdCommandStackReactorPtr(reactor));
  }

  void removeReactor(QxEdCommandStackReactor* reactor) override
  {
    QxEdCommandStackReactorPtr released; // let go after the lock
    Guard guard(mutex_);
    const int i = findReactor(reactor);
    if (i >= 0) {
      released = reactors_.getAt(static_cast<std::uint32_t>(i));
      reactors_.removeAt(static_cast<std::uint32_t>(i));
    }
  }

  QxArray<QxEdCommandStackReactorPtr> reactors() const override
  {
    Guard guard(mutex_);
    return reactors_;
  }

  QxEdCommand* addCommand(const QxString& groupName, const QxString& globalName, const QxString& localName,
                          std::uint32_t flags, QxEdCommandFunction function, QxRxModule* module) override
  {
    if (!module)
      module = dynamic_cast<QxRxModule*>(qxCurrentlyStartingModule());
    QxEdCommandPtr command = QxRxObjectImpl<QxEdCommandImpl, QxEdCommand>::createObject(
        groupName, globalName, localName, flags, function, module);
    addCommand(command.get());
    return command.get(); // the stack's reference keeps it
  }

  void addCommand(QxEdCommand* command) override
  {
    if (!command)
      throw QxError(eInvalidInput);
    {
      Guard guard(mutex_);
      const QxString global = command->globalName();
      const QxString local = command->localName();
      GroupPtr group = findGroup(command->groupName());
      if (!group)
        group = newGroup(command->groupName());
      if (group->byGlobalName->has(global) || group->byLocalName->has(local))
        throw QxError(eDuplicateKey);
      group->byGlobalName->putAt(global, command);
      try {
        group->byLocalName->putAt(local, command);
      } catch (...) {
        group->byGlobalName->remove(global);
        throw;
      }
    }
    notify([&](QxEdCommandStackReactor* r) { r->commandAdded(command); });
  }

  QxRxIteratorPtr newCommandIterator(const QxString& groupName) const override
  {
    std::vector<QxRxObjectPtr> commands;
    {
      Guard guard(mutex_);
      GroupPtr group = findGroup(groupName);
      if (!group)
        throw QxError_InvalidKey();
      appendInIdOrder(*group->byGlobalName, commands);
    }
    return newSnapshotIterator(std::move(commands));
  }

  QxRxIteratorPtr newCommandIterator() const override
  {
    std::vector<QxRxObjectPtr> commands;
    {
      Guard guard(mutex_);
      std::vector<QxRxObjectPtr> groups;
      appendInIdOrder(*groups_, groups);
      for (const QxRxObjectPtr& group : groups)
        appendInIdOrder(*static_cast<GroupHolder*>(group.get())->byGlobalName, commands);
    }
    return newSnapshotIterator(std::move(commands));
  }

  QxRxIteratorPtr newGroupIterator() const override
  {
    std::vector<QxRxObjectPtr> dictionaries;
    {
      Guard guard(mutex_);
      for (GroupHolder* g = head_; g; g = g->next)
        dictionaries.emplace_back(g->byGlobalName.get());
    }
    return newSnapshotIterator(std::move(dictionaries));
  }

  QxEdCommandPtr lookupCmd(const QxString& name, int flags, const QxString& groupName) const override
  {
    Guard guard(mutex_);
    if (!groupName.isEmpty()) {
      GroupPtr group = findGroup(groupName);
      return group ? lookupInGroup(*group, name, flags) : QxEdCommandPtr();
    }
    QxEdCommandPtr fallback;
    for (GroupHolder* g = head_; g; g = g->next) {
      QxEdCommandPtr found = lookupInGroup(*g, name, flags);
      if (!found)
        continue;
      if (!(found->flags() & QxEdCommand::kFallback))
        return found;
      if (!fallback)
        fallback = found;
    }
    return fallback;
  }

  void executeCommand(const QxString& name, QxEdCommandContext* context, int flags,
                      const QxString& groupName) override
  {
    QxEdCommandPtr command = lookupCmd(name, flags, groupName);
    if (!command) {
      forEachLiveReactor([&](QxEdCommandStackReactor* r) {
        command = r->unknownCommand(name, context);
        return !command;
      });
    }
    if (command)
      executeCommand(command.get(), context);
    else if (flags & kThrowUnknown)
      throw QxEdUnknownCommand();
  }

  void executeCommand(QxEdCommand* command, QxEdCommandContext* context) override;

  QxResult removeCmd(QxEdCommand* command) override
  {
    if (!command)
      return eInvalidInput;
    return removeCmd(command->groupName(), command->globalName());
  }

  QxResult removeCmd(const QxString& groupName, const QxString& globalName) override
  {
    QxEdCommandPtr command;
    {
      Guard guard(mutex_);
      GroupPtr group = findGroup(groupName);
      if (!group)
        return eInvalidInput;
      command = commandAt(*group->byGlobalName, globalName);
      if (!command || !group->byLocalName->has(command->localName()))
        return eInvalidInput;
    }
    notify([&](QxEdCommandStackReactor* r) { r->commandWillBeRemoved(command.get()); });
    Guard guard(mutex_);
    // A reactor may have changed the stack meanwhile: remove what is still
    // there of this very command.
    GroupPtr group = findGroup(groupName);
    if (!group)
      return eOk;
    if (commandAt(*group->byGlobalName, globalName) == command)
      group->byGlobalName->remove(globalName);
    const QxString local = command->localName();
    if (commandAt(*group->byLocalName, local) == command)
      group->byLocalName->remove(local);
    if (group->byGlobalName->numEntries() == 0)
      dropGroup(groupName, group.get());
    return eOk;
  }

  void removeGroup(const QxString& groupName) override
  {
    std::vector<QxRxObjectPtr> commands;
    {
      Guard guard(mutex_);
      GroupPtr group = findGroup(groupName);
      if (!group)
        return;
      if (!reactors_.isEmpty())
        appendInIdOrder(*group->byGlobalName, commands);
    }
    for (const QxRxObjectPtr& c : commands)
      notify([&](QxEdCommandStackReactor* r) { r->commandWillBeRemoved(static_cast<QxEdCommand*>(c.get())); });
    Guard guard(mutex_);
    if (GroupPtr group = findGroup(groupName))
      dropGroup(groupName, group.get());
  }

  QxResult setFirstGroup(const QxString& groupName) override
  {
    Guard guard(mutex_);
    GroupPtr group = findGroup(groupName);
    if (!group)
      return eKeyNotFound;
    unlink(group.get());
    pushFront(group.get());
    return eOk;
  }

private:
  int findReactor(const QxEdCommandStackReactor* reactor) const
  {
    for (std::uint32_t i = 0; i < reactors_.length(); ++i) {
      if (reactors_.getAt(i).get() == reactor)
        return static_cast<int>(i);
    }
    return -1;
  }

  // Calls `call` for every reactor of a snapshot of the array that is still
  // registered at its turn, outside the lock, while `call` answers true
  // (a call answering void always goes on).
  template <class Call>
  void forEachLiveReactor(Call call)
  {
    QxArray<QxEdCommandStackReactorPtr> snapshot = reactors();
    for (const QxEdCommandStackReactorPtr& reactor : snapshot) {
      {
        Guard guard(mutex_);
        if (findReactor(reactor.get()) < 0)
          continue;
      }
      if (!call(reactor.get()))
        return;
    }
  }

  template <class Call>
  void notify(Call call)
  {
    forEachLiveReactor([&](QxEdCommandStackReactor* r) {
      call(r);
      return true;
    });
  }

  // A notification after a failure: an error it throws is thrown instead,
  // with `first` linked as its previous error.
  template <class Call>
  void notifyAfter(const QxError& first, Call call)
  {
    try {
      notify(call);
    } catch (QxError& second) {
      second.setPreviousError(first);
      throw;
    }
  }

  GroupPtr findGroup(const QxString& name) const
  {
    QxRxObjectPtr found = groups_->getAt(name);
    return GroupPtr(static_cast<GroupHolder*>(found.get()));
  }

  static QxEdCommandPtr lookupInGroup(const GroupHolder& group, const QxString& name, int flags)
  {
    QxEdCommandPtr found;
    if (flags & kLocalNames)
      found = commandAt(*group.byLocalName, name);
    if (!found && (flags & kGlobalNames))
      found = commandAt(*group.byGlobalName, name);
    if (found && (flags & kSkipMarked) && (found->flags() & QxEdCommand::kMarked))
      found = nullptr;
    return found;
  }

  GroupPtr newGroup(const QxString& name)
  {
    GroupPtr group = QxRxObjectImpl<GroupHolder>::createObject();
    groups_->putAt(name, group.get());
    pushFront(group.get());
    return group;
  }

  void dropGroup(const QxString& name, GroupHolder* group)
  {
    unlink(group);
    groups_->remove(name); // releases the group and with it its commands
  }

  void pushFront(GroupHolder* group)
  {
    group->previous = nullptr;
    group->next = head_;
    if (head_)
      head_->previous = group;
    head_ = group;
  }

  void unlink(GroupHolder* group)
  {
    if (group->previous)
      group->previous->next = group->next;
    else if (head_ == group)
      head_ = group->next;
    if (group->next)
      group->next->previous = group->previous;
    group->previous = group->next = nullptr;
  }

  mutable QxMutex mutex_;
  QxRxDictionaryPtr groups_;
  QxArray<QxEdCommandStackReactorPtr> reactors_;
  GroupHolder* head_ = nullptr; // the groups dictionary holds the references
};

void QxEdCommandStackImpl::executeCommand(QxEdCommand* command, QxEdCommandContext* context)
{
  if (!command)
    throw QxError(eInvalidInput);
  QxEdCommandPtr keep(command); // the command may remove itself while it runs
  notify([&](QxEdCommandStackReactor* r) { r->commandWillStart(command, context); });
  const auto failed = [&](QxEdCommandStackReactor* r) { r->commandFailed(command, context); };
  try {
    command->execute(context);
    notify([&](QxEdCommandStackReactor* r) { r->commandEnded(command, context); });
  } catch (const QxEdCancel& cancel) {
    notifyAfter(cancel, [&](QxEdCommandStackReactor* r) { r->commandCancelled(command, context); });
    throw;
  } catch (const QxError& error) {
    const QxError plain(error.context());
    notifyAfter(plain, failed);
    throw plain;
  } catch (const QxString& text) {
    const QxError fromText(text);
    notifyAfter(fromText, failed);
    throw fromText;
  } catch (const char16_t* text) {
    const QxError fromText{QxString(text)};
    notifyAfter(fromText, failed);
    throw fromText;
  } catch (const QxAnsiString& text) {
    const QxError fromText{QxString(text)};
    notifyAfter(fromText, failed);
    throw fromText;
  } catch (const char* text) {
    const QxError fromText{QxString(text ? text : "")};
    notifyAfter(fromText, failed);
    throw fromText;
  } catch (...) {
    try {
      notify(failed);
    } catch (const QxError&) {
    }
    throw;
  }
}

} // namespace

QxRxObjectPtr QxEdCommandStack::pseudoConstructor()
{
  return QxRxObjectImpl<QxEdCommandStackImpl, QxRxObject>::createObject();
}
