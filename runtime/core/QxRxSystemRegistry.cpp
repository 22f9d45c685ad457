#include "runtime/core/QxRxSystemRegistry.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/text/QxString.h"

#include <atomic>

namespace {

std::atomic<QxRxDynamicLinker*> g_root{nullptr};

QxString& fontServicesKey()
{
  static QxString key;
  return key;
}

QxSmartPtr<QxRxDictionary> registryDictionary(const char16_t* key)
{
  QxRxDictionary* registry = qxSystemRegistry();
  if (!registry)
    return QxSmartPtr<QxRxDictionary>();
  QxRxObjectPtr entry = registry->getAt(QxString(key));
  if (!entry)
    return QxSmartPtr<QxRxDictionary>();
  QxSmartPtr<QxRxDictionary> dictionary(static_cast<QxRxDictionary*>(entry->queryProtocol(QxRxDictionary::desc())),
                                        kQxAttach);
  return dictionary;
}

} // namespace

QxRxDynamicLinker* qxRuntimeRoot()
{
  return g_root.load(std::memory_order_acquire);
}

void qxSetRuntimeRoot(QxRxDynamicLinker* root)
{
  g_root.store(root, std::memory_order_release);
}

QxRxDictionary* qxSystemRegistry()
{
  QxRxDynamicLinker* root = qxRuntimeRoot();
  return root ? root->systemRegistry().get() : nullptr;
}

QxSmartPtr<QxRxDictionary> qxClassDictionary()
{
  return registryDictionary(u"ClassDictionary");
}

QxSmartPtr<QxRxDictionary> qxServiceDictionary()
{
  return registryDictionary(u"ServiceDictionary");
}

QxRxObjectPtr qxCreateObject(const QxString& className)
{
  QxRxDictionary* classes = qxClassDictionaryPointer();
  if (!classes)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr entry = classes->getAt(className);
  if (!entry)
    return QxRxObjectPtr();
  QxSmartPtr<QxRxClass> descriptor(static_cast<QxRxClass*>(entry->queryProtocol(QxRxClass::desc())), kQxAttach);
  return descriptor ? descriptor->create() : QxRxObjectPtr();
}

QxSmartPtr<QxRxDictionary> qxCreateDictionary()
{
  QxRxClass* dictionaryClass = QxRxDictionary::desc();
  if (!dictionaryClass)
    throw QxError(eNotInitializedYet);
  return QxSmartPtr<QxRxDictionary>(dictionaryClass->create());
}

QxSmartPtr<QxRxDictionary> qxCreateSystemDictionary()
{
  return qxNewRxDictionary(QxDictionaryCompare::LessNoCase, QxDictionaryMutex::Always);
}

const QxString& qxFontServicesKey()
{
  return fontServicesKey();
}

void qxSetFontServicesKey(const QxString& key)
{
  fontServicesKey() = key;
}
