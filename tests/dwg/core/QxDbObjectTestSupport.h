// A class dictionary with the object classes registered, test objects of a
// class chosen at run time, and id stubs of a stand-in database.
#pragma once

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbObjectReactor.h"
#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxRxDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QxTestLog = std::vector<std::string>;

// An object whose class, hooks and deletion can be watched.
class QxTestObject : public QxDbObject {
public:
  explicit QxTestObject(QxRxClass* rxClass = nullptr, QxTestLog* log = nullptr) : class_(rxClass), log_(log) {}
  ~QxTestObject() override
  {
    if (deleted)
      *deleted = true;
  }
  QxRxClass* classDescriptor() const override { return class_ ? class_ : QxDbObject::desc(); }

  QxResult openResult = eOk;
  QxResult eraseResult = eOk;
  std::function<void()> onClose;
  bool* deleted = nullptr;

protected:
  QxResult doOpen(QxDb::OpenMode mode) override
  {
    note("own open " + std::to_string(mode));
    return openResult;
  }
  void doClose() override
  {
    note("own close");
    if (onClose)
      onClose();
  }
  QxResult doErase(bool erasing) override
  {
    note(erasing ? "own erase" : "own unerase");
    return eraseResult;
  }
  QxResult doPropertiesQuery(QxRxObject* query) const override
  {
    note("own properties");
    return QxDbObject::doPropertiesQuery(query);
  }

private:
  void note(const std::string& text) const
  {
    if (log_)
      log_->push_back(text);
  }
  QxRxClass* class_;
  QxTestLog* log_;
};

// Registers the runtime classes the object classes hang from and the
// object classes; keeps one database whose stubs the tests use.
class QxDbObjectTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A class registered below "AcDbObject" (or `parent`), removed at the end.
  QxRxClass* newClass(const char16_t* name, QxRxClass* parent = nullptr);
  // A stub of the database without an object.
  QxDbStub* newStub(std::uint64_t handle);
  // Adds `object` (open) to the database under `handle`; the caller's
  // reference stays with the caller.
  QxDbStub* makeResident(QxDbObject* object, std::uint64_t handle);

  QxDbDatabase* database_ = nullptr;
  QxTestLog log;

private:
  QxRxDictionaryPtr dictionary_;
  std::vector<QxRxClass*> classes_;
  QxSmartPtr<QxDbDatabase> databaseHolder_;
};

// Counts the failures the kit reports while it is alive.
class QxReportedFailures {
public:
  QxReportedFailures();
  ~QxReportedFailures();
  int count() const;
  QxReportedFailures(const QxReportedFailures&) = delete;
  QxReportedFailures& operator=(const QxReportedFailures&) = delete;
};
