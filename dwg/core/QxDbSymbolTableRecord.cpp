// Symbol table records: names and their character rules, renaming through
// the owner table, xref dependence, decorated names and the run-time
// class.
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxRxClassSlot.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbMangledName.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxCodePageChars.h"

namespace {

QxRxClass* g_recordClass = nullptr;

QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbSymbolTableRecord, kQxAttach); }

// The longest name the checks look at.
constexpr int kMaxNameLength = 65534;

struct CharRange {
  char16_t first;
  char16_t last;
};

constexpr CharRange kSymbolChars[] = {
#define QX_SYMBOL_CHARS(first, last) {first, last},
#include "dwg/core/QxDbSymUtilChars.def"
#undef QX_SYMBOL_CHARS
};

// The owner table of a record, opened in `mode`; null when the record has
// no owner or the owner is no table.
QxDbSymbolTablePtr ownerTable(const QxDbObjectImpl* record, QxDb::OpenMode mode)
{
  QxDbObjectPtr owner = record->ownerId().openObject(mode, true);
  return QxDbSymbolTablePtr(dynamic_cast<QxDbSymbolTable*>(owner.get()));
}

} // namespace

bool qxDbIsSymbolNameChar(char16_t ch)
{
  for (const CharRange& range : kSymbolChars) {
    if (ch < range.first)
      return false;
    if (ch <= range.last)
      return true;
  }
  return false;
}

// ---- implementation record ------------------------------------------------------

QxDbSymbolTableRecordImpl::QxDbSymbolTableRecordImpl() = default;

QxDbSymbolTableRecordImpl::~QxDbSymbolTableRecordImpl() = default;

QxDbSymbolTableRecordImpl* QxDbSymbolTableRecordImpl::of(const QxDbSymbolTableRecord* record)
{
  return record ? record->recordImpl() : nullptr;
}

bool QxDbSymbolTableRecordImpl::mayBeDropped() const { return false; }

int QxDbSymbolTableRecordImpl::validateName(const QxString& name, bool allowLeadingStar)
{
  const int length = name.length();
  if (length > kMaxNameLength)
    throw QxError(eInvalidInput);
  for (int i = 0; i < length; ++i) {
    const char16_t ch = name[i];
    if (i == 0 && ch == u'*') {
      if (allowLeadingStar && length > 1)
        continue;
      return 0;
    }
    if (ch == u' ' || ch == u'|') {
      if (i == 0 || i == length - 1)
        return i;
      continue;
    }
    if (!qxDbIsSymbolNameChar(ch))
      return i;
  }
  return -1;
}

void QxDbSymbolTableRecordImpl::resolveXrefBlock(const QxDbSymbolTable* blockTable)
{
  const int bar = name_.find(u'|');
  if (bar > 0 && blockTable)
    xrefBlockId_ = blockTable->getAt(name_.left(bar));
}

std::uint8_t QxDbSymbolTableRecordImpl::getFlags() const { return flags_; }

void QxDbSymbolTableRecordImpl::setFlags(std::uint8_t flags) { flags_ = flags; }

void QxDbSymbolTableRecordImpl::setXrefBlockId(QxDbObjectId id)
{
  xrefBlockId_ = id;
  if (id.isNull())
    flags_ &= static_cast<std::uint8_t>(~kQxSymDependent);
  else
    flags_ |= kQxSymDependent;
}

QxString QxDbSymbolTableRecordImpl::dxfName() const { return name_; }

void QxDbSymbolTableRecordImpl::setNameRaw(const QxString& name) { name_ = name; }

void QxDbSymbolTableRecordImpl::setNameWithTable(const QxString& name)
{
  if (name == name_)
    return;
  const QxDbObjectId id = objectId();
  const QxDbObjectId owner = ownerId();
  if (id.isNull()) {
    setNameRaw(name);
    return;
  }
  if (!owner.isNull()) {
    const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(owner.database());
    if (db && db->renamesBypassTables) {
      setNameRaw(name);
      return;
    }
  }
  if (name.isEmpty())
    throw QxError(eEmptyRecordName);
  QxDbSymbolTablePtr table = ownerTable(this, QxDb::kForWrite);
  if (!table) {
    setNameRaw(name);
    return;
  }
  QxDbSymbolTableImpl* t = table->tableImpl();
  const QxResult result = t->renameEntry(name_, name, id);
  switch (result) {
  case eOk:
    return;
  case eKeyNotFound:
    setNameRaw(name);
    return;
  case eDuplicateRecordName:
    throw qxDuplicateRecordNameError(t->getIdByName(name, false));
  default:
    throw QxError(result);
  }
}

