#include "runtime/io/QxCryptoServices.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "tests/support/VoTestPki.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using votest::makeTestCertificate;
using votest::TestCertSpec;
using votest::TestCertStore;
using votest::TestIdentity;

namespace {

QxBinaryData binary(const std::string& s)
{
  QxBinaryData b;
  for (char c : s)
    b.append(static_cast<std::uint8_t>(c));
  return b;
}

QxBinaryData binary(const std::vector<std::uint8_t>& v)
{
  QxBinaryData b;
  for (auto c : v)
    b.append(c);
  return b;
}

std::vector<std::uint8_t> bytesOf(const QxBinaryData& b)
{
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

std::u16string text(const QxString& s)
{
  return std::u16string(s.c_str(), static_cast<std::size_t>(s.length()));
}

template <typename F>
void expectInvalidIndex(F f)
{
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

// The long date the descriptions should show, by the C library.
std::u16string expectedDate(std::int64_t seconds)
{
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%A, %B %-d, %Y", &tm);
  return std::u16string(buf, buf + std::strlen(buf));
}

// The two classes registered as the runtime registers them, for one test.
struct CryptoClassesRegistered {
  CryptoClassesRegistered()
  {
    QxCryptoServices::rxInit();
    QxCryptoServicesWinImpl::rxInit();
  }
  ~CryptoClassesRegistered()
  {
    QxCryptoServicesWinImpl::rxUninit();
    QxCryptoServices::rxUninit();
  }
};

QxSmartPtr<QxCryptoServices> newServices()
{
  return QxSmartPtr<QxCryptoServices>(QxCryptoServicesWinImpl::desc()->create());
}

// A CA in "Root" and a service object; certificates are issued per test.
class QxCryptoServicesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TestCertSpec ca;
    ca.subject = {{"O", "Test Authority"}, {"CN", "Test Root CA"}};
    ca.isCa = true;
    ca_ = makeTestCertificate(ca);
    store_.write("Root", "root.pem", ca_.certPem, 0644);
    services_ = newServices();
  }

  TestIdentity issue(const std::string& cn, std::vector<std::uint8_t> serial, long from = -3600)
  {
    TestCertSpec s;
    s.subject = {{"O", "Acme"}, {"CN", cn}};
    s.serial = std::move(serial);
    s.validFromSeconds = from;
    return makeTestCertificate(s, &ca_);
  }

  // Alice holds her key and chains to the root.
  TestIdentity addAlice()
  {
    auto alice = issue("Alice", {0x0a, 0x0b});
    store_.write("MY", "alice.pem", alice.certPem + alice.keyPem);
    return alice;
  }

  QxCertificateDescription aliceDescription()
  {
    QxCertificateDescription d;
    d.subject = u"Alice";
    d.issuer = u"Test Root CA";
    d.serialNumber = u"0a0b";
    return d;
  }

  CryptoClassesRegistered classes_;
  TestCertStore store_;
  TestIdentity ca_;
  QxSmartPtr<QxCryptoServices> services_;
};

} // namespace

TEST(QxCryptoServicesClass, RegistersAndCreatesThroughItsDescriptor)
{
  {
    CryptoClassesRegistered classes;
    QxRxClass* impl = QxCryptoServicesWinImpl::desc();
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(text(impl->name()), u"QxCryptoServicesWinImpl");
    EXPECT_EQ(impl->parent(), QxCryptoServices::desc());
    EXPECT_EQ(QxCryptoServices::desc()->parent(), QxRxObject::desc());
    QxRxObjectPtr made = impl->create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->classDescriptor(), impl);
    QxSmartPtr<QxCryptoServices> services(made);
    ASSERT_TRUE(services);
    std::uint8_t buf[3] = {1, 2, 3};
    EXPECT_FALSE(services->encryptData(buf, 3));  // holds no cipher key yet
    EXPECT_THROW(QxCryptoServices::desc()->create(), QxError);
  }
  EXPECT_EQ(QxCryptoServicesWinImpl::desc(), nullptr);
}

