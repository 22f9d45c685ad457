// The viewport-entity table around saves: rebuilt from the paper-space
// viewports before an old DWG file is written, dropped before a newer one,
// and handing its on states back to the viewports after a DWG read.
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbVXTable.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportImpl.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

#include <vector>

namespace {

class VXTableUpdateTest : public VoLayoutTest {
protected:
  // Adds `count` viewports to the drawing's paper space (the first is the
  // overall one); their ids in block order.
  std::vector<QxDbObjectId> addViewports(int count)
  {
    QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(db_->getPaperSpaceId(), QxDb::kForWrite);
    std::vector<QxDbObjectId> ids;
    for (int i = 0; i < count; ++i) {
      QxSmartPtr<QxDbViewport> viewport = QxDbViewport::createObject();
      block->addEntity(viewport.get());
      viewport->setWidth(2.0);
      viewport->setHeight(2.0);
      ids.push_back(viewport->objectId());
    }
    return ids;
  }
  QxDbVXTablePtr table(QxDb::OpenMode mode = QxDb::kForRead) { return open<QxDbVXTable>(db_->getVXTableId(), mode); }
  // The table's live headers in item order.
  std::vector<QxDbObjectId> liveHeaders()
  {
    std::vector<QxDbObjectId> ids;
    for (QxDbSymbolTableIteratorPtr it = table()->newIterator(); !it->done(); it->step())
      ids.push_back(it->getRecordId());
    return ids;
  }
  static QxDbVXTableRecordPtr header(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = id.openObject(mode, true);
    return QxDbVXTableRecordPtr(dynamic_cast<QxDbVXTableRecord*>(object.get()));
  }
};

} // namespace

TEST_F(VXTableUpdateTest, HeadersFollowThePaperSpaceViewports)
{
  const std::vector<QxDbObjectId> viewports = addViewports(3);
  open<QxDbViewport>(viewports[2], QxDb::kForWrite)->setOff();
  // Headers left from before: more than needed, one of them erased.
  std::vector<QxDbObjectId> old;
  {
    QxDbVXTablePtr t = table(QxDb::kForWrite);
    ASSERT_TRUE(t);
    for (int i = 0; i < 6; ++i) {
      QxDbVXTableRecordPtr record = QxDbVXTable::createRecord();
      old.push_back(t->add(record.get()));
    }
  }
  header(old[1], QxDb::kForWrite)->erase();

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    qxDbUpdateVXTable(db_.get());
    // The first header and one per viewport, reused in item order.
    const std::vector<QxDbObjectId> headers = liveHeaders();
    ASSERT_EQ(headers, (std::vector<QxDbObjectId>{old[0], old[1], old[2], old[3]}));
    EXPECT_TRUE(header(old[4])->isErased());
    EXPECT_TRUE(header(old[5])->isErased());
    EXPECT_TRUE(header(old[0])->viewportId().isNull());
    EXPECT_EQ(std::string(header(old[0])->getName().ansiText()), "");
    const char* names[] = {"1", "", ""};
    const bool on[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
      QxDbVXTableRecordPtr h = header(headers[i + 1]);
      EXPECT_EQ(h->viewportId(), viewports[i]) << i;
      EXPECT_EQ(std::string(h->getName().ansiText()), names[i]) << i;
      EXPECT_EQ(h->isOn(), on[i]) << i;
      EXPECT_EQ(open<QxDbViewport>(viewports[i])->viewportImpl()->vxTableRecordId, headers[i + 1]) << i;
      EXPECT_EQ(h->nextId(), i < 2 ? headers[i + 2] : QxDbObjectId()) << i;
    }
    EXPECT_EQ(table()->firstHeaderId(), headers[1]);
  }
}

TEST_F(VXTableUpdateTest, NewerDwgSavesDropTheTable)
{
  addViewports(2);
  qxDbUpdateVXTable(db_.get());
  const std::vector<QxDbObjectId> headers = liveHeaders();
  ASSERT_EQ(headers.size(), 3u);
  // DXF and AC1015 saves keep it.
  for (const auto& [format, version] : {std::pair{1, 27}, std::pair{0, 23}}) {
    QxDbVXTablePtr t = table(QxDb::kForWrite);
    t->tableImpl()->composeRoundTripData(t.get(), format, version);
  }
  EXPECT_EQ(liveHeaders(), headers);
  {
    QxDbVXTablePtr t = table(QxDb::kForWrite);
    t->tableImpl()->composeRoundTripData(t.get(), 0, 25);
    EXPECT_TRUE(t->isErased());
  }
  for (QxDbObjectId id : headers)
    EXPECT_TRUE(header(id)->isErased());
  // An old save afterwards builds a new table.
  qxDbUpdateVXTable(db_.get());
  EXPECT_EQ(liveHeaders().size(), 3u);
}

TEST_F(VXTableUpdateTest, DwgReadHandsTheOnStateToTheViewport)
{
  const std::vector<QxDbObjectId> viewports = addViewports(2);
  qxDbUpdateVXTable(db_.get());
  const QxDbObjectId second = liveHeaders()[2];
  ASSERT_EQ(header(second)->viewportId(), viewports[1]);
  auto decompose = [&](bool on) {
    QxDbVXTableRecordPtr h = header(second, QxDb::kForWrite);
    h->setIsOn(on);
    h->recordImpl()->decomposeRoundTripData(h.get());
  };
  decompose(false);
  EXPECT_FALSE(open<QxDbViewport>(viewports[1])->isOn());
  decompose(true);
  EXPECT_TRUE(open<QxDbViewport>(viewports[1])->isOn());
  // DXF files carry no on state.
  db_->dbImpl()->isReadingDxf = true;
  decompose(false);
  db_->dbImpl()->isReadingDxf = false;
  EXPECT_TRUE(open<QxDbViewport>(viewports[1])->isOn());
  // A header naming no viewport is left alone.
  {
    QxDbVXTableRecordPtr h = header(second, QxDb::kForWrite);
    h->setViewportId(db_->getLayerZeroId());
    h->recordImpl()->decomposeRoundTripData(h.get());
  }
}
