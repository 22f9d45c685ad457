// DWG and DXF filing of multiline styles.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLinetypeTableImpl.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "dwg/entities/QxDbMlineStyleImpl.h"
#include "runtime/core/QxError.h"

#include <algorithm>

namespace {

constexpr const char16_t* kSubclass = u"AcDbMlineStyle";
// From R2018 on, files keep element linetypes as handles, not indexes.
constexpr int kLastIndexedVersion = 31;
// The element count is filed in 8 bits.
constexpr std::size_t kMaxFiledElements = 255;

// Memory and DWG flags differ by three swapped pairs; both directions are
// the same swap. Bits outside the eight known ones are not filed.
std::uint16_t swapDwgFlags(std::uint16_t flags)
{
  struct Pair {
    std::uint16_t a, b;
  };
  static constexpr Pair kSwapped[] = {{0x1, 0x2}, {0x20, 0x40}, {0x200, 0x400}};
  std::uint16_t out = flags & (QxDbMlineStyle::kStartSquareCap | QxDbMlineStyle::kEndSquareCap);
  for (const Pair& pair : kSwapped) {
    if (flags & pair.a)
      out |= pair.b;
    if (flags & pair.b)
      out |= pair.a;
  }
  return out;
}

bool filesLinetypeHandles(const QxDbDwgFiler* filer)
{
  return filer->filerType() != kQxFileFiler || filer->dwgVersion() > kLastIndexedVersion;
}

QxDbDatabase* databaseOf(const QxDbObject* object, const QxDbFiler* filer)
{
  QxDbDatabase* db = object->database();
  if (!db)
    db = filer->database();
  if (!db)
    throw QxError(eNoDatabase);
  return db;
}

// The DXF name of an element's linetype.
QxString linetypeName(QxDbDatabase* db, QxDbObjectId id)
{
  if (db && id == db->getLinetypeByLayerId())
    return QxString(u"BYLAYER");
  if (db && id == db->getLinetypeByBlockId())
    return QxString(u"BYBLOCK");
  return qxDbRecordName(id);
}

// The linetype of a DXF name; CONTINUOUS for a name the table lacks.
QxDbObjectId linetypeOfName(QxDbDatabase* db, const QxString& name)
{
  if (!db)
    return QxDbObjectId();
  const QxDbObjectId tableId = db->getLinetypeTableId();
  QxDbObjectId id = name.isEmpty() ? QxDbObjectId() : qxDbLookUpRecord(tableId, name);
  if (id.isNull())
    id = qxDbLookUpRecord(tableId, QxString(u"CONTINUOUS"));
  return id;
}

} // namespace

QxResult QxDbMlineStyle::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbMlineStyleImpl* s = mlineStyleImpl();
  s->name = filer->readString();
  s->description = filer->readString();
  s->flags = swapDwgFlags(static_cast<std::uint16_t>(filer->readInt16()));
  s->fillColor.dwgIn(filer);
  s->startAngle = filer->readDouble();
  s->endAngle = filer->readDouble();
  const unsigned count = filer->readUInt8();
  const bool handles = filesLinetypeHandles(filer);
  s->elements.clear();
  s->elements.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    QxDbMlineStyleElement element;
    element.offset = filer->readDouble();
    element.color.dwgIn(filer);
    if (handles) {
      element.linetypeId = filer->readHardPointerId();
    } else {
      const auto index = static_cast<std::uint16_t>(filer->readInt16());
      QxDbDatabase* db = databaseOf(this, filer);
      element.linetypeId = qxLinetypeIdByIndex(index, db, db->getLinetypeContinuousId());
    }
    s->elements.push_back(element);
  }
  return eOk;
}

