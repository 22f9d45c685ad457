// The shared bodies of the object context protocol over an entity's
// context data manager: adding, removing and the default data.
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/entities/QxDbObjectContextTestSupport.h"

namespace {

class PlainEntity : public QxDbEntity {};

// A context of the collection "OTHER" standing for a given object.
class OtherContext : public QxDbObjectContext {
public:
  explicit OtherContext(QxDbObjectId id) : id_(id) {}
  QxString name() const override { return QxString(u"other"); }
  QxResult setName(const QxString&) override { return eOk; }
  QxDbObjectId uniqueIdentifier() const override { return id_; }
  QxString collectionName() const override { return QxString(u"OTHER"); }

private:
  QxDbObjectId id_;
};

class QxDbObjectContextPETest : public VoContextDrawingTest {
protected:
  void SetUp() override
  {
    VoContextDrawingTest::SetUp();
    QxDbEntity::desc()->addProtocolExtension(QxDbObjectContextInterface::desc(), &protocol_);
  }
  void TearDown() override
  {
    QxDbEntity::desc()->removeProtocolExtension(QxDbObjectContextInterface::desc());
    QxDbEntity::desc()->removeProtocolExtension(QxDbAnnotativeObjectPE::desc());
    VoContextDrawingTest::TearDown();
  }

  const QxDbObjectContextPE& protocol() const { return protocol_; }
  QxDbContextDataSubManager* scaleData(VoAnnotativeEntity* entity)
  {
    return entity->manager()->subManager(QxString(kQxAnnotationScalesCollection));
  }
  static std::vector<double> positions(const QxDbContextDataSubManager& sub)
  {
    std::vector<double> xs;
    for (int i = 0; i < sub.count(); ++i)
      xs.push_back(voBlkRefData(sub.entryAt(i).data)->position().x);
    return xs;
  }
  static std::vector<bool> defaults(const QxDbContextDataSubManager& sub)
  {
    std::vector<bool> flags;
    for (int i = 0; i < sub.count(); ++i)
      flags.push_back(sub.entryAt(i).data->isDefaultContextData());
    return flags;
  }

