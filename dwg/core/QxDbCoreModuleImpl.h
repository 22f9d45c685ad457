// Inside the DWG core module: the table of built-in DWG classes.
#pragma once

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/text/QxString.h"

class QxDbDwgClassMap {
public:
  // A class descriptor that lives inside the table: references are not
  // counted, and its implementation record is embedded.
  class Entry final : public QxRxClass {
  public:
    Entry();
    ~Entry() override;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void addReference() override {}
    void releaseReference() override {}
    std::int32_t referenceCount() const override { return 1; }

    QxRxClassImpl& record() { return record_; }

    // This entry while a class is registered in it, else null.
    QxRxClass* registeredSelf = nullptr;

  private:
    QxRxClassImpl record_;
  };

  QxDbDwgClassMap();
  ~QxDbDwgClassMap();
  QxDbDwgClassMap(const QxDbDwgClassMap&) = delete;
  QxDbDwgClassMap& operator=(const QxDbDwgClassMap&) = delete;

  // "ObjectDBX Classes", the application name of every built-in class.
  const QxString& applicationName() const { return applicationName_; }
  Entry& entry(unsigned number) { return entries_[number]; }
  const Entry& entry(unsigned number) const { return entries_[number]; }
  // The slot of a descriptor, or -1 when it is not one of the entries.
  int indexOf(const QxRxClass* descriptor) const;

private:
  QxString applicationName_;
  Entry entries_[kQxDbBuiltInClassCount];
};

// Publishes the table qxDbBuiltInClass reads (null withdraws it).
void qxDbPublishBuiltInClassTable(QxDbDwgClassMap* map);
