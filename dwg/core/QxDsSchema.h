// The objects of the data storage: schemas (a named, numbered record type
// with typed properties and attribute records) and records (one row of a
// schema: the owning object's handle and its bytes). They have a DXF form
// (the ACDSDATA section), a binary form inside the store's "schdat"
// segments, and a decomposed form in xrecords for files without a store.
#pragma once

#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <vector>

class QxDbDatabase;
class QxDbDxfFiler;
class QxFlatFiler;

namespace QxDs {

// Value types of items; a type outside 1..15 has no value.
enum ValueType : std::uint8_t {
  kBool = 1,
  kInt16Other = 2,
  kInt8 = 3,
  kInt16 = 4,
  kInt32 = 5,
  kInt64 = 6,
  kUInt8 = 7,
  kUInt16 = 8,
  kUInt32 = 9,
  kHandle = 10, // a 64-bit integer in a schema item
  kReal = 11,
  kDouble = 12,
  kNoValue = 13,
  kRecordBinary = 14,
  kBinary = 15,
};

// A named, typed value. The value is held in a result buffer of the
// type's record group code; none for types without a value.
class Item {
public:
  QxString name;
  std::uint8_t type = 0;
  QxResBufPtr value;

  // Setters make the value buffer of the item's type; getters answer
  // 0 / empty when there is none.
  void setBool(bool on);
  void setInteger(std::int64_t number);
  void setHandle(const QxDbHandle& handle);
  void setBinary(const void* bytes, std::uint32_t count);
  std::int64_t integer() const;
  QxDbHandle handle() const;
  const QxBinaryData* binary() const;

protected:
  // Group 2 name, 280 type, the value by type in the given column of
  // group codes (0 record items, 1 schema items).
  void dxfInAs(QxDbDxfFiler* filer, int column);
  void dxfOutAs(QxDbDxfFiler* filer, int column) const;
  void valueOut(QxDbDxfFiler* filer, int column) const;
  void valueIn(QxDbDxfFiler* filer, int column);
};

// The value of a record or of an attribute record.
class DataItem : public Item {
public:
  void dxfIn(QxDbDxfFiler* filer) { dxfInAs(filer, 0); }
  void dxfOut(QxDbDxfFiler* filer) const { dxfOutAs(filer, 0); }
};

// A property's name, type and default value.
class SchemaItem : public Item {
public:
  void dxfIn(QxDbDxfFiler* filer) { dxfInAs(filer, 1); }
  void dxfOut(QxDbDxfFiler* filer) const { dxfOutAs(filer, 1); }
  // The value group alone (a property's default value).
  void valueDxfIn(QxDbDxfFiler* filer) { valueIn(filer, 1); }
  void valueDxfOut(QxDbDxfFiler* filer) const { valueOut(filer, 1); }
};

// The byte size of a property value of `type` in the binary form (type 14
// carries its own); -1 for types outside the table.
int binaryValueSize(int type);

// An attribute of a schema or of one of its properties.
struct AttributeRecord {
  // The property named: by index, or by name when the index is -1; a
  // record naming neither belongs to the schema itself.
  std::int32_t propertyIndex = -1;
  QxString propertyName;
  // The schema that defines the attribute.
  std::int32_t attributeSchema = 0;
  DataItem item;
  // The xrecord of the attribute schema in the decomposed form.
  std::uint64_t objectReference = 0;

  bool namesProperty() const { return propertyIndex != -1 || !propertyName.isEmpty(); }
};

// A property of a schema.
class SchemaProperty {
public:
  SchemaItem item;
  std::int32_t flags = 0;
  // Into the property names of the "schdat" segment while one is read or
  // written; -1 otherwise.
  std::int32_t nameIndex = -1;
  // Of a type 14 value.
  std::int32_t valueSize = 0;
  // The word that flags 1 and 8 carry.
  std::int32_t extra = 0;
  // The group 91 bits of the DXF form as read.
  std::int32_t dxfBits = 0;
  // Raw values of the binary form: `valueCount` values of the type's
  // value size one after another (values of size 0 take no bytes).
  std::int32_t valueCount = 0;
  std::vector<std::uint8_t> valueBytes;

