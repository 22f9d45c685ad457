#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxPwdCache.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgFileSecurity.h"
#include "dwg/io/QxDwgIoClasses.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxMemoryStream.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A toy service: XOR with the password's characters. It refuses the
// provider "broken" and fails to decrypt when told to.
class XorCrypt : public QxDbCrypt {
public:
  static bool failDecrypt;
  static int created;

  bool initialize(const QxDwgSecurityRecord& record) override
  {
    if (record.params.providerName == QxString(u"broken"))
      return false;
    key_ = record.params.password;
    return true;
  }
  bool encryptData(std::uint8_t* data, std::uint32_t size) override { return run(data, size); }
  bool decryptData(std::uint8_t* data, std::uint32_t size) override { return !failDecrypt && run(data, size); }
  bool wantsSigning() override { return true; }
  void addDigestData(const std::uint8_t* data, std::uint32_t size) override { digest.insert(digest.end(), data, data + size); }
  bool sign(const QxDwgSecurityRecord&, std::vector<std::uint8_t>& signature) override
  {
    signature.assign(digest.begin(), digest.end());
    return !digest.empty();
  }
  void verify(const std::vector<std::uint8_t>& signature, std::int32_t& status, void*) override
  {
    status = signature == digest ? 1 : 0;
  }

  std::vector<std::uint8_t> digest;

private:
  bool run(std::uint8_t* data, std::uint32_t size)
  {
    const int n = key_.length();
    for (std::uint32_t i = 0; n > 0 && i < size; ++i)
      data[i] ^= static_cast<std::uint8_t>(key_.charAt(static_cast<int>(i % n)) + 1);
    return true;
  }
  QxString key_;
};
bool XorCrypt::failDecrypt = false;
int XorCrypt::created = 0;

QxRxObjectPtr makeXorCrypt()
{
  ++XorCrypt::created;
  return QxRxObjectImpl<XorCrypt, QxRxObject>::createObject();
}

QxRxObjectPtr makeNothing()
{
  return QxRxObjectPtr();
}

// Host services whose prompt answers from a list, then declines.
class PromptingHost : public QxDbHostAppServices2 {
public:
  bool getPassword(const QxString& drawing, bool isXref, QxString& password) override
  {
    prompts.push_back(voText(drawing));
    EXPECT_FALSE(isXref);
    if (answers.empty())
      return false;
    password = QxString(answers.front().c_str());
    answers.erase(answers.begin());
    return true;
  }
  std::vector<std::u16string> answers;
  std::vector<std::u16string> prompts;
};

class PlainController : public QxDwgFileController {};