bool QxDbSymbolTableRecordImpl::decorateName(int context, int kind, const QxString& name, int counter,
                                             const QxString& prefix)
{
  if (kind == 3 && context == 4) {
    name_ = prefix + u"|" + name;
  } else if (kind == 5) {
    QxString plain = name_;
    if (!plain.isEmpty() && plain[0] == u'$') {
      const int close = plain.findFrom(u'$', 1);
      if (close >= 0)
        plain = plain.mid(close + 1);
    }
    const int bar = plain.findFrom(u'|', 1);
    if (bar >= 0)
      plain = plain.mid(bar + 1);
    name_ = plain;
  } else {
    name_ = qxDbMangledName(prefix, counter, name);
  }
  return true;
}

void QxDbSymbolTableRecordImpl::invalidateOwnerOrder() const
{
  if (QxDbSymbolTablePtr table = ownerTable(this, QxDb::kForRead))
    table->tableImpl()->sorted = false;
}

// ---- class -------------------------------------------------------------------

QxRxClass* QxDbSymbolTableRecord::desc() { return g_recordClass; }

QxRxClass* QxDbSymbolTableRecord::classDescriptor() const { return g_recordClass; }

QxRxObject* QxDbSymbolTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_recordClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbSymbolTableRecord::rxInit()
{
  if (g_recordClass)
    throw QxError(eExtendedError);
  const QxString dxfName(u"SYMBOL_TABLE_RECORD");
  const QxString application(u"AutoCAD 2000");
  g_recordClass = qxNewRxClass(QxString(u"AcDbSymbolTableRecord"), QxDbObject::desc(), newRecord, 0, 0, 0,
                               &dxfName, &application, nullptr, 384);
}

void QxDbSymbolTableRecord::rxUninit() { qxRemoveRegisteredClass(g_recordClass); }

QxDbSymbolTableRecord::QxDbSymbolTableRecord() : QxDbObject(new QxDbSymbolTableRecordImpl) {}

QxDbSymbolTableRecord::QxDbSymbolTableRecord(QxDbSymbolTableRecordImpl* impl) : QxDbObject(impl) {}

QxDbSymbolTableRecord::~QxDbSymbolTableRecord() = default;

QxDbSymbolTableRecordImpl* QxDbSymbolTableRecord::recordImpl() const
{
  return static_cast<QxDbSymbolTableRecordImpl*>(impl());
}

// ---- name and dependence -------------------------------------------------------------

QxString QxDbSymbolTableRecord::getName() const
{
  requireOpenForRead();
  return recordImpl()->name();
}

void QxDbSymbolTableRecord::setName(const QxString& name)
{
  requireOpenForWrite();
  const QxString decoded = name.isEmpty() ? name : decodeEscapes(name);
  if (QxDbSymbolTableRecordImpl::validateName(decoded, false) != -1)
    throw QxError(eInvalidSymbolTableName);
  recordImpl()->setNameWithTable(decoded);
}

bool QxDbSymbolTableRecord::isDependent() const
{
  requireOpenForRead();
  return (recordImpl()->getFlags() & kQxSymDependent) != 0;
}

bool QxDbSymbolTableRecord::isResolved() const
{
  requireOpenForRead();
  return (recordImpl()->getFlags() & kQxSymResolved) != 0;
}

QxDbObjectId QxDbSymbolTableRecord::xrefBlockId() const
{
  requireOpenForRead();
  return recordImpl()->xrefBlockId();
}

void QxDbSymbolTableRecord::copyContentsFrom(const QxRxObject* other)
{
  const auto* source = dynamic_cast<const QxDbSymbolTableRecord*>(other);
  if (!source)
    throw QxError(eNotThatKindOfClass);
  requireOpenForWrite();
  const QxDbSymbolTableRecordImpl* from = source->recordImpl();
  QxDbSymbolTableRecordImpl* to = recordImpl();
  to->setNameRaw(from->name());
  to->setFlags(from->getFlags());
  to->setXrefBlockIdRaw(from->xrefBlockId());
}

QxResult QxDbSymbolTableRecord::doErase(bool erasing)
{
  if (!erasing) {
    QxDbSymbolTablePtr table = ownerTable(recordImpl(), QxDb::kForRead);
    if (table && table->tableImpl()->needsUniqueName(this) && table->has(recordImpl()->name()))
      return eDuplicateRecordName;
  }
  return eOk;
}

void QxDbSymbolTableRecord::doSwapIdWith(QxDbObject*) { recordImpl()->invalidateOwnerOrder(); }

QxString QxDbSymbolTableRecord::dxfSubclassName() const { return QxString(); }

bool QxDbSymbolTableRecord::mayBeUnnamedInDxf() const { return false; }

bool QxDbSymbolTableRecord::writesDxfFlags() const { return true; }