TEST_F(QxCryptoServicesTest, ListsTrustedCertificatesWithPrivateKeys)
{
  addAlice();
  auto bob = issue("Bob", {0x02});
  store_.write("MY", "bob.pem", bob.certPem);  // no key
  TestCertSpec lonelySpec;
  lonelySpec.subject = {{"CN", "Lonely"}};
  auto lonely = makeTestCertificate(lonelySpec);
  store_.write("MY", "lonely.pem", lonely.certPem + lonely.keyPem);  // key, but no chain

  QxCertificateDescriptionArray list;
  QxCertificateDescription earlier;
  earlier.subject = u"earlier";
  list.append(earlier);

  const std::int64_t now = std::time(nullptr);
  EXPECT_EQ(services_->enumerateSigningCertificates(list), 1);
  ASSERT_EQ(list.length(), 2u);
  EXPECT_EQ(text(list[0].subject), u"earlier");
  const QxCertificateDescription& d = list[1];
  EXPECT_EQ(text(d.subject), u"Alice");
  EXPECT_EQ(text(d.issuer), u"Test Root CA");
  EXPECT_EQ(text(d.serialNumber), u"0a0b");
  // Dates change at midnight; accept the reading of either side of the call.
  std::u16string from = text(d.validFrom);
  EXPECT_TRUE(from == expectedDate(now - 3600) || from == expectedDate(now - 3590)) << std::string(from.begin(), from.end());
  std::u16string to = text(d.validTo);
  EXPECT_TRUE(to == expectedDate(now + 86400L * 30) || to == expectedDate(now + 86400L * 30 + 10));
}

TEST_F(QxCryptoServicesTest, NoStoreListsNothing)
{
  unsetenv("VO2023_CERT_STORE");
  QxCertificateDescriptionArray list;
  EXPECT_EQ(services_->enumerateSigningCertificates(list), 0);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(services_->findCertificate(aliceDescription()));
}

TEST_F(QxCryptoServicesTest, FindsTheFirstSubjectMatchOnlyWhenIssuerAndSerialAgree)
{
  auto first = issue("Alice Smith", {0x01});
  auto second = issue("Alice Jones", {0x02});
  store_.write("MY", "1.pem", first.certPem + first.keyPem);
  store_.write("MY", "2.pem", second.certPem + second.keyPem);

  struct Case {
    const char16_t* subject;
    const char16_t* issuer;
    const char16_t* serial;
    bool found;
  };
  const Case cases[] = {
      {u"Alice Smith", u"Test Root CA", u"01", true},
      {u"alice", u"Test Root CA", u"01", true},       // contains, ignoring case
      {u"ACME", u"Test Root CA", u"01", true},        // any attribute of the subject
      {u"Alice", u"Test Root CA", u"02", false},      // only the first match counts
      {u"Alice Jones", u"Test Root CA", u"02", true},
      {u"Alice Smith", u"Test Root CA", u"1", false},
      {u"Alice Smith", u"test root ca", u"01", false}, // issuer compares exactly
      {u"Carol", u"Test Root CA", u"01", false},
  };
  for (const auto& c : cases) {
    QxCertificateDescription d;
    d.subject = c.subject;
    d.issuer = c.issuer;
    d.serialNumber = c.serial;
    QxCertificateObjectPtr cert = services_->findCertificate(d);
    EXPECT_EQ(static_cast<bool>(cert), c.found) << std::string(d.subject.c_str(), d.subject.c_str() + d.subject.length());
    if (cert) {
      QxCertificateDescription own;
      EXPECT_EQ(text(cert->getDescription(own).serialNumber), text(d.serialNumber));
      EXPECT_TRUE(cert->isTrusted());
    }
  }
}

TEST_F(QxCryptoServicesTest, UpperCaseSerialTextFindsNothing)
{
  auto alice = issue("Alice", {0x7b, 0xcd});
  store_.write("MY", "alice.pem", alice.certPem + alice.keyPem);
  QxCertificateDescription d;
  d.subject = u"Alice";
  d.issuer = u"Test Root CA";
  d.serialNumber = u"7BCD";
  EXPECT_FALSE(services_->findCertificate(d));
  d.serialNumber = u"7bcd";
  EXPECT_TRUE(services_->findCertificate(d));
}

