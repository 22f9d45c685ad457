// Result buffers: the value types of group codes, which accessors each
// kind of value takes, storage kept or renewed when the code changes,
// handles and ids, chains and their release, copies and the run-time
// class.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/memory/QxArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(DxfCodeType, EveryRangeAndItsBorders)
{
  struct Case {
    int code;
    QxDxfValueType type;
  };
  const Case cases[] = {
      {-7, kDxfUnknown},          {-6, kDxfUnknown},         {-5, kDxfUnknown},          {-4, kDxfString},
      {-3, kDxfUnknown},          {-2, kDxfHardPointerId},   {-1, kDxfSoftPointerId},    {0, kDxfString},
      {4, kDxfString},            {5, kDxfHandle},           {6, kDxfName},              {8, kDxfName},
      {9, kDxfString},            {10, kDxfPoint},           {19, kDxfPoint},            {20, kDxfReal},
      {49, kDxfReal},             {50, kDxfAngle},           {59, kDxfAngle},            {60, kDxfInt16},
      {79, kDxfInt16},            {80, kDxfUnknown},         {89, kDxfUnknown},          {90, kDxfInt32},
      {99, kDxfInt32},            {100, kDxfString},         {102, kDxfString},          {103, kDxfUnknown},
      {105, kDxfHandle},          {106, kDxfUnknown},        {110, kDxfPoint},           {120, kDxfReal},
      {149, kDxfReal},            {150, kDxfUnknown},        {160, kDxfInt64},           {169, kDxfInt64},
      {170, kDxfInt16},           {180, kDxfUnknown},        {209, kDxfUnknown},         {210, kDxfPoint},
      {220, kDxfReal},            {221, kDxfPoint},          {223, kDxfPoint},           {224, kDxfUnknown},
      {230, kDxfReal},            {231, kDxfPoint},          {234, kDxfUnknown},         {269, kDxfUnknown},
      {270, kDxfInt16},           {280, kDxfInt8},           {289, kDxfInt8},            {290, kDxfBool},
      {300, kDxfString},          {310, kDxfBinaryChunk},    {320, kDxfObjectId},        {330, kDxfSoftPointerId},
      {340, kDxfHardPointerId},   {350, kDxfSoftOwnershipId}, {360, kDxfHardOwnershipId}, {369, kDxfHardOwnershipId},
      {370, kDxfInt16},           {389, kDxfInt16},          {390, kDxfObjectId},        {400, kDxfInt16},
      {410, kDxfString},          {420, kDxfInt32},          {430, kDxfString},          {440, kDxfInt32},
      {459, kDxfInt32},           {460, kDxfReal},           {470, kDxfString},          {479, kDxfString},
      {480, kDxfUnknown},         {998, kDxfUnknown},        {999, kDxfString},          {1000, kDxfString},
      {1002, kDxfString},         {1003, kDxfLayerName},     {1004, kDxfBinaryChunk},    {1005, kDxfHandle},
      {1006, kDxfUnknown},        {1010, kDxfPoint},         {1013, kDxfPoint},          {1014, kDxfUnknown},
      {1020, kDxfReal},           {1024, kDxfUnknown},       {1030, kDxfReal},           {1034, kDxfUnknown},
      {1040, kDxfReal},           {1042, kDxfReal},          {1043, kDxfUnknown},        {1069, kDxfUnknown},
      {1070, kDxfInt16},          {1071, kDxfInt32},         {1072, kDxfUnknown},        {4999, kDxfUnknown},
      {5000, kDxfUnknown},        {5001, kDxfReal},          {5002, kDxfPoint},          {5003, kDxfInt16},
      {5004, kDxfAngle},          {5005, kDxfString},        {5006, kDxfHardPointerId},  {5007, kDxfUnknown},
      {5008, kDxfAngle},          {5009, kDxfPoint},         {5010, kDxfInt32},          {5011, kDxfUnknown},
      {5019, kDxfUnknown},        {5020, kDxfString},        {5021, kDxfUnknown},        {5023, kDxfUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qxDxfCodeType(c.code), c.type) << "code " << c.code;
}

// Registers the buffer class for one test and removes it after it.
class ResBuf : public testing::Test {
protected:
  void SetUp() override { QxResBuf::rxInit(); }
  void TearDown() override { QxResBuf::rxUninit(); }
};

TEST_F(ResBuf, ClassRegistersOnceAndCreatesBuffers)
{
  ASSERT_NE(QxResBuf::desc(), nullptr);
  EXPECT_EQ(voText(QxResBuf::desc()->name()), u"QxResBuf");
  EXPECT_EQ(QxResBuf::desc()->parent(), QxRxObject::desc());
  EXPECT_EQ(voThrownCode([] { QxResBuf::rxInit(); }), eExtendedError);

  const QxRxObjectPtr created = QxResBuf::desc()->create();
  auto* buffer = dynamic_cast<QxResBuf*>(created.get());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->restype(), 5000);
  EXPECT_EQ(buffer->referenceCount(), 1);
  EXPECT_EQ(buffer->queryProtocol(QxResBuf::desc()), buffer);
  buffer->releaseReference();

  QxResBuf::rxUninit();
  EXPECT_EQ(voThrownCode([] { QxResBuf::rxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(voThrownCode([] { QxResBuf::newRb(70); }), eNotInitializedYet);
  QxResBuf::rxInit();
}

// Which accessors take which kind of value. Letters: b getBool, 8 getInt8,
// s getInt16, l getInt32, L getInt64, d getDouble, t getString, h
// getHandle, p getPoint3d, c getBinaryChunk.
TEST_F(ResBuf, GettersTakeOnlyTheirKindsOfValue)
{
  struct Case {
    int code;
    const char* accepted;
  };
  const Case cases[] = {
      {5000, ""},     {6, "t"},     {1000, "th"}, {290, "bs"},  {280, "8slL"}, {70, "b8slL"}, {1071, "b8slL"},
      {40, "d"},      {50, "d"},    {10, "p"},    {310, "c"},   {1003, "th"},  {1005, "th"},  {320, "h"},
      {330, "h"},     {360, "h"},   {160, "L"},   {5011, ""},   {5007, ""},    {5006, "h"},   {-1, "h"},
  };
  const std::pair<char, std::function<void(const QxResBuf&)>> getters[] = {
      {'b', [](const QxResBuf& rb) { rb.getBool(); }},       {'8', [](const QxResBuf& rb) { rb.getInt8(); }},
      {'s', [](const QxResBuf& rb) { rb.getInt16(); }},      {'l', [](const QxResBuf& rb) { rb.getInt32(); }},
      {'L', [](const QxResBuf& rb) { rb.getInt64(); }},      {'d', [](const QxResBuf& rb) { rb.getDouble(); }},
      {'t', [](const QxResBuf& rb) { rb.getString(); }},     {'h', [](const QxResBuf& rb) { rb.getHandle(); }},
      {'p', [](const QxResBuf& rb) { rb.getPoint3d(); }},    {'c', [](const QxResBuf& rb) { rb.getBinaryChunk(); }},
  };
  for (const Case& c : cases) {
    const QxResBufPtr rb = QxResBuf::newRb(c.code);
    for (const auto& [letter, get] : getters) {
      const bool accepted = std::string(c.accepted).find(letter) != std::string::npos;
      const int refused = (letter == 'p' || letter == 'c') ? eInvalidGroupCode : eInvalidResBuf;
      EXPECT_EQ(voThrownCode([&] { get(*rb); }), accepted ? -1 : refused) << "code " << c.code << " getter " << letter;
    }
  }
}

TEST_F(ResBuf, SettersTakeOnlyTheirKindsOfValue)
{
  struct Case {
    int code;
    const char* accepted;
  };
  // Letters as for the getters, plus o setColor; h setHandle.
  const Case cases[] = {
      {5000, ""}, {1, "t"},  {1000, "t"},  {290, "b"},  {280, "8"}, {70, "s"},  {90, "l"},   {160, "L"},
      {40, "d"},  {50, "d"}, {10, "p"},    {310, "c"},  {1003, "th"}, {1005, "th"}, {330, "h"}, {5011, "o"},
      {5006, ""}, {-2, ""},
  };
  const std::pair<char, std::function<void(QxResBuf&)>> setters[] = {
      {'b', [](QxResBuf& rb) { rb.setBool(true); }},
      {'8', [](QxResBuf& rb) { rb.setInt8(1); }},
      {'s', [](QxResBuf& rb) { rb.setInt16(1); }},
      {'l', [](QxResBuf& rb) { rb.setInt32(1); }},
      {'L', [](QxResBuf& rb) { rb.setInt64(1); }},
      {'d', [](QxResBuf& rb) { rb.setDouble(1.0); }},
      {'t', [](QxResBuf& rb) { rb.setString(QxString(u"1")); }},
      {'h', [](QxResBuf& rb) { rb.setHandle(QxDbHandle(1)); }},
      {'p', [](QxResBuf& rb) { rb.setPoint3d(QxGePoint3d{1, 1, 1}); }},
      {'p', [](QxResBuf& rb) { rb.setPoint2d(QxGePoint2d{1, 1}); }},
      {'c', [](QxResBuf& rb) { rb.setBinaryChunk(QxBinaryData()); }},
      {'o', [](QxResBuf& rb) { rb.setColor(QxCmColor()); }},
  };
  for (const Case& c : cases) {
    for (const auto& [letter, set] : setters) {
      const QxResBufPtr rb = QxResBuf::newRb(c.code);
      const bool accepted = std::string(c.accepted).find(letter) != std::string::npos;
      EXPECT_EQ(voThrownCode([&] { set(*rb); }), accepted ? -1 : eInvalidResBuf) << "code " << c.code << " setter " << letter;
    }
  }
}

TEST_F(ResBuf, RestypeChangesKeepOrRenewTheValue)
{
  const QxResBufPtr rb = QxResBuf::newRb();
  EXPECT_EQ(rb->restype(), 5000);
  EXPECT_EQ(voThrownCode([&] { rb->getInt16(); }), eInvalidResBuf);
  rb->setRestype(70);
  EXPECT_EQ(rb->getInt16(), 0);

  // Plain values keep the raw cell.
  rb->setRestype(1071);
  rb->setInt32(70000);
  rb->setRestype(1070);
  EXPECT_EQ(rb->getInt16(), std::int16_t(70000 & 0xFFFF));
  EXPECT_EQ(rb->getInt32(), std::int16_t(70000 & 0xFFFF));

  // Texts stay texts, and go when the code stores something else.
  rb->setRestype(1);
  rb->setString(QxString(u"text"));
  rb->setRestype(1000);
  EXPECT_EQ(voText(rb->getString()), u"text");
  rb->setRestype(40);
  EXPECT_EQ(rb->getDouble(), 0.0);
  rb->setRestype(1);
  EXPECT_TRUE(rb->getString().isEmpty());

  // The same for points.
  rb->setRestype(10);
  rb->setPoint3d({1, 2, 3});
  rb->setPoint2d({4, 5});
  EXPECT_EQ(rb->getPoint3d().x, 4.0);
  EXPECT_EQ(rb->getPoint3d().y, 5.0);
  EXPECT_EQ(rb->getPoint3d().z, 3.0);
  rb->setRestype(1011);
  EXPECT_EQ(rb->getPoint3d().z, 3.0);
  rb->setRestype(5001);
  rb->setRestype(10);
  EXPECT_EQ(rb->getPoint3d().x, 0.0);
}

TEST_F(ResBuf, IntegerWidthsAndSigns)
{
  const QxResBufPtr rb = QxResBuf::newRb(280);
  rb->setInt8(-1);
  EXPECT_EQ(rb->getInt16(), -1);
  EXPECT_EQ(std::uint8_t(rb->getInt8()), 0xFF);
  EXPECT_EQ(rb->getInt32(), -1);
  EXPECT_EQ(rb->getInt64(), -1);
  EXPECT_EQ(voThrownCode([&] { rb->getBool(); }), eInvalidResBuf);

  rb->setRestype(70);
  rb->setInt16(7);
  EXPECT_TRUE(rb->getBool());
  rb->setInt16(-2);
  EXPECT_EQ(rb->getInt64(), -2);
  EXPECT_EQ(std::uint8_t(rb->getInt8()), 0xFE);

  rb->setRestype(90);
  rb->setInt32(-70000);
  EXPECT_EQ(rb->getInt64(), -70000);
  EXPECT_TRUE(rb->getBool());
  rb->setInt32(0x10000);
  EXPECT_TRUE(rb->getBool());
  EXPECT_EQ(rb->getInt16(), 0);

  rb->setRestype(290);
  rb->setBool(true);
  EXPECT_EQ(rb->getInt16(), 1);

  rb->setRestype(160);
  rb->setInt64(0x123456789ABCLL);
  EXPECT_EQ(rb->getInt64(), 0x123456789ABCLL);
}

TEST_F(ResBuf, HandleTexts)
{
  const QxResBufPtr rb = QxResBuf::newRb(1005);
  rb->setHandle(QxDbHandle(0x2F));
  EXPECT_EQ(voText(rb->getString()), u"2F");
  EXPECT_EQ(rb->getHandle().value(), 0x2Fu);

  struct Case {
    const char16_t* text;
    std::uint64_t handle;
  };
  const Case texts[] = {{u" 2F", 0x2F}, {u"\t2f", 0x2F}, {u"2G", 0}, {u"", 0}, {u"2F ", 0}, {u"ABCDEF0123", 0xABCDEF0123}};
  for (const Case& c : texts) {
    rb->setString(QxString(c.text));
    EXPECT_EQ(rb->getHandle().value(), c.handle);
  }

  // Strings give their handle but do not take one.
  const QxResBufPtr text = QxResBuf::newRb(1);
  text->setString(QxString(u"1A"));
  EXPECT_EQ(text->getHandle().value(), 0x1Au);
  EXPECT_EQ(voThrownCode([&] { text->setHandle(QxDbHandle(5)); }), eInvalidResBuf);
  EXPECT_EQ(voText(text->getString()), u"1A");
}

TEST_F(ResBuf, IdsAndHandlesOfIds)
{
  const QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  const QxDbObjectId id = db->getObjectId(QxDbHandle(0x41), true);
  ASSERT_FALSE(id.isNull());

  const QxResBufPtr soft = QxResBuf::newRb(330);
  soft->setObjectId(id);
  EXPECT_EQ(soft->getHandle().value(), 0x41u);
  EXPECT_EQ(voThrownCode([&] { soft->getObjectId(nullptr); }), eNoDatabase);
  EXPECT_EQ(soft->getObjectId(db.get()), id);
  soft->setHandle(QxDbHandle(0x99));
  EXPECT_TRUE(soft->getObjectId(db.get()).isNull());
  EXPECT_TRUE(db->getObjectId(QxDbHandle(0x99)).isNull()) << "the lookup made no stub";

  // A handle text of extended data is looked up the same way.
  const QxResBufPtr xdata = QxResBuf::newRb(1005);
  xdata->setObjectId(id);
  EXPECT_EQ(voText(xdata->getString()), u"41");
  EXPECT_EQ(xdata->getObjectId(db.get()), id);

  for (int code : {5006, -1, -2}) {
    const QxResBufPtr direct = QxResBuf::newRb(code);
    direct->setObjectId(id);
    EXPECT_EQ(direct->getObjectId(nullptr), id);
    EXPECT_EQ(direct->getHandle().value(), 0x41u);
    // The id stays; a handle cannot replace it.
    EXPECT_EQ(voThrownCode([&] { direct->setHandle(QxDbHandle(7)); }), eInvalidResBuf);
    EXPECT_EQ(direct->getObjectId(nullptr), id);
  }

  // Switching between handle codes and id codes never reads one as the
  // other.
  const QxResBufPtr rb = QxResBuf::newRb(330);
  rb->setHandle(QxDbHandle(0x41));
  rb->setRestype(5006);
  EXPECT_TRUE(rb->getObjectId(nullptr).isNull());
  rb->setObjectId(id);
  rb->setRestype(340);
  EXPECT_EQ(rb->getHandle().value(), 0u);
}

TEST_F(ResBuf, ColoursAndBinaryChunks)
{
  const QxResBufPtr rb = QxResBuf::newRb(5011);
  EXPECT_TRUE(rb->getColor().isByLayer());
  QxCmColor color;
  color.setRGB(1, 2, 3);
  color.setNames(QxString(u"Sky"), QxString(u"B"));
  rb->setColor(color);
  EXPECT_TRUE(rb->getColor() == color);
  EXPECT_EQ(voThrownCode([&] { QxResBuf::newRb(62)->getColor(); }), eInvalidResBuf);

  QxBinaryData bytes;
  bytes.append(7);
  bytes.append(8);
  const QxResBufPtr chunk = QxResBuf::newRb(310);
  chunk->setBinaryChunk(bytes);
  EXPECT_EQ(chunk->getBinaryChunk().data(), std::as_const(bytes).data()) << "the bytes are shared";
  bytes.append(9);
  EXPECT_EQ(chunk->getBinaryChunk().length(), 2u);
}

TEST_F(ResBuf, ChainsInsertAndLast)
{
  const QxResBufPtr a = QxResBuf::newRb(1);
  const QxResBufPtr b = QxResBuf::newRb(2);
  const QxResBufPtr x = QxResBuf::newRb(70);
  const QxResBufPtr y = QxResBuf::newRb(71);
  EXPECT_EQ(a->setNext(b.get()), b.get());
  x->setNext(y.get());
  EXPECT_EQ(a->insert(x.get()), x.get());
  std::vector<int> codes;
  for (QxResBuf* rb = a.get(); rb; rb = rb->next())
    codes.push_back(rb->restype());
  EXPECT_EQ(codes, (std::vector<int>{1, 70, 71, 2}));
  EXPECT_EQ(QxResBuf::last(a.get()), b.get());
  EXPECT_EQ(voThrownCode([] { QxResBuf::last(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(voThrownCode([&] { a->insert(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(a->setNext(nullptr), nullptr);
  EXPECT_EQ(x->referenceCount(), 1);
}

TEST_F(ResBuf, LongChainsGoWithoutRecursion)
{
  QxResBufPtr head = QxResBuf::newRb(70);
  QxResBufPtr middle;
  QxResBuf* tail = head.get();
  constexpr int kLength = 1000000;
  for (int i = 1; i < kLength; ++i) {
    const QxResBufPtr rb = QxResBuf::newRb(70);
    rb->setInt16(std::int16_t(i));
    tail->setNext(rb.get());
    tail = rb.get();
    if (i == kLength / 2)
      middle = rb;
  }
  head = nullptr;
  // The held buffer and its tail survive.
  ASSERT_EQ(middle->referenceCount(), 1);
  int count = 0;
  for (QxResBuf* rb = middle.get(); rb; rb = rb->next())
    ++count;
  EXPECT_EQ(count, kLength / 2);
  EXPECT_EQ(middle->getInt16(), std::int16_t(kLength / 2));
  middle = nullptr;
}

TEST_F(ResBuf, CopyFromTakesCodeAndValueButNotTheChain)
{
  QxBinaryData bytes;
  bytes.append(1);
  QxCmColor color;
  color.setColorIndex(3);
  const QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  const QxDbObjectId id = db->getObjectId(QxDbHandle(0x10), true);

  const std::function<void(QxResBuf&)> fill[] = {
      [](QxResBuf& rb) { rb.setRestype(1000), rb.setString(QxString(u"t")); },
      [](QxResBuf& rb) { rb.setRestype(280), rb.setInt8(-3); },
      [](QxResBuf& rb) { rb.setRestype(40), rb.setDouble(2.5); },
      [](QxResBuf& rb) { rb.setRestype(10), rb.setPoint3d({1, 2, 3}); },
      [&](QxResBuf& rb) { rb.setRestype(310), rb.setBinaryChunk(bytes); },
      [&](QxResBuf& rb) { rb.setRestype(5011), rb.setColor(color); },
      [&](QxResBuf& rb) { rb.setRestype(330), rb.setObjectId(id); },
      [&](QxResBuf& rb) { rb.setRestype(5006), rb.setObjectId(id); },
      [](QxResBuf& rb) { rb.setRestype(5000); },
      [](QxResBuf& rb) { rb.setRestype(5016); },
  };
  for (const auto& f : fill) {
    const QxResBufPtr source = QxResBuf::newRb();
    f(*source);
    const QxResBufPtr after = QxResBuf::newRb(1);
    source->setNext(QxResBuf::newRb(2).get());
    const QxResBufPtr target = QxResBuf::newRb(70);
    target->setNext(after.get());
    target->copyContentsFrom(source.get());
    EXPECT_EQ(target->restype(), source->restype());
    EXPECT_EQ(target->next(), after.get());
    switch (qxDxfCodeType(source->restype())) {
    case kDxfString:
      EXPECT_EQ(voText(target->getString()), u"t");
      break;
    case kDxfInt8:
      EXPECT_EQ(target->getInt8(), -3);
      break;
    case kDxfReal:
      EXPECT_EQ(target->getDouble(), 2.5);
      break;
    case kDxfPoint:
      EXPECT_EQ(target->getPoint3d().z, 3.0);
      EXPECT_NE(&target->getPoint3d(), &source->getPoint3d());
      break;
    case kDxfBinaryChunk:
      EXPECT_EQ(target->getBinaryChunk().data(), std::as_const(bytes).data());
      break;
    case kDxfSoftPointerId:
    case kDxfHardPointerId:
      EXPECT_EQ(target->getObjectId(db.get()), id);
      break;
    default:
      if (source->restype() == 5011) {
        EXPECT_EQ(target->getColor().color(), 0xC3000003u);
      }
      break;
    }
  }

  const QxResBufPtr target = QxResBuf::newRb(70);
  target->setInt16(9);
  for (int invalid : {80, 5022, 5012, 1043}) {
    const QxResBufPtr source = QxResBuf::newRb(invalid);
    EXPECT_EQ(voThrownCode([&] { target->copyContentsFrom(source.get()); }), eInvalidGroupCode) << invalid;
  }
  EXPECT_EQ(voThrownCode([&] { target->copyContentsFrom(db.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { target->copyContentsFrom(nullptr); }), eNotThatKindOfClass);
  EXPECT_EQ(target->restype(), 70);
  EXPECT_EQ(target->getInt16(), 9);
}

} // namespace
