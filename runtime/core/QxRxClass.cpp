#include "runtime/core/QxRxClass.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxMemberCollection.h"

namespace {

QxRxDictionary* g_classDictionary = nullptr;
QxRxObject* g_startingModule = nullptr;

// The creation function that yields no object.
QxRxObjectPtr yieldNull()
{
  return QxRxObjectPtr();
}

// A descriptor: handle and implementation record in one object.
class QxRxClassObject : public QxRxClass {
public:
  QxRxClassObject() : QxRxClass(&record_) {}

private:
  QxRxClassImpl record_;
};

void enterIntoClassDictionary(QxRxClass* descriptor);
void removeFromClassDictionary(QxRxClass* descriptor);

} // namespace

QX_DEFINE_RX_CORE_MEMBERS(QxRxClass, QxRxObject)

QxRxObjectPtr QxRxClass::pseudoConstructor()
{
  return QxRxObjectImpl<QxRxClassObject, QxRxObject>::createObject();
}

// ---- the implementation record

QxRxClassImpl::~QxRxClassImpl()
{
  resetExtensions();
}

void QxRxClassImpl::resetExtensions()
{
  while (QxRxProtocolExtensionNode* node = extensions) {
    extensions = node->next;
    delete node;
  }
  for (QxRxOverruleNode*& head : overrules) {
    while (QxRxOverruleNode* node = head) {
      head = node->next;
      delete node;
    }
  }
  clearMembers();
}

void QxRxClassImpl::clearMembers()
{
  delete members;
  members = nullptr;
}

// ---- QxRxClass

QxRxClass::~QxRxClass() = default;

QxRxObjectPtr QxRxClass::create() const
{
  if (!impl_->pseudoConstructor)
    throw QxError(eNotApplicable);
  return impl_->pseudoConstructor();
}

bool QxRxClass::isDerivedFrom(const QxRxClass* other) const
{
  if (!other)
    return false;
  for (const QxRxClass* c = this; c; c = c->impl_->parent) {
    if (c == other)
      return true;
  }
  return false;
}

QxString QxRxClass::name() const
{
  return impl_->name;
}

QxString QxRxClass::dxfName() const
{
  return impl_->dxfName;
}

QxString QxRxClass::applicationName() const
{
  return impl_->applicationName;
}

std::uint16_t QxRxClass::classVersion(std::uint16_t* maintenanceVersion) const
{
  if (maintenanceVersion)
    *maintenanceVersion = impl_->maintenanceVersion;
  return impl_->dwgVersion;
}

std::uint32_t QxRxClass::proxyFlags() const
{
  return impl_->proxyFlags;
}

std::uint32_t QxRxClass::customFlags() const
{
  return impl_->customFlags;
}

QxAppNameChangeCallback QxRxClass::applicationNameChangeCallback() const
{
  return impl_->appNameChangeCallback;
}

QxRxClass* QxRxClass::parent() const
{
  return impl_->parent;
}

QxRxObject* QxRxClass::module() const
{
  return impl_->module;
}

void QxRxClass::setPseudoConstructor(QxPseudoConstructor pseudoConstructor)
{
  impl_->pseudoConstructor = pseudoConstructor ? pseudoConstructor : yieldNull;
}

QxRxObject* QxRxClass::protocolExtension(const QxRxClass* extensionClass) const
{
  for (const QxRxProtocolExtensionNode* node = impl_->extensions; node; node = node->next) {
    if (node->extensionClass.get() == extensionClass) {
      node->object->addReference();
      return node->object.get();
    }
  }
  return nullptr;
}

QxRxObjectPtr QxRxClass::addProtocolExtension(const QxRxClass* extensionClass, QxRxObject* object)
{
  if (!object)
    return removeProtocolExtension(extensionClass);
  for (QxRxProtocolExtensionNode* node = impl_->extensions; node; node = node->next) {
    if (node->extensionClass.get() == extensionClass) {
      QxRxObjectPtr previous = node->object;
      node->object = object;
      return previous;
    }
  }
  auto* node = new QxRxProtocolExtensionNode{QxRxClassPtr(extensionClass), QxRxObjectPtr(object), impl_->extensions};
  impl_->extensions = node;
  return QxRxObjectPtr();
}

QxRxObjectPtr QxRxClass::removeProtocolExtension(const QxRxClass* extensionClass)
{
  for (QxRxProtocolExtensionNode** link = &impl_->extensions; *link; link = &(*link)->next) {
    QxRxProtocolExtensionNode* node = *link;
    if (node->extensionClass.get() == extensionClass) {
      *link = node->next;
      QxRxObjectPtr object = node->object;
      delete node;
      return object;
    }
  }
  return QxRxObjectPtr();
}

QxRxMemberCollection* QxRxClass::members() const
{
  if (impl_->members)
    return impl_->members;
  if (!impl_->memberConstructor)
    return nullptr;
  auto* collection = new QxRxMemberCollectionImpl;
  try {
    QxRxMemberCollectionBuilder builder(collection, const_cast<QxRxClass*>(this));
    impl_->memberConstructor(builder, impl_->userData);
  } catch (...) {
    delete collection;
    throw;
  }
  if (collection->count() == 0) {
    delete collection; // built again on the next request
    return nullptr;
  }
  impl_->members = collection;
  return collection;
}

