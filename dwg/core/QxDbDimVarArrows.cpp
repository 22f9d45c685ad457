#include "dwg/core/QxDbDimVars.h"

namespace {

// The block table record of a name; the symbol tables have not landed yet.
QxDbObjectId blockNamed(const QxString&, QxDbDatabase*)
{
  return QxDbObjectId();
}

} // namespace

QxDbObjectId qxDbArrowBlockId(const QxString& name, QxDbDatabase* database)
{
  if (name.isEmpty() || name == QxString(u"."))
    return QxDbObjectId();
  QxDbObjectId id = blockNamed(name, database);
  if (id.isNull() && name.c_str()[0] != u'_')
    id = blockNamed(QxString(u"_") + name, database);
  return id;
}
