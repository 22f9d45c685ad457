// Databases made by the host services: they know their services, hold the
// default contents or stay empty for a file, and are announced to the
// event reactors.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxRxEvent.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

class CreationCounter : public QxRxEventReactor {
public:
  void databaseConstructed(QxDbDatabase* database) override { created.push_back(database); }
  std::vector<QxDbDatabase*> created;
};

class CreateDatabase : public VoStartedCoreTest {};

TEST_F(CreateDatabase, TheHostMakesDatabasesAndTellsTheReactors)
{
  QxStaticRxObject<QxDbHostAppServices> host;
  QxSmartPtr<QxRxEvent> events = qxRxEvent();
  ASSERT_TRUE(events);
  QxSmartPtr<CreationCounter> counter = QxRxObjectImpl<CreationCounter>::createObject();
  events->addReactor(counter.get());

  QxSmartPtr<QxDbDatabase> metric = host.createDatabase(true, 1);
  ASSERT_TRUE(metric);
  EXPECT_EQ(metric->appServices(), &host);
  EXPECT_EQ(metric->getMEASUREMENT(), 1);
  EXPECT_FALSE(metric->getModelSpaceId().isNull()) << "default contents";

  QxSmartPtr<QxDbDatabase> empty = host.createDatabase(false);
  EXPECT_TRUE(empty->getBlockTableId().isNull()) << "left empty for a file";
  EXPECT_EQ(empty->appServices(), &host);

  EXPECT_EQ(counter->created, (std::vector<QxDbDatabase*>{metric.get(), empty.get()}));
  events->removeReactor(counter.get());
  metric = nullptr;
  empty = nullptr;
}

} // namespace
