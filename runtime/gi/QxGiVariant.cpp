#include "runtime/gi/QxGiVariant.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

// The colour of a colour variant. Each colour variant makes its own.
class QxGiVariantColorContainer : public QxRxObject {
public:
  // Not registered by name: the descriptor stays unset.
  QxRxClass* classDescriptor() const override { return nullptr; }

  QxCmEntityColor color;
};

struct QxGiVariantTableElem {
  QxString key;
  QxGiVariantPtr value;
};

// The entries of a table variant, in insertion order; keys are unique and
// compare exactly.
class QxGiVariantTableContainer : public QxRxObject {
public:
  QxRxClass* classDescriptor() const override { return nullptr; }

  QxArray<QxGiVariantTableElem, QxObjectsAllocator<QxGiVariantTableElem>> entries;
};

class QxGiVariant::Table : public QxGiVariantTableContainer {};

QX_DEFINE_RX_CORE_MEMBERS(QxGiVariant, QxRxObject)

namespace {

QxGiVariantColorContainer* colorContainer(const QxVariant& value)
{
  return static_cast<QxGiVariantColorContainer*>(value.getRxObject().get());
}

} // namespace

QxGiVariantPtr QxGiVariant::makeVariant()
{
  QxRxClass* descriptor = QxGiVariant::desc();
  if (!descriptor)
    throw QxError(eNotInitializedYet);
  return QxGiVariantPtr(descriptor->create());
}

QxGiVariant::QxGiVariant() = default;
QxGiVariant::~QxGiVariant() = default;

QxRxObjectPtr QxGiVariant::pseudoConstructor()
{
  return QxRxObjectImpl<QxGiVariant>::createObject();
}

void QxGiVariant::copyContentsFrom(const QxRxObject* other)
{
  if (!other)
    throw QxError(eNullObjectPointer);
  if (other->classDescriptor() != desc())
    throw QxError(eWrongObjectType);
  QxSmartPtr<QxGiVariant> source(other);
  assign(*source);
}

bool QxGiVariant::booleanValue() const
{
  if (type_ != kBoolean)
    throw QxError_InvalidVariantType();
  return value_.getBool();
}

std::int32_t QxGiVariant::intValue() const
{
  if (type_ != kInt)
    throw QxError_InvalidVariantType();
  return value_.getInt32();
}

double QxGiVariant::doubleValue() const
{
  if (type_ != kDouble)
    throw QxError_InvalidVariantType();
  return value_.getDouble();
}

QxCmEntityColor QxGiVariant::colorValue() const
{
  if (type_ != kColor)
    throw QxError_InvalidVariantType();
  return colorContainer(value_)->color;
}

QxString QxGiVariant::stringValue() const
{
  if (type_ != kString)
    throw QxError_InvalidVariantType();
  return value_.getString();
}

void QxGiVariant::setValue(bool value)
{
  type_ = kBoolean;
  value_.setBool(value);
}

void QxGiVariant::setValue(std::int32_t value)
{
  type_ = kInt;
  value_.setInt32(value);
}

void QxGiVariant::setValue(double value)
{
  type_ = kDouble;
  value_.setDouble(value);
}

void QxGiVariant::setValue(const QxString& value)
{
  type_ = kString;
  value_.setString(value);
}

void QxGiVariant::setValue(const QxCmEntityColor& value)
{
  auto container = QxRxObjectImpl<QxGiVariantColorContainer>::createObject();
  static_cast<QxGiVariantColorContainer*>(container.get())->color = value;
  type_ = kColor;
  value_.setRxObject(container.get());
}

QxGiVariant::Table* QxGiVariant::table() const
{
  if (type_ != kTable)
    throw QxError_InvalidVariantType();
  return static_cast<Table*>(value_.getRxObject().get());
}

QxGiVariant::Table& QxGiVariant::makeTable()
{
  auto container = QxRxObjectImpl<Table>::createObject();
  type_ = kTable;
  value_.setRxObject(container.get());
  return *static_cast<Table*>(container.get());
}

int QxGiVariant::tableSize() const
{
  return static_cast<int>(table()->entries.length());
}

