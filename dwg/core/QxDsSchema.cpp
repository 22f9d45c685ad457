#include "dwg/core/QxDsSchema.h"

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxFlatFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/memory/QxArray.h"

#include <algorithm>
#include <cstring>

namespace {

// Per value type: the group code of its value in a record item and in a
// schema item (0: none), and the byte size of a value in the binary
// property form (-2: carried by the property).
struct ValueTypeRow {
  int dataCode;
  int schemaCode;
  int binarySize;
};

constexpr ValueTypeRow kValueTypes[] = {
    {0, 0, 0},       // 0
    {291, 292, 0},   // 1 boolean
    {70, 72, 2},     // 2 16-bit integer (read under any code)
    {281, 283, 1},   // 3 8-bit integer
    {70, 72, 2},     // 4 16-bit integer
    {92, 97, 4},     // 5 32-bit integer
    {160, 162, 8},   // 6 64-bit integer
    {282, 284, 1},   // 7 unsigned 8-bit integer
    {71, 73, 2},     // 8 unsigned 16-bit integer
    {93, 98, 4},     // 9 unsigned 32-bit integer
    {320, 163, 8},   // 10 handle; 64-bit integer in a schema item
    {41, 43, 4},     // 11 real
    {40, 42, 8},     // 12 real
    {0, 0, 0},       // 13 no value
    {310, 0, -2},    // 14 binary, record items only
    {310, 310, 0},   // 15 binary
};
constexpr int kValueTypeCount = static_cast<int>(sizeof kValueTypes / sizeof kValueTypes[0]);

constexpr int kBinaryCode = 310;
constexpr int kBinaryCountCode = 94;

const ValueTypeRow* rowOf(int type)
{
  return type > 0 && type < kValueTypeCount ? &kValueTypes[type] : nullptr;
}

// The group code of a value of `type` in `column`; 0 for none.
int codeOf(int type, int column)
{
  const ValueTypeRow* row = rowOf(type);
  if (!row)
    return 0;
  return column == 0 ? row->dataCode : row->schemaCode;
}

void expectGroup(QxDbDxfFiler* filer, int code)
{
  if (filer->nextItem() != code)
    throw QxError(eInvalidGroupCode);
}

std::uint64_t bytesLeft(QxFlatFiler* filer)
{
  QxStreamBuf* stream = filer->stream();
  if (!stream)
    throw QxError(eNullObjectPointer);
  const std::uint64_t at = stream->tell();
  const std::uint64_t length = stream->length();
  return at < length ? length - at : 0;
}

// Throws eInvalidIndex unless `count` items of `size` bytes fit in what
// is left of the filer's stream.
void checkFits(QxFlatFiler* filer, std::int64_t count, std::int64_t size)
{
  if (count < 0 || static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size) > bytesLeft(filer))
    throw QxError(eInvalidIndex);
}

QxRxClass* g_objectClass = nullptr;
QxRxClass* g_recordClass = nullptr;
QxRxClass* g_schemaClass = nullptr;

} // namespace

