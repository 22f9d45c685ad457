// Load resolvers of entities read from DXF: layers a file names without
// defining them, colour-book colours bound once the colour objects are
// read, and the hand-over to the reading filer's host.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/entities/QxDbColor.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

#include <string>
#include <vector>

namespace {

class Entity : public QxDbEntity {};

// A controller that hands load resolvers to `host` (none: they run at
// once).
class HostController : public VoDxfTestController {
public:
  QxDbDxfResolverHost* resolverHost() override { return host; }
  QxDbDxfResolverHost* host = nullptr;
};

// A rig whose filer reads through a controller with a resolver host.
struct HostRig : VoDxfRig {
  explicit HostRig(QxDbDatabase* db) : VoDxfRig(false)
  {
    hostController.attachDatabase(db);
    controller.attachDatabase(db);
    filer->setController(&hostController);
  }
  void loadText(const std::string& text)
  {
    reset();
    stream->putBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    stream->rewind();
    hostController.setStream(stream.get());
    filer->seek(0, kQxSeekFromStart);
  }
  HostController hostController;
};

class QxDbDxfLoadResolverTest : public VoInitializedDrawingTest {
protected:
  QxDbObjectId addEntity()
  {
    QxSmartPtr<QxDbEntity> entity(new Entity, kQxAttach);
    return open<QxDbBlockTableRecord>(db_->getModelSpaceId(), QxDb::kForWrite)->addEntity(entity.get());
  }
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return open<QxDbSymbolTable>(db_->getLayerTableId(), QxDb::kForWrite)->add(layer.get());
  }
  QxDbObjectId layerNamed(const char16_t* name)
  {
    return open<QxDbSymbolTable>(db_->getLayerTableId())->getAt(QxString(name));
  }

  // Reads the "AcDbEntity" groups of `groups` into the entity of `id`
  // (open for write while it reads) through a filer whose controller hands
  // resolvers to `host` (none: they run at once).
  void readGroups(QxDbObjectId id, const std::string& groups, QxDbDxfResolverHost* host)
  {
    HostRig rig(db_.get());
    rig.hostController.host = host;
    rig.loadText("100\nAcDbEntity\n" + groups + "  0\nEOF\n");
    QxSmartPtr<QxDbEntity> entity = open<QxDbEntity>(id, QxDb::kForWrite);
    ASSERT_EQ(entity->dxfInFields(rig.filer.get()), eOk);
  }
};

TEST_F(QxDbDxfLoadResolverTest, LayersTheFileNeverDefinesAreAdded)
{
  const QxDbObjectId earlier = addLayer(u"EARLIER");
  struct Case {
    const char* name;
    bool kept;         // resolved after the read, else at once
    bool entityMoves;  // a hidden layer is added but not taken
  };
  for (const Case& c : {Case{"WALLS", true, true}, Case{"DOORS", false, true}, Case{"*HIDDEN", true, false}}) {
    SCOPED_TRACE(c.name);
    const QxDbObjectId id = addEntity();
    open<QxDbEntity>(id, QxDb::kForWrite)->setLayer(earlier);
    QxDbDxfResolverList host;
    readGroups(id, std::string("  8\n") + c.name + "\n", c.kept ? &host : nullptr);
    const std::u16string name(c.name, c.name + std::string(c.name).size());
    if (c.kept) {
      // Until the loader runs its resolvers the layer is missing and the
      // entity reads as on layer "0".
      EXPECT_TRUE(layerNamed(name.c_str()).isNull());
      EXPECT_EQ(voText(open<QxDbEntity>(id)->layer()), u"0");
      EXPECT_FALSE(host.isEmpty());
      host.runResolvers();
      EXPECT_TRUE(host.isEmpty());
    }
    const QxDbObjectId layer = layerNamed(name.c_str());
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(open<QxDbEntity>(id)->layerId(), c.entityMoves ? layer : db_->getLayerZeroId());
  }
  // A layer the table knows makes no resolver.
  QxDbDxfResolverList host;
  const QxDbObjectId id = addEntity();
  readGroups(id, "  8\nEARLIER\n", &host);
  EXPECT_TRUE(host.isEmpty());
  EXPECT_EQ(open<QxDbEntity>(id)->layerId(), earlier);
}