TEST_F(QxCryptoServicesTest, SignAndVerifyWithAKeyIdentifier)
{
  addAlice();
  QxCertificateObjectPtr cert = services_->findCertificate(aliceDescription());
  ASSERT_TRUE(cert);
  const std::vector<std::uint8_t> keyId = {0x10, 0x20, 0x30, 0x00, 0xff};
  QxSubjectKeyIdAttribPtr attr = services_->createSubjectKeyIdAttribute(binary(keyId));
  ASSERT_TRUE(attr);
  QxBinaryData fromAttr;
  attr->getKeyId(fromAttr);
  EXPECT_EQ(bytesOf(fromAttr), keyId);

  QxCryptSignMessageParaPtr params = services_->createSignMessageParameters(cert, attr);
  ASSERT_TRUE(params);
  QxBinaryDataList blocks;
  blocks.append(binary("header|"));
  blocks.append(binary(""));
  blocks.append(binary("body"));
  QxBinaryData signature;
  ASSERT_TRUE(services_->signData(params, blocks, signature));
  EXPECT_FALSE(signature.isEmpty());

  int result = -1;
  services_->verifySignature(blocks, signature, result);
  EXPECT_EQ(result, kQxSignatureValid);

  QxBinaryDataList whole;
  whole.append(binary("header|body"));
  services_->verifySignature(whole, signature, result);
  EXPECT_EQ(result, kQxSignatureValid);

  QxBinaryDataList changed;
  changed.append(binary("header|bodY"));
  services_->verifySignature(changed, signature, result);
  EXPECT_EQ(result, kQxSignatureBadSignature);

  QxCertificateObjectPtr signer = services_->signerCertificate(signature);
  ASSERT_TRUE(signer);
  QxCertificateDescription d;
  signer->getDescription(d);
  EXPECT_EQ(text(d.subject), u"Alice");
  EXPECT_EQ(text(d.serialNumber), u"0a0b");
  EXPECT_TRUE(signer->isTrusted());

  QxSubjectKeyIdAttribPtr carried = services_->subjectKeyIdAttribute(signature);
  ASSERT_TRUE(carried);
  QxBinaryData id = binary("untouched?");
  carried->getKeyId(id);
  EXPECT_EQ(bytesOf(id), keyId);

  // Signed without the attribute, a signature carries none.
  QxBinaryData plain;
  ASSERT_TRUE(services_->signData(services_->createSignMessageParameters(cert, nullptr), blocks, plain));
  EXPECT_FALSE(services_->subjectKeyIdAttribute(plain));
  services_->verifySignature(blocks, plain, result);
  EXPECT_EQ(result, kQxSignatureValid);
}

