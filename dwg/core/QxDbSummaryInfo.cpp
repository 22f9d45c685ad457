#include "dwg/core/QxDbSummaryInfo.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <utility>
#include <vector>

namespace {

class QxDbSummaryInfoImpl : public QxDbDatabaseSummaryInfo {
public:
  QxString getTitle() const override { return texts_[kTitle]; }
  void setTitle(const QxString& text) override { texts_[kTitle] = text; }
  QxString getSubject() const override { return texts_[kSubject]; }
  void setSubject(const QxString& text) override { texts_[kSubject] = text; }
  QxString getAuthor() const override { return texts_[kAuthor]; }
  void setAuthor(const QxString& text) override { texts_[kAuthor] = text; }
  QxString getKeywords() const override { return texts_[kKeywords]; }
  void setKeywords(const QxString& text) override { texts_[kKeywords] = text; }
  QxString getComments() const override { return texts_[kComments]; }
  void setComments(const QxString& text) override { texts_[kComments] = text; }
  QxString getLastSavedBy() const override { return texts_[kLastSavedBy]; }
  void setLastSavedBy(const QxString& text) override { texts_[kLastSavedBy] = text; }
  QxString getRevisionNumber() const override { return texts_[kRevisionNumber]; }
  void setRevisionNumber(const QxString& text) override { texts_[kRevisionNumber] = text; }
  QxString getHyperlinkBase() const override { return texts_[kHyperlinkBase]; }
  void setHyperlinkBase(const QxString& text) override { texts_[kHyperlinkBase] = text; }

  int numCustomInfo() const override { return static_cast<int>(custom_.size()); }

  void addCustomSummaryInfo(const QxString& key, const QxString& value) override { custom_.emplace_back(key, value); }

  bool deleteCustomSummaryInfo(const QxString& key) override
  {
    const int index = find(key);
    if (index < 0)
      return false;
    custom_.erase(custom_.begin() + index);
    return true;
  }

  void deleteCustomSummaryInfo(int index) override
  {
    checkIndex(index);
    custom_.erase(custom_.begin() + index);
  }

  bool getCustomSummaryInfo(const QxString& key, QxString& value) const override
  {
    const int index = find(key);
    value = index < 0 ? QxString() : custom_[index].second;
    return index >= 0;
  }

  void getCustomSummaryInfo(int index, QxString& key, QxString& value) const override
  {
    checkIndex(index);
    key = custom_[index].first;
    value = custom_[index].second;
  }

  void setCustomSummaryInfo(const QxString& key, const QxString& value) override
  {
    const int index = find(key);
    if (index < 0)
      custom_.emplace_back(key, value);
    else
      custom_[index].second = value;
  }

  void setCustomSummaryInfo(int index, const QxString& key, const QxString& value) override
  {
    if (index < 0)
      throw QxError(eInvalidIndex);
    if (static_cast<std::size_t>(index) >= custom_.size())
      custom_.resize(static_cast<std::size_t>(index) + 1);
    custom_[index] = {key, value};
  }

  QxDbDatabase* database() const override { return database_; }
  void setDatabase(QxDbDatabase* database) override { database_ = database; }

  // The texts and the custom list; the binding stays.
  void copyContentsFrom(const QxRxObject* other) override
  {
    const auto* source = dynamic_cast<const QxDbSummaryInfoImpl*>(other);
    if (!source)
      throw QxError_NotThatKindOfClass(other ? other->classDescriptor() : nullptr, QxDbDatabaseSummaryInfo::desc());
    for (int i = 0; i < kTextCount; ++i)
      texts_[i] = source->texts_[i];
    custom_ = source->custom_;
  }

  void writeTo(QxDbDwgFiler* filer) const
  {
    for (const QxString& text : texts_)
      filer->writeString(text);
    filer->writeInt32(static_cast<std::int32_t>(custom_.size()));
    for (const auto& [key, value] : custom_) {
      filer->writeString(key);
      filer->writeString(value);
    }
  }

  void readFrom(QxDbDwgFiler* filer)
  {
    for (QxString& text : texts_)
      text = filer->readString();
    const std::int32_t count = filer->readInt32();
    custom_.clear();
    // Each pair takes bytes of the record: a damaged count ends with the
    // reader's own end-of-data error instead of a huge reservation.
    for (std::int32_t i = 0; i < count; ++i) {
      QxString key = filer->readString();
      QxString value = filer->readString();
      custom_.emplace_back(std::move(key), std::move(value));
    }
  }

private:
  enum Text { kTitle, kSubject, kAuthor, kKeywords, kComments, kLastSavedBy, kRevisionNumber, kHyperlinkBase, kTextCount };

  int find(const QxString& key) const
  {
    for (std::size_t i = 0; i < custom_.size(); ++i)
      if (custom_[i].first.compareNoCase(key) == 0)
        return static_cast<int>(i);
    return -1;
  }
  void checkIndex(int index) const
  {
    if (index < 0 || static_cast<std::size_t>(index) >= custom_.size())
      throw QxError(eInvalidIndex);
  }

  QxString texts_[kTextCount];
  std::vector<std::pair<QxString, QxString>> custom_;
  QxDbDatabase* database_ = nullptr;
};

QxRxObjectPtr newSummaryInfo() { return QxRxObjectImpl<QxDbSummaryInfoImpl, QxRxObject>::createObject(); }

QxSmartPtr<QxDbSummaryInfoImpl> createBound(QxDbDatabase* database)
{
  QxRxClass* infoClass = QxDbDatabaseSummaryInfo::desc();
  if (!infoClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = infoClass->create();
  auto* info = dynamic_cast<QxDbSummaryInfoImpl*>(made.get());
  if (!info)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, infoClass);
  info->setDatabase(database);
  return QxSmartPtr<QxDbSummaryInfoImpl>(info);
}

QxDbSummaryInfoImpl* storedOf(QxDbDatabase* database)
{
  return static_cast<QxDbSummaryInfoImpl*>(database->dbImpl()->summaryInfo.get());
}

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbDatabaseSummaryInfo, QxRxObject, &newSummaryInfo)

QxDbDatabaseSummaryInfoPtr qxDbSummaryInfoOf(QxDbDatabase* database)
{
  if (!database)
    throw QxError(eNullObjectPointer);
  QxSmartPtr<QxDbSummaryInfoImpl> info = createBound(database);
  if (const QxDbSummaryInfoImpl* stored = storedOf(database))
    info->copyContentsFrom(stored);
  return QxDbDatabaseSummaryInfoPtr(info.get());
}

void qxDbStoreSummaryInfo(const QxDbDatabaseSummaryInfo* info)
{
  if (!info)
    throw QxError(eNullObjectPointer);
  QxDbDatabase* database = info->database();
  if (!database)
    throw QxError(eNoDatabase);
  QxDbDatabaseImpl* record = database->dbImpl();
  if (!record->summaryInfo)
    record->summaryInfo = QxRxObjectPtr(createBound(database).get());
  QxDbSummaryInfoImpl* stored = storedOf(database);
  database->requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(database, kQxDbUndoSummaryInfo))
    stored->writeTo(recorder);
  stored->copyContentsFrom(info);
}

void qxDbReplaySummaryInfoUndo(QxDbDatabase* database, QxDbDwgFiler* filer)
{
  QxSmartPtr<QxDbSummaryInfoImpl> info = createBound(database);
  info->readFrom(filer);
  qxDbStoreSummaryInfo(info.get());
}
