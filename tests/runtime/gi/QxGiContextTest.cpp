#include "runtime/gi/QxGiContext.h"

#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiContextDummy.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

DummyContext& dummy() { return DummyContext::instance(); }

} // namespace

TEST(DummyContext, AnswersTheNeutralValues)
{
  const QxGiContext& c = dummy();
  EXPECT_EQ(dummy().database(), nullptr);
  EXPECT_FALSE(dummy().openDrawable(nullptr));
  EXPECT_EQ(c.defaultLineWeight(), 0);
  EXPECT_EQ(c.linetypeScale(), 1.0);
  EXPECT_EQ(c.circleZoomPercent(nullptr), 100u);
  EXPECT_FALSE(c.isPlotGeneration());
  EXPECT_EQ(c.backgroundColor(), 0u);
  EXPECT_TRUE(c.fillTrueTypeText());
  EXPECT_EQ(c.commonDrawValue(), 4u);
  EXPECT_TRUE(c.fillMode());
  EXPECT_FALSE(c.quickTextMode());
  EXPECT_EQ(c.textQuality(), 50u);
  EXPECT_FALSE(c.flag0800());
  EXPECT_EQ(c.imageQuality(), 1);
  EXPECT_EQ(c.rasterImageFlags(), 0);
  EXPECT_FALSE(c.hasSynergyXData(nullptr));
  EXPECT_FALSE(c.isNonModelDocDrawable(1, nullptr, 0));
  EXPECT_FALSE(c.flag0010());
  EXPECT_FALSE(c.regenAbort());
  EXPECT_EQ(c.plotStyleType(), 0);
  EXPECT_EQ(c.objectIdFromHandle(42), nullptr);
  EXPECT_EQ(c.sectionGeometryManager(), nullptr);
  EXPECT_EQ(c.idDatabase(nullptr), nullptr);
  EXPECT_EQ(c.contextualColors(), nullptr);
  EXPECT_EQ(c.materialIdFromName(nullptr, QxString(u"Steel")), nullptr);
  const std::uint64_t handle = 0x2F;
  EXPECT_EQ(c.materialIdFromHandle(&handle), nullptr);
  EXPECT_EQ(c.contextFlags(), 0);
  EXPECT_FALSE(c.createSectionGeometryManager());
  EXPECT_FALSE(c.lineSmoothing());
  EXPECT_FALSE(c.layerOverrideEnabled());
  EXPECT_FALSE(c.viewportFlag(nullptr));
}

TEST(DummyContext, AnswersThatDependOnTheArgument)
{
  struct Case {
    std::int32_t argument, fading, glyph, spaceIndex;
  };
  const Case cases[] = {
      {0, 50, 0, 0}, {1, 50, 50, 1}, {2, 70, 0, 2}, {7, 50, 0, 7}, {-1, 50, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dummy().fadingIntensity(c.argument), c.fading) << c.argument;
    EXPECT_EQ(dummy().glyphSize(c.argument), c.glyph) << c.argument;
    EXPECT_EQ(dummy().entrySpaceIndex(c.argument), c.spaceIndex) << c.argument;
  }
  EXPECT_EQ(dummy().selectionStyleIndex(true), 2);
  EXPECT_EQ(dummy().selectionStyleIndex(false), 1);
}

TEST(DummyContext, HighlightStylesKeepOnlyTheLastEntrysBit8)
{
  for (std::uint32_t before : {0u, 0xFFFFFFFFu, 8u, 0xFFFFFFF7u}) {
    QxGiHighlightStyle styles[4];
    for (QxGiHighlightStyle& s : styles) {
      s.edge = {before, QxCmEntityColor(9, 9, 9), 1, 2};
      s.face = {before, QxCmEntityColor(9, 9, 9), 3};
    }
    EXPECT_TRUE(dummy().highlightStyles(0, styles));
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t flags = i % 2 == 0 ? 3u : (i == 3 ? (before & 8u) : 0u);
      SCOPED_TRACE(testing::Message() << "entry " << i << " flags before " << before);
      EXPECT_EQ(styles[i].edge.flags, flags);
      EXPECT_EQ(styles[i].edge.color.color(), 0xC2000000u);
      EXPECT_EQ(styles[i].edge.firstValue, 255u);
      EXPECT_EQ(styles[i].edge.secondValue, 0u);
      EXPECT_EQ(styles[i].face.flags, flags);
      EXPECT_EQ(styles[i].face.color.color(), 0xC2000000u);
      EXPECT_EQ(styles[i].face.value, 255u);
    }
  }
}