namespace QxDs {

// ---- items ---------------------------------------------------------------------

int binaryValueSize(int type)
{
  if (type == 0)
    return 0;
  const ValueTypeRow* row = rowOf(type);
  return row ? row->binarySize : -1;
}

void Item::setBool(bool on)
{
  value = QxResBuf::newRb(kValueTypes[kBool].dataCode);
  value->setBool(on);
}

void Item::setInteger(std::int64_t number)
{
  const int code = codeOf(type, 0);
  if (code == 0 || code == kBinaryCode)
    throw QxError(eInvalidResBuf);
  value = QxResBuf::newRb(code);
  switch (qxDxfCodeType(code)) {
  case kDxfBool:
    value->setBool(number != 0);
    break;
  case kDxfInt8:
    value->setInt8(static_cast<std::int8_t>(number));
    break;
  case kDxfInt16:
    value->setInt16(static_cast<std::int16_t>(number));
    break;
  case kDxfInt32:
    value->setInt32(static_cast<std::int32_t>(number));
    break;
  case kDxfInt64:
    value->setInt64(number);
    break;
  case kDxfReal:
    value->setDouble(static_cast<double>(number));
    break;
  default:
    value->setHandle(QxDbHandle(static_cast<std::uint64_t>(number)));
    break;
  }
}

void Item::setHandle(const QxDbHandle& handle)
{
  value = QxResBuf::newRb(kValueTypes[kHandle].dataCode);
  value->setHandle(handle);
}

void Item::setBinary(const void* bytes, std::uint32_t count)
{
  QxBinaryData data;
  data.resize(count);
  if (count)
    std::memcpy(data.data(), bytes, count);
  value = QxResBuf::newRb(kBinaryCode);
  value->setBinaryChunk(data);
}

std::int64_t Item::integer() const
{
  if (!value)
    return 0;
  switch (qxDxfCodeType(value->restype())) {
  case kDxfBool:
    return value->getBool() ? 1 : 0;
  case kDxfInt8:
    return type == kUInt8 ? std::int64_t{static_cast<std::uint8_t>(value->getInt8())} : std::int64_t{value->getInt8()};
  case kDxfInt16:
    return type == kUInt16 ? std::int64_t{static_cast<std::uint16_t>(value->getInt16())}
                           : std::int64_t{value->getInt16()};
  case kDxfInt32:
    return type == kUInt32 ? std::int64_t{static_cast<std::uint32_t>(value->getInt32())}
                           : std::int64_t{value->getInt32()};
  case kDxfInt64:
    return value->getInt64();
  case kDxfReal:
    return static_cast<std::int64_t>(value->getDouble());
  case kDxfObjectId:
    return static_cast<std::int64_t>(value->getHandle().value());
  default:
    return 0;
  }
}

QxDbHandle Item::handle() const
{
  if (!value || qxDxfCodeType(value->restype()) != kDxfObjectId)
    return QxDbHandle();
  return value->getHandle();
}

const QxBinaryData* Item::binary() const
{
  if (!value || value->restype() != kBinaryCode)
    return nullptr;
  return &value->getBinaryChunk();
}

void Item::dxfInAs(QxDbDxfFiler* filer, int column)
{
  expectGroup(filer, 2);
  name = filer->readString();
  expectGroup(filer, 280);
  type = static_cast<std::uint8_t>(filer->readInt8());
  value = nullptr;
  if (codeOf(type, column) != 0)
    valueIn(filer, column);
}

void Item::valueIn(QxDbDxfFiler* filer, int column)
{
  const int code = codeOf(type, 0);
  if (code == kBinaryCode) {
    // The count group is optional; the chunks run up to the first other
    // group, which stays for the caller.
    std::vector<std::uint8_t> joined;
    for (;;) {
      const int next = filer->nextItem();
      if (next == kBinaryCountCode)
        continue;
      if (next != kBinaryCode) {
        filer->pushBackItem();
        break;
      }
      QxBinaryData chunk;
      filer->readBinaryChunk(chunk);
      joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    setBinary(joined.data(), static_cast<std::uint32_t>(joined.size()));
    return;
  }
  // An item may be written without a value: the value is taken only from
  // a group of the type's code (type 2: any integer group).
  const int next = filer->nextItem();
  const QxDxfValueType kind = qxDxfCodeType(next);
  const bool fits = type == kInt16Other ? (kind == kDxfInt8 || kind == kDxfInt16 || kind == kDxfInt32)
                                        : next == codeOf(type, column);
  if (!fits) {
    filer->pushBackItem();
    return;
  }
  value = QxResBuf::newRb(code);
  switch (type) {
  case kBool:
    value->setBool(filer->readBool());
    break;
  case kInt8:
    value->setInt8(filer->readInt8());
    break;
  case kUInt8:
    value->setInt8(static_cast<std::int8_t>(filer->readUInt8()));
    break;
  case kInt16Other:
  case kInt16:
    value->setInt16(filer->readInt16());
    break;
  case kUInt16:
    value->setInt16(static_cast<std::int16_t>(filer->readUInt16()));
    break;
  case kInt32:
    value->setInt32(filer->readInt32());
    break;
  case kUInt32:
    value->setInt32(static_cast<std::int32_t>(filer->readUInt32()));
    break;
  case kInt64:
    value->setInt64(filer->readInt64());
    break;
  case kHandle:
    value->setHandle(column == 0 ? filer->readHandle()
                                 : QxDbHandle(static_cast<std::uint64_t>(filer->readInt64())));
    break;
  default:
    value->setDouble(filer->readDouble());
    break;
  }
}

void Item::dxfOutAs(QxDbDxfFiler* filer, int column) const
{
  filer->writeString(2, name);
  filer->writeInt8(280, static_cast<std::int8_t>(type));
  valueOut(filer, column);
}

void Item::valueOut(QxDbDxfFiler* filer, int column) const
{
  const int code = codeOf(type, column);
  if (code == 0 || !value)
    return;
  if (code == kBinaryCode) {
    const QxBinaryData* bytes = binary();
    const std::uint32_t count = bytes ? bytes->length() : 0;
    filer->writeInt32(kBinaryCountCode, static_cast<std::int32_t>(count));
    if (count)
      filer->writeBinaryChunk(kBinaryCode, bytes->data(), count);
    return;
  }
  const std::int64_t number = integer();
  switch (type) {
  case kBool:
    filer->writeBool(code, number != 0);
    break;
  case kInt8:
    filer->writeInt8(code, static_cast<std::int8_t>(number));
    break;
  case kUInt8:
    filer->writeUInt8(code, static_cast<std::uint8_t>(number));
    break;
  case kInt16Other:
  case kInt16:
    filer->writeInt16(code, static_cast<std::int16_t>(number));
    break;
  case kUInt16:
    filer->writeUInt16(code, static_cast<std::uint16_t>(number));
    break;
  case kInt32:
    filer->writeInt32(code, static_cast<std::int32_t>(number));
    break;
  case kUInt32:
    filer->writeUInt32(code, static_cast<std::uint32_t>(number));
    break;
  case kInt64:
    filer->writeInt64(code, number);
    break;
  case kHandle:
    if (column == 0)
      filer->writeHandle(code, handle());
    else
      filer->writeInt64(code, number);
    break;
  default:
    filer->writeDouble(code, value->getDouble());
    break;
  }
}

// ---- properties ----------------------------------------------------------------

std::int32_t SchemaProperty::sizeOfValues() const
{
  if (flags & 4)
    return 0;
  const int size = binaryValueSize(type());
  return size == -2 ? valueSize : size;
}

void SchemaProperty::read(QxFlatFiler* filer)
{
  checkFits(filer, 1, 10);
  flags = filer->readInt32();
  nameIndex = filer->readInt32();
  item.type = 0;
  valueSize = 0;
  if (!(flags & 4)) {
    const std::int32_t type = filer->readInt32();
    if (type < 0 || type >= kValueTypeCount)
      throw QxError(eInvalidIndex);
    item.type = static_cast<std::uint8_t>(type);
    if (type == kRecordBinary) {
      valueSize = filer->readInt32();
      if (valueSize < 0)
        throw QxError(eInvalidIndex);
    }
  }
  if (flags == 1 || flags == 8)
    extra = filer->readInt32();
  const std::int16_t count = filer->readInt16();
  const std::int32_t size = sizeOfValues();
  checkFits(filer, count, size);
  valueCount = count;
  valueBytes.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  if (!valueBytes.empty())
    filer->readBytes(valueBytes.data(), static_cast<std::uint32_t>(valueBytes.size()));
}

void SchemaProperty::write(QxFlatFiler* filer) const
{
  filer->writeInt32(flags);
  filer->writeInt32(nameIndex);
  if (!(flags & 4)) {
    filer->writeInt32(type());
    if (type() == kRecordBinary)
      filer->writeInt32(valueSize);
  }
  if (flags == 1 || flags == 8)
    filer->writeInt32(extra);
  filer->writeInt16(static_cast<std::int16_t>(valueCount));
  // Values kept for another size are cut or zero-filled to this one.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(valueCount) * static_cast<std::size_t>(sizeOfValues()));
  if (!bytes.empty() && !valueBytes.empty())
    std::memcpy(bytes.data(), valueBytes.data(), std::min(bytes.size(), valueBytes.size()));
  if (!bytes.empty())
    filer->writeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void SchemaProperty::dxfIn(QxDbDxfFiler* filer)
{
  expectGroup(filer, 2);
  item.name = filer->readString();
  expectGroup(filer, 280);
  item.type = static_cast<std::uint8_t>(filer->readInt8());
  expectGroup(filer, 91);
  dxfBits = filer->readInt32();
  item.value = nullptr;
  if (!(dxfBits & 1))
    return;
  // Drawings give the value group alone; an item with its own name and
  // type is read too.
  const bool wholeItem = filer->nextItem() == 2;
  filer->pushBackItem();
  if (wholeItem) {
    const std::uint8_t own = item.type;
    const QxString name = item.name;
    item.dxfIn(filer);
    item.name = name;
    item.type = own;
  } else {
    item.valueDxfIn(filer);
  }
}

void SchemaProperty::dxfOut(QxDbDxfFiler* filer) const
{
  const bool hasValue = item.value && codeOf(item.type, 1) != 0;
  filer->writeString(2, item.name);
  filer->writeInt8(280, static_cast<std::int8_t>(item.type));
  // Bit 8 as read from a DXF file stays when the binary values are not known.
  const bool values = valueCount != 0 || (dxfBits & 8) != 0;
  filer->writeInt32(91, (hasValue ? 1 : 0) | (values ? 8 : 0));
  if (hasValue)
    item.valueDxfOut(filer);
}

// ---- run-time classes ------------------------------------------------------------

QxRxClass* Object::desc() { return g_objectClass; }
QxRxClass* Object::classDescriptor() const { return g_objectClass; }
QxRxObject* Object::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_objectClass))
    return answer;
  return QxRxObject::queryProtocol(asked);
}
void Object::rxInit() { qxRegisterClassBody(g_objectClass, "QxDs::Object", QxRxObject::desc(), nullptr); }
void Object::rxUninit() { qxRemoveClassBody(g_objectClass); }

