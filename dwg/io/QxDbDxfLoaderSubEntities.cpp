// The DXF loader's side of complex entities: the VERTEX, ATTRIB and SEQEND
// records after a POLYLINE or an INSERT belong to it, and the entity
// readers that choose the class of such records.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/entities/QxEntityContainer.h"
#include "dwg/io/QxDbDxfEntityReaders.h"
#include "dwg/io/QxDbDxfLoader.h"
#include "dwg/io/QxDxfReadSupport.h"
#include "runtime/core/QxError.h"

using QxDxfRead::is;

bool QxDbDxfLoader::isMissingReaderClass(const QxError& error, const QxDbObject* object)
{
  // A reader throws before it made its entity only when the class is not
  // registered; errors of the entity's own reading come after.
  const auto* reader = dynamic_cast<const QxDbDxfBase*>(object);
  return reader && !reader->createdEntity() && error.code() == eExtendedError;
}

void QxDbDxfLoader::reportInvalidSubentity(const QxDbObject* holder, const QxDbObject* entity)
{
  QxString text;
  text.format(u"Invalid subentity type %ls", qxDbObjectDescription(entity).c_str());
  if (QxAuditInfo* audit = auditInfo()) {
    audit->printError(holder, text, QxString(u"Invalid"), QxString(u"Removed"));
    audit->errorsFound(1);
    audit->errorsFixed(1);
  } else {
    warn(text);
  }
}

void QxDbDxfLoader::readSubEntities(QxDbObject* owner)
{
  QxDbCommonDxfFilerImpl* f = filer_.get();
  QxEntityContainer* container = owner ? owner->impl()->entityContainer() : nullptr;
  auto* withEnd = dynamic_cast<QxEntitySeqEndContainer*>(container);
  for (;;) {
    if (f->nextItem() != 0) {
      f->pushBackItem();
      return;
    }
    const QxString name = f->readString();
    f->pushBackItem();
    const bool end = is(name, u"SEQEND");
    if (!end && !is(name, u"VERTEX") && !is(name, u"ATTRIB"))
      return;
    if (!container || (end && !withEnd)) {
      // The owner was left out, or keeps no such list.
      f->nextItem();
      skipToNextObject();
    } else if (QxSmartPtr<QxDbObject> read = loadObject()) {
      auto* entity = dynamic_cast<QxDbEntity*>(read.get());
      if (!entity) {
        reportInvalidSubentity(owner, read.get());
      } else if (end) {
        if (withEnd->sequenceEndId().isNull()) {
          withEnd->setSequenceEndId(entity->objectId());
          entity->setOwnerId(owner->objectId());
        }
      } else {
        try {
          // Its groups may name the owner already; the list takes it anew.
          entity->setOwnerId(QxDbObjectId());
          container->appendEntity(entity);
        } catch (const QxError& error) {
          if (error.code() != eIllegalEntityType)
            throw;
          reportInvalidSubentity(owner, entity);
        }
      }
    }
    if (end)
      return;
  }
}
