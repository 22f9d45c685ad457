#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include "runtime/core/QxAssert.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxOverrule.h"
#include "runtime/text/QxString.h"

void QxDbObjectTest::SetUp()
{
  dictionary_ = qxNewRxDictionary(QxDictionaryCompare::Less, QxDictionaryMutex::Always);
  qxSetClassDictionaryPointer(dictionary_.get());
  QxRxOverrule::rxInit();
  QxGiDrawableOverrule::rxInit();
  QxGiDrawable::rxInit();
  QxDbObject::rxInit();
  databaseHolder_ = QxDbDatabase::createObject();
  database_ = databaseHolder_.get();
}

void QxDbObjectTest::TearDown()
{
  database_ = nullptr;
  databaseHolder_ = nullptr;
  QxRxOverrule::removeAllOverrules();
  QxRxOverrule::setIsOverruling(false);
  for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
    qxDeleteRxClass(*it);
  QxDbObject::rxUninit();
  QxGiDrawable::rxUninit();
  QxGiDrawableOverrule::rxUninit();
  QxRxOverrule::rxUninit();
  qxSetClassDictionaryPointer(nullptr);
}

QxRxClass* QxDbObjectTest::newClass(const char16_t* name, QxRxClass* parent)
{
  QxRxClass* c = qxNewRxClass(QxString(name), parent ? parent : QxDbObject::desc());
  classes_.push_back(c);
  return c;
}

QxDbStub* QxDbObjectTest::newStub(std::uint64_t handle)
{
  return database_->getObjectId(QxDbHandle(handle), true).stub();
}

QxDbStub* QxDbObjectTest::makeResident(QxDbObject* object, std::uint64_t handle)
{
  QxDbHandle wanted(handle);
  return database_->addObject(object, QxDbObjectId(), &wanted).stub();
}

namespace {
int g_reported = 0;
void countReport(const char*, const char*, int) { ++g_reported; }
QxAssertFunc g_previousHandler = nullptr;
} // namespace

QxReportedFailures::QxReportedFailures()
{
  g_reported = 0;
  g_previousHandler = qxSetAssertHandler(countReport);
}

QxReportedFailures::~QxReportedFailures() { qxSetAssertHandler(g_previousHandler); }

int QxReportedFailures::count() const { return g_reported; }