void QxDbMlineStyle::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbMlineStyleImpl* s = mlineStyleImpl();
  filer->writeString(s->name);
  filer->writeString(s->description);
  filer->writeInt16(static_cast<std::int16_t>(swapDwgFlags(s->flags)));
  s->fillColor.dwgOut(filer);
  filer->writeDouble(s->startAngle);
  filer->writeDouble(s->endAngle);
  // The count has 8 bits: the elements written must match it, or the
  // reader would lose its place in the stream.
  const std::size_t count = std::min(s->elements.size(), kMaxFiledElements);
  filer->writeUInt8(static_cast<std::uint8_t>(count));
  const bool handles = filesLinetypeHandles(filer);
  for (std::size_t i = 0; i < count; ++i) {
    const QxDbMlineStyleElement& element = s->elements[i];
    filer->writeDouble(element.offset);
    element.color.dwgOut(filer);
    if (handles) {
      filer->writeHardPointerId(element.linetypeId);
      continue;
    }
    QxDbDatabase* db = databaseOf(this, filer);
    std::uint16_t index = kQxLinetypeByLayerIndex;
    if (!element.linetypeId.isNull()) {
      index = qxLinetypeIndexOfId(element.linetypeId, db);
      if (index == 0xFFFF)
        throw QxError(eInvalidKey);
    }
    filer->writeInt16(static_cast<std::int16_t>(index));
  }
}

QxResult QxDbMlineStyle::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbMlineStyleImpl* s = mlineStyleImpl();
  QxDbDatabase* db = database() ? database() : filer->database();
  s->elements.clear();
  auto atEnd = [filer] { return filer->atEndOfObject() || filer->atExtendedData(); };
  while (!atEnd()) {
    switch (filer->nextItem()) {
    case 2:
      s->name = filer->readString();
      s->name.trimLeft();
      s->checkName(this, qxFilerAuditInfo(filer));
      break;
    case 3:
      s->description = filer->readString();
      break;
    case 51:
      // Angle groups: the filer turns degrees into radians.
      s->startAngle = filer->readDouble();
      break;
    case 52:
      s->endAngle = filer->readDouble();
      break;
    case 62:
      filer->pushBackItem();
      s->fillColor.dxfIn(filer, 0);
      break;
    case 70:
      s->flags = static_cast<std::uint16_t>(filer->readInt16());
      break;
    case 71: {
      // The count only limits the loop: the groups themselves bound it.
      const int wanted = filer->readInt16();
      int done = 0;
      bool pending = false;
      QxDbMlineStyleElement element;
      QxString name;
      auto complete = [&] {
        addElement(element.offset, element.color, linetypeOfName(db, name));
        ++done;
        pending = false;
      };
      while (done < wanted) {
        if (atEnd()) {
          if (pending)
            complete();
          break;
        }
        const int code = filer->nextItem();
        if (code == 49) {
          if (pending) {
            complete();
            filer->pushBackItem();
            continue;
          }
          element = QxDbMlineStyleElement();
          element.color.setColorIndex(0);
          name = QxString();
          element.offset = filer->readDouble();
          pending = true;
        } else if (code == 62) {
          filer->pushBackItem();
          element.color.dxfIn(filer, 0);
        } else if (code == 6) {
          name = filer->readString();
        } else if (code == 0) {
          filer->pushBackItem();
          break;
        }
      }
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}

void QxDbMlineStyle::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  const QxDbMlineStyleImpl* s = mlineStyleImpl();
  QxDbDatabase* db = database() ? database() : filer->database();
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeString(2, s->name);
  filer->writeInt16(70, static_cast<std::int16_t>(s->flags));
  filer->writeString(3, s->description);
  s->fillColor.dxfOut(filer, 0);
  // Written in degrees by the filer.
  filer->writeDouble(51, s->startAngle);
  filer->writeDouble(52, s->endAngle);
  filer->writeInt16(71, static_cast<std::int16_t>(s->elements.size()));
  for (const QxDbMlineStyleElement& element : s->elements) {
    filer->writeDouble(49, element.offset);
    element.color.dxfOut(filer, 0);
    filer->writeString(6, linetypeName(db, element.linetypeId));
  }
}