Object::~Object() = default;

void Object::writeDecomposed(QxDbDxfFiler*) const {}

QxRxClass* Record::desc() { return g_recordClass; }
QxRxClass* Record::classDescriptor() const { return g_recordClass; }
QxRxObject* Record::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_recordClass))
    return answer;
  return Object::queryProtocol(asked);
}
void Record::rxInit()
{
  qxRegisterClassBody(g_recordClass, "QxDs::Record", Object::desc(),
                      [] { return QxRxObjectPtr(Record::createObject()); });
}
void Record::rxUninit() { qxRemoveClassBody(g_recordClass); }

QxRxClass* Schema::desc() { return g_schemaClass; }
QxRxClass* Schema::classDescriptor() const { return g_schemaClass; }
QxRxObject* Schema::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_schemaClass))
    return answer;
  return Object::queryProtocol(asked);
}
void Schema::rxInit()
{
  qxRegisterClassBody(g_schemaClass, "QxDs::Schema", Object::desc(),
                      [] { return QxRxObjectPtr(Schema::createObject()); });
}
void Schema::rxUninit() { qxRemoveClassBody(g_schemaClass); }

// ---- records -------------------------------------------------------------------

Record::Record() : items(2) {}
Record::~Record() = default;
QxSmartPtr<Record> Record::createObject() { return QxRxObjectImpl<Record>::createObject(); }

