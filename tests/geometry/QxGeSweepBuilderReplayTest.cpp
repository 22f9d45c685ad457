#include "geometry/QxGeSweepBuilderReplay.h"

#include "geometry/QxGeCircArc3d.h"
#include "geometry/QxGeEllipArc3d.h"
#include "geometry/QxGeNurbCurve3d.h"
#include "geometry/QxGeNurbSurface.h"
#include "geometry/QxGeReplayOpJson.h"
#include "geometry/QxGeSweepBuilder.h"
#include "geometry/QxGeSweepOptions.h"
#include "runtime/text/QxCodePageMap.h"

#include "QxGeNurbsTestSupport.h"
#include "tests/geometry/QxGeReplayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

std::string section(const QxReplay::Operator& op, bool input)
{
  QxReplayJsonWriter json;
  json.beginObject();
  input ? op.writeInput(json) : op.writeOutput(json);
  json.endObject();
  return json.text();
}

bool contains(const std::string& text, const char* part)
{
  return text.find(part) != std::string::npos;
}

QxGeNurbCurve3d unitCircle()
{
  return QxGeNurbCurve3d(QxGeEllipArc3d(QxGeCircArc3d(qxGeOrigin, qxGeZAxis, qxGeXAxis, 1.0, 0.0, 2 * M_PI)));
}

// The quarter circle of radius 5 leaving the origin along -Z.
QxGeCircArc3d bend()
{
  return QxGeCircArc3d({5, 0, 0}, QxGeVector3d{0, -1, 0}, QxGeVector3d{-1, 0, 0}, 5.0, 0.0, M_PI / 2);
}

using QxGeSweepReplayTest = QxGeReplayFolderTest;

TEST_F(QxGeSweepReplayTest, ASweepIsRecordedWithItsInputsAndSurface)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeCircArc3d path = bend();
  QxGeCurve3dConstPtrArray contours;
  contours.append(&circle);
  const QxGeSweptSurfaceOptions options;
  const std::unique_ptr<QxGeNurbSurface> plain(QxGeSweptSurfaceBuilder(contours, path, options).takeSurface());
  ASSERT_TRUE(plain);
  EXPECT_TRUE(files().empty());

  qxReplaySettings().enabled = true;
  qxReplaySettings().whiteList = {QxString(u"Sweptsurface")};
  QxGeSweptSurfaceBuilder builder(contours, path, options);
  const std::unique_ptr<QxGeNurbSurface> recorded(builder.takeSurface());
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(recorded->isEqualTo(*plain));
  ASSERT_EQ(files().size(), 1u);
  EXPECT_NE(files()[0].find("Sweptsurface"), std::string::npos);
  const std::string text = read(files()[0]);
  for (const char* part : {"\"contours\"", "\"path\"", "\"tolerance\"", "\"surface\"", "nurbsurface"})
    EXPECT_TRUE(contains(text, part)) << part;
  for (const char* part : {"startScaling", "startTwist"})
    EXPECT_FALSE(contains(text, part)) << part;
}

TEST_F(QxGeSweepReplayTest, TheRecordReadsBackAndSweepsAgain)
{
  const QxGeNurbCurve3d circle = unitCircle();
  const QxGeCircArc3d path = bend();
  QxGeCurve3dConstPtrArray contours;
  contours.append(&circle);
  QxGeSweptSurfaceOptions options;
  options.endScaling = 2.0;
  options.tolerance.equalPoint = 1e-8;
  options.tolerance.equalVector = 1e-9;
  const QxGeReplaySweptSurface op(contours, path, options);
  const std::string input = section(op, true);
  for (const char* part : {"\"startScaling\"", "\"endScaling\""})
    EXPECT_TRUE(contains(input, part)) << part;
  EXPECT_FALSE(contains(input, "Twist"));

  QxGeReplaySweptSurface copy;
  const QxJsonDocument document(input);
  QxJsonReadCursor cursor(document);
  copy.readInput(cursor);
  ASSERT_EQ(copy.contours.length(), 1u);
  EXPECT_EQ(copy.startScaling, 1.0);
  EXPECT_EQ(copy.endScaling, 2.0);
  EXPECT_EQ(copy.startTwist, 0.0);
  EXPECT_DOUBLE_EQ(copy.tolerance.equalPoint, 1e-8);
  EXPECT_DOUBLE_EQ(copy.tolerance.equalVector, 1e-9);
  EXPECT_FALSE(copy.validate().ok);
  ASSERT_TRUE(copy.run());
  EXPECT_TRUE(copy.validate().ok);

  // Its output reads back as the surface.
  QxGeReplaySweptSurface again;
  const QxJsonDocument output(section(copy, false));
  QxJsonReadCursor outCursor(output);
  again.readOutput(outCursor);
  ASSERT_NE(again.surface.get(), nullptr);
  EXPECT_TRUE(again.surface.get()->isEqualTo(*copy.surface.get(), {1e-9, 1e-9}));
}

TEST_F(QxGeSweepReplayTest, ARecordWithoutContoursSweepsNoSurface)
{
  const QxJsonDocument document(R"({"contours": [], "path": {"type": "lineseg3d", "start": [0, 0, 0],
      "end": [0, 0, 1], "interval": {"lowerBound": 0, "upperBound": 1}}, "tolerance": 1e-10})");
  QxJsonReadCursor cursor(document);
  QxGeReplaySweptSurface op;
  op.readInput(cursor);
  EXPECT_EQ(op.contours.length(), 0u);
  EXPECT_FALSE(op.run());
  const QxReplayVerdict verdict = op.validate();
  EXPECT_FALSE(verdict.ok);
  EXPECT_TRUE(verdict.message == QxString(u"Swept surface building failed"));
  EXPECT_EQ(section(op, false), "{}");
}

} // namespace
