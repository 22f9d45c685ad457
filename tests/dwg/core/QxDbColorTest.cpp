// The colour object: its colour, filing and the extended data kept for
// older files.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbColor.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"

namespace {

class ColorObjectTest : public VoBareDrawingTest {
protected:
  QxCmColor orange() const
  {
    QxCmColor color;
    color.setRGB(255, 128, 0);
    color.setNames(QxString(u"Sunset"), QxString(u"Book"));
    return color;
  }
  // The "ACAD" extended data as "code:value" items.
  static std::vector<std::string> acadItems(const QxDbObject* object)
  {
    std::vector<std::string> out;
    QxSmartPtr<QxResBuf> chain = object->impl()->getXData(QxString(u"ACAD"), false);
    for (const QxResBuf* b = chain.get(); b; b = b->next()) {
      std::string text = std::to_string(b->restype()) + ":";
      if (b->restype() == 1070)
        text += std::to_string(b->getInt16());
      else if (b->restype() == 1071)
        text += std::to_string(static_cast<std::uint32_t>(b->getInt32()));
      else
        text += b->getString().ansiText();
      out.push_back(text);
    }
    return out;
  }
  static std::string dxfText(QxDbColor* object, int version, QxDbDatabase* db)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db);
    object->dxfOutFields(rig.filer.get());
    return voDxfPairs(rig.bytes());
  }
};

} // namespace

TEST_F(ColorObjectTest, NewObjectIsByLayerAndKeepsItsColour)
{
  QxDbColorPtr object = QxDbColor::createObject();
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->color().isByLayer());
  EXPECT_EQ(voText(QxDbColor::desc()->dxfName()), u"DBCOLOR");
  object->setColor(orange());
  EXPECT_EQ(object->color(), orange());
  EXPECT_EQ(object->entityColor().color(), orange().color());
}

TEST_F(ColorObjectTest, DwgAndDxfFiling)
{
  QxDbColorPtr object = QxDbColor::createObject();
  db_->addObject(object.get());
  object->setColor(orange());

  QxBinaryData bytes;
  VoVersionedStream out(kQxCopyFiler, 33);
  out.openWriteBuffer(bytes);
  object->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxCopyFiler, 33);
  in.attachForReading(&bytes);
  QxDbColorPtr copy = QxDbColor::createObject();
  copy->impl()->setDatabase(db_.get());
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->color(), orange());

  // Versions up to 23 carry no colour groups.
  const std::string current = dxfText(object.get(), 33, db_.get());
  EXPECT_NE(current.find("100=AcDbColor;62="), std::string::npos) << current;
  EXPECT_NE(current.find("430=Book$Sunset;"), std::string::npos) << current;
  const std::string old = dxfText(object.get(), 23, db_.get());
  EXPECT_EQ(old.substr(old.find("100=AcDbColor;")), "100=AcDbColor;") << old;

  // Reading: ByLayer first, then whatever colour groups follow.
  struct Case {
    const char* groups;
    bool byLayer;
  };
  const Case cases[] = {{"100\nAcDbColor\n0\nEND\n", true}, {"100\nAcDbColor\n62\n5\n0\nEND\n", false}};
  for (const Case& c : cases) {
    VoDxfRig rig(false);
    rig.controller.attachDatabase(db_.get());
    rig.load(c.groups);
    QxDbColorPtr read = QxDbColor::createObject();
    read->setColor(orange());
    ASSERT_EQ(read->dxfInFields(rig.filer.get()), eOk);
    EXPECT_EQ(read->color().isByLayer(), c.byLayer) << c.groups;
    if (!c.byLayer)
      EXPECT_EQ(read->color().colorIndex(), 5);
  }
}

TEST_F(ColorObjectTest, OlderFilesKeepTheColourInExtendedData)
{
  QxDbColorPtr object = QxDbColor::createObject();
  object->setColor(orange());
  QxDbObjectImpl* impl = object->impl();
  const QxCmColor saved = orange();
  const std::string packed = std::to_string(saved.color());
  const std::string index = std::to_string(QxCmEntityColor::lookUpACI(255, 128, 0));

  // DXF saves and newer DWG files add nothing.
  impl->composeRoundTripData(object.get(), 1, 23);
  impl->composeRoundTripData(object.get(), 0, 25);
  EXPECT_TRUE(acadItems(object.get()).empty());

  impl->composeRoundTripData(object.get(), 0, 23);
  EXPECT_EQ(acadItems(object.get()),
            (std::vector<std::string>{"1001:ACAD", "1000:DBColXD", "1070:" + index, "1071:" + packed,
                                      "1000:Book$Sunset"}));

  // As read from such a file: an index colour, the extended data behind.
  QxCmColor indexOnly;
  indexOnly.setColorIndex(30);
  object->setColor(indexOnly);
  impl->decomposeRoundTripData(object.get(), 0, 23);
  EXPECT_EQ(object->color(), saved);
  EXPECT_EQ(voText(object->color().bookName()), u"Book");
  EXPECT_EQ(voText(object->color().colorName()), u"Sunset");
  EXPECT_TRUE(acadItems(object.get()).empty());

  // Other "ACAD" items around the four groups stay; a marker without its
  // three followers changes nothing.
  QxSmartPtr<QxResBuf> chain = QxResBuf::newRb(1001);
  chain->setString(QxString(u"ACAD"));
  QxSmartPtr<QxResBuf> first = QxResBuf::newRb(1000);
  first->setString(QxString(u"kept"));
  chain->setNext(first.get());
  impl->replaceXData(chain.get(), false, 16384, false);
  impl->composeRoundTripData(object.get(), 0, 23);
  impl->decomposeRoundTripData(object.get(), 0, 23);
  EXPECT_EQ(acadItems(object.get()), (std::vector<std::string>{"1001:ACAD", "1000:kept"}));

  QxSmartPtr<QxResBuf> marker = QxResBuf::newRb(1000);
  marker->setString(QxString(u"DBColXD"));
  first->setNext(marker.get());
  impl->replaceXData(chain.get(), false, 16384, false);
  object->setColor(indexOnly);
  impl->decomposeRoundTripData(object.get(), 0, 23);
  EXPECT_EQ(object->color(), indexOnly);
  EXPECT_EQ(acadItems(object.get()).size(), 3u);
}
