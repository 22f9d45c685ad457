#include "QxPropsTestTypes.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxMemberCollection.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <new>

std::string narrowText(const QxString& text)
{
  return text.ansiText();
}

QxString QxTestIntType::toTextBody(const void* bytes, int) const
{
  std::int32_t v = 0;
  std::memcpy(&v, bytes, sizeof v);
  return QxString(std::to_string(v).c_str());
}

bool QxTestIntType::equalBody(const void* a, const void* b) const
{
  return std::memcmp(a, b, 4) == 0;
}

QxString QxTestBytesType::toTextBody(const void*, int) const
{
  return QxString(u"bytes");
}

bool QxTestBytesType::equalBody(const void* a, const void* b) const
{
  return std::memcmp(a, b, size()) == 0;
}

QxString QxTestTextType::toTextBody(const void* bytes, int) const
{
  return *static_cast<const QxString*>(bytes);
}

bool QxTestTextType::equalBody(const void* a, const void* b) const
{
  return *static_cast<const QxString*>(a) == *static_cast<const QxString*>(b);
}

void QxTestTextType::construct(void* destination, const void* source) const
{
  if (failNextConstruct) {
    failNextConstruct = false;
    throw QxError(eOutOfMemory);
  }
  ++constructs;
  new (destination) QxString(*static_cast<const QxString*>(source));
}

void QxTestTextType::assign(void* destination, const void* source) const
{
  ++assigns;
  *static_cast<QxString*>(destination) = *static_cast<const QxString*>(source);
}

void QxTestTextType::destroy(void* value) const
{
  ++destroys;
  static_cast<QxString*>(value)->~QxString();
}

QxRxValue QxTestTextType::make(const char16_t* text) const
{
  // Source bytes of the full size, the text at their start.
  std::vector<unsigned char> raw(size());
  QxString* source = new (raw.data()) QxString(text);
  QxRxValue value(this, raw.data());
  source->~QxString();
  return value;
}

QxRxObjectPtr QxTestObjectType::dereference(const QxRxValue& value, int) const
{
  ++lookups;
  return QxRxObjectPtr(objectOf(value));
}

QxRxObject* QxTestObjectType::objectOf(const QxRxValue& value) const
{
  ++lookups;
  QxRxObject* object = nullptr;
  std::memcpy(&object, value.bytes(), sizeof object);
  return object;
}

QxString QxTestObjectType::toTextBody(const void*, int) const
{
  return QxString(u"object");
}

bool QxTestObjectType::equalBody(const void* a, const void* b) const
{
  return std::memcmp(a, b, sizeof(void*)) == 0;
}

QxRxMemberPtr QxTestProperty::make(const char16_t* name, const QxTestIntType* type, int value)
{
  auto* property = new QxRxObjectImpl<QxObjectWithImpl<QxTestProperty, QxRxMemberImpl>>();
  property->impl()->name = QxString(name);
  property->type_ = type;
  property->value_ = value;
  return QxRxMemberPtr(property, kQxAttach);
}

QxResult QxTestProperty::getValue(const QxRxObject*, QxRxValue& value) const
{
  value = QxRxValue(type_, &value_);
  return eOk;
}

QxSmartPtr<QxTestMember> QxTestMember::make(const char16_t* name)
{
  auto* member = new QxRxObjectImpl<QxObjectWithImpl<QxTestMember, QxRxMemberImpl>>();
  member->impl()->name = QxString(name);
  return QxSmartPtr<QxTestMember>(member, kQxAttach);
}

QxResult QxTestMember::fillChildren(QxRxMemberArray& children)
{
  ++fillCalls;
  for (const QxRxMemberPtr& m : filled)
    children.append(m);
  return fillResult;
}

QxResult QxTestMember::provideChildren(const QxRxMemberArray*& children)
{
  ++provideCalls;
  children = &provided;
  return provideResult;
}

void qxTestAddMembers(QxRxMemberCollectionBuilder& builder, void* userData)
{
  for (const QxRxMemberPtr& member : *static_cast<std::vector<QxRxMemberPtr>*>(userData)) {
    member->impl()->owner = builder.owner();
    builder.add(member.get());
  }
}

QxTestClassDictionary::QxTestClassDictionary()
    : previous_(qxClassDictionaryPointer()),
      dictionary_(qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::Always))
{
  qxSetClassDictionaryPointer(dictionary_.get());
}

QxTestClassDictionary::~QxTestClassDictionary()
{
  qxSetClassDictionaryPointer(previous_);
}

bool QxTestClassDictionary::has(const char16_t* name) const
{
  return dictionary_->has(QxString(name));
}
