#include "dwg/entities/QxDbDatabaseObjectHelpers.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbMlineStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

constexpr std::uint16_t kNoIndex = 0xFFFF;

QxDbObjectId tableIdOf(QxDbDatabase* database, bool layers)
{
  if (!database)
    throw QxError(eNoDatabase);
  return layers ? database->getLayerTableId() : database->getLinetypeTableId();
}

std::uint16_t indexIn(QxDbObjectId tableId, QxDbObjectId id)
{
  QxSmartPtr<QxDbSymbolTable> table = qxDbOpenOrThrow<QxDbSymbolTable>(tableId);
  return static_cast<std::uint16_t>(table->tableImpl()->findIdIndex(id));
}

} // namespace

QxDbObjectId QxDbSymbolTable::idAtIndex(std::uint16_t index, QxDbObjectId defaultId) const
{
  requireOpenForRead();
  try {
    return tableImpl()->getIdAt(index);
  } catch (const QxError& error) {
    if (error.code() != eInvalidIndex)
      throw;
    return defaultId;
  }
}

std::uint16_t QxDbSymbolTable::indexOf(QxDbObjectId id) const
{
  requireOpenForRead();
  const auto index = static_cast<std::uint16_t>(tableImpl()->findIdIndex(id));
  if (index == kNoIndex)
    throw QxError(eInvalidKey);
  return index;
}

QxSmartPtr<QxDbMlineStyle> qxCreateStandardMlineStyle(QxDbObjectId linetypeId)
{
  QxDbMlineStylePtr style = QxDbMlineStyle::createObject();
  style->setName(QxString(u"Standard"));
  const QxCmColor byLayer(QxCmEntityColor::kByLayer);
  style->addElement(0.5, byLayer, linetypeId, true);
  style->addElement(-0.5, byLayer, linetypeId, true);
  return style;
}

QxDbObjectId qxLayerIdByIndex(std::uint16_t index, QxDbDatabase* database, QxDbObjectId defaultId)
{
  return qxDbOpenOrThrow<QxDbSymbolTable>(tableIdOf(database, true))->idAtIndex(index, defaultId);
}

QxDbObjectId qxLinetypeIdByIndex(std::uint16_t index, QxDbDatabase* database, QxDbObjectId defaultId)
{
  return qxDbOpenOrThrow<QxDbSymbolTable>(tableIdOf(database, false))->idAtIndex(index, defaultId);
}

std::uint16_t qxLayerIndexOfId(QxDbObjectId id, QxDbDatabase* database)
{
  return indexIn(tableIdOf(database, true), id);
}

std::uint16_t qxLinetypeIndexOfId(QxDbObjectId id, QxDbDatabase* database)
{
  return indexIn(tableIdOf(database, false), id);
}

void qxAppendAcadXData(QxDbObject* object, QxSmartPtr<QxResBuf>& chain)
{
  QxDbObjectImpl* impl = object->impl();
  QxSmartPtr<QxResBuf> data = impl->getXData(QxString(u"ACAD"), false);
  if (!data) {
    data = QxResBuf::newRb(1001);
    data->setString(QxString(u"ACAD"));
  }
  QxResBuf::last(data.get())->setNext(chain.get());
  impl->replaceXData(data.get(), false, 16384, false);
  chain = nullptr;
}
