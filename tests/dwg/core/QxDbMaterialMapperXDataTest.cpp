// A material mapper kept as the extended data of its two applications, and
// the string buffer helper.
#include "dwg/core/QxDbMaterialMapperXData.h"
#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <vector>

namespace {

using QxDbMaterialMapperXDataTest = VoStartedCoreTest;

QxGiMapper sampleMapper(int uTiling, int vTiling)
{
  QxGiMapper mapper;
  mapper.setProjection(2);
  mapper.setUTiling(uTiling);
  mapper.setVTiling(vTiling);
  mapper.setAutoTransform(4);
  QxGeMatrix3d transform;
  transform.setCoordSystem(QxGePoint3d{1, 2, 3}, QxGeVector3d{0, 2, 0}, QxGeVector3d{-1, 0, 0},
                           QxGeVector3d{0, 0, 3});
  mapper.setTransform(transform);
  return mapper;
}

std::vector<int> codesOf(const QxResBuf* chain)
{
  std::vector<int> codes;
  for (; chain; chain = chain->next())
    codes.push_back(chain->restype());
  return codes;
}

// A chain of `codes`: the application name first, 16-bit values 7, points
// at the origin.
QxResBufPtr chainOf(const std::vector<int>& codes)
{
  QxResBufPtr head = QxResBuf::newRb(1001);
  head->setString(QxString(u"ACAD_MATERIAL_MAPPER"));
  QxResBuf* tail = head.get();
  for (int code : codes) {
    QxResBufPtr buffer = QxResBuf::newRb(code);
    if (code == 1070)
      buffer->setInt16(7);
    tail = tail->setNext(buffer.get());
  }
  return head;
}

TEST_F(QxDbMaterialMapperXDataTest, MapperGoesOutAndComesBack)
{
  for (const auto& [u, v] : {std::pair{2, 3}, std::pair{5, 5}}) {
    SCOPED_TRACE(u * 10 + v);
    const QxGiMapper mapper = sampleMapper(u, v);
    QxResBufPtr first = qxMaterialMapperXData(mapper);
    EXPECT_EQ(codesOf(first.get()), (std::vector<int>{1001, 1070, 1070, 1070, 1011, 1011, 1011, 1011}));
    EXPECT_EQ(voText(first->getString()), u"ACAD_MATERIAL_MAPPER");
    // The points are the origin and the ends of the three axes.
    const QxResBuf* xEnd = first->next()->next()->next()->next()->next();
    EXPECT_EQ(xEnd->getPoint3d(), (QxGePoint3d{1, 4, 3}));

    QxResBufPtr second = qxMaterialMapperXData2(mapper);
    std::optional<QxGiMapper> read = qxMaterialMapperFromXData(first.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->vTiling(), u);
    if (u == v) {
      EXPECT_FALSE(second);
    } else {
      ASSERT_TRUE(second);
      EXPECT_EQ(codesOf(second.get()), (std::vector<int>{1001, 1070, 1070}));
      EXPECT_EQ(voText(second->getString()), u"ACAD_MATERIAL_MAPPER_2");
      qxTilingFromXData2(&*read, second.get());
    }
    EXPECT_TRUE(*read == mapper);
  }
}

TEST_F(QxDbMaterialMapperXDataTest, DamagedDataGivesNoMapper)
{
  EXPECT_FALSE(qxMaterialMapperFromXData(nullptr));
  struct Case {
    std::vector<int> codes;
    bool read;
  };
  const Case cases[] = {
      {{1070, 1070, 1070, 1011, 1011, 1011, 1011}, true},
      // Extra 16-bit values before the points are passed over.
      {{1070, 1070, 1070, 1070, 1070, 1011, 1011, 1011, 1011}, true},
      {{1070, 1070, 1070, 1010, 1011, 1011, 1011}, false},
      {{1070, 1070, 1070, 1011, 1011, 1011}, false},
      {{1070, 1070}, false},
      {{1070, 1000, 1070, 1011, 1011, 1011, 1011}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes.size());
    std::optional<QxGiMapper> read = qxMaterialMapperFromXData(chainOf(c.codes).get());
    EXPECT_EQ(bool(read), c.read);
    if (read) {
      EXPECT_EQ(read->projection(), 7);
      EXPECT_EQ(read->autoTransform(), 7);
    }
  }
}

TEST_F(QxDbMaterialMapperXDataTest, SecondApplicationStopsAtTheFirstBadGroup)
{
  QxGiMapper mapper = sampleMapper(1, 1);
  // U is taken before the bad group ends the reading; V keeps its value.
  qxTilingFromXData2(&mapper, chainOf({1070, 1000}).get());
  EXPECT_EQ(mapper.uTiling(), 7);
  EXPECT_EQ(mapper.vTiling(), 1);
  qxTilingFromXData2(&mapper, chainOf({1071, 1070}).get());
  EXPECT_EQ(mapper.uTiling(), 7);
  qxTilingFromXData2(nullptr, chainOf({1070, 1070}).get());
  qxTilingFromXData2(&mapper, nullptr);
  EXPECT_EQ(mapper.vTiling(), 1);
}

TEST_F(QxDbMaterialMapperXDataTest, StringBuffers)
{
  QxResBufPtr buffer;
  qxNewStringResBuf(buffer, 1000, QxString(u"text"));
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->restype(), 1000);
  EXPECT_EQ(voText(buffer->getString()), u"text");
  QxResBufPtr refused;
  EXPECT_EQ(voThrownCode([&] { qxNewStringResBuf(refused, 1070, QxString(u"text")); }), eInvalidResBuf);
  EXPECT_FALSE(refused);
}

} // namespace
