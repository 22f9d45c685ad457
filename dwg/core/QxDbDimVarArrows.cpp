#include "dwg/core/QxDbDimVars.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbSymTabImpl.h"

namespace {

// The live block table record of a name; null without a block table.
QxDbObjectId blockNamed(const QxString& name, QxDbDatabase* database)
{
  return database ? qxDbRecordOfName(database->getBlockTableId(), name) : QxDbObjectId();
}

} // namespace

// The standard arrowhead blocks are made by the entity module, which is not
// part of the kit yet: a name without a block gives the null id.
QxDbObjectId qxDbArrowBlockId(const QxString& name, QxDbDatabase* database)
{
  if (name.isEmpty() || name == QxString(u"."))
    return QxDbObjectId();
  QxDbObjectId id = blockNamed(name, database);
  if (id.isNull() && name.c_str()[0] != u'_')
    id = blockNamed(QxString(u"_") + name, database);
  return id;
}