void Record::dxfIn(QxDbDxfFiler* filer)
{
  expectGroup(filer, 90);
  schemaIndex = filer->readInt32();
  items.assign(2, DataItem());
  for (DataItem& item : items)
    item.dxfIn(filer);
}

void Record::dxfOut(QxDbDxfFiler* filer) const
{
  filer->writeInt32(90, schemaIndex);
  for (const DataItem& item : items)
    item.dxfOut(filer);
}

void Record::apply(QxDbDatabase* database)
{
  if (!database || items.size() != 2)
    return;
  std::uint32_t slot;
  if (items[1].name == QxString(u"ASM_Data"))
    slot = kSolidDataSlot;
  else if (items[1].name == QxString(u"Thumbnail_Data"))
    slot = kThumbnailSlot;
  else
    return;
  QxSmartPtr<QxMemoryStream> stream = QxMemoryStream::create();
  if (const QxBinaryData* bytes = items[1].binary(); bytes && bytes->length())
    stream->putBytes(bytes->data(), bytes->length());
  stream->rewind();
  qxDbDataStorage(database)->putInMemory(slot, items[0].handle(), QxSmartPtr<QxStreamBuf>(stream.get()));
}

// ---- schemas -------------------------------------------------------------------

Schema::Schema() = default;
Schema::~Schema() = default;
QxSmartPtr<Schema> Schema::createObject() { return QxRxObjectImpl<Schema>::createObject(); }

