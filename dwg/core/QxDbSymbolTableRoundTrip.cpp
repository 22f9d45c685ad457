// Names of symbol table records that older file versions cannot hold:
// shortened (and made unique) before such a save, the long name kept in
// the "ACAD_XREC_ROUNDTRIP" xrecord and restored after loading.
#include "dwg/core/QxDbSymbolTable.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHeaderVars.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAbstractViewTableRecordRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePageChars.h"

namespace {

constexpr int kVersionR14 = 21;  // AC1014: the last version with short names
constexpr int kVersionR12 = 16;  // AC1009
constexpr int kMaxCounterDigits = 7;
constexpr int kSuffixedLength = 25;
constexpr int kShortName = 26;
constexpr int kShortPrefix = 4;
constexpr int kShortBarName = 31;
constexpr int kShortDependentName = 30;

const char16_t* const kRoundTripKey = u"ACAD_XREC_ROUNDTRIP";
const char16_t* const kExtNames = u"EXTNAMES";

bool isAsciiAlnum(char16_t ch)
{
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// The name with every character older files refuse replaced by "_"; a
// leading "*" stays.
QxString validForOldFiles(const QxString& name)
{
  QxString valid = name;
  for (int i = 0; i < valid.length(); ++i) {
    const char16_t ch = valid[i];
    if (i == 0 && ch == u'*')
      continue;
    if (!isAsciiAlnum(ch) && ch != u'$' && ch != u'-' && ch != u'_' && ch != u'|')
      valid.setAt(i, u'_');
  }
  return valid;
}

bool hasLongNameMark(QxDbObjectId id) { return !id.isNull() && id.stub()->hasFlag(kQxStubLongNameMark); }

} // namespace

QxDbDictionaryPtr qxDbExtensionDictionaryFor(QxDbObject* object)
{
  object->createExtensionDictionary();
  QxDbObjectPtr dictionary = object->extensionDictionary().openObject(QxDb::kForWrite);
  return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(dictionary.get()));
}

namespace {

QxResBufPtr newString(int code, const QxString& value)
{
  QxResBufPtr item = QxResBuf::newRb(code);
  item->setString(value);
  return item;
}

} // namespace

QxString qxDbNextNameCounter(const QxString& counter)
{
  QxString next = counter;
  for (int i = next.length() - 1; i >= 0; --i) {
    const char16_t ch = next[i];
    if (ch == u'Z') {
      next.setAt(i, u'0');
      continue;
    }
    next.setAt(i, ch == u'9' ? u'A' : static_cast<char16_t>(ch + 1));
    return next;
  }
  if (next.length() >= kMaxCounterDigits)
    throw QxError(eOutOfRange);
  next.insertChar(0, u'0');
  return next;
}

QxString QxDbSymbolTableRecordImpl::makeUniqueName(const QxString& name) const
{
  QxDbObjectPtr owner = ownerId().openObject(QxDb::kForRead, true);
  auto* table = dynamic_cast<QxDbSymbolTable*>(owner.get());
  if (!table)
    return name;
  QxString candidate = name;
  QxString counter;
  while (table->has(candidate)) {
    counter = qxDbNextNameCounter(counter);
    if (name.length() + counter.length() <= kSuffixedLength) {
      candidate = name + counter;
    } else {
      const int kept = name.length() - counter.length();
      candidate = kept > 0 ? name.left(kept) + counter : counter;
    }
  }
  return candidate;
}

