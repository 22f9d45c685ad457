// The font files a text style makes the drawing depend on, kept in the
// database's file dependency list under "Acad:Text", and the record's close
// step: the prior size of a new style, the change counter and the fonts
// loaded again after a change.
#include "dwg/core/QxDbTextStyleTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"

#include <algorithm>

namespace {

const char16_t* const kTextFeature = u"Acad:Text";

// A name without an extension of three letters gets ".shx".
QxString withShxExtension(const QxString& name)
{
  const int length = name.length();
  if (name.isEmpty() || (length > 3 && name[length - 4] == u'.'))
    return name;
  return name + u".shx";
}

} // namespace

QxString QxDbTextStyleTableRecordImpl::fontDependencyName() const
{
  // A TrueType face depends on the file named for it as it stands.
  return faceName().isEmpty() ? withShxExtension(fileName()) : fileName();
}

QxString QxDbTextStyleTableRecordImpl::bigFontDependencyName() const
{
  return withShxExtension(bigFontFileName());
}

void QxDbTextStyleTableRecordImpl::updateDependency(FontDependency& dependency, const QxString& name)
{
  if (name.isEmpty() && dependency.name.isEmpty())
    return;
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  if (!db)
    return;
  removeDependencyEntry(dependency);
  if (!name.isEmpty())
    db->fileDependencies.emplace_back(QxString(kTextFeature), name);
  dependency.registered = true;
  dependency.name = name;
}

void QxDbTextStyleTableRecordImpl::removeDependencyEntry(const FontDependency& dependency)
{
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  if (!db || !dependency.registered || dependency.name.isEmpty())
    return;
  auto& list = db->fileDependencies;
  const auto entry = std::find(list.begin(), list.end(), std::make_pair(QxString(kTextFeature), dependency.name));
  if (entry != list.end())
    list.erase(entry);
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
