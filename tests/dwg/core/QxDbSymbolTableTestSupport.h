// A database with the symbol table classes registered and its standard
// tables made, for the tests of tables, records and their utilities.
#pragma once

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModuleImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/core/QxDwgStream.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <utility>
#include <vector>

// Keeps the findings reported to it as "value|validation|default".
class VoFindingLog : public QxDbAuditInfo {
public:
  explicit VoFindingLog(bool fix) { setFixErrors(fix); }
  using QxDbAuditInfo::printError;
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + validation.ansiText() + "|" + defaultValue.ansiText());
  }
  std::vector<std::string> lines;
};

// A bit stream that answers a chosen filer type and file version and notes
// the references announced to it.
class VoVersionedStream : public QxDwgStream {
public:
  VoVersionedStream(QxDbFilerType type, int version) : type_(type), version_(version) {}
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override
  {
    QxDwgStream::addObjectReference(id, kind);
    announced.push_back({id, kind});
  }
  std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>> announced;

private:
  QxDbFilerType type_;
  int version_;
};

class QxDbSymbolTableTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    qxDbPublishBuiltInClassTable(&classes_);
    QxDbDatabase::rxInit();
    QxDbSymbolTable::rxInit();
    QxDbSymbolTableRecord::rxInit();
    QxDbRegAppTable::rxInit();
    QxDbVXTable::rxInit();
    registerMore();
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
    table_ = openTable(db_->getRegAppTableId());
  }
  void TearDown() override
  {
    table_ = nullptr;
    db_ = nullptr;
    unregisterMore();
    QxDbVXTable::rxUninit();
    QxDbRegAppTable::rxUninit();
    QxDbSymbolTableRecord::rxUninit();
    QxDbSymbolTable::rxUninit();
    QxDbDatabase::rxUninit();
    qxDbPublishBuiltInClassTable(nullptr);
    QxDbObjectTest::TearDown();
  }

  // Classes of further tables, registered after the core ones.
  virtual void registerMore() {}
  virtual void unregisterMore() {}

  static QxDbSymbolTablePtr openTable(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbSymbolTablePtr(dynamic_cast<QxDbSymbolTable*>(object.get()));
  }

  // A new application record named `name` (not added).
  static QxDbRegAppTableRecordPtr newApp(const char16_t* name)
  {
    QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
    record->setName(QxString(name));
    return record;
  }
  // Adds an application record to the table under test.
  QxDbObjectId add(const char16_t* name)
  {
    QxDbRegAppTableRecordPtr record = newApp(name);
    return table_->add(record.get());
  }
  static QxDbSymbolTableRecordPtr openRecord(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite,
                                             bool openErased = false)
  {
    QxDbObjectPtr object = id.openObject(mode, openErased);
    return QxDbSymbolTableRecordPtr(dynamic_cast<QxDbSymbolTableRecord*>(object.get()));
  }
  static std::string nameOf(QxDbObjectId id)
  {
    return std::string(QxDbSymbolTableImpl::keyOf(id).ansiText());
  }
  // The names an iterator yields ("-" for an id that names nothing).
  static std::vector<std::string> walk(QxDbSymbolTableIterator* it, bool forward = true, bool skipErased = true)
  {
    std::vector<std::string> names;
    for (; !it->done(); it->step(forward, skipErased)) {
      const std::string name = nameOf(it->getRecordId());
      names.push_back(name.empty() ? "-" : name);
    }
    return names;
  }

  QxDbDwgClassMap classes_;
  QxSmartPtr<QxDbDatabase> db_;
  QxDbSymbolTablePtr table_;
};
