#include "dwg/io/QxDwgSummaryInfoXrecord.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

constexpr char16_t kEntryName[] = u"DWGPROPS";
constexpr int kMaxCustom = 10;

// Appends a buffer to the chain whose last buffer is `tail`; answers the
// new tail.
QxResBuf* append(QxResBufPtr& head, QxResBuf* tail, QxResBufPtr buffer)
{
  QxResBuf* added = buffer.get();
  if (tail)
    tail->setNext(added);
  else
    head = buffer;
  return added;
}

QxResBuf* appendText(QxResBufPtr& head, QxResBuf* tail, int code, const QxString& text)
{
  QxResBufPtr buffer = QxResBuf::newRb(code);
  buffer->setString(text);
  return append(head, tail, buffer);
}

QxResBuf* appendReal(QxResBufPtr& head, QxResBuf* tail, int code, double value)
{
  QxResBufPtr buffer = QxResBuf::newRb(code);
  buffer->setDouble(value);
  return append(head, tail, buffer);
}

QxResBufPtr chainOf(QxDbDatabase* database, const QxDbDatabaseSummaryInfo& info)
{
  QxResBufPtr head;
  QxResBuf* tail = appendText(head, nullptr, 1, QxString(u"DWGPROPS COOKIE"));
  tail = appendText(head, tail, 2, info.getTitle());
  tail = appendText(head, tail, 3, info.getSubject());
  tail = appendText(head, tail, 4, info.getAuthor());
  tail = appendText(head, tail, 6, info.getComments());
  tail = appendText(head, tail, 7, info.getKeywords());
  tail = appendText(head, tail, 8, info.getLastSavedBy());
  tail = appendText(head, tail, 9, info.getRevisionNumber());
  const int count = std::min(info.numCustomInfo(), kMaxCustom);
  for (int i = 0; i < kMaxCustom; ++i) {
    QxString key;
    QxString value;
    if (i < count)
      info.getCustomSummaryInfo(i, key, value);
    tail = appendText(head, tail, 300 + i, key + QxString(u"=") + value);
  }
  tail = appendReal(head, tail, 40, 0.0);
  tail = appendReal(head, tail, 41, database->getTDUCREATE().julianDate());
  tail = appendReal(head, tail, 42, database->getTDUUPDATE().julianDate());
  tail = appendText(head, tail, 1, info.getHyperlinkBase());
  QxResBufPtr number = QxResBuf::newRb(90);
  number->setInt32(count);
  append(head, tail, number);
  return head;
}

// Applies one item of the chain to the summary information.
void applyItem(QxDbDatabaseSummaryInfo& info, const QxResBuf& item)
{
  const int code = item.restype();
  if (code >= 300 && code <= 309) {
    const QxString text = item.getString();
    const int equals = text.find(u'=');
    if (equals >= 0 && text.length() > 1)
      info.addCustomSummaryInfo(text.left(equals), text.mid(equals + 1));
    return;
  }
  switch (code) {
  case 1: info.setHyperlinkBase(item.getString()); break;
  case 2: info.setTitle(item.getString()); break;
  case 3: info.setSubject(item.getString()); break;
  case 4: info.setAuthor(item.getString()); break;
  case 6: info.setComments(item.getString()); break;
  case 7: info.setKeywords(item.getString()); break;
  case 8: info.setLastSavedBy(item.getString()); break;
  case 9: info.setRevisionNumber(item.getString()); break;
  default: break;  // 40, 41, 42, 90 and unknown codes
  }
}

} // namespace

void qxWriteSummaryInfoXrecord(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  if (!database->dbImpl()->summaryInfo)
    return;
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(database);
  QxResBufPtr chain = chainOf(database, *info);

  QxSmartPtr<QxDbDictionary> root = qxDbOpenDictionary(database->getNamedObjectsDictionaryId(), QxDb::kForRead);
  if (!root)
    return;
  QxDbObjectPtr entry = root->getAt(QxString(kEntryName), QxDb::kForWrite);
  QxDbXrecordPtr xrecord(dynamic_cast<QxDbXrecord*>(entry.get()));
  if (!entry) {
    if (!QxDbXrecord::desc())
      throw QxError(QxString(u"QxDbQxDbXrecordis not loaded"));
    xrecord = QxDbXrecord::createObject();
    root->upgradeOpen();
    root->setAt(QxString(kEntryName), xrecord.get());
  }
  if (xrecord)
    xrecord->setFromRbChain(chain.get(), database);
}

void qxReadSummaryInfoXrecord(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  QxSmartPtr<QxDbDictionary> root = qxDbOpenDictionary(database->getNamedObjectsDictionaryId(), QxDb::kForWrite);
  if (!root)
    return;
  QxDbObjectPtr entry = root->getAt(QxString(kEntryName), QxDb::kForWrite);
  QxDbXrecordPtr xrecord(dynamic_cast<QxDbXrecord*>(entry.get()));
  if (!xrecord)
    return;

  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(database);
  QxResBufPtr chain = xrecord->rbChain(database);
  const QxResBuf* item = chain.get();
  // The cookie is skipped whatever its text.
  if (item && item->restype() == 1)
    item = item->next();
  for (; item; item = item->next())
    applyItem(*info, *item);
  qxDbStoreSummaryInfo(info.get());

  xrecord->erase();
  root->remove(QxString(kEntryName));
}
