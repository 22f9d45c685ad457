// The geographic coordinate-system services: without a module they answer
// eNullPtr, with one they hand everything to its extensions.
#include "dwg/core/QxDbGeoCoordinateSystem.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

class ShiftingTransformer : public QxDbGeoCoordinateSystemTransformerPE {
public:
  QxResult transformPoint(const QxString& source, const QxString& target, const QxGePoint3d& point,
                          QxGePoint3d& transformed) const override
  {
    lastSource = source;
    lastTarget = target;
    transformed = QxGePoint3d{point.x + 1, point.y + 2, point.z + 3};
    return eOk;
  }
  QxResult createObject(const QxString&, const QxString&,
                        QxSmartPtr<QxDbGeoCoordinateSystemTransformer>&) const override
  {
    return eNotImplementedYet;
  }
  mutable QxString lastSource;
  mutable QxString lastTarget;
};

class GeoServicesTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    qxGeoInitClasses();
  }
  void TearDown() override
  {
    QxDbGeoCoordinateSystemTransformer::desc()->removeProtocolExtension(QxDbGeoCoordinateSystemTransformerPE::desc());
    qxGeoUninitClasses();
    QxDbObjectTest::TearDown();
  }
};

TEST_F(GeoServicesTest, WithoutAModuleEveryServiceAnswersNullPtr)
{
  QxSmartPtr<QxDbGeoCoordinateSystem> system;
  EXPECT_EQ(qxGeoCreateCoordinateSystem(QxString(u"LL84"), system), eNullPtr);
  EXPECT_FALSE(system);
  const QxGePoint3d untouched{7, 8, 9};
  QxGePoint3d out = untouched;
  EXPECT_EQ(qxGeoTransformPoint(QxString(u"LL84"), QxString(u"UTM84-32N"), QxGePoint3d{}, out), eNullPtr);
  EXPECT_EQ(out.x, 7.0);
  QxSmartPtr<QxDbGeoCoordinateSystemTransformer> transformer;
  EXPECT_EQ(qxGeoCreateTransformer(QxString(u"A"), QxString(u"B"), transformer), eNullPtr);

  EXPECT_EQ(voThrownCode([] { QxDbGeoCoordinateSystemPE::rxInit(); }), eExtendedError);
}

TEST_F(GeoServicesTest, TheTransformerExtensionServesBothTransformerServices)
{
  QxSmartPtr<ShiftingTransformer> extension(new QxRxObjectImpl<ShiftingTransformer>(), kQxAttach);
  QxDbGeoCoordinateSystemTransformer::desc()->addProtocolExtension(QxDbGeoCoordinateSystemTransformerPE::desc(),
                                                                   extension.get());
  QxGePoint3d out;
  EXPECT_EQ(qxGeoTransformPoint(QxString(u"LL84"), QxString(u"UTM"), QxGePoint3d{1, 1, 1}, out), eOk);
  EXPECT_EQ(out.x, 2.0);
  EXPECT_EQ(out.z, 4.0);
  EXPECT_EQ(std::string(extension->lastTarget.ansiText()), "UTM");
  QxSmartPtr<QxDbGeoCoordinateSystemTransformer> transformer;
  EXPECT_EQ(qxGeoCreateTransformer(QxString(u"A"), QxString(u"B"), transformer), eNotImplementedYet);
  // The coordinate-system service has no extension of its own.
  QxSmartPtr<QxDbGeoCoordinateSystem> system;
  EXPECT_EQ(qxGeoCreateCoordinateSystem(QxString(u"LL84"), system), eNullPtr);
}

} // namespace
