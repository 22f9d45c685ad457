// Entity properties that older DWG versions cannot hold travel as extended
// data of the application "ACAD": composed before a save to such a version
// and turned back into properties after a load.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"

#include <cstdint>
#include <initializer_list>

namespace {

const char16_t kAcad[] = u"ACAD";
constexpr std::uint8_t kByLayerLineWeightCode = 29;
constexpr std::uint8_t kTrueColorMethod = 0xC2;
constexpr int kLastPlainVersion = 16;        // AC1009
constexpr int kLastLineWeightlessVersion = 21; // AC1014
constexpr int kLastTrueColorlessVersion = 23;  // AC1015
constexpr int kLastMateriallessVersion = 25;   // AC1018
constexpr int kLastVisualStylelessVersion = 27; // AC1021
constexpr std::int32_t kUnnamedColorFlags = 0x9200;
constexpr std::int32_t kBookColorFlag = 0x4000;

// One round-trip item: its 1000 name and the values after it.
class Item {
public:
  explicit Item(const char16_t* name) { add(1000)->setString(QxString(name)); }
  QxResBuf* add(int code)
  {
    QxResBufPtr next = QxResBuf::newRb(code);
    if (tail_)
      tail_->setNext(next.get());
    else
      head_ = next;
    tail_ = next.get();
    return tail_;
  }
  // Puts the item right after the "ACAD" application group (made when the
  // entity has no "ACAD" data) and stores the extended data.
  void storeIn(QxDbEntity* entity)
  {
    QxResBufPtr data = entity->xData(QxString(kAcad));
    if (!data) {
      data = QxResBuf::newRb(1001);
      data->setString(QxString(kAcad));
    }
    tail_->setNext(data->next());
    data->setNext(head_.get());
    entity->setXData(data.get());
  }

private:
  QxResBufPtr head_;
  QxResBuf* tail_ = nullptr;
};

void addIdItem(QxDbEntity* entity, const char16_t* name, QxDbObjectId id)
{
  Item item(name);
  item.add(1005)->setObjectId(id);
  item.storeIn(entity);
}

// The name a true colour is kept under: "book$colour" for a colour with a
// colour-book entry ("UNNAMED" for an empty book), "$$NoName$$" otherwise.
QxString roundTripColorName(const QxCmColor& color)
{
  if (color.colorName().isEmpty())
    return QxString(u"$$NoName$$");
  const QxString book = color.bookName();
  return (book.isEmpty() ? QxString(u"UNNAMED") : book) + u"$" + color.colorName();
}

// The item of a name found in the "ACAD" chain: the buffer before its 1000
// group and its values.
struct Found {
  QxResBuf* before = nullptr;
  QxResBuf* name = nullptr;
};

Found findItem(QxResBuf* chain, const char16_t* name)
{
  for (QxResBuf* before = chain; before && before->next(); before = before->next()) {
    QxResBuf* item = before->next();
    if (item->restype() == 1000 && item->getString() == name)
      return Found{before, item};
  }
  return Found{};
}

// The `index`th value after the item's name (0 the first), or null.
QxResBuf* valueAt(const Found& found, int index)
{
  QxResBuf* value = found.name->next();
  for (int i = 0; value && i < index; ++i)
    value = value->next();
  return value;
}

bool hasCodes(const Found& found, std::initializer_list<int> codes)
{
  int index = 0;
  for (const int code : codes) {
    const QxResBuf* value = valueAt(found, index++);
    if (!value || value->restype() != code)
      return false;
  }
  return true;
}

// Cuts the item from its name up to and including `last` out of the chain.
void cut(const Found& found, QxResBuf* last) { found.before->setNext(last->next()); }

bool chainHasString(const QxResBuf* chain, const char16_t* text)
{
  for (const QxResBuf* item = chain; item; item = item->next()) {
    if (item->restype() == 1000 && item->getString() == text)
      return true;
  }
  return false;
}

// Reads the round-trip items of one "ACAD" chain back into an entity.
class Decomposer {
public:
  Decomposer(QxDbEntity* entity, QxDbEntityImpl* record, QxResBuf* chain)
      : entity_(entity), record_(record), chain_(chain)
  {
  }

  // Processes every item; answers whether the chain changed.
  bool run()
  {
    lineWeight();
    associativeBounds();
    trueColor();
    idItem(u"RTMaterial", [this](QxDbObjectId id) { record_->materialIdField = id; });
    shadowFlags();
    idItem(u"RTVisualStyle", [this](QxDbObjectId id) { record_->setVisualStyleId(id, 0, false); });
    idItem(u"RTFaceStyle", [this](QxDbObjectId id) { record_->setVisualStyleId(id, 1, false); });
    idItem(u"RTEdgeStyle", [this](QxDbObjectId id) { record_->setVisualStyleId(id, 2, false); });
    return changed_;
  }

private:
  void warn(QxResult code) const
  {
    QxDbDatabase* database = record_->database();
    if (QxDbHostAppServices* host = database ? database->appServices() : nullptr)
      host->warnAboutObject(nullptr, code, record_->objectId());
  }
  // The item of `name` when its values have `codes`; a found item with
  // other values is reported and left where it is.
  Found take(const char16_t* name, std::initializer_list<int> codes)
  {
    const Found found = findItem(chain_, name);
    if (!found.name)
      return Found{};
    if (!hasCodes(found, codes)) {
      warn(eInvalidResBuf);
      return Found{};
    }
    return found;
  }
  void done(const Found& found, QxResBuf* last)
  {
    cut(found, last);
    changed_ = true;
  }

