// Layers saved to versions that lack some of their properties: hidden
// system layers get names those files hold, and lineweight, plot style,
// plottable bit, true colour and material travel in the round-trip
// xrecord, to be taken back when the file is loaded again.
#include "dwg/core/QxDbLayerTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"

namespace {

constexpr int kVersionR14 = 21;   // AC1014
constexpr int kVersionR2000 = 23; // AC1015
constexpr int kVersionR2004 = 25; // AC1018

const char16_t* const kAnnoScaleInfoKey = u"ASDK_XREC_ANNO_SCALE_INFO";
const char16_t* const kLightsLayer = u"ADSK_SYSTEM_LIGHTS";
const char16_t* const kConstraintsLayer = u"ADSK_CONSTRAINTS";
const char16_t* const kOldConstraintsLayer = u"*LayerNameForDynamicConstraint";
const char16_t* const kExemptApp = u"ACAD_EXEMPT_FROM_CAD_STANDARDS";

// The id a round-trip item names; null for an item that holds none.
QxDbObjectId idOf(const QxResBuf* item, QxDbDatabase* db)
{
  try {
    return item->getObjectId(db);
  } catch (const QxError&) {
    return QxDbObjectId();
  }
}

QxDbXrecordPtr openEntry(QxDbDictionary* dictionary, const char16_t* key)
{
  QxDbObjectPtr entry = dictionary->getAt(QxString(key), QxDb::kForWrite);
  return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(entry.get()));
}

// A hidden name older files cannot hold: the name without its "*", made
// free in the layer table by a number.
QxString freeOldName(QxDbLayerTableRecord* layer, const QxString& stripped)
{
  QxDbObjectPtr owner = layer->ownerId().openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbLayerTable*>(owner.get());
  if (!table)
    throw QxError(eNotThatKindOfClass);
  QxString candidate = stripped;
  for (int n = 1; table->has(candidate); ++n)
    candidate.format(u"%ls%d", stripped.c_str(), n);
  return candidate;
}

} // namespace

void QxDbLayerTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  auto* layer = static_cast<QxDbLayerTableRecord*>(object);
  const QxString current = name();
  if (version <= kVersionR2004 && !current.isEmpty() && current[0] == u'*') {
    const QxString stripped = current.mid(1);
    if (stripped.isEmpty()) {
      object->erase();
      return;
    }
    const QxString renamed = freeOldName(layer, stripped);
    if (stripped == kLightsLayer) {
      layer->setDescription(QxString(u"Special layer for Autodesk lights, do not use"));
      setFlag(kQxLayerFrozen, true);
      setFlag(kQxLayerLocked, true);
    }
    layer->setName(renamed);
  }

  QxDbDatabase* db = object->database();
  if (format == 0 && db && qxDbKeepsRoundTripData(db)) {
    QxDbRbChainBuilder chain;
    if (version <= kVersionR14) {
      if (lineWeightIndex != kQxLayerDefaultLineWeightIndex)
        chain.tagged(u"LINEWEIGHT", 280)->setInt8(static_cast<std::int8_t>(lineWeightIndex));
      // Colour-dependent plot styles are named after the colour, which the
      // file keeps anyway.
      const QxString plotStyle = db->getPSTYLEMODE() ? QxString() : layer->plotStyleName();
      if (!plotStyle.isEmpty() && plotStyle.compareNoCase(QxString(u"Normal")) != 0)
        chain.tagged(u"PLOTSTYLENAMESTR", 1)->setString(plotStyle);
      if (!isPlottable())
        chain.tagged(u"PLOTBIT", 280)->setInt8(0);
    }
    if (version <= kVersionR2000 && color.colorMethod() == QxCmEntityColor::kByColor) {
      chain.tagged(u"COLORACI", 70)
          ->setInt16(QxCmEntityColor::lookUpACI(color.red(), color.green(), color.blue()));
      chain.tagged(u"COLORTRUE", 90)->setInt32(static_cast<std::int32_t>(color.color()));
      if (!color.colorName().isEmpty())
        chain.tagged(u"COLORNAME", 1)->setString(color.colorName());
    }
    if (version <= kVersionR2004 && !materialIdField.isNull())
      chain.tagged(u"MATERIAL", 340)->setObjectId(materialIdField);
    qxDbAppendRoundTripItems(object, chain.head());
  }

  QxDbSymbolTableRecordImpl::composeRoundTripData(object, format, version);

  if (format != 0 && version <= kVersionR14 && object->xData(QxString(kExemptApp))) {
    QxResBufPtr head = QxResBuf::newRb(1001);
    head->setString(QxString(kExemptApp));
    object->setXData(head.get());
  }
}

void QxDbLayerTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo* auditInfo)
{
  QxDbSymbolTableRecordImpl::decomposeRoundTripData(object, auditInfo);
  QxDbDatabase* db = object->database();
  if (!db || object->isErased())
    return;
  auto* layer = static_cast<QxDbLayerTableRecord*>(object);

  // The system layers: older files hold them without their "*".
  const QxString current = name();
  if (current == kOldConstraintsLayer) {
    setNameWithTable(QxString(u"*") + kConstraintsLayer);
  } else if (current == kLightsLayer || current == kConstraintsLayer) {
    layer->setDescription(QxString());
    setFlag(kQxLayerFrozen, false);
    setFlag(kQxLayerLocked, false);
    setNameWithTable(QxString(u"*") + current);
  }

  if (QxDbRoundTripData data(object); data.valid()) {
    if (QxResBufPtr value = data.take(u"LINEWEIGHT", {280}))
      lineWeightIndex = static_cast<std::uint8_t>(value->getInt16());
    if (QxResBufPtr value = data.take(u"PLOTSTYLENAMESTR", {1}))
      layer->setPlotStyleName(value->getString());
    if (QxResBufPtr value = data.take(u"PLOTBIT", {280}))
      plottable = value->getInt16() != 0;
    // The true colour and its name hold only while the index the file
    // carries is the one the older version saw beside them.
    int expectedIndex = color.colorIndex();
    if (QxResBufPtr value = data.take(u"COLORACI", {0}))
      expectedIndex = value->getInt16();
    if (QxResBufPtr value = data.take(u"COLORTRUE", {0})) {
      if (color.colorIndex() == expectedIndex)
        color.setColor(static_cast<std::uint32_t>(value->getInt32()));
    }
    if (QxResBufPtr value = data.take(u"COLORNAME", {0})) {
      if (color.colorIndex() == expectedIndex)
        color.setNames(value->getString(), QxString());
    }
    if (QxResBufPtr value = data.take(u"MATERIAL", {0}))
      materialIdField = idOf(value.get(), db);
    data.finish();
  }

  QxDbObjectPtr dictionaryObject = object->extensionDictionary().openObject(QxDb::kForWrite);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(dictionaryObject.get());
  if (!dictionary)
    return;

  // A layer that only stood in for an annotation scale in an older file:
  // its objects went with their scales, so the layer goes too.
  if (QxDbXrecordPtr info = openEntry(dictionary, kAnnoScaleInfoKey)) {
    QxResBufPtr chain = info->rbChain(db);
    const QxDbObjectId first = chain ? idOf(chain.get(), db) : QxDbObjectId();
    if (!first.isNull()) {
      if (db->getCLAYER() == object->objectId()) {
        const QxDbObjectId second = chain->next() ? idOf(chain->next(), db) : QxDbObjectId();
        db->setCLAYER(second.isValid() && !second.isErased() ? second : db->getLayerZeroId());
      }
      object->objectId().stub()->setFlag(kQxStubErased);
    }
  }
  dictionaryObject = nullptr;
  object->releaseExtensionDictionary();
}