namespace {

char gKnownObject;
QxDbStub* const kKnownId = reinterpret_cast<QxDbStub*>(&gKnownObject);

// A context that reports chosen display flags and knows one handle.
class FlagContext : public QxGiDummyContext<> {
public:
  std::int32_t flags = 0;
  std::int32_t contextFlags() const override { return flags; }
  QxDbStub* objectIdFromHandle(std::uint64_t handle) const override { return handle == 0x2F ? kKnownId : nullptr; }
};

// A world draw bound to a context of the test's choosing.
class BoundDraw : public QxGiDummyWorldDraw<> {
public:
  QxGiContext* bound = nullptr;
  QxGiContext* context() const override { return bound; }
};

} // namespace

TEST(DummyContext, MaterialHandlesAreLookedUpAsObjectHandles)
{
  QxStaticRxObject<FlagContext> c;
  const std::uint64_t known = 0x2F, unknown = 0x30;
  EXPECT_EQ(c.materialIdFromHandle(&known), kKnownId);
  EXPECT_EQ(c.materialIdFromHandle(&unknown), nullptr);
  EXPECT_EQ(c.materialIdFromHandle(nullptr), nullptr);
}

TEST(CommonDraw, FlagQueryReadsValue2OfTheContextFlags)
{
  QxStaticRxObject<QxGiWorldDraw_Dummy> dummyDraw;
  EXPECT_EQ(dummyDraw.context(), &DummyContext::instance());
  EXPECT_FALSE(dummyDraw.contextFlagQuery());

  QxStaticRxObject<FlagContext> c;
  QxStaticRxObject<BoundDraw> draw;
  EXPECT_FALSE(draw.contextFlagQuery()); // no context
  draw.bound = &c;
  struct Case {
    std::int32_t flags;
    bool expected;
  };
  for (const Case& k : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}, Case{-1, true}})
  {
    c.flags = k.flags;
    EXPECT_EQ(draw.contextFlagQuery(), k.expected) << k.flags;
  }
}

TEST(CommonDraw, DummiesAnswerForTheInterfacesTheyImplement)
{
  ScopedGiClasses classes{GI_CLASS(QxGiContext),        GI_CLASS(QxGiCommonDraw),      GI_CLASS(QxGiWorldDraw),
                          GI_CLASS(QxGiViewportDraw),   GI_CLASS(QxGiGeometry),        GI_CLASS(QxGiWorldGeometry),
                          GI_CLASS(QxGiViewportGeometry), GI_CLASS(QxGiViewport)};
  EXPECT_EQ(DummyContext::instance().classDescriptor(), QxGiContext::desc());
  QxRxObjectPtr asked(DummyContext::instance().queryProtocol(QxGiContext::desc()), kQxAttach);
  EXPECT_EQ(asked.get(), &DummyContext::instance());

  QxStaticRxObject<QxGiWorldDraw_Dummy> world;
  EXPECT_EQ(world.classDescriptor(), QxGiWorldDraw::desc());
  QxSmartPtr<QxGiCommonDraw> common(static_cast<QxRxObject*>(&world));
  EXPECT_EQ(common.get(), &world);
  EXPECT_EQ(world.geometry().classDescriptor(), QxGiWorldGeometry::desc());
  EXPECT_TRUE(world.geometry().classDescriptor()->isDerivedFrom(QxGiGeometry::desc()));
  world.geometry().dotRow(2, {0, 0, 0}, {1, 0, 0}); // draws nothing, fails nowhere

  QxStaticRxObject<QxGiDummyViewportDraw<>> viewportDraw;
  EXPECT_EQ(viewportDraw.classDescriptor(), QxGiViewportDraw::desc());
  EXPECT_EQ(viewportDraw.geometry().classDescriptor(), QxGiViewportGeometry::desc());
  EXPECT_EQ(viewportDraw.viewport().classDescriptor(), QxGiViewport::desc());
  EXPECT_EQ(viewportDraw.context(), &DummyContext::instance());
}
