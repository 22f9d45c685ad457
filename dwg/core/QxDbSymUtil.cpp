// Symbol name checks and repairs, layers by name and the standard styles.
#include "dwg/core/QxDbSymUtil.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"

#include <cwctype>
#include <map>
#include <mutex>

namespace {

// Characters past this many are taken as valid.
constexpr int kMaxScannedChars = 4096;
constexpr unsigned kLayerRecordClass = 51;

// The position of the first character refused at its place, or -1. A
// blank passes inside a name; with `xrefName` a vertical bar does too.
int firstRefusedChar(const QxString& name, bool xrefName)
{
  const int length = name.length();
  const int scanned = length < kMaxScannedChars ? length : kMaxScannedChars;
  for (int i = 0; i < scanned; ++i) {
    const char16_t ch = name[i];
    if (qxDbIsSymbolNameChar(ch))
      continue;
    const bool inner = i > 0 && i < length - 1;
    if (inner && (ch == u' ' || (xrefName && ch == u'|')))
      continue;
    return i;
  }
  return -1;
}

bool isBlank(char16_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

void trimBlanks(QxString& text)
{
  int first = 0;
  int last = text.length();
  while (first < last && isBlank(text[first]))
    ++first;
  while (last > first && isBlank(text[last - 1]))
    --last;
  if (first != 0 || last != text.length())
    text = text.midCount(first, last - first);
}

// The repair counts of the databases, from 1 each.
int nextGeneratedNumber(const QxDbDatabase* database)
{
  static std::mutex lock;
  static std::map<const QxDbDatabase*, int> numbers;
  std::lock_guard<std::mutex> hold(lock);
  auto [entry, added] = numbers.try_emplace(database, 1);
  (void)added;
  return entry->second++;
}

// The cached id of a standard record, looked up in `tableId` while the
// cache is null (a null answer is not kept).
QxDbObjectId cachedRecord(QxDbObjectId& cache, QxDbObjectId tableId, const QxString& name)
{
  if (cache.isNull())
    cache = qxDbOpenOrThrow<QxDbSymbolTable>(tableId, QxDb::kForRead)->getAt(name);
  return cache;
}

} // namespace

QxResult QxDbSymbolUtil::checkSymbolName(const QxString& name, bool xrefName)
{
  if (name.isEmpty())
    return eInvalidInput;
  return firstRefusedChar(name, xrefName) < 0 ? eOk : eInvalidInput;
}

QxResult QxDbSymbolUtil::fixSymbolName(QxString& result, const QxString& name, QxDbDatabase* database,
                                       bool xrefName, char16_t replacement, bool markGenerated)
{
  result = name;
  if (name.isEmpty())
    return eInvalidInput;
  if (firstRefusedChar(name, xrefName) < 0)
    return eOk;
  QxString text;
  if (database && markGenerated) {
    QxDbHostAppServices* services = database->appServices();
    QxString mark = services ? services->composeMessage(536) : QxString();
    if (mark.isEmpty())
      mark = qxResultMessage(536);
    QxString number;
    number.format(u"(%d)_", nextGeneratedNumber(database));
    text = mark + number;
  }
  text += name;
  // A replacement that can never make the name valid (itself refused where
  // it lands, or a blank that trimming takes away again) gives way to "_"
  // once every character could have been replaced.
  int rounds = text.length() + 1;
  for (int refused = firstRefusedChar(text, xrefName); refused >= 0; refused = firstRefusedChar(text, xrefName)) {
    if (--rounds < 0)
      replacement = u'_';
    text.setAt(refused, replacement);
    trimBlanks(text);
    if (text.isEmpty())
      text = QxString(replacement, 1);
  }
  result = text;
  return eOk;
}

QxDbObjectId QxDbSymbolUtil::getOrCreateLayer(QxDbDatabase* database, const QxString& name)
{
  if (name == u".")
    return QxDbObjectId();
  QxDbSymbolTablePtr table = qxDbOpenOrThrow<QxDbSymbolTable>(database->getLayerTableId(), QxDb::kForRead);
  QxDbObjectId id = table->getAt(name);
  if (!id.isNull())
    return id;
  table->upgradeOpen();
  if (!qxDbBuiltInClass(kLayerRecordClass))
    return QxDbObjectId();
  try {
    QxDbObjectPtr object =
        qxDbCreateBuiltInObject(kLayerRecordClass, QxDbSymbolTableRecord::desc(), "QxDbLayerTableRecord");
    auto* record = static_cast<QxDbSymbolTableRecord*>(object.get());
    record->setName(name);
    id = table->add(record);
  } catch (const QxError&) {
    return QxDbObjectId();
  }
  return id;
}

QxDbObjectId QxDbSymbolUtil::standardTextStyleId(QxDbDatabase* database)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  return cachedRecord(db->idTextStyleStandard, db->idTextStyleTable, QxString(u"Standard"));
}

QxDbObjectId QxDbSymbolUtil::standardDimStyleId(QxDbDatabase* database)
{
  QxDbDatabaseImpl* db = database->dbImpl();
  const QxString name(database->getMEASUREMENT() != 0 ? u"ISO-25" : u"Standard");
  return cachedRecord(db->idDimStyleStandard, db->idDimStyleTable, name);
}

QxDbObjectId QxDbSymbolUtil::standardMLineStyleId(QxDbDatabase* database)
{
  QxDbObjectId styles = database->getMLineStyleDictionaryId();
  if (styles.isNull()) {
    QxDbObjectPtr root = database->getNamedObjectsDictionaryId().openObject();
    if (auto* named = dynamic_cast<QxDbDictionary*>(root.get()))
      styles = named->getIdAt(QxString(u"ACAD_MLINESTYLE"));
  }
  QxDbObjectPtr object = styles.openObject();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (object && !dictionary)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbDictionary::desc());
  if (!dictionary || dictionary->numEntries() == 0)
    throw QxError(eInvalidDrawing);
  return dictionary->getIdAt(QxString(u"Standard"));
}