  std::int32_t type() const { return item.type; }
  // The value size of the property's values in the binary form.
  std::int32_t sizeOfValues() const;

  // The binary form; names travel as `nameIndex`. Reading refuses types
  // outside the table and counts beyond the stream with eInvalidIndex.
  void read(QxFlatFiler* filer);
  void write(QxFlatFiler* filer) const;
  // Group 2 name, 280 type, 91 bits; the default value's group after them
  // when bit 0 is set (read also as a whole item: name, type, value).
  void dxfIn(QxDbDxfFiler* filer);
  void dxfOut(QxDbDxfFiler* filer) const;
};

class Object : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(Object);

public:
  ~Object() override;
  virtual void dxfIn(QxDbDxfFiler* filer) = 0;
  virtual void dxfOut(QxDbDxfFiler* filer) const = 0;
  // Hands the object to the database's data storage.
  virtual void apply(QxDbDatabase* database) = 0;
  // The form kept in an xrecord when the file has no store. Default:
  // nothing.
  virtual void writeDecomposed(QxDbDxfFiler* filer) const;

protected:
  Object() = default;
};

class Record : public Object {
  QX_DECLARE_RX_MEMBERS(Record);

public:
  static QxSmartPtr<Record> createObject();
  ~Record() override;

  std::int32_t schemaIndex = 0;
  // Item 0: the owner's handle ("AcDbDs::ID"), item 1: the data
  // ("ASM_Data" or "Thumbnail_Data").
  std::vector<DataItem> items;

  void dxfIn(QxDbDxfFiler* filer) override;
  void dxfOut(QxDbDxfFiler* filer) const override;
  // Adds item 1's bytes under item 0's handle to the storage slot its
  // name gives; a record of another name adds nothing.
  void apply(QxDbDatabase* database) override;

protected:
  Record();
};

class Schema : public Object {
  QX_DECLARE_RX_MEMBERS(Schema);

public:
  static QxSmartPtr<Schema> createObject();
  ~Schema() override;

  std::int32_t index = 0;
  QxString name;
  std::vector<SchemaProperty> properties;
  std::vector<AttributeRecord> attributes;
  std::vector<std::int64_t> indexValues;

  void dxfIn(QxDbDxfFiler* filer) override;
  void dxfOut(QxDbDxfFiler* filer) const override;
  // Appends the schema to the storage's schema list and puts it in the
  // index map, replacing a schema of the same index.
  void apply(QxDbDatabase* database) override;
  // Group 1 name; the schema's own attribute records; each property
  // followed by the attribute records naming it.
  void writeDecomposed(QxDbDxfFiler* filer) const override;

  // The binary record: int16 count and int64 index values, int16 count
  // and the properties.
  void readBinary(QxFlatFiler* filer);
  void writeBinary(QxFlatFiler* filer) const;

protected:
  Schema();

private:
  void writeAttributeDecomposed(QxDbDxfFiler* filer, const AttributeRecord& record) const;
};

// Replaces the storage's schemas by the six default ones and applies them.
// With `ids` (six xrecord handles of the decomposed form) each attribute
// record refers to the xrecord of its attribute schema. Throws 255 when
// the schema class is not registered.
void buildDefaultSchemas(QxDbDatabase* database, const std::vector<QxDbHandle>* ids = nullptr);

// Keeps the store in objects for a file form without one: in the named
// objects dictionary "AcDsDecomposeData" (a dictionary carrying "ACAD"
// extended data 1070 = 2) with the dictionaries "AcDsRecords" and
// "AcDsSchemas"; the latter holds six xrecords named from the time (seconds
// since 1970; the current time when negative), which receive the default
// schemas in their decomposed form.
void decomposeStore(QxDbDatabase* database, std::int64_t secondsSince1970 = -1);

// Names of the two kinds of record data and the storage slots they go to.
inline constexpr std::uint32_t kSolidDataSlot = 1;
inline constexpr std::uint32_t kThumbnailSlot = 0;

} // namespace QxDs
