// Object context data: defaults, DWG and DXF forms, the context bound from
// the scale id, the scale ratio and the copy from a block reference.
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/entities/QxDbObjectContextDataImpl.h"
#include "geometry/QxGeScale3d.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/entities/QxDbObjectContextTestSupport.h"

#include <cmath>
#include <string>

namespace {

using QxDbObjectContextDataTest = VoContextDrawingTest;

QxDbObjectContextDataImpl* recordOf(const QxDbObject* data) { return QxDbObjectContextDataImpl::of(data); }

// The data's own fields written through a stream of `type` and read back
// into `to`.
void copyContextFields(const QxDbObjectContextData* from, QxDbObjectContextData* to, QxDbFilerType type)
{
  QxBinaryData bytes;
  VoVersionedStream out(type, 33);
  out.openWriteBuffer(bytes);
  from->dwgOutContextFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(type, 33);
  in.attachForReading(&bytes);
  ASSERT_EQ(to->dwgInContextFields(&in), eOk);
}

// The trimmed value line after the first `code` line of DXF text.
std::string groupValue(std::string text, const std::string& code)
{
  std::erase(text, '\r');
  const std::size_t at = text.find(code + "\n");
  if (at == std::string::npos)
    return {};
  const std::size_t start = text.find_first_not_of(' ', at + code.size() + 1);
  return text.substr(start, text.find('\n', start) - start);
}

TEST_F(QxDbObjectContextDataTest, DwgFieldsAndTheRuntimeFlag)
{
  QxSmartPtr<QxDbAnnotScaleObjectContextData> plain = QxDbAnnotScaleObjectContextData::createObject();
  EXPECT_EQ(recordOf(plain.get())->version, 3);
  EXPECT_FALSE(plain->isDefaultContextData());
  EXPECT_TRUE(plain->scaleId().isNull());
  EXPECT_TRUE(recordOf(plain.get())->runtimeFlag);

  QxDbBlkRefObjectContextDataPtr from = newData(context(1), 4.0, true);
  from->setRotation(0.5);
  from->setScaleFactors(QxGeScale3d{2, 3, 4});
  recordOf(from.get())->runtimeFlag = false;
  for (QxDbFilerType type : {kQxFileFiler, kQxCopyFiler}) {
    SCOPED_TRACE(type);
    QxDbBlkRefObjectContextDataPtr to = QxDbBlkRefObjectContextData::createObject();
    copyContextFields(from.get(), to.get(), type);
    EXPECT_TRUE(to->isDefaultContextData());
    EXPECT_EQ(to->scaleId(), context(1).uniqueIdentifier());
    EXPECT_EQ(to->position(), (QxGePoint3d{4, 0, 0}));
    EXPECT_EQ(to->rotation(), 0.5);
    EXPECT_EQ(to->scaleFactors().sz, 4.0);
    // Only in-memory filers carry the runtime flag; a file leaves it.
    EXPECT_EQ(recordOf(to.get())->runtimeFlag, type == kQxFileFiler);
  }
}

TEST_F(QxDbObjectContextDataTest, DxfVersionIsNormalisedOnOutput)
{
  struct Case {
    int fileVersion;
    std::int16_t stored;
    std::int16_t written;
  };
  for (const Case& c : {Case{33, 3, 4}, Case{29, 2, 4}, Case{27, 5, 3}, Case{23, 2, 2}, Case{23, 4, 3}}) {
    SCOPED_TRACE(c.fileVersion * 100 + c.stored);
    QxSmartPtr<QxDbAnnotScaleObjectContextData> data = QxDbAnnotScaleObjectContextData::createObject();
    recordOf(data.get())->version = c.stored;
    VoDxfRig rig(false, c.fileVersion);
    rig.controller.attachDatabase(db_.get());
    data->dxfOutFields(rig.filer.get());
    const std::string text = rig.bytes();
    EXPECT_EQ(groupValue(text, " 70"), std::to_string(c.written)) << text;
    EXPECT_EQ(recordOf(data.get())->version, c.written);
  }
}

TEST_F(QxDbObjectContextDataTest, DxfRoundTripAndBadSequence)
{
  QxDbBlkRefObjectContextDataPtr from = newData(context(0), 7.0, true);
  from->setRotation(1.25);
  from->setScaleFactors(QxGeScale3d{2, 2, 1});
  VoDxfRig rig(false);
  rig.controller.attachDatabase(db_.get());
  from->dxfOutFields(rig.filer.get());
  rig.filer->writeString(0, QxString(u"EOF"));
  const std::string text = rig.bytes();
  EXPECT_NE(text.find("AcDbAnnotScaleObjectContextData"), std::string::npos);
  rig.load(text);
  QxDbBlkRefObjectContextDataPtr to = QxDbBlkRefObjectContextData::createObject();
  ASSERT_EQ(to->dxfInFields(rig.filer.get()), eOk);
  EXPECT_TRUE(to->isDefaultContextData());
  EXPECT_EQ(to->scaleId(), context(0).uniqueIdentifier());
  EXPECT_EQ(to->position(), (QxGePoint3d{7, 0, 0}));
  EXPECT_NEAR(to->rotation(), 1.25, 1e-9);
  EXPECT_EQ(to->scaleFactors().sx, 2.0);

  rig.load("100\nAcDbObjectContextData\n 70\n3\n290\n0\n100\nAcDbAnnotScaleObjectContextData\n 10\n1\n 20\n2\n 30\n3\n  0\nEOF\n");
  EXPECT_EQ(QxDbBlkRefObjectContextData::createObject()->dxfInFields(rig.filer.get()), eBadDxfSequence);
}

TEST_F(QxDbObjectContextDataTest, ContextIsBoundFromTheScale)
{
  QxDbBlkRefObjectContextDataPtr data = newData(context(2), 0.0);
  EXPECT_EQ(data->context(), &context(2));
  EXPECT_TRUE(data->matchesContext(context(2)));
  EXPECT_FALSE(data->matchesContext(context(1)));
  // Dropped, the context comes back from the scale id: the collection's
  // member of the scale's name.
  data->releaseContext();
  EXPECT_EQ(data->scaleId(), context(2).uniqueIdentifier());
  EXPECT_EQ(data->context(), scales()->getContext(context(2).name()).get());

  double ratio = 0;
  ASSERT_EQ(data->scale(ratio), eOk);
  EXPECT_GT(ratio, 0.0);

  // Without a scale there is neither context nor ratio; a context without
  // scale id matches nothing either.
  QxDbBlkRefObjectContextDataPtr bare = QxDbBlkRefObjectContextData::createObject();
  EXPECT_EQ(bare->context(), nullptr);
  EXPECT_EQ(bare->scale(ratio), eNullObjectPointer);
  QxSmartPtr<QxDbAnnotationScale> temporary = QxDbAnnotationScale::createObject();
  EXPECT_FALSE(bare->matchesContext(*temporary));

  // An erased scale binds no context.
  const QxDbObjectId scaleId = context(2).uniqueIdentifier();
  data->releaseContext();
  ASSERT_EQ(open<QxDbScale>(scaleId, QxDb::kForWrite)->erase(), eOk);
  EXPECT_EQ(data->context(), nullptr);
  // The scale of another class is the wrong class.
  recordOf(data.get())->scaleId = db_->getLayerZeroId();
  EXPECT_EQ(voThrownCode([&] { data->scale(ratio); }), eNotThatKindOfClass);
}

TEST_F(QxDbObjectContextDataTest, BlockReferenceDataCopies)
{
  QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
  reference->setPosition(QxGePoint3d{1, 2, 3});
  reference->setRotation(0.75);
  reference->setScaleFactors(QxGeScale3d{2, 2, 2});
  QxDbBlkRefObjectContextDataPtr data = QxDbBlkRefObjectContextData::createObject();
  data->copyFrom(reference.get());
  EXPECT_EQ(data->position(), (QxGePoint3d{1, 2, 3}));
  EXPECT_EQ(data->rotation(), 0.75);
  EXPECT_EQ(data->scaleFactors().sy, 2.0);

  QxDbBlkRefObjectContextDataPtr copy = QxDbBlkRefObjectContextData::createObject();
  copy->copyFrom(data.get());
  EXPECT_EQ(copy->position(), (QxGePoint3d{1, 2, 3}));
  // Other objects are ignored.
  copy->copyFrom(QxDbAnnotScaleObjectContextData::createObject().get());
  EXPECT_EQ(copy->rotation(), 0.75);
}

TEST_F(QxDbObjectContextDataTest, ClassesAreRegisteredWithTheModule)
{
  struct Case {
    QxRxClass* rxClass;
    const char16_t* name;
    const char16_t* dxfName;
    QxRxClass* parent;
  };
  for (const Case& c : {Case{QxDbObjectContextData::desc(), u"AcDbObjectContextData", u"", QxDbObject::desc()},
                        Case{QxDbAnnotScaleObjectContextData::desc(), u"AcDbAnnotScaleObjectContextData",
                             u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", QxDbObjectContextData::desc()},
                        Case{QxDbBlkRefObjectContextData::desc(), u"AcDbBlkRefObjectContextData",
                             u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", QxDbAnnotScaleObjectContextData::desc()}}) {
    ASSERT_NE(c.rxClass, nullptr);
    EXPECT_EQ(voText(c.rxClass->name()), c.name);
    EXPECT_EQ(voText(c.rxClass->dxfName()), c.dxfName);
    EXPECT_EQ(c.rxClass->parent(), c.parent);
  }
  EXPECT_EQ(voThrownCode([] { QxDbBlkRefObjectContextData::rxInit(); }), eExtendedError);
  // Block reference data answers for its bases too.
  QxDbBlkRefObjectContextDataPtr data = QxDbBlkRefObjectContextData::createObject();
  EXPECT_TRUE(data->classDescriptor()->isDerivedFrom(QxDbObjectContextData::desc()));
}

TEST_F(QxDbObjectContextDataTest, OlderFilesLoseTheDataUnlessRoundTripIsKept)
{
  QxStaticRxObject<QxDbHostAppServices> host;
  db_->dbImpl()->hostServices = &host;
  struct Case {
    bool saveRoundTrip;
    int version;
    bool erased;
  };
  for (const Case& c : {Case{false, 21, true}, Case{false, 16, true}, Case{false, 23, false}, Case{true, 21, false}}) {
    SCOPED_TRACE(c.version * 10 + c.saveRoundTrip);
    host.setSAVEROUNDTRIP(c.saveRoundTrip);
    QxDbBlkRefObjectContextDataPtr data = newData(context(0), 1.0);
    db_->addObject(data.get());
    data->impl()->composeRoundTripData(data.get(), 0, c.version);
    // Without undo an erased object leaves its id at once.
    EXPECT_EQ(data->isErased() || data->objectId().isNull(), c.erased);
  }

  // A load binds the context at once.
  QxDbBlkRefObjectContextDataPtr loaded = newData(context(1), 1.0);
  db_->addObject(loaded.get());
  loaded->releaseContext();
  loaded->impl()->decomposeRoundTripData(loaded.get(), 0, 33);
  EXPECT_EQ(recordOf(loaded.get())->context.get(), scales()->getContext(context(1).name()).get());
  db_->dbImpl()->hostServices = nullptr;
}

} // namespace