void QxRxClass::removeMember(const QxRxObject* member)
{
  auto* collection = static_cast<QxRxMemberCollectionImpl*>(impl_->members);
  if (!collection)
    return;
  collection->remove(member);
  if (collection->count() == 0)
    impl_->clearMembers();
}

void QxRxClass::resetExtensions()
{
  impl_->resetExtensions();
}

// ---- the descriptor of QxRxObject

QxRxClass* QxRxObject::desc()
{
  // Built on first use, so it exists before any class registers.
  struct RxClass : QxStaticRxObject<QxRxClassObject> {
    RxClass()
    {
      impl()->name = QxString(u"QxRxObject");
      impl()->pseudoConstructor = yieldNull;
    }
  };
  static RxClass root;
  return &root;
}

// ---- creation and removal of descriptors

void qxSetClassDictionaryPointer(QxRxDictionary* dictionary)
{
  g_classDictionary = dictionary;
}

QxRxDictionary* qxClassDictionaryPointer()
{
  return g_classDictionary;
}

void qxSetCurrentlyStartingModule(QxRxObject* module)
{
  g_startingModule = module;
}

QxRxObject* qxCurrentlyStartingModule()
{
  return g_startingModule;
}

namespace {

// Classes of a module keep their parent (and the parent's module, when
// that is another one) alive; classes registered outside a module start
// take no reference on their parent.
void attachToParent(QxRxClassImpl* impl)
{
  if (!impl->module || !impl->parent)
    return;
  QxRxObject* parentModule = impl->parent->impl()->module;
  if (parentModule && parentModule != impl->module)
    parentModule->addReference();
  impl->parent->addReference();
}

void detachFromParent(QxRxClassImpl* impl)
{
  if (!impl->module || !impl->parent)
    return;
  QxRxObject* parentModule = impl->parent->impl()->module;
  if (parentModule && parentModule != impl->module)
    parentModule->releaseReference();
  impl->parent->releaseReference();
}

// An earlier descriptor under the same name is dropped from the dictionary.
void enterIntoClassDictionary(QxRxClass* descriptor)
{
  if (g_classDictionary)
    g_classDictionary->putAt(descriptor->impl()->name, descriptor);
}

void removeFromClassDictionary(QxRxClass* descriptor)
{
  if (g_classDictionary)
    g_classDictionary->remove(descriptor->impl()->name);
}

} // namespace

QxRxClass* qxNewRxClass(const QxString& name, QxRxClass* parent, QxPseudoConstructor pseudoConstructor,
                        int dwgVersion, int maintenanceVersion, int proxyFlags, const QxString* dxfName,
                        const QxString* applicationName, QxAppNameChangeCallback appNameCallback, int customFlags,
                        QxMemberConstructor memberConstructor, void* userData)
{
  auto* descriptor = new QxRxObjectImpl<QxRxClassObject>();
  QxRxClassImpl* impl = descriptor->impl();
  try {
    impl->name = name;
    impl->parent = parent;
    impl->pseudoConstructor = pseudoConstructor;
    impl->dwgVersion = static_cast<std::uint16_t>(dwgVersion);
    impl->maintenanceVersion = static_cast<std::uint16_t>(maintenanceVersion);
    impl->proxyFlags = static_cast<std::uint32_t>(proxyFlags);
    impl->customFlags = static_cast<std::uint32_t>(customFlags);
    if (dxfName)
      impl->dxfName = *dxfName;
    if (applicationName)
      impl->applicationName = *applicationName;
    impl->appNameChangeCallback = appNameCallback;
    impl->memberConstructor = memberConstructor;
    impl->userData = userData;
    impl->module = g_startingModule;
    // Narrow copies are made at once so that later readers only share them.
    impl->name.ansiText();
    impl->dxfName.ansiText();
    impl->applicationName.ansiText();
    attachToParent(impl);
  } catch (...) {
    descriptor->releaseReference();
    throw;
  }
  try {
    enterIntoClassDictionary(descriptor);
  } catch (...) {
    detachFromParent(impl);
    descriptor->releaseReference();
    throw;
  }
  return descriptor;
}

void qxDeleteRxClass(QxRxClass* descriptor)
{
  if (!descriptor)
    return;
  removeFromClassDictionary(descriptor);
  detachFromParent(descriptor->impl());
  descriptor->releaseReference();
}

void qxRegisterClassBody(QxRxClass*& variable, const char* name, QxRxClass* parent,
                         QxPseudoConstructor pseudoConstructor)
{
  if (variable)
    throw QxError(eExtendedError);
  variable = qxNewRxClass(QxString(name), parent, pseudoConstructor);
}

void qxRemoveClassBody(QxRxClass*& variable)
{
  if (!variable)
    throw QxError(eNotInitializedYet);
  QxRxClass* descriptor = variable;
  variable = nullptr;
  qxDeleteRxClass(descriptor);
}
