#include "runtime/core/QxEdCommand.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"

QX_DEFINE_RX_CORE_MEMBERS(QxEdCommand, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxEdCommandStackReactor, QxRxObject)

QxString QxEdCommand::localName() const
{
  return globalName();
}

QxRxModule* QxEdCommand::module() const
{
  return nullptr;
}

void QxEdCommand::markCommand(bool) {}

std::uint32_t QxEdCommand::flags() const
{
  return 0;
}

void QxEdCommandStackReactor::commandAdded(QxEdCommand*) {}
void QxEdCommandStackReactor::commandWillBeRemoved(QxEdCommand*) {}
void QxEdCommandStackReactor::commandWillStart(QxEdCommand*, QxEdCommandContext*) {}
void QxEdCommandStackReactor::commandEnded(QxEdCommand*, QxEdCommandContext*) {}
void QxEdCommandStackReactor::commandCancelled(QxEdCommand*, QxEdCommandContext*) {}
void QxEdCommandStackReactor::commandFailed(QxEdCommand*, QxEdCommandContext*) {}

QxEdCommandPtr QxEdCommandStackReactor::unknownCommand(const QxString&, QxEdCommandContext*)
{
  return QxEdCommandPtr();
}

QxEdCommandStackPtr qxCommandStack()
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry || !QxEdCommandStack::desc())
    return QxEdCommandStackPtr();
  QxRxObjectPtr entry = registry->getAt(QxString(kQxCommandStackKey));
  if (!entry)
    return QxEdCommandStackPtr();
  return QxEdCommandStackPtr(static_cast<QxEdCommandStack*>(entry->queryProtocol(QxEdCommandStack::desc())),
                             kQxAttach);
}
