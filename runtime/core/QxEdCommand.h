// The command stack: the kit's registry of named commands. Modules add
// commands in named groups; callers find a command by name, newest or most
// recently promoted group first, and run it with a command context while
// the stack's reactors hear of every step.
#pragma once

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <cstdint>

class QxEdCommandContext;
class QxRxIterator;
class QxRxModule;

using QxRxIteratorPtr = QxSmartPtr<QxRxIterator>;

// What a command made from a function runs.
using QxEdCommandFunction = void (*)(QxEdCommandContext* context);

class QxEdCommand : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxEdCommand);

public:
  // Flag bits the stack reads; other bits are kept unchanged for the host.
  enum Flags : std::uint32_t {
    kMarked = 0x200,   // skipped by lookups that ask for it
    kFallback = 0x800, // used only when no other group has the name
  };

  virtual QxString groupName() const = 0;
  virtual QxString globalName() const = 0;
  // Default: the global name.
  virtual QxString localName() const;
  virtual void execute(QxEdCommandContext* context) = 0;
  // The module that registered the command (no reference); default null.
  virtual QxRxModule* module() const;
  // Sets or clears kMarked; the default does nothing.
  virtual void markCommand(bool marked);
  // Default 0.
  virtual std::uint32_t flags() const;
};

using QxEdCommandPtr = QxSmartPtr<QxEdCommand>;

// Hears what happens on a command stack. Every notification does nothing
// by default.
class QxEdCommandStackReactor : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxEdCommandStackReactor);

public:
  virtual void commandAdded(QxEdCommand* command);
  virtual void commandWillBeRemoved(QxEdCommand* command);
  virtual void commandWillStart(QxEdCommand* command, QxEdCommandContext* context);
  virtual void commandEnded(QxEdCommand* command, QxEdCommandContext* context);
  virtual void commandCancelled(QxEdCommand* command, QxEdCommandContext* context);
  virtual void commandFailed(QxEdCommand* command, QxEdCommandContext* context);
  // A command to run for a name no group knows, or null (the default).
  virtual QxEdCommandPtr unknownCommand(const QxString& name, QxEdCommandContext* context);
};

using QxEdCommandStackReactorPtr = QxSmartPtr<QxEdCommandStackReactor>;

// Base of the errors of the command layer.
class QxEdException : public QxError {
public:
  explicit QxEdException(QxResult code) : QxError(code) {}
};

// Thrown by a command the user cancels (code eUserBreak).
class QxEdCancel : public QxEdException {
public:
  QxEdCancel() : QxEdException(eUserBreak) {}
};

// Thrown when a command to run by name does not exist.
class QxEdUnknownCommand {};

class QxEdCommandStack : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxEdCommandStack);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  // Lookup flags.
  enum LookupFlags : int {
    kGlobalNames = 1,
    kLocalNames = 2, // tried before global names when both are asked
    kSkipMarked = 8,
    kThrowUnknown = 0x10, // executeCommand by name only
  };

  // Adds `reactor` (one reference) unless it is there.
  virtual void addReactor(QxEdCommandStackReactor* reactor) = 0;
  // Removes it (by identity) and releases it.
  virtual void removeReactor(QxEdCommandStackReactor* reactor) = 0;
  // A shared copy of the reactor array.
  virtual QxArray<QxEdCommandStackReactorPtr> reactors() const = 0;

  // Makes a command from names and a function and adds it. A null module
  // means the module being started. The stack holds the command; the
  // caller gets no reference. Throws as addCommand(command) does.
  virtual QxEdCommand* addCommand(const QxString& groupName, const QxString& globalName,
                                  const QxString& localName, std::uint32_t flags, QxEdCommandFunction function,
                                  QxRxModule* module = nullptr) = 0;
  // Adds `command` to its group (made on first use, at the head of the
  // group list). Throws eDuplicateKey when the group already has its
  // global or local name (letter case ignored); the earlier command stays.
  virtual void addCommand(QxEdCommand* command) = 0;

  // The commands of one group in the order they were added (throws
  // eInvalidKey for an unknown group), or of every group.
  virtual QxRxIteratorPtr newCommandIterator(const QxString& groupName) const = 0;
  virtual QxRxIteratorPtr newCommandIterator() const = 0;
  // The groups along the group list; each object is the group's
  // dictionary of commands by global name.
  virtual QxRxIteratorPtr newGroupIterator() const = 0;

  // The command called `name`, in the named group (case-sensitive) or,
  // for an empty group name, in the first group along the list that has
  // one; a kFallback command is kept only when no other group answers.
  virtual QxEdCommandPtr lookupCmd(const QxString& name, int flags, const QxString& groupName = QxString()) const = 0;
  // Looks the command up and runs it; asks the reactors for a name nobody
  // knows. Without an answer: throws QxEdUnknownCommand with
  // kThrowUnknown, else does nothing.
  virtual void executeCommand(const QxString& name, QxEdCommandContext* context, int flags,
                              const QxString& groupName = QxString()) = 0;
  // Runs `command` between the start and end notifications; failures are
  // reported to the reactors and thrown on as kit errors.
  virtual void executeCommand(QxEdCommand* command, QxEdCommandContext* context) = 0;

  // eInvalidInput when the group, the global name in it or the command's
  // local name is missing; else eOk. An emptied group goes.
  virtual QxResult removeCmd(QxEdCommand* command) = 0;
  virtual QxResult removeCmd(const QxString& groupName, const QxString& globalName) = 0;
  // Removes the group and its commands; an unknown name does nothing.
  virtual void removeGroup(const QxString& groupName) = 0;
  // Moves the group to the head of the list; eKeyNotFound when unknown.
  virtual QxResult setFirstGroup(const QxString& groupName) = 0;
};

using QxEdCommandStackPtr = QxSmartPtr<QxEdCommandStack>;

// The system registry key of the command stack.
inline constexpr char16_t kQxCommandStackKey[] = u"QXRX_REGISTERED_COMMANDS";

// The runtime's command stack (the system registry entry), or null while
// the runtime is not running or the entry is no command stack.
QxEdCommandStackPtr qxCommandStack();