TEST_F(QxCryptoServicesTest, VerificationResultCodes)
{
  TestCertSpec lonelySpec;
  lonelySpec.subject = {{"CN", "Lonely"}};
  lonelySpec.serial = {0x07};
  auto lonely = makeTestCertificate(lonelySpec);
  store_.write("MY", "lonely.pem", lonely.certPem + lonely.keyPem);
  QxCertificateDescription d;
  d.subject = u"Lonely";
  d.issuer = u"Lonely";
  d.serialNumber = u"07";
  QxCertificateObjectPtr cert = services_->findCertificate(d);
  ASSERT_TRUE(cert);
  EXPECT_FALSE(cert->isTrusted());

  QxBinaryDataList blocks;
  blocks.append(binary("payload"));
  QxBinaryData untrusted;
  ASSERT_TRUE(services_->signData(services_->createSignMessageParameters(cert, nullptr), blocks, untrusted));

  struct Case {
    const char* name;
    QxBinaryData signature;
    int expected;
  };
  const Case cases[] = {
      {"untrusted signer", untrusted, kQxSignatureUntrusted},
      {"certificates only", binary(votest::pkcs7CertificatesOnly(lonely.certPem)), kQxSignatureNoSigner},
      {"data message", binary(votest::pkcs7DataMessage()), kQxSignatureUnexpectedMessage},
      {"empty", QxBinaryData(), kQxSignatureInvalidArgument},
      {"garbage", binary("not a signature"), kQxSignatureOtherError},
  };
  for (const auto& c : cases) {
    int result = -1;
    services_->verifySignature(blocks, c.signature, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
  EXPECT_FALSE(services_->signerCertificate(binary("not a signature")));
  EXPECT_FALSE(services_->signerCertificate(binary(votest::pkcs7DataMessage())));
  EXPECT_TRUE(services_->signerCertificate(binary(votest::pkcs7CertificatesOnly(lonely.certPem))));
  EXPECT_FALSE(services_->subjectKeyIdAttribute(binary("not a signature")));
}

TEST_F(QxCryptoServicesTest, SigningFailuresLeaveTheSignatureAlone)
{
  auto bob = issue("Bob", {0x02});
  store_.write("MY", "bob.pem", bob.certPem);  // Bob's key is not in the store
  QxCertificateDescription d;
  d.subject = u"Bob";
  d.issuer = u"Test Root CA";
  d.serialNumber = u"02";
  QxCertificateObjectPtr cert = services_->findCertificate(d);
  ASSERT_TRUE(cert);

  QxBinaryDataList blocks;
  blocks.append(binary("x"));
  QxBinaryData signature = binary("old");
  EXPECT_FALSE(services_->signData(services_->createSignMessageParameters(cert, nullptr), blocks, signature));
  EXPECT_FALSE(services_->signData(nullptr, blocks, signature));
  EXPECT_EQ(bytesOf(signature), bytesOf(binary("old")));
  EXPECT_FALSE(services_->createSignMessageParameters(nullptr, nullptr));
}

TEST_F(QxCryptoServicesTest, BlocksSpreadOverManyPagesAndShortPagesThrow)
{
  addAlice();
  auto params = services_->createSignMessageParameters(services_->findCertificate(aliceDescription()), nullptr);
  ASSERT_TRUE(params);

  QxBinaryDataList many;
  std::string all;
  for (int i = 0; i < 40; ++i) {
    std::string piece = "block" + std::to_string(i) + ";";
    many.append(binary(piece));
    all += piece;
  }
  EXPECT_EQ(many.count(), 40u);
  ASSERT_NE(many.firstPage()->next, nullptr);
  QxBinaryData signature;
  ASSERT_TRUE(services_->signData(params, many, signature));
  QxBinaryDataList one;
  one.append(binary(all));
  int result = -1;
  services_->verifySignature(one, signature, result);
  EXPECT_EQ(result, kQxSignatureValid);

  // A page that lost a block no longer holds the count.
  many.firstPage()->next->blocks.removeLast();
  QxBinaryData untouched = binary("old");
  expectInvalidIndex([&] { services_->signData(params, many, untouched); });
  EXPECT_EQ(bytesOf(untouched), bytesOf(binary("old")));
  expectInvalidIndex([&] { services_->verifySignature(many, signature, result); });
}

TEST(QxCryptoServicesCipher, PasswordKeysEncipherLikeTheStoredFilesExpect)
{
  CryptoClassesRegistered classes;
  auto services = newServices();
  const std::string plain = "Drawing data";
  std::vector<std::uint8_t> buf(plain.begin(), plain.end());

  // No key yet: nothing happens.
  EXPECT_FALSE(services->encryptData(buf.data(), static_cast<std::uint32_t>(buf.size())));
  EXPECT_FALSE(services->decryptData(buf.data(), static_cast<std::uint32_t>(buf.size())));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), plain);

  struct Case {
    std::string password;
    std::uint32_t type;
    const char16_t* provider;
    std::uint32_t keyBits;
    const char* cipher;
  };
  const Case cases[] = {
      {"Secret", 1, u"Microsoft Base Cryptographic Provider v1.0", 40, "c99458b223920cf3275e8bee"},
      {"Secret", 1, u"Microsoft Base Cryptographic Provider v1.0", 0, "c99458b223920cf3275e8bee"},
      {"Secret", 13, u"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", 40, "c99458b223920cf3275e8bee"},
      {"Secret", 24, u"", 128, "4894cac0c5fa9a7ff0de743a"},
      {"", 1, u"", 40, "0ad158e2cbea728b9e19c59e"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(services->initializeCipherKey(binary(c.password), c.type, QxString(c.provider), 0x6801, c.keyBits));
    std::vector<std::uint8_t> data(plain.begin(), plain.end());
    ASSERT_TRUE(services->encryptData(data.data(), static_cast<std::uint32_t>(data.size())));
    EXPECT_EQ(votest::hexText(data), c.cipher);
    // Every call starts the stream afresh, so deciphering restores the text.
    ASSERT_TRUE(services->decryptData(data.data(), static_cast<std::uint32_t>(data.size())));
    EXPECT_EQ(std::string(data.begin(), data.end()), plain);
  }

  services->resetCipherKey();
  EXPECT_FALSE(services->encryptData(buf.data(), static_cast<std::uint32_t>(buf.size())));
  EXPECT_EQ(std::string(buf.begin(), buf.end()), plain);
}

TEST(QxCryptoServicesCipher, AFailedInitialisationLeavesNoKey)
{
  CryptoClassesRegistered classes;
  auto services = newServices();
  ASSERT_TRUE(services->initializeCipherKey(binary("pw"), 1, QxString(u""), 0x6801, 40));
  struct Case {
    std::uint32_t type;
    const char16_t* provider;
    std::uint32_t algorithm;
    std::uint32_t keyBits;
  };
  const Case cases[] = {
      {0, u"", 0x6801, 40},                    // no provider of type 0
      {1, u"No Such Provider", 0x6801, 40},
      {1, u"", 0x6602, 40},                    // RC2
      {1, u"Microsoft Base Cryptographic Provider v1.0", 0x6801, 128},
      {2, u"", 0x6801, 40},                    // a signature-only provider
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(services->initializeCipherKey(binary("pw"), c.type, QxString(c.provider), c.algorithm, c.keyBits));
    std::uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(services->encryptData(data, 4));
    EXPECT_EQ(data[3], 4);
    ASSERT_TRUE(services->initializeCipherKey(binary("pw"), 1, QxString(u""), 0x6801, 40));
  }
}
