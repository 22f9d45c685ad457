// Per-viewport overrides of layer properties: blocks of xrecords in the
// layer's extension dictionary, one xrecord per property, one block per
// viewport: 102 "{<kind>", 335 viewport id, the value, 102 "}".
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <vector>

namespace {

enum OverrideKind { kColor = 0, kLinetype, kLineWeight, kPlotStyle, kTransparency, kKindCount };

struct OverrideInfo {
  const char16_t* xrecordName;
  const char16_t* opening;
};

const OverrideInfo kOverrides[kKindCount] = {
    {u"ADSK_XREC_LAYER_COLOR_OVR", u"{ADSK_LYR_COLOR_OVERRIDE"},
    {u"ADSK_XREC_LAYER_LINETYPE_OVR", u"{ADSK_LYR_LINETYPE_OVERRIDE"},
    {u"ADSK_XREC_LAYER_LINEWT_OVR", u"{ADSK_LYR_LINEWT_OVERRIDE"},
    {u"ADSK_XREC_LAYER_PLOTSTYLE_OVR", u"{ADSK_LYR_PLOTSTYLE_OVERRIDE"},
    {u"ADSK_XREC_LAYER_ALPHA_OVR", u"{ADSK_LYR_ALPHA_OVERRIDE"},
};

constexpr int kOpenCloseCode = 102;
constexpr int kViewportCode = 335;

QxDbDictionaryPtr openExtensionDictionary(const QxDbObject* object, QxDb::OpenMode mode)
{
  const QxDbObjectId id = object->extensionDictionary();
  if (id.isNull())
    return nullptr;
  QxDbObjectPtr opened = id.openObject(mode);
  if (!opened)
    return nullptr;
  auto* dictionary = dynamic_cast<QxDbDictionary*>(opened.get());
  if (!dictionary)
    throw QxError_NotThatKindOfClass(opened->classDescriptor(), QxDbDictionary::desc());
  return QxDbDictionaryPtr(dictionary);
}

QxDbXrecordPtr overrideXrecord(const QxDbObject* layer, OverrideKind kind, QxDb::OpenMode mode)
{
  QxDbDictionaryPtr dictionary = openExtensionDictionary(layer, QxDb::kForRead);
  if (!dictionary)
    return nullptr;
  QxDbObjectPtr entry = dictionary->getAt(QxString(kOverrides[kind].xrecordName), mode);
  return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(entry.get()));
}

// The groups of an xrecord as a list of buffers.
std::vector<QxResBufPtr> groupsOf(const QxDbXrecord* xrecord, QxDbDatabase* database)
{
  std::vector<QxResBufPtr> groups;
  for (QxResBufPtr rb = xrecord->rbChain(database); rb; rb = rb->next())
    groups.push_back(rb);
  return groups;
}

bool isText(const QxResBuf* rb, int code, const char16_t* text)
{
  return rb->restype() == code && rb->getString() == QxString(text);
}

bool namesViewport(const QxResBuf* rb, QxDbObjectId viewport, QxDbDatabase* database)
{
  return rb->restype() == kViewportCode && rb->getObjectId(database) == viewport;
}

// The position of the opening group of the block of `viewport`, or -1.
int findBlock(const std::vector<QxResBufPtr>& groups, OverrideKind kind, QxDbObjectId viewport,
              QxDbDatabase* database)
{
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (isText(groups[i].get(), kOpenCloseCode, kOverrides[kind].opening) &&
        namesViewport(groups[i + 1].get(), viewport, database))
      return static_cast<int>(i);
  }
  return -1;
}

// The value group of the block of `viewport`; null when there is none.
QxResBufPtr overrideValue(const QxDbLayerTableRecord* layer, OverrideKind kind, QxDbObjectId viewport)
{
  if (viewport.isNull())
    return nullptr;
  QxDbXrecordPtr xrecord = overrideXrecord(layer, kind, QxDb::kForRead);
  if (!xrecord)
    return nullptr;
  QxDbDatabase* db = layer->database();
  const std::vector<QxResBufPtr> groups = groupsOf(xrecord.get(), db);
  const int at = findBlock(groups, kind, viewport, db);
  if (at < 0 || static_cast<std::size_t>(at) + 2 >= groups.size())
    return nullptr;
  return groups[static_cast<std::size_t>(at) + 2];
}

