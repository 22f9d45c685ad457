#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "dwg/core/QxDbEntitySubentPath.h"
#include "dwg/entities/QxDbBlockReferenceExtents.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "dwg/core/QxDbIndex.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/entities/QxDbInvertedClip.h"
#include "dwg/entities/QxDbSpatialFilter.h"
#include "dwg/entities/QxDbSpatialFilterBounds.h"
#include "dwg/entities/QxDbSpatialFilterImpl.h"
#include "dwg/entities/QxGiClipBoundary.h"
#include "geometry/QxGePlane.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/entities/QxDbBlockReferenceTestSupport.h"
#include "tests/dwg/entities/QxEntityContainerTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

QxGePoint2dArray pointsOf(std::initializer_list<QxGePoint2d> points)
{
  QxGePoint2dArray array;
  for (const QxGePoint2d& point : points)
    array.append(point);
  return array;
}

void expectPoint(const QxGePoint3d& actual, double x, double y, double z)
{
  EXPECT_NEAR(actual.x, x, 1e-9);
  EXPECT_NEAR(actual.y, y, 1e-9);
  EXPECT_NEAR(actual.z, z, 1e-9);
}

template <class F>
QxResult errorOf(F&& call)
{
  try {
    call();
  } catch (const QxError& error) {
    return error.code();
  }
  return eOk;
}

// An entity module whose block reference explode makes transformed copies
// of the block's entities.
class VoExplodeModule : public QxDbEntitiesModule {
public:
  void initApp() override {}
  void uninitApp() override {}
  void explodeForSave(const QxDbEntity*, QxDbEntityPtrArray&) override {}
  void explodeWithDeviations(const QxDbEntity*, const double[5], QxDbEntityPtrArray&) override {}
  QxResult explodeGeometryOp(const QxDbEntity*, QxDbEntityPtrArray&) override { return eNotImplementedYet; }
  QxResult explodeBlockReference(const QxDbEntity* entity, QxDbEntityPtrArray& parts) override
  {
    const auto* reference = static_cast<const QxDbBlockReference*>(entity);
    QxDbObjectPtr opened = reference->blockTableRecord().openObject(QxDb::kForRead);
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(opened.get());
    if (!block)
      return eInvalidInput;
    for (QxDbObjectId id : block->entityIds()) {
      QxDbObjectPtr part = id.openObject(QxDb::kForRead);
      QxDbEntityPtr copy;
      if (auto* source = dynamic_cast<QxDbEntity*>(part.get()))
        if (source->transformedCopy(reference->blockTransform(), copy) == eOk)
          parts.append(copy);
    }
    return eOk;
  }
};

} // namespace

