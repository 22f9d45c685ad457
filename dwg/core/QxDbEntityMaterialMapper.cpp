// The material mapper of an entity: kept as the extended data of two
// applications, read into a record on first use and kept until the entity
// changes.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbMaterialMapperXData.h"
#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/text/QxString.h"

namespace {

const char16_t* const kMapperApp = u"ACAD_MATERIAL_MAPPER";
const char16_t* const kMapper2App = u"ACAD_MATERIAL_MAPPER_2";

// Empties the application's extended data, when the entity has any.
void clearApplication(QxDbEntity* entity, const char16_t* app)
{
  if (!entity->xData(QxString(app)))
    return;
  QxSmartPtr<QxResBuf> bare = QxResBuf::newRb(1001);
  bare->setString(QxString(app));
  entity->setXData(bare.get());
}

void writeApplication(QxDbEntity* entity, const char16_t* app, const QxResBuf* chain)
{
  if (QxDbDatabase* database = entity->database())
    database->addRegAppIfMissing(QxString(app));
  entity->setXData(chain);
}

} // namespace

void QxDbEntityImpl::setMaterialMapper(QxDbEntity* entity, const QxGiMapper* mapper)
{
  if (mapper) {
    writeApplication(entity, kMapperApp, qxMaterialMapperXData(*mapper).get());
    // The second application only carries a V tiling that differs.
    if (QxSmartPtr<QxResBuf> second = qxMaterialMapperXData2(*mapper))
      writeApplication(entity, kMapper2App, second.get());
    else
      clearApplication(entity, kMapper2App);
    materialMapper = std::make_shared<QxGiMapper>(*mapper);
  } else {
    clearApplication(entity, kMapperApp);
    clearApplication(entity, kMapper2App);
    materialMapper.reset();
  }
  // Set last: every extended data change above forgets the kept mapper.
  entityFlags |= kQxEntMapperLoaded;
}

bool QxDbEntity::materialMapper(QxGiMapper& mapper) const
{
  auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  if (!(record->entityFlags & kQxEntMapperLoaded)) {
    std::shared_ptr<QxGiMapper> built;
    QxSmartPtr<QxResBuf> first = xData(QxString(kMapperApp));
    if (std::optional<QxGiMapper> read = qxMaterialMapperFromXData(first.get())) {
      built = std::make_shared<QxGiMapper>(*read);
      if (QxSmartPtr<QxResBuf> second = xData(QxString(kMapper2App)))
        qxTilingFromXData2(built.get(), second.get());
    }
    record->materialMapper = std::move(built);
    record->entityFlags |= kQxEntMapperLoaded;
  }
  if (!record->materialMapper)
    return false;
  mapper = *record->materialMapper;
  return true;
}

QxResult QxDbEntity::setMaterialMapper(const QxGiMapper* mapper, bool doSubents)
{
  requireOpenForWrite();
  entityImpl()->setMaterialMapper(this, mapper);
  if (QxEntityContainer* subentities = qxDbSubentityContainer(this, doSubents))
    subentities->setMaterialMapper(mapper);
  return eOk;
}
