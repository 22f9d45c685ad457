// The font files a text style makes the drawing depend on, kept in the
// database's file dependency list under "Acad:Text", and the record's close
// step: the prior size of a new style, the change counter and the fonts
// loaded again after a change.
#include "dwg/core/QxDbTextStyleTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbTextFontDependency.h"
#include "dwg/core/QxFileDependencyManager.h"

namespace {

const char16_t* const kTextFeature = u"Acad:Text";

} // namespace

QxString qxShxFileName(const QxString& name)
{
  const int length = name.length();
  if (name.isEmpty() || (length > 3 && name[length - 4] == u'.'))
    return name;
  return name + u".shx";
}

QxString qxBigFontDependencyName(const QxGiTextStyle& style)
{
  return qxShxFileName(style.bigFontFileName());
}

QxString qxFontDependencyName(const QxGiTextStyle& style, QxDbDatabase* database)
{
  if (style.faceName().isEmpty())
    return qxShxFileName(style.fileName());
  QxString found;
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (host && host->findTrueTypeFontFile(style, database, found))
    return found;
  return style.fileName();
}

QxString QxDbTextStyleTableRecordImpl::fontDependencyName() const
{
  return qxFontDependencyName(*this, database());
}

QxString QxDbTextStyleTableRecordImpl::bigFontDependencyName() const
{
  return qxBigFontDependencyName(*this);
}

void QxDbTextStyleTableRecordImpl::updateDependency(FontDependency& dependency, const QxString& name)
{
  if (name.isEmpty() && dependency.name.isEmpty())
    return;
  QxDbDatabase* db = database();
  if (!db)
    return;
  removeDependencyEntry(dependency);
  qxAddFileDependency(db, QxString(kTextFeature), name);
  dependency.registered = true;
  dependency.name = name;
}

void QxDbTextStyleTableRecordImpl::removeDependencyEntry(const FontDependency& dependency)
{
  if (dependency.registered)
    qxRemoveFileDependency(database(), QxString(kTextFeature), dependency.name);
}

void QxDbTextStyleTableRecordImpl::unregisterDependencies()
{
  for (FontDependency* dependency : {&fontDependency, &bigFontDependency}) {
    removeDependencyEntry(*dependency);
    dependency->registered = false;
  }
}

void QxDbTextStyleTableRecordImpl::refreshDependencies(bool onlyUnregistered)
{
  if (!onlyUnregistered || !fontDependency.registered)
    updateDependency(fontDependency, fontDependencyName());
  if (!onlyUnregistered || !bigFontDependency.registered)
    updateDependency(bigFontDependency, bigFontDependencyName());
}

void QxDbTextStyleTableRecord::doClose()
{
  QxDbSymbolTableRecord::doClose();
  QxDbTextStyleTableRecordImpl* impl = styleImpl();
  QxDbDatabase* db = database();
  const QxDbDatabaseImpl* d = QxDbDatabaseImpl::of(db);
  if (!d)
    return;
  const bool reading = d->readingFile || d->isLoading;
  const bool created = impl->QxDbObjectImpl::hasFlag(kQxObjAppendPending);
  if (!reading && created && !impl->QxDbObjectImpl::hasFlag(kQxObjModifiedByUndo) && !isErased())
    impl->priorSize = db->getTEXTSIZE();
  if (!impl->QxDbObjectImpl::hasFlag(kQxObjModified))
    return;
  if (!reading && !created)
    ++impl->changeCounter;
  if (!isErased())
    impl->refreshDependencies(true);
  impl->setLoaded(false);
}
