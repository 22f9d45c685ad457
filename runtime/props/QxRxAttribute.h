// Member attributes: small counted objects attached to a member or a class
// descriptor carrying presentation and behaviour hints. Each attribute
// class is a handle over a record; the form made by name holds the record
// in the same allocation.
#pragma once

#include "runtime/props/QxRxMember.h"

class QxRxAttribute : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxAttribute);

protected:
  QxRxAttribute() = default;
  explicit QxRxAttribute(const void*) {}
};

// An interface other modules implement.
class QxRxResourceLoader : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxRxResourceLoader);
};

// ---- what the attributes hold

struct QxRxEmptyAttributeRecord {};

struct QxRxTextAttributeRecord {
  QxString text;
};

struct QxRxTextPairAttributeRecord {
  QxString text;
  std::int64_t second = 0;
};

struct QxRxValueAttributeRecord {
  QxRxValue value;
};

struct QxRxTextValueAttributeRecord {
  QxString text;
  QxRxValue value;
};

struct QxRxArrayAttributeRecord {
  QxArray<QxRxValue> values;
};

// ---- the plain data attributes

#define QX_RX_ATTRIBUTE(Name, Parent, RecordType)                                                  \
  class Name : public Parent {                                                                     \
    QX_DECLARE_RX_MEMBERS(Name);                                                                   \
                                                                                                   \
  public:                                                                                          \
    static QxRxObjectPtr pseudoConstructor();                                                      \
    using Record = RecordType;                                                                     \
    Record& record() const { return *record_; }                                                    \
                                                                                                   \
  protected:                                                                                       \
    explicit Name(Record* record) : Parent(record), record_(record) {}                             \
                                                                                                   \
  private:                                                                                         \
    Record* record_;                                                                               \
  };                                                                                               \
  using Name##Impl = RecordType;
#define QX_RX_ATTRIBUTE_CUSTOM(Name, Parent, RecordType)
#include "runtime/props/QxRxAttributes.def"
#undef QX_RX_ATTRIBUTE
#undef QX_RX_ATTRIBUTE_CUSTOM

// ---- attributes with behaviour

// An attribute over a record that is either in the same allocation (the
// form made by name) or, for classes of other modules that derive from it,
// allocated separately and owned by the instance.
template <class TRecord>
class QxRxAttributeWithRecord : public QxRxAttribute {
public:
  using Record = TRecord;
  Record& record() const { return *record_; }

  ~QxRxAttributeWithRecord() override
  {
    if (ownsRecord_)
      delete record_;
  }

protected:
  QxRxAttributeWithRecord() : record_(new Record), ownsRecord_(true) {}
  explicit QxRxAttributeWithRecord(Record* record) : record_(record) {}

private:
  Record* record_;
  bool ownsRecord_ = false;
};

// Shows an object through the value of one of its properties.
class QxRxDisplayAsAttribute : public QxRxAttributeWithRecord<QxRxTextAttributeRecord> {
  QX_DECLARE_RX_MEMBERS(QxRxDisplayAsAttribute);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  // An empty property name in a record of its own.
  QxRxDisplayAsAttribute() = default;

  // The text of the named property of the object behind `value`; the empty
  // text when the name is empty, no object is behind the value or the
  // object has no such member. Throws QxError_NotThatKindOfClass when the
  // member is not a property.
  virtual QxString getDisplayValue(const QxRxValue& value, bool withFacets) const;

protected:
  explicit QxRxDisplayAsAttribute(Record* record) : QxRxAttributeWithRecord(record) {}
};
using QxRxDisplayAsAttributeImpl = QxRxTextAttributeRecord;

// The level of a member in a hierarchy.
class QxRxHierarchyLevelAttribute : public QxRxAttributeWithRecord<QxRxTextAttributeRecord> {
  QX_DECLARE_RX_MEMBERS(QxRxHierarchyLevelAttribute);

public:
  // A new instance, for creation by class name.
  static QxRxObjectPtr pseudoConstructor();
  // An empty level in a record of its own.
  QxRxHierarchyLevelAttribute() = default;

  // A copy of the level text.
  virtual QxString levelName() const;

protected:
  explicit QxRxHierarchyLevelAttribute(Record* record) : QxRxAttributeWithRecord(record) {}
};
using QxRxHierarchyLevelAttributeImpl = QxRxTextAttributeRecord;