void QxDbSymbolTableRecordImpl::composeRoundTripData(QxDbSymbolTableRecord* object, int format, int version)
{
  if (version > kVersionR14)
    return;
  const QxString n = name();
  const int bar = n.find(u'|');
  QxString s;
  if (bar <= 0) {
    s = n.left(hasLongNameMark(objectId()) ? kShortPrefix : kShortName);
  } else if (bar > kShortPrefix) {
    QxString prefix;
    QxDbObjectPtr block = xrefBlockId().openObject(QxDb::kForRead);
    if (auto* record = dynamic_cast<QxDbSymbolTableRecord*>(block.get()))
      prefix = record->recordImpl()->name().left(hasLongNameMark(xrefBlockId()) ? kShortPrefix : kShortName);
    else
      prefix = n.left(kShortPrefix);
    const int room = kShortDependentName - prefix.length();
    s = prefix + u"|" + n.mid(bar + 1).left(room < kShortName ? room : kShortName);
  } else {
    s = n.left(kShortBarName);
  }
  s = validForOldFiles(s);
  if (s == n)
    return;
  s = makeUniqueName(s);
  try {
    setNameWithTable(s);
  } catch (const QxError& error) {
    if (error.code() != eDuplicateRecordName)
      throw;
    s = makeUniqueName(s);
    setNameWithTable(s);
  }
  QxDbDatabase* db = object->database();
  if (format != 0 || version <= kVersionR12 || !db || !qxDbKeepsRoundTripData(db))
    return;
  QxDbXrecordPtr xrecord = object->xrecordByName(QxString(kRoundTripKey));
  QxResBufPtr head = newString(102, QxString(kExtNames));
  QxResBufPtr shortName = newString(1, s);
  QxResBufPtr longName = newString(2, n);
  head->setNext(shortName.get());
  shortName->setNext(longName.get());
  QxResBufPtr data = xrecord->rbChain(db);
  longName->setNext(data.get());
  xrecord->setFromRbChain(head.get(), db);
}

void QxDbSymbolTableRecordImpl::decomposeRoundTripData(QxDbSymbolTableRecord* object, QxAuditInfo*)
{
  name_ = decodeEscapes(name_);
  if (flags_ & kQxSymDependent) {
    flags_ &= static_cast<std::uint8_t>(~kQxSymResolved);
    const bool bar = name_.findFrom(u'|', 1) >= 0;
    QxDbDatabase* db = object->database();
    if (!xrefBlockId_.isNull() || bar) {
      if (db && !db->getVISRETAIN())
        object->erase();
      return;
    }
    flags_ &= static_cast<std::uint8_t>(~kQxSymDependent);
  }
  QxDbRoundTripData data(object);
  if (!data.valid())
    return;
  if (QxResBufPtr names = data.take(kExtNames, {1, 2})) {
    // The short name the older file holds, then the name it stands for.
    if (names->getString() == name_) {
      name_ = names->next()->getString();
      invalidateOwnerOrder();
    }
  }
  data.finish();
}

void QxDbSymbolTableRecord::decomposeRoundTripDataOnce(int format, int version, QxAuditInfo* auditInfo)
{
  if (!qxDbStubMarkDecomposed(requireOpenForRead()->stub()))
    return;
  impl()->decomposeRoundTripData(this, format, version);
  recordImpl()->decomposeRoundTripData(this, auditInfo);
}

void QxDbSymbolTableImpl::composeRoundTripData(QxDbSymbolTable* table, int format, int version)
{
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbSymbolTableRecordPtr record = it->getRecord(QxDb::kForWrite);
    if (record && record->database() == table->database())
      record->recordImpl()->composeRoundTripData(record.get(), format, version);
  }
}

void QxDbSymbolTableImpl::decomposeRoundTripData(QxDbSymbolTable* table, QxAuditInfo* auditInfo)
{
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbSymbolTableRecordPtr record = it->getRecord(QxDb::kForWrite);
    if (!record)
      continue;
    if (!qxDbStubMarkDecomposed(record->objectId().stub()))
      continue;
    record->recordImpl()->decomposeRoundTripData(record.get(), auditInfo);
  }
}

void QxDbSymbolTableImpl::collectLongDependentNames(QxDbObjectId tableId, QxArray<QxDbObjectId>& blocks)
{
  QxDbObjectPtr object = tableId.openObject(QxDb::kForRead);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  if (!table)
    return;
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    QxDbSymbolTableRecordPtr record = it->getRecord(QxDb::kForRead);
    if (!record || !record->isDependent() || record->recordImpl()->name().length() <= kShortBarName)
      continue;
    const QxDbObjectId block = record->recordImpl()->xrefBlockId();
    if (block.isNull() || hasLongNameMark(block))
      continue;
    block.stub()->setFlag(kQxStubLongNameMark);
    blocks.append(block);
  }
}
