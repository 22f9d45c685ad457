// QxGiVariant: the graphics interface's small tagged value. It holds
// nothing, a boolean, an integer, a double, a colour, a string or a table of
// named sub-values. Visual styles and generic procedural textures keep their
// values in them.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/core/QxVariant.h"

#include <cstdint>

class QxCmEntityColor;
class QxString;

class QxGiVariant : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiVariant);

public:
  enum VariantType : std::int32_t {
    kUndefined = 0,
    kBoolean = 1,
    kInt = 2,
    kDouble = 3,
    kColor = 4,
    kString = 5,
    kTable = 6,
  };

  QxGiVariant();
  ~QxGiVariant() override;

  // Assignment of another QxGiVariant (after a class check): code 20 for a
  // null object, code 39 for an object of another class.
  void copyContentsFrom(const QxRxObject* other) override;

  VariantType type() const { return static_cast<VariantType>(type_); }

  // Payload readers; QxError_InvalidVariantType for another type.
  bool booleanValue() const;
  std::int32_t intValue() const;
  double doubleValue() const;
  QxCmEntityColor colorValue() const;
  QxString stringValue() const;

  void setValue(bool value);
  void setValue(std::int32_t value);
  void setValue(double value);
  void setValue(const QxString& value);
  void setValue(const QxCmEntityColor& value);

  // Table access; QxError_InvalidVariantType unless this is a table. The
  // values handed out are the table's own variants, not copies.
  int tableSize() const;
  QxGiVariant* tableEntryAt(int index, QxString& key) const;
  QxGiVariant* tableEntry(const QxString& key) const;
  // Stores a copy of `value` under `key`: an existing entry keeps its
  // variant and position; a new key is appended. A non-table becomes a table.
  void setTableEntry(const QxString& key, const QxGiVariant& value);

  // Makes this variant an independent copy of `other`.
  void assign(const QxGiVariant& other);
  QxGiVariant& operator=(const QxGiVariant& other)
  {
    assign(other);
    return *this;
  }

  // Value equality; doubles compare exactly and table order does not matter.
  bool isEqual(const QxGiVariant& other) const;

  // New reference-counted variants made through the registered class
  // (code 255 while it is not registered): of type 0, or holding a value.
  static QxSmartPtr<QxGiVariant> makeVariant();
  static QxSmartPtr<QxGiVariant> makeVariant(const QxGiVariant& value);
  static QxSmartPtr<QxGiVariant> makeVariant(const QxCmEntityColor& value);
  static QxSmartPtr<QxGiVariant> makeVariant(const QxString& value);
  static QxSmartPtr<QxGiVariant> makeVariant(std::int32_t value);
  static QxSmartPtr<QxGiVariant> makeVariant(double value);
  static QxSmartPtr<QxGiVariant> makeVariant(bool value);

  // Creation function of the registered class: a new variant of type 0.
  static QxRxObjectPtr pseudoConstructor();

private:
  class Table;
  Table* table() const;
  Table& makeTable();

  std::int32_t type_ = kUndefined;
  QxVariant value_;
};

using QxGiVariantPtr = QxSmartPtr<QxGiVariant>;
