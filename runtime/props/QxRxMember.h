// Members of kit classes: properties, methods, enumeration tags and
// categories, found by name through the member query engine.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/memory/QxArray.h"
#include "runtime/props/QxRxValue.h"
#include "runtime/text/QxString.h"

#include <memory>

class QxRxMember;
using QxRxMemberPtr = QxSmartPtr<QxRxMember>;
using QxRxMemberArray = QxArray<QxRxMemberPtr>;
// The attributes of a member or class: counted attribute objects.
using QxRxAttributeCollection = QxArray<QxRxObjectPtr>;

// A public class completed with its implementation record in the same
// allocation; the record is handed to the class's constructor.
template <class TPublic, class TImpl>
class QxObjectWithImpl : public TPublic {
public:
  QxObjectWithImpl() : TPublic(&record_) {}

private:
  TImpl record_;
};

// What every member holds.
struct QxRxMemberImpl {
  QxRxMemberImpl() = default;
  virtual ~QxRxMemberImpl();
  QxRxMemberImpl(const QxRxMemberImpl&) = delete;
  QxRxMemberImpl& operator=(const QxRxMemberImpl&) = delete;

  QxString name; // compared exactly
  QxRxAttributeCollection attributes;
  QxRxObjectPtr reserved;      // held for the member; unused here
  QxRxObject* owner = nullptr; // the class descriptor or category; not counted
  std::unique_ptr<QxRxMemberArray> children; // made on first request
};

class QxRxMember : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxMember);

public:
  QxString name() const { return impl_->name; }
  QxRxAttributeCollection& attributes() const { return impl_->attributes; }
  QxRxObject* owner() const { return impl_->owner; }
  QxRxMemberImpl* impl() const { return impl_; }

  virtual QxString memberText() const;
  // May append the member's children to `children`; the base answers 4.
  virtual QxResult fillChildren(QxRxMemberArray& children);
  // May point `children` at an existing array of children; the base
  // answers 4.
  virtual QxResult provideChildren(const QxRxMemberArray*& children);

  // The children (promoted members), gathered once on the first call.
  QxRxMemberArray& children();

  // Detaches `member` from its owner (class descriptor or category) and
  // tells the removal listeners of the query engine. Null does nothing.
  static void deleteMember(QxRxMember* member);

protected:
  explicit QxRxMember(QxRxMemberImpl* impl) : impl_(impl) {}

private:
  QxRxMemberImpl* impl_;
};

struct QxRxEnumTagImpl : QxRxMemberImpl {
  QxRxValue value; // the empty value when made
};

class QxRxEnumTag : public QxRxMember {
  QX_DECLARE_RX_MEMBERS(QxRxEnumTag);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  QxRxValue& value() const { return static_cast<QxRxEnumTagImpl*>(impl())->value; }
  virtual QxString tagText() const;

protected:
  explicit QxRxEnumTag(QxRxEnumTagImpl* impl) : QxRxMember(impl) {}
};

struct QxRxCategoryImpl : QxRxMemberImpl {};

// A group of members and sub-categories: its children, each owned by it.
class QxRxCategory : public QxRxMember {
  QX_DECLARE_RX_MEMBERS(QxRxCategory);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  // Removes the first occurrence of `member` (by identity) from the
  // children: 0, or 26 when it is not a child.
  QxResult removeChild(QxRxMember* member);

protected:
  explicit QxRxCategory(QxRxCategoryImpl* impl) : QxRxMember(impl) {}
};

// ---- interfaces other modules implement

class QxRxMethod : public QxRxMember {
  QX_DECLARE_RX_MEMBERS(QxRxMethod);

protected:
  using QxRxMember::QxRxMember;
};

class QxRxPropertyBase : public QxRxMember {
  QX_DECLARE_RX_MEMBERS(QxRxPropertyBase);

protected:
  using QxRxMember::QxRxMember;
};

class QxRxProperty : public QxRxPropertyBase {
  QX_DECLARE_RX_MEMBERS(QxRxProperty);

public:
  // Fills `value` with the property's value on `object`.
  virtual QxResult getValue(const QxRxObject* object, QxRxValue& value) const = 0;

protected:
  using QxRxPropertyBase::QxRxPropertyBase;
};

class QxRxCollectionProperty : public QxRxPropertyBase {
  QX_DECLARE_RX_MEMBERS(QxRxCollectionProperty);

protected:
  using QxRxPropertyBase::QxRxPropertyBase;
};

class QxRxIndexedProperty : public QxRxCollectionProperty {
  QX_DECLARE_RX_MEMBERS(QxRxIndexedProperty);

protected:
  using QxRxCollectionProperty::QxRxCollectionProperty;
};

class QxRxDictionaryProperty : public QxRxCollectionProperty {
  QX_DECLARE_RX_MEMBERS(QxRxDictionaryProperty);

protected:
  using QxRxCollectionProperty::QxRxCollectionProperty;
};

class QxRxMemberOverrule : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxMemberOverrule);
};

class QxRxPropertyOverrule : public QxRxMemberOverrule {
  QX_DECLARE_RX_MEMBERS(QxRxPropertyOverrule);
};

class QxRxCollectionPropertyOverrule : public QxRxMemberOverrule {
  QX_DECLARE_RX_MEMBERS(QxRxCollectionPropertyOverrule);
};

class QxRxValueIterator : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxValueIterator);
};