class QxDbSpatialFilterTest : public VoBlockReferenceTest {
protected:
  // A reference to the door (marks at the origin and at (10, 10, 0)) with
  // a filter clipping to the rectangle (2, 2)-(5, 5).
  void SetUp() override
  {
    VoBlockReferenceTest::SetUp();
    addMark(door_, {0, 0, 0});
    addMark(door_, {10, 10, 0});
    reference_ = addReference(door_);
    QxDbBlockReferencePtr reference = openReference(reference_, QxDb::kForWrite);
    QxDbSpatialFilterPtr filter = QxDbSpatialFilter::createObject();
    filter->setDefinition(pointsOf({{2, 2}, {5, 5}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, true);
    qxDbAddFilter(reference.get(), filter.get());
    filter_ = filter->objectId();
  }

  QxDbSpatialFilterPtr openFilter(QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbSpatialFilter>(filter_, mode);
  }
  QxGeExtents3d referenceExtents(QxResult expected = eOk)
  {
    QxGeExtents3d box;
    EXPECT_EQ(openReference(reference_)->geometricExtents(box), expected);
    return box;
  }

  QxDbObjectId reference_;
  QxDbObjectId filter_;
};

TEST_F(QxDbSpatialFilterTest, DefinitionDerivesPlaneTransformsAndClipFlags)
{
  QxDbSpatialFilterPtr filter = QxDbSpatialFilter::createObject();
  EXPECT_EQ(filter->classDescriptor()->name(), QxString(u"AcDbSpatialFilter"));
  EXPECT_TRUE(filter->classDescriptor()->isDerivedFrom(QxDbFilter::desc()));
  EXPECT_EQ(filter->indexClass()->name(), QxString(u"AcDbSpatialIndex"));
  filter->setInverted(true);
  filter->setDefinition(pointsOf({{0, 0}, {4, 3}}), qxGeZAxis, 5.0, 2.0, kQxGiNoClipPlane, false);
  QxDbSpatialFilterImpl* f = filter->filterImpl();
  EXPECT_TRUE(f->clipSpaceTransform.isEqualTo(QxGeMatrix3d::translationMatrix({0, 0, -5})));
  expectPoint(f->origin, 0, 0, 5);
  EXPECT_TRUE(f->normal.isEqualTo(qxGeZAxis));
  EXPECT_TRUE(f->clippingFront);
  EXPECT_FALSE(f->clippingBack);
  // The inverted switch is not part of the definition.
  EXPECT_TRUE(filter->isInverted());

  QxGePoint2dArray points;
  QxGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = true;
  filter->getDefinition(points, normal, elevation, front, back, enabled);
  EXPECT_EQ(points.length(), 2u);
  EXPECT_DOUBLE_EQ(elevation, 5.0);
  EXPECT_EQ(front, 2.0);
  EXPECT_EQ(back, kQxGiNoClipPlane);
  EXPECT_FALSE(enabled);

  // Extents of the points, from the back to the front plane.
  QxGeExtents3d box = filter->boundaryExtents();
  expectPoint(box.minPoint(), 0, 0, -1e300);
  expectPoint(box.maxPoint(), 4, 3, 2);
  filter->setDefinition(pointsOf({{1, 1}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, true);
  EXPECT_EQ(errorOf([&] { filter->boundaryExtents(); }), eNotInitializedYet);
}

TEST_F(QxDbSpatialFilterTest, ClipBoundaryDrawsTheFrameAsXclipframeSaysAndRepairsTransforms)
{
  struct Case {
    std::int16_t frame;
    bool plotting;
    bool drawn;
  };
  const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, true},
                        {1, true, true},   {2, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " " << c.plotting);
    db_->setXCLIPFRAME(c.frame);
    QxGiClipBoundary boundary;
    bool enabled = false;
    openFilter()->getClipBoundary(boundary, enabled, c.plotting);
    EXPECT_EQ(boundary.drawBoundary, c.drawn);
    EXPECT_TRUE(enabled);
  }

  // A stored transform with a zero axis, or with two parallel axes, is
  // answered as the identity.
  QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
  QxGeMatrix3d flat = QxGeMatrix3d::translationMatrix({1, 2, 3});
  flat.entry[2][2] = 0.0;
  QxGeMatrix3d parallel;
  parallel.entry[0][1] = 1.0;
  parallel.entry[1][1] = 0.0;
  filter->filterImpl()->clipSpaceTransform = flat;
  filter->filterImpl()->inverseBlockTransform = parallel;
  EXPECT_TRUE(filter->clipSpaceTransform().isEqualTo(QxGeMatrix3d::kIdentity));
  EXPECT_TRUE(filter->inverseBlockTransform().isEqualTo(QxGeMatrix3d::kIdentity));
  QxGiClipBoundary boundary;
  bool enabled = false;
  filter->getClipBoundary(boundary, enabled, false);
  EXPECT_TRUE(boundary.clipSpaceTransform.isEqualTo(QxGeMatrix3d::kIdentity));
}

TEST_F(QxDbSpatialFilterTest, DwgCarriesTheInvertedSwitchOnlyOutsideFiles)
{
  QxDbSpatialFilterPtr filter = QxDbSpatialFilter::createObject();
  filter->setDefinition(pointsOf({{0, 0}, {4, 0}, {4, 3}}), qxGeZAxis, 1.0, kQxGiNoClipPlane, -2.0, true);
  filter->setInverted(true);
  // Not in a reference: the outer polygon is built around the boundary.
  const QxGePoint2dArray outer = filter->outerBoundary();
  ASSERT_GT(outer.length(), 3u);
  for (QxDbFilerType type : {kQxFileFiler, kQxCopyFiler}) {
    SCOPED_TRACE(type);
    VoTypedStream stream(type, 33);
    filter->dwgOutFields(&stream);
    stream.rewind();
    QxDbSpatialFilterPtr read = QxDbSpatialFilter::createObject();
    ASSERT_EQ(read->dwgInFields(&stream), eOk);
    const QxDbSpatialFilterImpl* r = read->filterImpl();
    EXPECT_EQ(r->points.length(), 3u);
    EXPECT_TRUE(r->points[2].isEqualTo({4, 3}));
    EXPECT_FALSE(r->clippingFront);
    EXPECT_EQ(r->frontClipZ, kQxGiNoClipPlane);
    EXPECT_TRUE(r->clippingBack);
    EXPECT_EQ(r->backClipZ, -2.0);
    EXPECT_TRUE(r->clipSpaceTransform.isEqualTo(filter->filterImpl()->clipSpaceTransform));
    EXPECT_EQ(r->inverted, type != kQxFileFiler);
    EXPECT_EQ(r->outerBoundary.length(), type == kQxFileFiler ? 0u : outer.length());
  }
}

TEST_F(QxDbSpatialFilterTest, DxfReadsTheMatricesAfterTheClipGroups)
{
  // Without front clipping the first 40 after group 73 starts the matrices.
  std::string groups = "100\nAcDbFilter\n100\nAcDbSpatialFilter\n70\n2\n10\n1\n20\n2\n10\n3\n20\n4\n"
                       "210\n0\n220\n0\n230\n1\n11\n0\n21\n0\n31\n0\n71\n1\n72\n0\n73\n1\n41\n-3\n";
  for (int i = 0; i < 24; ++i)
    groups += "40\n" + std::to_string(i + 1) + "\n";
  groups += "0\nEND\n";
  VoDxfRig reader(false, 33);
  reader.load(groups);
  QxDbSpatialFilterPtr read = QxDbSpatialFilter::createObject();
  ASSERT_EQ(read->dxfInFields(reader.filer.get()), eOk);
  const QxDbSpatialFilterImpl* r = read->filterImpl();
  EXPECT_TRUE(r->points[1].isEqualTo({3, 4}));
  EXPECT_EQ(r->frontClipZ, kQxGiNoClipPlane);
  EXPECT_TRUE(r->clippingBack);
  EXPECT_EQ(r->backClipZ, -3.0);
  EXPECT_EQ(r->inverseBlockTransform.entry[0][0], 1.0);
  EXPECT_EQ(r->inverseBlockTransform.entry[2][3], 12.0);
  EXPECT_EQ(r->clipSpaceTransform.entry[0][0], 13.0);
  EXPECT_EQ(r->clipSpaceTransform.entry[2][3], 24.0);
  EXPECT_EQ(r->clipSpaceTransform.entry[3][3], 1.0);

  // A point beyond the announced count.
  VoDxfRig overflow(false, 33);
  overflow.load("100\nAcDbFilter\n100\nAcDbSpatialFilter\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n0\nEND\n");
  QxDbSpatialFilterPtr bad = QxDbSpatialFilter::createObject();
  EXPECT_EQ(errorOf([&] { bad->dxfInFields(overflow.filer.get()); }), eInvalidIndex);

  // What is written reads back the same; a file gets no inverted switch.
  QxDbSpatialFilterPtr filter = QxDbSpatialFilter::createObject();
  filter->setDefinition(pointsOf({{2, 2}, {5, 5}}), QxGeVector3d(0, 1, 0), 3.0, 7.0, kQxGiNoClipPlane, true);
  VoDxfRig writer(false, 33);
  filter->dxfOutFields(writer.filer.get());
  const std::string text = writer.bytes();
  EXPECT_EQ(text.find("290"), std::string::npos);
  writer.load(text + "  0\nEND\n");
  QxDbSpatialFilterPtr again = QxDbSpatialFilter::createObject();
  ASSERT_EQ(again->dxfInFields(writer.filer.get()), eOk);
  EXPECT_EQ(again->filterImpl()->frontClipZ, 7.0);
  EXPECT_EQ(again->filterImpl()->points.length(), 2u);
  EXPECT_TRUE(again->filterImpl()->clipSpaceTransform.isEqualTo(filter->filterImpl()->clipSpaceTransform));
}

TEST_F(QxDbSpatialFilterTest, OuterBoundaryCutsTheInnerRectangleOutOfTheReferenceExtents)
{
  QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
  filter->setInverted(true);
  QxGeMatrix3d transform;
  QxDbBlockReferencePtr owner;
  ASSERT_TRUE(filter->owningReferenceTransform(transform, &owner));
  EXPECT_EQ(owner->objectId(), reference_);
  owner = nullptr;
  const QxGePoint2dArray outer = filter->outerBoundary();
  // The four inner corners, the slit (two points at each end) and the
  // rectangle: the door's extents (0, 0)-(10, 10) grown by 5%.
  ASSERT_EQ(outer.length(), 11u);
  const std::vector<QxGePoint2d> corners = {{-0.5, -0.5}, {10.5, -0.5}, {10.5, 10.5}, {-0.5, 10.5},
                                            {2, 2},       {2, 5},       {5, 5},       {5, 2}};
  for (const QxGePoint2d& corner : corners) {
    bool found = false;
    for (const QxGePoint2d& point : outer)
      found = found || point.isEqualTo(corner);
    EXPECT_TRUE(found) << corner.x << "," << corner.y;
  }
  // Cached, and switched flags are back.
  EXPECT_TRUE(filter->isEnabled());
  EXPECT_TRUE(filter->isInverted());
  EXPECT_EQ(filter->filterImpl()->outerBoundary.length(), 11u);
  QxGiClipBoundary boundary;
  bool enabled = false;
  filter->getClipBoundary(boundary, enabled, false);
  EXPECT_EQ(boundary.points.length(), 11u);
}

TEST_F(QxDbSpatialFilterTest, OuterPolygonBuilderKeepsEveryInnerVertex)
{
  struct Case {
    const char* name;
    std::vector<QxGePoint2d> inner;
    double rectangle[4];
    std::size_t points;
  };
  const Case cases[] = {
      // Two corners stand for a rectangle; the cut falls on the closing
      // edge next to the first vertex.
      {"corners", {{2, 2}, {5, 5}}, {0, 0, 10, 10}, 11},
      // The rectangle touches the boundary (a filter outside a reference).
      {"touching", {{2, 2}, {5, 5}}, {2, 2, 5, 5}, 11},
      {"triangle", {{4, 1}, {6, 1}, {5, 3}}, {0, 0, 10, 10}, 10},
      {"pentagon", {{3, 3}, {7, 3}, {8, 6}, {5, 8}, {2, 6}}, {0, 0, 10, 10}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxGePoint2dArray inner;
    for (const QxGePoint2d& point : c.inner)
      inner.append(point);
    QxGePoint2dArray outer;
    EXPECT_TRUE(qxBuildInvertedClipOuterBoundary(inner, c.rectangle, outer));
    EXPECT_EQ(outer.length(), c.points);
    const std::size_t expected = c.inner.size() == 2 ? 4 : c.inner.size();
    std::size_t kept = 0;
    for (const QxGePoint2d& point : outer)
      for (const QxGePoint2d& vertex : c.inner.size() == 2 ? std::vector<QxGePoint2d>{{2, 2}, {2, 5}, {5, 5}, {5, 2}}
                                                           : c.inner)
        kept += point.isEqualTo(vertex) ? 1 : 0;
    EXPECT_GE(kept, expected);
  }
  QxGePoint2dArray outer;
  const double rectangle[4] = {0, 0, 1, 1};
  EXPECT_EQ(errorOf([&] { qxBuildInvertedClipOuterBoundary(QxGePoint2dArray(), rectangle, outer); }), eInvalidIndex);
}

TEST_F(QxDbSpatialFilterTest, InvertedClipSurvivesAnOlderFileOnlyWhileItsPolygonIsUnchanged)
{
  const QxGePoint2dArray inner = pointsOf({{2, 2}, {5, 5}});
  struct Case {
    const char* name;
    int version;
    bool changedByOtherProgram;
    bool invertedAfterLoad;
  };
  const Case cases[] = {
      {"R2000", 23, false, true},
      {"changed", 23, true, false},
      // R12 has no extension dictionaries: the inner boundary is written.
      {"R12", 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
      filter->setDefinition(inner, qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, true);
      filter->setInverted(true);
      filter->impl()->composeRoundTripData(filter.get(), 0, c.version);
      QxDbSpatialFilterImpl* f = filter->filterImpl();
      EXPECT_EQ(f->points.length(), c.version > 16 ? 11u : 2u);
      EXPECT_EQ(filter->extensionDictionary().isNull(), c.version <= 16);
      // What another program's reader keeps: the boundary, no switch.
      f->inverted = false;
      f->outerBoundary = QxGePoint2dArray();
      if (c.changedByOtherProgram)
        f->points.at(0) = QxGePoint2d(-1, -1);
      filter->impl()->decomposeRoundTripData(filter.get(), 0, c.version);
      EXPECT_EQ(filter->isInverted(), c.invertedAfterLoad);
      if (c.invertedAfterLoad) {
        EXPECT_EQ(f->points.length(), 2u);
        EXPECT_TRUE(f->points[1].isEqualTo({5, 5}));
        EXPECT_EQ(f->outerBoundary.length(), 11u);
      }
      // The xrecord is gone in every case, and the emptied dictionary too.
      EXPECT_TRUE(filter->extensionDictionary().isNull());
      f->inverted = false;
    }
  }
}

TEST_F(QxDbSpatialFilterTest, RoundTripReaderComparesBeforeItRestores)
{
  QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
  const QxGePoint2dArray inner = pointsOf({{1, 1}, {2, 2}});
  const QxGePoint2dArray outer = pointsOf({{0, 0}, {3, 0}, {3, 3}});
  EXPECT_FALSE(qxWriteInvertedClipRoundTrip(filter.get(), 0, 23, inner, pointsOf({{0, 0}, {1, 1}})));
  QxGePoint2dArray read;
  EXPECT_FALSE(qxReadInvertedClipRoundTrip(filter.get(), 0, 23, outer, 1, read));

  // Mode 0 compares the inner section and answers the compare section.
  ASSERT_TRUE(qxWriteInvertedClipRoundTrip(filter.get(), 0, 23, inner, outer));
  EXPECT_TRUE(qxReadInvertedClipRoundTrip(filter.get(), 0, 23, inner, 0, read));
  EXPECT_EQ(read.length(), 3u);

  // Without a compare section mode 1 restores unconditionally and mode 0
  // fails.
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    QxSmartPtr<QxDbXrecord> xrecord = filter->xrecordByName(QxString(u"ACAD_XREC_ROUNDTRIP"));
    QxResBufPtr marker = QxResBuf::newRb(102);
    marker->setString(QxString(u"ACAD_INVERTEDCLIP_ROUNDTRIP"));
    QxResBufPtr point = QxResBuf::newRb(10);
    point->setPoint3d({7, 8, 0});
    marker->setNext(point.get());
    ASSERT_EQ(xrecord->setFromRbChain(marker.get()), eOk);
    xrecord = nullptr;
    QxGePoint2dArray restored;
    EXPECT_EQ(qxReadInvertedClipRoundTrip(filter.get(), 0, 23, outer, mode, restored), mode == 1);
    if (mode == 1) {
      ASSERT_EQ(restored.length(), 1u);
      EXPECT_TRUE(restored[0].isEqualTo({7, 8}));
    }
    EXPECT_TRUE(filter->extensionDictionary().isNull());
  }
}

TEST_F(QxDbSpatialFilterTest, ReferenceExtentsFollowTheClip)
{
  // Enabled: cut to the clip rectangle.
  QxGeExtents3d box = referenceExtents();
  expectPoint(box.minPoint(), 2, 2, 0);
  expectPoint(box.maxPoint(), 5, 5, 0);

  // Disabled or inverted: the whole block.
  for (int step = 0; step < 2; ++step) {
    {
      QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
      if (step == 0)
        filter->setDefinition(pointsOf({{2, 2}, {5, 5}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, false);
      else
        filter->setDefinition(pointsOf({{2, 2}, {5, 5}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, true);
      filter->setInverted(step == 1);
    }
    box = referenceExtents();
    expectPoint(box.minPoint(), 0, 0, 0);
    expectPoint(box.maxPoint(), 10, 10, 0);
  }

  // A clip made while the reference stood elsewhere moves with the block.
  {
    QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
    filter->setInverted(false);
  }
  openReference(reference_, QxDb::kForWrite)->setPosition({100, 0, 0});
  box = referenceExtents();
  expectPoint(box.minPoint(), 102, 2, 0);
  expectPoint(box.maxPoint(), 105, 5, 0);

  // A clip beside the geometry leaves nothing.
  {
    QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
    filter->setDefinition(pointsOf({{20, 20}, {30, 30}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, true);
  }
  referenceExtents(eInvalidExtents);
}

TEST_F(QxDbSpatialFilterTest, BoundsForClippingCoverTheClipAndAMargin)
{
  QxDbSpatialFilterPtr filter = openFilter(QxDb::kForWrite);
  filter->setDefinition(pointsOf({{-10, 0}, {5, 20}}), qxGeZAxis, 0.0, kQxGiNoClipPlane, kQxGiNoClipPlane, false);
  filter = nullptr;
  QxGeExtents3d box;
  ASSERT_TRUE(qxDbSpatialFilterEntityBounds(openReference(reference_).get(), box));
  // (-10, 0)-(10, 20), grown by 5% of 20 and 20.
  expectPoint(box.minPoint(), -11, -1, 0);
  expectPoint(box.maxPoint(), 11, 21, 0);
}

TEST_F(QxDbSpatialFilterTest, SelfInsertGivesNoExtentsInsteadOfRecursing)
{
  const QxDbObjectId loop = addBlock(u"Loop");
  QxDbBlockReferencePtr inner = QxDbBlockReference::createObject();
  inner->setBlockTableRecord(loop);
  open<QxDbBlockTableRecord>(loop, QxDb::kForWrite)->addEntity(inner.get());
  inner = nullptr;
  const QxDbObjectId outer = addReference(loop);
  QxGeExtents3d box;
  EXPECT_EQ(openReference(outer)->geometricExtents(box), eInvalidExtents);

  // Through explode: the nested self-insert adds nothing, the block's own
  // mark does.
  ASSERT_TRUE(qxLoadStaticModule(QxString(kQxDbEntitiesModuleName), [](const QxString& name) -> QxRxModule* {
    return new QxRxStaticModule<VoExplodeModule>(name);
  }));
  EXPECT_EQ(qxDbBlockReferenceExtentsByExplode(openReference(outer).get(), box, QxGeMatrix3d::kIdentity),
            eInvalidExtents);
  addMark(loop, {1, 1, 0});
  box = QxGeExtents3d();
  ASSERT_EQ(qxDbBlockReferenceExtentsByExplode(openReference(outer).get(), box, QxGeMatrix3d::kIdentity), eOk);
  expectPoint(box.minPoint(), 1, 1, 0);
  expectPoint(box.maxPoint(), 1, 1, 0);

  // The door's pieces, under the given transform.
  QxGeExtents3d pieces;
  ASSERT_EQ(qxDbBlockReferenceExtentsByExplode(openReference(reference_).get(), pieces,
                                               QxGeMatrix3d::translationMatrix({0, 0, 1})),
            eOk);
  expectPoint(pieces.minPoint(), 0, 0, 1);
  expectPoint(pieces.maxPoint(), 10, 10, 1);
}

TEST_F(QxDbSpatialFilterTest, ExtentsAndPlaneOfReferencesWithoutBlock)
{
  const QxDbObjectId empty = addBlock(u"Empty");
  QxGeExtents3d box;
  EXPECT_EQ(openReference(addReference(empty))->geometricExtents(box), eInvalidExtents);
  // Attributes count without block geometry.
  box = QxGeExtents3d();
  ASSERT_EQ(openReference(addReference(empty, 2))->geometricExtents(box), eOk);
  expectPoint(box.minPoint(), 1, 0, 0);
  expectPoint(box.maxPoint(), 2, 0, 0);

  QxDbBlockReferencePtr loose = QxDbBlockReference::createObject();
  QxGePlane plane;
  int planarity = 0;
  EXPECT_EQ(loose->getPlane(plane, planarity), eNotApplicable);
  QxDbBlockReferencePtr reference = openReference(reference_, QxDb::kForWrite);
  reference->setNormal({1, 0, 0});
  reference->setPosition({3, 4, 5});
  ASSERT_EQ(reference->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, 1);
  EXPECT_NEAR(plane.signedDistanceTo({3, 40, -7}), 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(plane.signedDistanceTo({4, 4, 5})), 1.0, 1e-9);
}

TEST_F(QxDbSpatialFilterTest, DrawableFlagsAndMarkersOfSubentityPaths)
{
  EXPECT_EQ(openReference(reference_)->subSetAttributes(nullptr), 5u);
  EXPECT_EQ(openReference(addReference(door_, 1))->subSetAttributes(nullptr), 0x25u);

  const QxDbObjectId mark = addMark(door_);
  const QxDbObjectId other = addReference(door_);
  struct Case {
    const char* name;
    std::vector<QxDbObjectId> ids;
    int type;
    std::int64_t index;
    QxResult result;
    std::size_t markers;
  };
  const Case cases[] = {
      {"empty path", {}, 0, 0, eInvalidInput, 0},
      {"null last id", {reference_, QxDbObjectId()}, 0, 0, eNullObjectId, 0},
      {"itself with an index", {reference_}, 0, 7, eOk, 1},
      {"itself without index", {reference_}, 0, 0, eOk, 0},
      {"itself with a type", {reference_}, 1, 7, eIllegalEntityType, 0},
      {"another reference", {reference_, other}, 0, 7, eIllegalEntityType, 0},
      // A nested entity answers for itself (the base entity has none).
      {"nested entity", {reference_, mark}, 0, 7, eNotApplicable, 0},
  };
  QxDbBlockReferencePtr reference = openReference(reference_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxDbFullSubentPath path;
    for (QxDbObjectId id : c.ids)
      path.objectIds.append(id);
    path.subentType = c.type;
    path.subentIndex = c.index;
    QxDbGsMarkerArray markers;
    EXPECT_EQ(reference->markersAtSubentityPath(path, markers), c.result);
    EXPECT_EQ(markers.length(), c.markers);
  }
}