void Schema::dxfIn(QxDbDxfFiler* filer)
{
  expectGroup(filer, 90);
  index = filer->readInt32();
  expectGroup(filer, 1);
  name = filer->readString();
  for (;;) {
    const int code = filer->nextItem();
    if (code == 0 || code == 100 || code == 1001) {
      filer->pushBackItem();
      return;
    }
    if (code == 2) {
      filer->pushBackItem();
      properties.emplace_back();
      properties.back().dxfIn(filer);
    } else if (code == 101) {
      filer->readString(); // "ACDSRECORD"
      AttributeRecord record;
      int next = filer->nextItem();
      if (next == 95)
        record.propertyIndex = filer->readInt32();
      else if (next == 1)
        record.propertyName = filer->readString();
      else
        filer->pushBackItem();
      next = filer->nextItem();
      if (next == 90)
        record.attributeSchema = filer->readInt32();
      else
        filer->pushBackItem();
      record.item.dxfIn(filer);
      attributes.push_back(std::move(record));
    }
    // Any other group is passed over.
  }
}

void Schema::dxfOut(QxDbDxfFiler* filer) const
{
  filer->writeInt32(90, index);
  filer->writeString(1, name);
  for (const SchemaProperty& property : properties)
    property.dxfOut(filer);
  for (const AttributeRecord& record : attributes) {
    filer->writeString(101, QxString(u"ACDSRECORD"));
    if (record.propertyIndex == -1)
      filer->writeString(1, record.propertyName);
    else
      filer->writeInt32(95, record.propertyIndex);
    filer->writeInt32(90, record.attributeSchema);
    record.item.dxfOut(filer);
  }
}

void Schema::apply(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNoDatabase);
  qxDbDataStorage(database)->addSchema(QxSmartPtr<Schema>(this));
}

void Schema::writeAttributeDecomposed(QxDbDxfFiler* filer, const AttributeRecord& record) const
{
  filer->writeString(102, QxString(u"{ATTRRECORD"));
  filer->writeHandle(341, QxDbHandle(record.objectReference));
  record.item.dxfOut(filer);
  filer->writeString(102, QxString(u"ATTRRECORD}"));
}

void Schema::writeDecomposed(QxDbDxfFiler* filer) const
{
  filer->writeString(1, name);
  for (const AttributeRecord& record : attributes)
    if (!record.namesProperty())
      writeAttributeDecomposed(filer, record);
  for (std::size_t k = 0; k < properties.size(); ++k) {
    const SchemaProperty& property = properties[k];
    property.dxfOut(filer);
    for (const AttributeRecord& record : attributes) {
      const bool names = record.propertyIndex == -1 ? !record.propertyName.isEmpty() &&
                                                          record.propertyName == property.item.name
                                                    : record.propertyIndex == static_cast<std::int32_t>(k);
      if (names)
        writeAttributeDecomposed(filer, record);
    }
  }
}

void Schema::readBinary(QxFlatFiler* filer)
{
  const std::int16_t count = filer->readInt16();
  checkFits(filer, count, 8);
  indexValues.resize(static_cast<std::size_t>(count));
  for (std::int64_t& value : indexValues)
    value = filer->readInt64();
  const std::int16_t propertyCount = filer->readInt16();
  // A property takes at least ten bytes.
  checkFits(filer, propertyCount, 10);
  properties.assign(static_cast<std::size_t>(propertyCount), SchemaProperty());
  for (SchemaProperty& property : properties)
    property.read(filer);
}