TEST_F(QxDbDxfLoadResolverTest, ColourNamesBindTheColourBookObject)
{
  QxCmColor red;
  red.setRGB(255, 0, 0);
  red.setNames(QxString(u"RED"), QxString(u"BOOK"));
  QxDbColorPtr object = QxDbColor::createObject();
  object->setColor(red);
  QxDbObjectId colorId;
  {
    QxDbObjectPtr dictionary = db_->getColorDictionaryId(true).openObject(QxDb::kForWrite);
    colorId = static_cast<QxDbDictionary*>(dictionary.get())->setAt(QxString(u"BOOK$RED"), object.get());
    object = nullptr;
  }
  struct Case {
    const char* groups;
    bool bound;
  };
  const Case cases[] = {
      {"420\n16711680\n430\nBOOK$RED\n", true},
      // The book's entry has another colour than the one read.
      {"420\n255\n430\nBOOK$RED\n", false},
      {"420\n16711680\n430\nBOOK$BLUE\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    const QxDbObjectId id = addEntity();
    QxDbDxfResolverList host;
    readGroups(id, c.groups, &host);
    EXPECT_TRUE(open<QxDbEntity>(id)->entityImpl()->colorId.isNull());
    host.runResolvers();
    EXPECT_EQ(open<QxDbEntity>(id)->entityImpl()->colorId, c.bound ? colorId : QxDbObjectId());
  }
  // Without a host the binding happens during the read.
  const QxDbObjectId id = addEntity();
  readGroups(id, "420\n16711680\n430\nBOOK$RED\n", nullptr);
  EXPECT_EQ(open<QxDbEntity>(id)->entityImpl()->colorId, colorId);
  // A colour without a name makes no resolver.
  QxDbDxfResolverList host;
  readGroups(addEntity(), " 62\n1\n", &host);
  EXPECT_TRUE(host.isEmpty());
}

TEST_F(QxDbDxfLoadResolverTest, ResolverTargets)
{
  // A null entity id resolves to nothing.
  MissingLayerReferenceResolver::create(QxString(u"NEVER"), QxDbObjectId())->resolve();
  ColorNameDxfLoadResolver::create(QxDbObjectId(), QxString(u"BOOK$RED"))->resolve();
  EXPECT_TRUE(layerNamed(u"NEVER").isNull());
  // An object that is not an entity is the wrong class; an erased entity
  // gives its open error.
  const QxDbObjectId layer = addLayer(u"TARGET");
  EXPECT_EQ(voThrownCode([&] { MissingLayerReferenceResolver::create(QxString(u"X"), layer)->resolve(); }),
            eNotThatKindOfClass);
  const QxDbObjectId erased = addEntity();
  ASSERT_EQ(open<QxDbEntity>(erased, QxDb::kForWrite)->erase(), eOk);
  EXPECT_EQ(voThrownCode([&] { ColorNameDxfLoadResolver::create(erased, QxString(u"B$C"))->resolve(); }),
            eWasErased);
  EXPECT_TRUE(layerNamed(u"X").isNull());
}

// A resolver that records its turn and may hand on another one.
class Recording : public DxfLoadResolver {
public:
  Recording(std::vector<int>* log, int number, QxDbDxfResolverList* addOnRun)
      : log_(log), number_(number), addOnRun_(addOnRun)
  {
  }
  void resolve() override
  {
    log_->push_back(number_);
    if (addOnRun_)
      addOnRun_->addResolver(
          QxRxObjectImpl<Recording, DxfLoadResolver>::createObject(log_, number_ * 10, nullptr).get());
  }

private:
  std::vector<int>* log_;
  int number_;
  QxDbDxfResolverList* addOnRun_;
};

TEST_F(QxDbDxfLoadResolverTest, HostRunsResolversOnceInOrder)
{
  std::vector<int> log;
  QxDbDxfResolverList host;
  HostRig rig(db_.get());
  rig.hostController.host = &host;
  QxSmartPtr<DxfLoadResolver> first = QxRxObjectImpl<Recording, DxfLoadResolver>::createObject(&log, 1, &host);
  qxRegisterDxfResolver(rig.filer.get(), first.get());
  qxRegisterDxfResolver(rig.filer.get(),
                        QxRxObjectImpl<Recording, DxfLoadResolver>::createObject(&log, 2, nullptr).get());
  qxRegisterDxfResolver(rig.filer.get(), nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(first->database(), db_.get());
  EXPECT_EQ(first->filer(), rig.filer.get());
  host.runResolvers();
  host.runResolvers();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 10}));

  // Without a host a resolver runs when it is handed over.
  rig.hostController.host = nullptr;
  qxRegisterDxfResolver(rig.filer.get(),
                        QxRxObjectImpl<Recording, DxfLoadResolver>::createObject(&log, 3, nullptr).get());
  EXPECT_EQ(log.back(), 3);
}

} // namespace