QxGiVariant* QxGiVariant::tableEntryAt(int index, QxString& key) const
{
  const Table* t = table();
  if (index < 0 || static_cast<unsigned>(index) >= t->entries.length())
    return nullptr;
  const QxGiVariantTableElem& elem = t->entries.getAt(static_cast<unsigned>(index));
  key = elem.key;
  return elem.value.get();
}

QxGiVariant* QxGiVariant::tableEntry(const QxString& key) const
{
  const Table* t = table();
  for (unsigned i = 0; i < t->entries.length(); ++i) {
    const QxGiVariantTableElem& elem = t->entries.getAt(i);
    if (elem.key.compare(key) == 0)
      return elem.value.get();
  }
  return nullptr;
}

void QxGiVariant::setTableEntry(const QxString& key, const QxGiVariant& value)
{
  Table* t = type_ == kTable ? table() : &makeTable();
  // Keep the table alive while the value is copied: the value may belong to it.
  QxRxObjectPtr keep(t);
  for (unsigned i = 0; i < t->entries.length(); ++i) {
    const QxGiVariantTableElem& elem = t->entries.getAt(i);
    if (elem.key.compare(key) == 0) {
      elem.value->assign(value);
      return;
    }
  }
  QxGiVariantTableElem elem{key, QxRxObjectImpl<QxGiVariant>::createObject()};
  elem.value->assign(value);
  t->entries.append(elem);
}

void QxGiVariant::assign(const QxGiVariant& other)
{
  if (&other == this)
    return;
  switch (other.type_) {
  case kUndefined:
    type_ = kUndefined;
    value_.setBool(false);
    break;
  case kBoolean:
  case kInt:
  case kDouble:
  case kString:
    type_ = other.type_;
    value_ = other.value_;
    break;
  case kColor:
    setValue(other.colorValue());
    break;
  case kTable: {
    // Hold the source table: it may be reachable only through this variant.
    QxRxObjectPtr keep(other.table());
    const Table* source = other.table();
    makeTable();
    for (unsigned i = 0; i < source->entries.length(); ++i) {
      const QxGiVariantTableElem& elem = source->entries.getAt(i);
      setTableEntry(elem.key, *elem.value);
    }
    break;
  }
  default:
    break;
  }
}

bool QxGiVariant::isEqual(const QxGiVariant& other) const
{
  if (type_ != other.type_)
    return false;
  switch (type_) {
  case kUndefined:
    return true;
  case kBoolean:
    return booleanValue() == other.booleanValue();
  case kInt:
    return intValue() == other.intValue();
  case kDouble:
    return doubleValue() == other.doubleValue();
  case kColor:
    return colorValue().color() == other.colorValue().color();
  case kString:
    return stringValue().compare(other.stringValue()) == 0;
  case kTable: {
    const Table* mine = table();
    if (mine->entries.length() != other.table()->entries.length())
      return false;
    for (unsigned i = 0; i < mine->entries.length(); ++i) {
      const QxGiVariantTableElem& elem = mine->entries.getAt(i);
      const QxGiVariant* theirs = other.tableEntry(elem.key);
      if (!theirs || !elem.value->isEqual(*theirs))
        return false;
    }
    return true;
  }
  default:
    return false;
  }
}

QxGiVariantPtr QxGiVariant::makeVariant(const QxGiVariant& value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->assign(value);
  return variant;
}

QxGiVariantPtr QxGiVariant::makeVariant(const QxCmEntityColor& value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->setValue(value);
  return variant;
}

QxGiVariantPtr QxGiVariant::makeVariant(const QxString& value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->setValue(value);
  return variant;
}

QxGiVariantPtr QxGiVariant::makeVariant(std::int32_t value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->setValue(value);
  return variant;
}

QxGiVariantPtr QxGiVariant::makeVariant(double value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->setValue(value);
  return variant;
}

QxGiVariantPtr QxGiVariant::makeVariant(bool value)
{
  QxGiVariantPtr variant = makeVariant();
  variant->setValue(value);
  return variant;
}