void Schema::writeBinary(QxFlatFiler* filer) const
{
  filer->writeInt16(static_cast<std::int16_t>(indexValues.size()));
  for (std::int64_t value : indexValues)
    filer->writeInt64(value);
  filer->writeInt16(static_cast<std::int16_t>(properties.size()));
  for (const SchemaProperty& property : properties)
    property.write(filer);
}

// ---- the default schemas ---------------------------------------------------------

namespace {

struct DefaultProperty {
  const char16_t* name;
  std::uint8_t type;
};

struct DefaultSchema {
  const char16_t* name;
  DefaultProperty properties[2];
  bool objectDataAttributes;
  std::int64_t indexValues[2];
};

constexpr DefaultSchema kDefaultSchemas[] = {
    {u"AcDb_Thumbnail_Schema", {{u"AcDbDs::ID", kHandle}, {u"Thumbnail_Data", kBinary}}, true, {4, 5}},
    {u"AcDb3DSolid_ASM_Data", {{u"AcDbDs::ID", kHandle}, {u"ASM_Data", kBinary}}, true, {0, 1}},
    {u"AcDbDs::TreatedAsObjectDataSchema", {{u"AcDbDs::TreatedAsObjectData", kBool}, {}}, false, {}},
    {u"AcDbDs::LegacySchema", {{u"AcDbDs::Legacy", kBool}, {}}, false, {}},
    {u"AcDbDs::IndexedPropertySchema", {{u"AcDs:Indexable", kBool}, {}}, false, {}},
    {u"AcDbDs::HandleAttributeSchema", {{u"AcDbDs::HandleAttribute", kUInt8}, {}}, false, {}},
};

// The attribute records of the object-data schemas: {property named (none
// for the schema itself), attribute schema, name, type, whether it holds
// true}.
struct DefaultAttribute {
  const char16_t* property;
  std::int32_t schema;
  const char16_t* name;
  std::uint8_t type;
  bool holdsTrue;
};

constexpr DefaultAttribute kDefaultAttributes[] = {
    {u"", 2, u"AcDbDs::TreatedAsObjectData", kBool, true},
    {u"", 3, u"AcDbDs::Legacy", kBool, true},
    {u"AcDbDs::ID", 4, u"AcDs:Indexable", kBool, true},
    {u"AcDbDs::ID", 5, u"AcDbDs::HandleAttribute", kUInt8, false},
};

} // namespace

void buildDefaultSchemas(QxDbDatabase* database, const std::vector<QxDbHandle>* ids)
{
  if (!database)
    throw QxError(eNoDatabase);
  if (!Schema::desc())
    throw QxError(eNotInitializedYet);
  // The data entries stay: a save decomposing the store still needs them.
  qxDbDataStorage(database)->clearSchemas();
  std::int32_t index = 0;
  for (const DefaultSchema& row : kDefaultSchemas) {
    QxRxObjectPtr made = Schema::desc()->create();
    auto* schema = dynamic_cast<Schema*>(made.get());
    if (!schema)
      throw QxError(eNotThatKindOfClass);
    schema->index = index++;
    schema->name = QxString(row.name);
    for (const DefaultProperty& property : row.properties) {
      if (!property.name)
        continue;
      schema->properties.emplace_back();
      schema->properties.back().item.name = QxString(property.name);
      schema->properties.back().item.type = property.type;
    }
    if (row.objectDataAttributes) {
      for (const DefaultAttribute& attribute : kDefaultAttributes) {
        AttributeRecord record;
        record.propertyName = QxString(attribute.property);
        record.attributeSchema = attribute.schema;
        record.item.name = QxString(attribute.name);
        record.item.type = attribute.type;
        if (attribute.holdsTrue)
          record.item.setBool(true);
        if (ids && static_cast<std::size_t>(attribute.schema) < ids->size())
          record.objectReference = (*ids)[static_cast<std::size_t>(attribute.schema)].value();
        schema->attributes.push_back(std::move(record));
      }
      schema->indexValues.assign(std::begin(row.indexValues), std::end(row.indexValues));
    }
    schema->apply(database);
  }
}

} // namespace QxDs