  QxStaticRxObject<VoContextPE> protocol_;
  QxStaticRxObject<VoAnnotativeMarker> marker_;
};

TEST_F(QxDbObjectContextPETest, RegisteredBelowTheInterface)
{
  ASSERT_NE(QxDbObjectContextPE::desc(), nullptr);
  EXPECT_EQ(QxDbObjectContextPE::desc()->parent(), QxDbObjectContextInterface::desc());
  EXPECT_EQ(voThrownCode([] { QxDbObjectContextPE::rxInit(); }), eExtendedError);
  QxSmartPtr<VoAnnotativeEntity> entity(new VoAnnotativeEntity, kQxAttach);
  QxRxObjectPtr found(entity->queryProtocol(QxDbObjectContextInterface::desc()), kQxAttach);
  EXPECT_EQ(found.get(), &protocol_);
}

TEST_F(QxDbObjectContextPETest, AddingContexts)
{
  const QxDbObjectId id = addEntity();
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(id, QxDb::kForWrite);
  EXPECT_FALSE(protocol().supportsCollection(entity.get(), QxString(kQxAnnotationScalesCollection)));
  EXPECT_FALSE(protocol().hasContext(entity.get(), &context(0)));

  // The first context's data is the default; the next ones derive from the
  // default's context.
  ASSERT_EQ(protocol().addContext(entity.get(), &context(0)), eOk);
  ASSERT_EQ(protocol().addContext(entity.get(), &context(1)), eOk);
  ASSERT_EQ(protocol().addContext(entity.get(), &context(1)), eOk);
  ASSERT_EQ(protocol_.made.size(), 2u);
  EXPECT_EQ(protocol_.made[0].second, &context(0));
  EXPECT_EQ(protocol_.made[1].second, &context(0));
  EXPECT_TRUE(protocol().supportsCollection(entity.get(), QxString(kQxAnnotationScalesCollection)));
  EXPECT_TRUE(protocol().hasContext(entity.get(), &context(1)));
  EXPECT_FALSE(protocol().hasContext(entity.get(), &context(2)));
  EXPECT_EQ(defaults(*scaleData(entity.get())), (std::vector<bool>{true, false}));
  // A resident entity stores its data at once.
  EXPECT_EQ(storedIds(id).size(), 2u);
  EXPECT_EQ(voBlkRefData(protocol().contextData(entity.get(), &context(1)))->position().x, 20.0);
  EXPECT_EQ(protocol().contextData(entity.get(), &context(2)), nullptr);

  // Outside a database the data stays in memory.
  QxSmartPtr<VoAnnotativeEntity> loose(new VoAnnotativeEntity, kQxAttach);
  ASSERT_EQ(protocol().addContext(loose.get(), &context(0)), eOk);
  EXPECT_EQ(scaleData(loose.get())->count(), 1);
  EXPECT_TRUE(loose->extensionDictionary().isNull());

  // Without a manager nothing is supported.
  QxSmartPtr<QxDbEntity> plain(new PlainEntity, kQxAttach);
  EXPECT_EQ(protocol().addContext(plain.get(), &context(0)), eNotImplementedYet);
  EXPECT_EQ(protocol().removeContext(plain.get(), &context(0)), eNotImplementedYet);
  EXPECT_EQ(protocol().setDefaultContext(plain.get(), &context(0)), eNotImplementedYet);
  EXPECT_FALSE(protocol().defaultContextData(plain.get(), QxString(kQxAnnotationScalesCollection)));
}

TEST_F(QxDbObjectContextPETest, RemovingTheDefaultScaleTakesUpTheNext)
{
  QxSmartPtr<VoAnnotativeEntity> entity(new VoAnnotativeEntity, kQxAttach);
  for (std::size_t i = 0; i < 3; ++i)
    ASSERT_EQ(protocol().addContext(entity.get(), &context(i)), eOk);
  ASSERT_EQ(protocol().removeContext(entity.get(), &context(1)), eOk);
  EXPECT_TRUE(entity->record()->applied.empty());

  ASSERT_EQ(protocol().removeContext(entity.get(), &context(0)), eOk);
  EXPECT_EQ(positions(*scaleData(entity.get())), (std::vector<double>{30}));
  EXPECT_EQ(defaults(*scaleData(entity.get())), (std::vector<bool>{true}));
  // The new default is taken up, with the removed one as the old default.
  EXPECT_EQ(entity->record()->applied, (std::vector<std::pair<double, double>>{{30, 10}}));
  EXPECT_EQ(protocol().removeContext(entity.get(), &context(0)), eKeyNotFound);

  // Data of another collection goes without touching the entity.
  auto* other = new QxDbContextDataSubManager(QxString(u"OTHER"));
  entity->manager()->addSubManager(other);
  QxDbBlkRefObjectContextDataPtr otherData = newData(context(0), 5, true);
  other->addContextData(otherData.get());
  QxStaticRxObject<OtherContext> foreign(context(0).uniqueIdentifier());
  EXPECT_EQ(protocol().removeContext(entity.get(), &foreign), eOk);
  EXPECT_EQ(other->count(), 0);
  EXPECT_EQ(entity->record()->applied.size(), 1u);
  EXPECT_EQ(scaleData(entity.get())->count(), 1);
}

TEST_F(QxDbObjectContextPETest, DefaultData)
{
  QxSmartPtr<VoAnnotativeEntity> entity(new VoAnnotativeEntity, kQxAttach);
  const QxString scales(kQxAnnotationScalesCollection);
  EXPECT_FALSE(protocol().defaultContextData(entity.get(), scales));
  ASSERT_EQ(protocol().addContext(entity.get(), &context(0)), eOk);
  ASSERT_EQ(protocol().addContext(entity.get(), &context(1)), eOk);
  EXPECT_EQ(protocol().setDefaultContext(entity.get(), &context(1)), eOk);
  EXPECT_EQ(voBlkRefData(protocol().defaultContextData(entity.get(), scales))->position().x, 20.0);
  // A context the entity lacks changes nothing, and is not an error.
  EXPECT_EQ(protocol().setDefaultContext(entity.get(), &context(3)), eOk);
  EXPECT_EQ(voBlkRefData(protocol().defaultContextData(entity.get(), scales))->position().x, 20.0);
  // With no data flagged the first data stands in.
  scaleData(entity.get())->entryAt(1).data->setIsDefaultContextData(false);
  EXPECT_EQ(voBlkRefData(protocol().defaultContextData(entity.get(), scales))->position().x, 10.0);
}

TEST_F(QxDbObjectContextPETest, ApplyingTheDefaultMarksTheEntityAnnotative)
{
  QxDbEntity::desc()->addProtocolExtension(QxDbAnnotativeObjectPE::desc(), &marker_);
  QxSmartPtr<VoAnnotativeEntity> entity = open<VoAnnotativeEntity>(addEntity(), QxDb::kForWrite);
  protocol().applyDefaultContextData(entity.get());
  EXPECT_TRUE(marker_.marked.empty());
  EXPECT_TRUE(entity->record()->applied.empty());

  ASSERT_EQ(protocol().addContext(entity.get(), &context(0)), eOk);
  ASSERT_EQ(protocol().addContext(entity.get(), &context(1)), eOk);
  protocol().setDefaultContext(entity.get(), &context(1));
  protocol().applyDefaultContextData(entity.get());
  EXPECT_EQ(marker_.marked, (std::vector<std::pair<QxDbObject*, bool>>{{entity.get(), true}}));
  EXPECT_EQ(entity->record()->applied, (std::vector<std::pair<double, double>>{{20, 20}}));
}

} // namespace
