// The dimension style that applies to a new dimension, leader or
// tolerance: the child style of the current style for the kind of
// dimension, with the database's current dimension variables overriding
// where they differ from the current style.
#include "dwg/core/QxDbDatabase.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"

namespace {

constexpr unsigned kDimStyleTableClass = 68;

struct ChildSuffix {
  // Built-in DWG types of the dimension classes (0: none) and a class
  // found by name (null: none).
  unsigned types[2];
  const char16_t* className;
  const char16_t* suffix;
};

// Tested in this order.
const ChildSuffix kChildSuffixes[] = {
    {{21, 22}, u"AcDbArcDimension", u"$0"},
    {{23, 24}, nullptr, u"$2"},
    {{26, 0}, nullptr, u"$3"},
    {{25, 0}, u"AcDbRadialDimensionLarge", u"$4"},
    {{20, 0}, nullptr, u"$6"},
    {{45, 46}, nullptr, u"$7"},
};

bool isClass(const QxRxClass* dimensionClass, const QxRxClass* candidate)
{
  return candidate && dimensionClass == candidate;
}

const char16_t* suffixOf(const QxRxClass* dimensionClass)
{
  for (const ChildSuffix& row : kChildSuffixes) {
    bool match = false;
    for (unsigned type : row.types)
      match = match || (type != 0 && isClass(dimensionClass, qxDbBuiltInClass(type)));
    if (!match && row.className) {
      QxRxDictionary* classes = qxClassDictionaryPointer();
      QxRxObjectPtr named = classes ? classes->getAt(QxString(row.className)) : QxRxObjectPtr();
      match = isClass(dimensionClass, dynamic_cast<QxRxClass*>(named.get()));
    }
    if (match)
      return row.suffix;
  }
  return nullptr;
}

} // namespace

QxDbObjectId QxDbDatabase::childDimStyleId(const QxRxClass* dimensionClass, QxDbObjectId parentId) const
{
  QxDbDimStyleTableRecordPtr parent = qxDbCastOrThrow<QxDbDimStyleTableRecord>(parentId.openObject());
  if (!parent)
    return QxDbObjectId();
  const char16_t* suffix = suffixOf(dimensionClass);
  if (!suffix)
    return QxDbObjectId();
  const QxString name = parent->getName() + QxString(suffix);
  QxDbObjectPtr owner = parent->ownerId().openObjectOrThrow();
  QxRxClass* tableClass = qxDbBuiltInClass(kDimStyleTableClass);
  auto* table = dynamic_cast<QxDbSymbolTable*>(owner.get());
  if (!table || !tableClass || !owner->classDescriptor()->isDerivedFrom(tableClass))
    throw QxError_NotThatKindOfClass(owner->classDescriptor(), tableClass ? tableClass : QxDbSymbolTable::desc());
  return table->getAt(name);
}

void QxDbDatabase::prepareDimStyleData(const QxRxClass* dimensionClass, QxDbDimStyleTableRecord* target,
                                       QxDbObjectId& styleId) const
{
  if (!target)
    throw QxError(eNullObjectPointer);
  const QxDbObjectId parentId = getDIMSTYLE();
  const QxDbObjectId childId = childDimStyleId(dimensionClass, parentId);
  if (childId.isNull()) {
    styleId = parentId;
    copyDimVarsTo(target);
    return;
  }
  styleId = childId;
  QxDbDimStyleTableRecordPtr parent = qxDbCastOrThrow<QxDbDimStyleTableRecord>(parentId.openObject());
  QxDbDimStyleTableRecordPtr child = qxDbCastOrThrow<QxDbDimStyleTableRecord>(childId.openObject());
  const QxDbDimVars& current = dbImpl_->header.dimVars;
  QxDbDimVars applied = current;
  if (!parent || !child) {
    target->setDimVars(applied);
    return;
  }
  const QxDbDimVars& parentVars = parent->dimVars();
  const QxDbDimVars& childVars = child->dimVars();
  // An override (a current value other than the style's) wins over the
  // child's value.
#define QX_DIM_VAR(Name, ...)                                                                      \
  if (parentVars.m_##Name == current.m_##Name)                                                     \
    applied.m_##Name = childVars.m_##Name;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  target->setDimVars(applied);
}

void QxDbDatabase::copyDimVarsTo(QxDbDimStyleTableRecord* target) const
{
  if (!target)
    throw QxError(eNullObjectPointer);
  target->requireOpenForWrite();
  target->setDimVars(dbImpl_->header.dimVars);
}
