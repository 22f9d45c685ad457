#include "runtime/gi/QxGiFill.h"

#include "runtime/core/QxRxClass.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FillTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiFill), GI_CLASS(QxGiHatchPattern), GI_CLASS(QxGiFillHatch)};

  template <class T>
  static QxSmartPtr<T> create()
  {
    return QxSmartPtr<T>(T::desc()->create());
  }
};

QxHatchPattern twoLines()
{
  QxHatchPattern lines;
  QxHatchPatternLine a;
  a.angle = 0.785;
  a.basePoint = {1.0, 2.0};
  a.offset = {0.5, 0.25};
  a.dashes.append(1.0);
  a.dashes.append(-0.5);
  lines.append(a);
  QxHatchPatternLine b;
  b.angle = 1.5;
  lines.append(b);
  return lines;
}

std::vector<std::uint8_t> bytesOf(const QxGiFill& fill)
{
  QxBinaryData data;
  fill.writeBytes(data);
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace

TEST_F(FillTest, DefaultsAndBasicEquality)
{
  auto p = create<QxGiHatchPattern>();
  EXPECT_EQ(p->factor(), 1.0);
  EXPECT_EQ(p->lineWeight(), -1);
  EXPECT_EQ(p->lineColor().color(), 0xC8000000u);
  EXPECT_EQ(p->transparency(), 0x020000FFu);
  EXPECT_EQ(p->flags(), 0u);
  EXPECT_EQ(p->nextPattern(), nullptr);
  EXPECT_EQ(p->patternLines().length(), 0u);
  EXPECT_TRUE(p->isEqual(create<QxGiHatchPattern>().get()));

  auto f1 = create<QxGiFill>();
  auto f2 = create<QxGiFill>();
  EXPECT_TRUE(f1->isEqual(f2.get()));
  f2->setDeviation(5e-11);
  EXPECT_TRUE(f1->isEqual(f2.get()));
  f2->setDeviation(2e-10);
  EXPECT_FALSE(f1->isEqual(f2.get()));
  EXPECT_TRUE(f1->isNotEqual(f2.get()));
  EXPECT_FALSE(f1->isEqual(p.get())); // another class
  EXPECT_FALSE(f1->isEqual(nullptr));
}

TEST_F(FillTest, PatternEqualityUsesTheTolerance)
{
  struct Case {
    const char* name;
    void (*change)(QxGiHatchPattern&, double);
  };
  const Case cases[] = {
      {"dash", [](QxGiHatchPattern& p, double d) {
         QxHatchPattern lines = p.patternLines();
         lines.at(0).dashes.at(1) += d;
         p.setPatternLines(lines);
       }},
      {"angle", [](QxGiHatchPattern& p, double d) {
         QxHatchPattern lines = p.patternLines();
         lines.at(1).angle += d;
         p.setPatternLines(lines);
       }},
      {"offset y", [](QxGiHatchPattern& p, double d) {
         QxHatchPattern lines = p.patternLines();
         lines.at(0).offset.y += d;
         p.setPatternLines(lines);
       }},
      {"factor", [](QxGiHatchPattern& p, double d) { p.setFactor(p.factor() + d); }},
      {"deviation", [](QxGiHatchPattern& p, double d) { p.setDeviation(p.deviation() + d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double d : {5e-11, -5e-11, 2e-10, -2e-10}) {
      auto a = create<QxGiHatchPattern>();
      auto b = create<QxGiHatchPattern>();
      a->setPatternLines(twoLines());
      b->setPatternLines(twoLines());
      c.change(*b, d);
      EXPECT_EQ(a->isEqual(b.get()), d < 1e-10 && d > -1e-10) << d;
    }
  }
}

TEST_F(FillTest, PatternEqualityComparesExactFields)
{
  auto a = create<QxGiHatchPattern>();
  auto b = create<QxGiHatchPattern>();
  b->setTransparency(0x02000010u); // transparency takes no part
  EXPECT_TRUE(a->isEqual(b.get()));
  b->setLineWeight(13);
  EXPECT_FALSE(a->isEqual(b.get()));
  b->setLineWeight(-1);
  b->setFlags(8);
  EXPECT_FALSE(a->isEqual(b.get()));
  b->setFlags(0);
  b->setLineColor(QxCmEntityColor(QxCmEntityColor::kByLayer));
  EXPECT_FALSE(a->isEqual(b.get()));
  b->setLineColor(a->lineColor());
  QxHatchPattern extraDash = twoLines();
  a->setPatternLines(twoLines());
  extraDash.at(1).dashes.append(0.0);
  b->setPatternLines(extraDash);
  EXPECT_FALSE(a->isEqual(b.get()));
  // Next patterns: both absent, or both present and equal.
  b->setPatternLines(twoLines());
  auto next = create<QxGiHatchPattern>();
  a->setNextPattern(next.get());
  EXPECT_FALSE(a->isEqual(b.get()));
  EXPECT_FALSE(b->isEqual(a.get()));
  auto otherNext = create<QxGiHatchPattern>();
  b->setNextPattern(otherNext.get());
  EXPECT_TRUE(a->isEqual(b.get()));
  otherNext->setFactor(3.0);
  EXPECT_FALSE(a->isEqual(b.get()));
}

TEST_F(FillTest, FillHatchesAreEqualWhateverTheirContents)
{
  auto a = create<QxGiFillHatch>();
  auto b = create<QxGiFillHatch>();
  b->setFactor(9.0);
  b->setPatternLines(twoLines());
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_FALSE(a->isEqual(create<QxGiHatchPattern>().get()));
  EXPECT_FALSE(create<QxGiHatchPattern>()->isEqual(a.get()));
}

TEST_F(FillTest, CopyKeepsTheReceiversTransparencyAndSharesTheLines)
{
  auto source = create<QxGiHatchPattern>();
  source->setPatternLines(twoLines());
  source->setFactor(2.0);
  source->setLineWeight(30);
  source->setLineColor(QxCmEntityColor(9, 8, 7));
  source->setFlags(8);
  source->setDeviation(0.1);
  source->setTransparency(0x02000040u);
  auto next = create<QxGiHatchPattern>();
  next->setFactor(4.0);
  source->setNextPattern(next.get());

  auto copy = create<QxGiHatchPattern>();
  copy->setTransparency(0x02000001u);
  copy->copyContentsFrom(source.get());
  EXPECT_TRUE(copy->isEqual(source.get()));
  EXPECT_EQ(copy->transparency(), 0x02000001u);
  ASSERT_NE(copy->nextPattern(), nullptr);
  EXPECT_NE(copy->nextPattern(), next.get()); // a copy of the next pattern
  EXPECT_EQ(copy->nextPattern()->factor(), 4.0);
  EXPECT_EQ(copy->patternLines().begin(), source->patternLines().begin()); // shared until written

  // Without a next pattern in the source, the receiver keeps its own.
  auto plain = create<QxGiHatchPattern>();
  copy->copyContentsFrom(plain.get());
  EXPECT_NE(copy->nextPattern(), nullptr);

  auto fill = create<QxGiFill>();
  EXPECT_EQ(thrownCode([&] { copy->copyContentsFrom(fill.get()); }), 4);
  EXPECT_EQ(thrownCode([&] { copy->copyContentsFrom(nullptr); }), 4);
  fill->copyContentsFrom(source.get()); // a pattern is a fill
  EXPECT_EQ(fill->deviation(), 0.1);
}

TEST_F(FillTest, FillHatchCopiesItsOwnFieldsAndThePattern)
{
  auto source = create<QxGiFillHatch>();
  QxGiFillHatch::IntArray loops;
  loops.append(8);
  source->setHatchData(1.0, 2.0, 3.0, 4, 5, 6, 7, 1, 0, 1, 11, 12, loops, loops, 2, twoLines());
  QxGiFillHatch::PointArray starts, ends;
  starts.append({1.0, 1.0});
  ends.append({2.0, 2.0});
  source->setLinePoints(starts, ends);
  source->setFactor(5.0);

  auto copy = create<QxGiFillHatch>();
  copy->copyContentsFrom(source.get());
  EXPECT_EQ(copy->byte5(), 11);
  EXPECT_EQ(copy->byte6(), 12);
  EXPECT_EQ(copy->shortG(), 7);
  QxGiFillHatch::PointArray s, e;
  copy->linePoints(s, e);
  ASSERT_EQ(s.length(), 1u);
  EXPECT_EQ(e.getAt(0).x, 2.0);
  double point = 0, vector = 0;
  copy->tolerance(point, vector);
  EXPECT_EQ(point, 1e-10);
  EXPECT_EQ(vector, 1e-10);
  EXPECT_EQ(copy->factor(), 5.0);
  auto pattern = create<QxGiHatchPattern>();
  EXPECT_EQ(thrownCode([&] { copy->copyContentsFrom(pattern.get()); }), 4);
}

TEST_F(FillTest, ByteFormRoundTripsAChain)
{
  auto source = create<QxGiHatchPattern>();
  source->setPatternLines(twoLines());
  source->setLineWeight(25);
  source->setLineColor(QxCmEntityColor(1, 2, 3));
  source->setTransparency(0x02000080u);
  source->setFlags(3);
  auto next = create<QxGiHatchPattern>();
  next->setFactor(0.5);
  next->setDeviation(0.01);
  next->setTransparency(0x01000000u); // not by alpha: written as 255
  source->setNextPattern(next.get());

  const std::vector<std::uint8_t> bytes = bytesOf(*source);
  auto read = create<QxGiHatchPattern>();
  EXPECT_EQ(read->readBytes(bytes.data(), bytes.size()), bytes.size());
  EXPECT_TRUE(read->isEqual(source.get()));
  ASSERT_NE(read->nextPattern(), nullptr);
  EXPECT_TRUE(read->nextPattern()->isEqual(next.get()));
  EXPECT_EQ(read->transparency(), 0x02000080u);
  EXPECT_EQ(read->nextPattern()->transparency(), 0x020000FFu);
  EXPECT_EQ(bytesOf(*read), bytes);

  // The plain fill form.
  auto fill = create<QxGiFill>();
  fill->setDeviation(1.25);
  const std::vector<std::uint8_t> fillBytes = bytesOf(*fill);
  EXPECT_EQ(fillBytes.size(), 9u);
  auto fillRead = create<QxGiFill>();
  EXPECT_EQ(fillRead->readBytes(fillBytes.data(), fillBytes.size()), 9u);
  EXPECT_EQ(fillRead->deviation(), 1.25);
}

TEST_F(FillTest, OlderVersionsLeaveTheMissingFields)
{
  // Version 1: flags 8, factor 2.0, no lines, then the fill part.
  std::vector<std::uint8_t> v1 = {1, 8, 0, 0, 0};
  const std::uint8_t two[8] = {0, 0, 0, 0, 0, 0, 0, 0x40};
  v1.insert(v1.end(), two, two + 8);
  v1.insert(v1.end(), {0, 0, 0, 0});    // no lines
  v1.insert(v1.end(), 9, std::uint8_t(0)); // fill part: version 0, deviation 0.0
  auto p = create<QxGiHatchPattern>();
  p->setLineWeight(40);
  p->setLineColor(QxCmEntityColor(4, 5, 6));
  p->setTransparency(0x02000011u);
  EXPECT_EQ(p->readBytes(v1.data(), v1.size()), v1.size());
  EXPECT_EQ(p->flags(), 8u);
  EXPECT_EQ(p->factor(), 2.0);
  EXPECT_EQ(p->lineWeight(), 40);
  EXPECT_EQ(p->lineColor().color(), 0xC2040506u);
  EXPECT_EQ(p->transparency(), 0x02000011u);
}

TEST_F(FillTest, BadByteFormsAreRefused)
{
  auto source = create<QxGiHatchPattern>();
  source->setPatternLines(twoLines());
  std::vector<std::uint8_t> bytes = bytesOf(*source);

  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    int code;
  };
  const Case cases[] = {
      {"version 0", 0, 0, 5},
      {"version 5", 0, 5, 5},
      {"fill part not 0", bytes.size() - 9, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bad = bytes;
    bad[c.at] = c.value;
    auto p = create<QxGiHatchPattern>();
    EXPECT_EQ(thrownCode([&] { p->readBytes(bad.data(), bad.size()); }), c.code);
  }
  // Every cut-short form fails without reading past its end.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
    auto p = create<QxGiHatchPattern>();
    EXPECT_EQ(thrownCode([&] { p->readBytes(cut.data(), cut.size()); }), 46) << size;
  }
  // A line count far beyond the bytes is refused before anything is sized.
  std::vector<std::uint8_t> huge = bytes;
  const std::size_t countAt = 1 + 4 + 8 + 4 + 4 + 4 + 1;
  huge[countAt + 3] = 0x7F;
  auto p = create<QxGiHatchPattern>();
  EXPECT_EQ(thrownCode([&] { p->readBytes(huge.data(), huge.size()); }), 46);
  EXPECT_EQ(thrownCode([&] { p->readBytes(nullptr, 100); }), 46);
}

TEST_F(FillTest, ChainsCannotLoopAndLongChainsGoQuietly)
{
  auto a = create<QxGiHatchPattern>();
  auto b = create<QxGiHatchPattern>();
  a->setNextPattern(b.get());
  EXPECT_EQ(thrownCode([&] { b->setNextPattern(a.get()); }), 5);
  EXPECT_EQ(thrownCode([&] { a->setNextPattern(a.get()); }), 5);

  // Releasing a chain leaves patterns that other holders keep intact.
  QxStaticRxObject<QxGiHatchPattern> kept;
  auto keptNext = create<QxGiHatchPattern>();
  kept.setNextPattern(keptNext.get());
  {
    auto front = create<QxGiHatchPattern>();
    front->setNextPattern(&kept);
  }
  EXPECT_EQ(kept.nextPattern(), keptNext.get());
  EXPECT_EQ(keptNext->referenceCount(), 2);
  kept.setNextPattern(nullptr);

  // A long chain read from bytes is built, compared, written and freed
  // without deep recursion.
  QxBinaryData data;
  const int length = 100000;
  {
    auto link = create<QxGiHatchPattern>();
    link->writeBytes(data); // a single pattern, next byte 0
  }
  std::vector<std::uint8_t> one(data.begin(), data.end());
  std::vector<std::uint8_t> chain;
  const std::size_t nextAt = 1 + 4 + 8 + 4 + 4 + 4;
  for (int i = 0; i < length; ++i) {
    one[nextAt] = i + 1 < length ? 1 : 0;
    chain.insert(chain.end(), one.begin(), one.end());
  }
  auto head = create<QxGiHatchPattern>();
  EXPECT_EQ(head->readBytes(chain.data(), chain.size()), chain.size());
  auto copy = create<QxGiHatchPattern>();
  copy->copyContentsFrom(head.get());
  EXPECT_TRUE(copy->isEqual(head.get()));
  QxBinaryData again;
  copy->writeBytes(again);
  EXPECT_EQ(again.length(), chain.size());
}