class QxDwgFileSecurityTest : public testing::Test {
protected:
  void SetUp() override
  {
    services_ = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    qxDwgIoRegisterClasses();
    XorCrypt::failDecrypt = false;
    XorCrypt::created = 0;
    database_ = QxDbDatabase::createObject();
    database_->dbImpl()->hostServices = &host_;
    database_->setFilename(QxString(u"/d/locked.dwg"));
    controller_ = QxRxObjectImpl<PlainController, QxDwgFileController>::createObject();
    controller_->attachDatabase(database_.get());
  }
  void TearDown() override
  {
    controller_ = nullptr;
    database_ = nullptr;
    if (cryptClass_) {
      qxServiceDictionary()->remove(QxString(u"QxDbCrypt"));
      // Drops the class and the reference qxNewRxClass handed us.
      qxDeleteRxClass(cryptClass_.get());
      cryptClass_ = nullptr;
    }
    qxDwgIoRemoveClasses();
    qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  void registerCrypt(QxPseudoConstructor make = &makeXorCrypt)
  {
    cryptClass_ = qxNewRxClass(QxString(u"XorCrypt"), QxDbCrypt::desc(), make);
    qxServiceDictionary()->putAt(QxString(u"QxDbCrypt"), cryptClass_.get());
  }

  // A security section written for `password` by the toy service.
  QxSmartPtr<QxStreamBuf> sectionFor(const char16_t* password, const char16_t* provider = u"Toy Provider")
  {
    QxDwgFileSecurity writer;
    writer.record().params.password = QxString(password);
    writer.record().params.providerName = QxString(provider);
    writer.record().params.providerType = 1;
    writer.attachCryptService();
    writer.record().crypt->initialize(writer.record());
    QxSmartPtr<QxStreamBuf> section = QxMemoryStream::create();
    QxSmartPtr<QxDwgFileController> out = QxRxObjectImpl<PlainController, QxDwgFileController>::createObject();
    out->setStream(section.get());
    writer.writeSecuritySection(out.get());
    section->rewind();
    return section;
  }

  int read(QxDwgFileSecurity& security, QxStreamBuf* section)
  {
    controller_->setStream(section);
    security.setWrongPasswordPause(std::chrono::milliseconds(0));
    return voThrownCode([&] { security.readSecuritySection(controller_.get()); });
  }

  std::vector<std::u16string> cached()
  {
    std::vector<std::u16string> out;
    for (auto it = host_.passwordCache()->newIterator(); !it->done(); it->next()) {
      QxString p;
      it->get(p);
      out.push_back(voText(p));
    }
    return out;
  }

  QxSmartPtr<QxRxSystemServices> services_;
  QxStaticRxObject<PromptingHost> host_;
  QxSmartPtr<QxDbDatabase> database_;
  QxSmartPtr<QxDwgFileController> controller_;
  QxSmartPtr<QxRxClass> cryptClass_;
};

TEST_F(QxDwgFileSecurityTest, WithoutAServiceFailsBeforeAsking)
{
  QxDwgFileSecurity security;
  std::vector<std::uint8_t> bytes;
  QxSmartPtr<QxStreamBuf> section = QxMemoryStream::create();
  QxSmartPtr<QxDwgFileController> out = QxRxObjectImpl<PlainController, QxDwgFileController>::createObject();
  out->setStream(section.get());
  QxDwgFileSecurity writer;
  writer.writeSecuritySection(out.get());  // no service: the key text unencrypted
  section->rewind();
  host_.answers = {u"x"};
  EXPECT_EQ(read(security, section.get()), eDecryptionError);
  EXPECT_TRUE(host_.prompts.empty());
  EXPECT_FALSE(security.readSignatureSection(controller_.get()));
  std::int32_t status = 0;
  EXPECT_EQ(voThrownCode([&] { security.verifySignature(status, nullptr); }), eExtendedError);
  EXPECT_FALSE(security.wantsSignature());
  EXPECT_FALSE(security.signData());
}

TEST_F(QxDwgFileSecurityTest, ServiceClassThatMakesNothing)
{
  registerCrypt(&makeNothing);
  QxDwgFileSecurity security;
  EXPECT_EQ(voThrownCode([&] { security.attachCryptService(); }), eDwgFileIsEncrypted);
}

TEST_F(QxDwgFileSecurityTest, SectionFieldsAreRead)
{
  registerCrypt();
  QxSmartPtr<QxStreamBuf> section = sectionFor(u"pw");
  EXPECT_EQ(section->length(), 4u * 5 + 2 * 12 + 4 * 3 + 16);
  QxDwgFileSecurity security;
  security.record().params.password = QxString(u"pw");
  EXPECT_EQ(read(security, section.get()), -1);
  EXPECT_EQ(voText(security.record().params.providerName), u"Toy Provider");
  EXPECT_EQ(security.record().params.providerType, 1u);
  EXPECT_EQ(security.record().params.algorithmId, 0x6801u);
  EXPECT_EQ(security.record().params.keyLength, 40u);
  EXPECT_TRUE(section->isEof());
  QxSecurityParams kept;
  database_->securityParams(kept);
  EXPECT_EQ(voText(kept.password), u"pw");
  EXPECT_TRUE(host_.prompts.empty());
}

TEST_F(QxDwgFileSecurityTest, CachedPasswordsAreTriedInOrderWithoutPrompt)
{
  registerCrypt();
  host_.passwordCache()->add(QxString(u"wrong"));
  host_.passwordCache()->add(QxString(u"right"));
  QxDwgFileSecurity security;
  EXPECT_EQ(read(security, sectionFor(u"right").get()), -1);
  EXPECT_EQ(voText(security.record().params.password), u"right");
  EXPECT_TRUE(host_.prompts.empty());
  EXPECT_EQ(cached(), (std::vector<std::u16string>{u"wrong", u"right"}));
}

TEST_F(QxDwgFileSecurityTest, PromptUntilRightThenCache)
{
  registerCrypt();
  host_.answers = {u"a", u"b", u"sesame"};
  QxDwgFileSecurity security;
  EXPECT_EQ(read(security, sectionFor(u"sesame").get()), -1);
  EXPECT_EQ(host_.prompts, (std::vector<std::u16string>(3, u"/d/locked.dwg")));
  EXPECT_EQ(cached(), (std::vector<std::u16string>{u"sesame"}));

  // Declined after a wrong answer: 306, nothing cached or handed over.
  host_.answers = {u"nope"};
  QxDwgFileSecurity declined;
  EXPECT_EQ(read(declined, sectionFor(u"other").get()), eDwgFileIsEncrypted);
  EXPECT_EQ(cached(), (std::vector<std::u16string>{u"sesame"}));
}

TEST_F(QxDwgFileSecurityTest, GivenWrongPasswordPausesThenFailsWithoutPrompt)
{
  registerCrypt();
  QxDwgFileSecurity security;
  EXPECT_EQ(security.wrongPasswordPause(), std::chrono::milliseconds(2000));
  security.record().params.password = QxString(u"guess");
  QxSmartPtr<QxStreamBuf> section = sectionFor(u"real");
  controller_->setStream(section.get());
  security.setWrongPasswordPause(std::chrono::milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(voThrownCode([&] { security.readSecuritySection(controller_.get()); }), eInvalidPassword);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_TRUE(host_.prompts.empty());
  QxSecurityParams kept;
  EXPECT_FALSE(database_->securityParams(kept));
}

TEST_F(QxDwgFileSecurityTest, ServiceFailures)
{
  registerCrypt();
  QxDwgFileSecurity unusable;
  unusable.record().params.password = QxString(u"x");
  QxSmartPtr<QxStreamBuf> broken = sectionFor(u"x", u"broken");
  controller_->setStream(broken.get());
  try {
    unusable.readSecuritySection(controller_.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eCryptProviderUnavailable);
    EXPECT_NE(voText(error.description()).find(u"\"broken\""), std::u16string::npos);
  }
  XorCrypt::failDecrypt = true;
  QxDwgFileSecurity failing;
  failing.record().params.password = QxString(u"x");
  EXPECT_EQ(read(failing, sectionFor(u"x").get()), eDecryptionError);
}

// Lengths in the section are checked against what the section holds.
TEST_F(QxDwgFileSecurityTest, DamagedLengthsAreRefused)
{
  registerCrypt();
  for (int field : {4, 11}) {  // provider name length, test block length (in int32 units)
    QxSmartPtr<QxStreamBuf> section = sectionFor(u"pw");
    std::vector<std::uint8_t> bytes(section->length());
    section->getBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The test block length sits after the name's 24 bytes.
    const std::size_t at = field == 4 ? 16 : 16 + 4 + 24 + 8;
    for (std::int32_t bad : {-2, 0x7FFFFFF0}) {
      std::vector<std::uint8_t> damaged = bytes;
      for (int i = 0; i < 4; ++i)
        damaged[at + i] = static_cast<std::uint8_t>(bad >> (8 * i));
      QxSmartPtr<QxStreamBuf> memory = QxMemoryStream::create();
      memory->putBytes(damaged.data(), static_cast<std::uint32_t>(damaged.size()));
      memory->rewind();
      QxDwgFileSecurity security;
      security.record().params.password = QxString(u"pw");
      EXPECT_EQ(read(security, memory.get()), eDwgObjectImproperlyRead) << at << " " << bad;
    }
  }
}

TEST_F(QxDwgFileSecurityTest, SignatureRoundTrip)
{
  registerCrypt();
  QxDwgFileSecurity signer;
  signer.attachCryptService();
  EXPECT_TRUE(signer.wantsSignature());
  EXPECT_FALSE(signer.signData());  // nothing digested: the service says no
  EXPECT_FALSE(signer.record().signature);
  const std::uint8_t data[] = {1, 2, 3};
  signer.addDigestData(data, 3);
  ASSERT_TRUE(signer.signData());
  signer.record().signature->values = {7, 8};

  QxSmartPtr<QxStreamBuf> section = QxMemoryStream::create();
  controller_->setStream(section.get());
  signer.writeSignatureSection(controller_.get());
  EXPECT_EQ(section->length(), 12u + 8u + 3u);
  section->rewind();
  EXPECT_EQ(qxReadInt32(section.get()), 20);
  section->rewind();

  QxDwgFileSecurity reader;
  ASSERT_TRUE(reader.readSignatureSection(controller_.get()));
  const QxDwgSignatureRecord& read = *reader.record().signature;
  EXPECT_EQ(static_cast<std::uint32_t>(read.marker), kQxDwgSecurityMarker);
  EXPECT_EQ(read.values, (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(read.signature, (std::vector<std::uint8_t>{1, 2, 3}));
  reader.addDigestData(data, 3);
  std::int32_t status = 0;
  reader.verifySignature(status, nullptr);
  EXPECT_EQ(status, 1);

  // A header size past the section's end is refused.
  section->seek(0, SeekFromStart);
  qxWriteInt32(section.get(), 1000);
  section->rewind();
  EXPECT_EQ(voThrownCode([&] { reader.readSignatureSection(controller_.get()); }), eDwgObjectImproperlyRead);
}

} // namespace