  void lineWeight()
  {
    const Found found = take(u"RTLwPs", {1070});
    if (!found.name)
      return;
    QxResBuf* value = valueAt(found, 0);
    record_->lineWeightCode = static_cast<std::uint8_t>(value->getInt16() - 128);
    done(found, value);
  }

  void associativeBounds()
  {
    if (chainHasString(chain_, u"HATCH"))
      return;
    const Found found = findItem(chain_, u"ASC_BOUNDS");
    if (!found.name)
      return;
    QxResBuf* last = found.name->next(); // the opening "{", passed over
    if (!last) {
      done(found, found.name);
      return;
    }
    QxDbDatabase* database = record_->database();
    while (QxResBuf* item = last->next()) {
      last = item;
      if (item->restype() == 1002 && item->getString() == u"}")
        break;
      if (item->restype() == 1005)
        entity_->addPersistentReactor(item->getObjectId(database));
    }
    done(found, last);
  }

  void trueColor()
  {
    const Found found = findItem(chain_, u"RTTcAl");
    if (!found.name)
      return;
    if (!hasCodes(found, {1070, 1071})) {
      warn(eInvalidResBuf);
      return;
    }
    QxResBuf* flagsItem = valueAt(found, 0);
    QxResBuf* colorItem = valueAt(found, 1);
    QxResBuf* last = colorItem;
    if (QxResBuf* name = colorItem->next(); name && name->restype() == 1000)
      last = name;
    const std::int32_t flags = flagsItem->getInt16() & 0xFFFF;
    // An older application that changed the colour index wins.
    if ((flags & 0xFF) == (entity_->colorIndex() & 0xFF))
      record_->color = static_cast<std::uint32_t>(colorItem->getInt32());
    done(found, last);
  }

  template <class Apply> void idItem(const char16_t* name, Apply apply)
  {
    const Found found = take(name, {1005});
    if (!found.name)
      return;
    QxResBuf* value = valueAt(found, 0);
    apply(value->getObjectId(record_->database()));
    done(found, value);
  }

  void shadowFlags()
  {
    const Found found = take(u"RTShadowFlags", {1070});
    if (!found.name)
      return;
    QxResBuf* value = valueAt(found, 0);
    record_->entityFlags = static_cast<std::uint8_t>((record_->entityFlags & ~3) | (value->getInt16() & 3));
    done(found, value);
  }

  QxDbEntity* entity_;
  QxDbEntityImpl* record_;
  QxResBuf* chain_;
  bool changed_ = false;
};

} // namespace

void QxDbEntityImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  auto* entity = static_cast<QxDbEntity*>(object);
  if (format != 0 || version <= kLastPlainVersion || !qxDbKeepsRoundTripData(database()))
    return;
  if (lineWeightCode != kByLayerLineWeightCode && version <= kLastLineWeightlessVersion) {
    Item item(u"RTLwPs");
    item.add(1070)->setInt16(static_cast<std::int16_t>(static_cast<std::int8_t>(lineWeightCode) + 128));
    item.storeIn(entity);
  }
  const QxCmColor color = entity->color();
  if (color.colorMethod() == kTrueColorMethod && version <= kLastTrueColorlessVersion) {
    const bool named = !color.colorName().isEmpty();
    const std::int32_t flags = QxCmEntityColor::lookUpACI(color.red(), color.green(), color.blue()) +
                               kUnnamedColorFlags + (named ? kBookColorFlag : 0);
    Item item(u"RTTcAl");
    item.add(1070)->setInt16(static_cast<std::int16_t>(flags));
    item.add(1071)->setInt32(static_cast<std::int32_t>(color.color()));
    item.add(1000)->setString(roundTripColorName(color));
    item.storeIn(entity);
  }
  if (version <= kLastMateriallessVersion) {
    QxDbDatabase* db = database();
    const QxDbObjectId material = materialId();
    if ((!materialIdField.isNull() || materialKind() != 0) && (!db || material != db->getMaterialByLayerId()))
      addIdItem(entity, u"RTMaterial", material);
    if (entityFlags & (kQxEntNoReceiveShadows | kQxEntNoCastShadows)) {
      Item item(u"RTShadowFlags");
      item.add(1070)->setInt16(static_cast<std::int16_t>(entityFlags & 3));
      item.storeIn(entity);
    }
  }
  if (version <= kLastVisualStylelessVersion) {
    if (!visualStyleId.isNull())
      addIdItem(entity, u"RTVisualStyle", visualStyleId);
    if (!faceStyleId.isNull())
      addIdItem(entity, u"RTFaceStyle", faceStyleId);
    if (!edgeStyleId.isNull())
      addIdItem(entity, u"RTEdgeStyle", edgeStyleId);
  }
  setFlag(kQxEntGraphicsChanged, false);
}

void QxDbEntityImpl::decomposeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::decomposeRoundTripData(object, format, version);
  auto* entity = static_cast<QxDbEntity*>(object);
  if (xDataBuffer()) {
    QxResBufPtr chain = entity->xData(QxString(kAcad));
    if (chain && Decomposer(entity, this, chain.get()).run())
      entity->setXData(chain.get());
  }
  if (contextDataManager)
    qxDbLoadContextData(contextDataManager, entity);
  setFlag(kQxEntGraphicsChanged, false);
}