void removeBlock(QxDbLayerTableRecord* layer, OverrideKind kind, QxDbObjectId viewport)
{
  QxDbXrecordPtr xrecord = overrideXrecord(layer, kind, QxDb::kForRead);
  if (!xrecord)
    return;
  QxDbDatabase* db = layer->database();
  const std::vector<QxResBufPtr> groups = groupsOf(xrecord.get(), db);
  const int start = findBlock(groups, kind, viewport, db);
  if (start < 0)
    return;
  std::size_t end = static_cast<std::size_t>(start) + 2;
  while (end < groups.size() && !isText(groups[end].get(), kOpenCloseCode, u"}"))
    ++end;
  if (end >= groups.size())
    return;
  xrecord->upgradeOpen();
  if (start == 0 && end + 1 == groups.size()) {
    xrecord->erase();
    return;
  }
  layer->requireOpenForWrite();
  QxResBufPtr head;
  QxResBuf* tail = nullptr;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i >= static_cast<std::size_t>(start) && i <= end)
      continue;
    QxResBufPtr copy = QxResBuf::newRb(groups[i]->restype());
    copy->copyContentsFrom(groups[i].get());
    if (tail)
      tail->setNext(copy.get());
    else
      head = copy;
    tail = copy.get();
  }
  xrecord->setFromRbChain(head.get(), db);
}

} // namespace

QxCmColor QxDbLayerTableRecord::color(QxDbObjectId viewport, bool* isOverride) const
{
  QxCmColor value = color();
  QxResBufPtr rb = overrideValue(this, kColor, viewport);
  if (isOverride)
    *isOverride = rb != nullptr;
  if (rb)
    value.setColor(static_cast<std::uint32_t>(rb->getInt32()));
  return value;
}

QxDbObjectId QxDbLayerTableRecord::linetypeObjectId(QxDbObjectId viewport, bool* isOverride) const
{
  QxResBufPtr rb = overrideValue(this, kLinetype, viewport);
  if (isOverride)
    *isOverride = rb != nullptr;
  return rb ? rb->getObjectId(database()) : linetypeObjectId();
}

int QxDbLayerTableRecord::lineWeight(QxDbObjectId viewport, bool* isOverride) const
{
  QxResBufPtr rb = overrideValue(this, kLineWeight, viewport);
  if (isOverride)
    *isOverride = rb != nullptr;
  return rb ? rb->getInt32() : lineWeight();
}

QxDbObjectId QxDbLayerTableRecord::plotStyleNameId(QxDbObjectId viewport, bool* isOverride) const
{
  QxResBufPtr rb = overrideValue(this, kPlotStyle, viewport);
  if (isOverride)
    *isOverride = rb != nullptr;
  return rb ? rb->getObjectId(database()) : plotStyleNameId();
}

std::uint32_t QxDbLayerTableRecord::transparency(QxDbObjectId viewport, bool* isOverride) const
{
  QxResBufPtr rb = overrideValue(this, kTransparency, viewport);
  if (isOverride)
    *isOverride = rb != nullptr;
  return rb ? static_cast<std::uint32_t>(rb->getInt32()) : transparency();
}

QxString QxDbLayerTableRecord::plotStyleName(QxDbObjectId viewport) const
{
  return qxPlotStyleNameText(database(), plotStyleNameId(viewport), color(viewport).colorIndex());
}

bool QxDbLayerTableRecord::hasOverrides(QxDbObjectId viewport) const
{
  requireOpenForRead();
  for (int kind = 0; kind < kKindCount; ++kind) {
    if (overrideValue(this, static_cast<OverrideKind>(kind), viewport))
      return true;
  }
  return false;
}

bool QxDbLayerTableRecord::hasAnyOverrides() const
{
  requireOpenForRead();
  QxDbDictionaryPtr dictionary = openExtensionDictionary(this, QxDb::kForRead);
  if (!dictionary)
    return false;
  for (const OverrideInfo& info : kOverrides) {
    if (dictionary->has(QxString(info.xrecordName)))
      return true;
  }
  return false;
}

void QxDbLayerTableRecord::removeViewportOverrides(QxDbObjectId viewport)
{
  requireOpenForRead();
  for (int kind = 0; kind < kKindCount; ++kind) {
    removeBlock(this, static_cast<OverrideKind>(kind), viewport);
    layerImpl()->overrideCache = 0;
  }
}

bool QxDbLayerTableRecord::subWorldDraw(QxGiWorldDraw*) const
{
  QxDbLayerTableRecordImpl* impl = QxDbLayerTableRecordImpl::of(this);
  if (!(impl->overrideCache & 0x1))
    impl->overrideCache = static_cast<std::uint8_t>(0x1 | (hasAnyOverrides() ? 0x2 : 0));
  return !(impl->overrideCache & 0x2);
}
