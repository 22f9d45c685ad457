#include "platform/QxPlatformCrypto.h"
#include "tests/support/VoTestPki.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qxplatform;
using votest::makeTestCertificate;
using votest::TestCertSpec;
using votest::TestCertStore;
using votest::TestIdentity;

namespace {

std::vector<std::uint8_t> bytes(const std::string& s)
{
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::vector<CryptoByteRange> ranges(const std::vector<std::vector<std::uint8_t>>& blocks)
{
  std::vector<CryptoByteRange> r;
  for (const auto& b : blocks)
    r.push_back({b.data(), b.size()});
  return r;
}

std::int64_t now()
{
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<CryptoCertificatePtr> openMy()
{
  std::vector<CryptoCertificatePtr> certs;
  EXPECT_TRUE(openCertificateStore("MY", certs));
  return certs;
}

// A CA in "Root", and helpers to issue certificates from it.
class CryptoStoreTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TestCertSpec ca;
    ca.subject = {{"C", "DE"}, {"O", "Test Authority"}, {"CN", "Test Root CA"}};
    ca.isCa = true;
    ca_ = makeTestCertificate(ca);
    store_.write("Root", "root.pem", ca_.certPem, 0644);
  }

  TestIdentity issue(const std::string& cn, std::vector<std::uint8_t> serial = {0x01})
  {
    TestCertSpec s;
    s.subject = {{"O", "Acme"}, {"CN", cn}};
    s.serial = std::move(serial);
    return makeTestCertificate(s, &ca_);
  }

  TestCertStore store_;
  TestIdentity ca_;
};

} // namespace

TEST(PlatformCryptoStore, WithoutTheVariableNoStoreOpens)
{
  const char* prev = std::getenv(kCertificateStoreVariable);
  std::string saved = prev ? prev : "";
  unsetenv(kCertificateStoreVariable);
  std::vector<CryptoCertificatePtr> certs{nullptr};
  EXPECT_FALSE(openCertificateStore("MY", certs));
  EXPECT_TRUE(certs.empty());
  if (prev)
    setenv(kCertificateStoreVariable, saved.c_str(), 1);
}

TEST_F(CryptoStoreTest, StoreNamesCannotLeaveTheStoreFolder)
{
  std::vector<CryptoCertificatePtr> certs;
  for (const char* name : {"", ".", "..", "../MY", "MY/../Root"})
    EXPECT_FALSE(openCertificateStore(name, certs)) << name;
  EXPECT_FALSE(openCertificateStore("Missing", certs));
}

TEST_F(CryptoStoreTest, ReadsFilesInNameOrderAndPairsPrivateKeys)
{
  auto alice = issue("Alice");
  auto bob = issue("Bob");
  auto carol = issue("Carol");
  auto dave = issue("Dave");
  store_.write("MY", "b-alice.pem", alice.certPem + alice.keyPem);    // key in the same file
  store_.write("MY", "a-bob.pem", bob.certPem);                      // key in a file of its own
  store_.write("MY", "z-bob.key", bob.keyPem);
  store_.write("MY", "c-carol.pem", carol.certPem);                  // no key at all
  store_.write("MY", "d-dave.pem", dave.certPem + dave.keyPem, 0644); // key readable by others
  store_.write("MY", "e-junk.pem", "not a certificate");

  auto certs = openMy();
  ASSERT_EQ(certs.size(), 4u);
  const std::u16string names[] = {u"Bob", u"Alice", u"Carol", u"Dave"};
  const bool keys[] = {true, true, false, false};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(certificateDisplayName(*certs[i], false), names[i]) << i;
    EXPECT_EQ(certificateHasPrivateKey(*certs[i]), keys[i]) << i;
  }
}

TEST_F(CryptoStoreTest, ReadsDerCertificates)
{
  auto alice = issue("Alice");
  auto der = votest::certificateDerOf(alice.certPem);
  store_.write("MY", "alice.cer", std::string(der.begin(), der.end()));
  auto certs = openMy();
  ASSERT_EQ(certs.size(), 1u);
  EXPECT_EQ(certificateDer(*certs[0]), der);
}

TEST_F(CryptoStoreTest, TrustFollowsTheChainToARootOfTheRootStore)
{
  TestCertSpec selfSigned;
  selfSigned.subject = {{"CN", "Lonely"}};
  auto lonely = makeTestCertificate(selfSigned);

  TestCertSpec expired;
  expired.subject = {{"CN", "Old"}};
  expired.validFromSeconds = -86400L * 10;
  expired.validToSeconds = -86400L;
  auto old = makeTestCertificate(expired, &ca_);

  TestCertSpec otherCa;
  otherCa.subject = {{"CN", "Unknown CA"}};
  otherCa.isCa = true;
  auto unknownCa = makeTestCertificate(otherCa);
  TestCertSpec orphanSpec;
  orphanSpec.subject = {{"CN", "Orphan"}};
  auto orphan = makeTestCertificate(orphanSpec, &unknownCa);

  TestCertSpec interSpec;
  interSpec.subject = {{"CN", "Intermediate"}};
  interSpec.isCa = true;
  auto intermediate = makeTestCertificate(interSpec, &ca_);
  TestCertSpec deepSpec;
  deepSpec.subject = {{"CN", "Deep"}};
  auto deep = makeTestCertificate(deepSpec, &intermediate);

  store_.write("MY", "1.pem", issue("Alice").certPem);
  store_.write("MY", "2.pem", lonely.certPem);
  store_.write("MY", "3.pem", old.certPem);
  store_.write("MY", "4.pem", orphan.certPem);
  store_.write("MY", "5.pem", deep.certPem);
  store_.write("MY", "6.pem", intermediate.certPem);  // found in the certificate's own store

  auto certs = openMy();
  ASSERT_EQ(certs.size(), 6u);
  const bool trusted[] = {true, false, false, false, true, true};
  for (std::size_t i = 0; i < certs.size(); ++i)
    EXPECT_EQ(certificateIsTrusted(*certs[i]), trusted[i]) << i;

  // The same leaf alone, without its intermediate, has no chain.
  auto leafOnly = certificateFromBytes(reinterpret_cast<const std::uint8_t*>(deep.certPem.data()), deep.certPem.size());
  ASSERT_NE(leafOnly, nullptr);
  EXPECT_FALSE(certificateIsTrusted(*leafOnly));
}

TEST(PlatformCryptoNames, SimpleDisplayNameTakesTheFirstAttributeThatIsThere)
{
  struct Case {
    std::vector<std::pair<std::string, std::string>> subject;
    std::vector<std::string> altEmails;
    std::u16string expected;
    std::u16string expectedIssuer = {};  // when it differs: the issuer has no alternative names
  };
  const Case cases[] = {
      {{{"C", "DE"}, {"O", "Org"}, {"OU", "Unit"}, {"CN", "Common"}}, {}, u"Common"},
      {{{"C", "DE"}, {"O", "Org"}, {"OU", "Unit"}}, {}, u"Unit"},
      {{{"C", "DE"}, {"O", "Org"}}, {}, u"Org"},
      {{{"C", "DE"}, {"emailAddress", "a@b.example"}}, {}, u"a@b.example"},
      {{{"C", "DE"}}, {"alt@b.example"}, u"alt@b.example", u"DE"},
      {{{"C", "DE"}, {"L", "Berlin"}}, {}, u"DE"},
      {{{"CN", "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80"}}, {}, u"Gr\u00fc\u00dfe \U0001F600"},
      {{{"CN", std::string(300, 'x')}}, {}, std::u16string(255, u'x')},
  };
  for (const auto& c : cases) {
    TestCertSpec spec;
    spec.subject = c.subject;
    spec.altEmails = c.altEmails;
    auto id = makeTestCertificate(spec);
    auto cert = certificateFromBytes(reinterpret_cast<const std::uint8_t*>(id.certPem.data()), id.certPem.size());
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(certificateDisplayName(*cert, false), c.expected);
    // Self-signed: the issuer is the same name.
    EXPECT_EQ(certificateDisplayName(*cert, true), c.expectedIssuer.empty() ? c.expected : c.expectedIssuer);
  }
}

TEST(PlatformCryptoNames, IssuerNameSubjectTextSerialAndValidity)
{
  TestCertSpec caSpec;
  caSpec.subject = {{"CN", "Issuing CA"}};
  caSpec.isCa = true;
  auto ca = makeTestCertificate(caSpec);

  struct Case {
    std::vector<std::uint8_t> serial;
    std::string text;
  };
  const Case serials[] = {
      {{0x01}, "01"},
      {{0x12, 0x34, 0xab}, "1234ab"},
      {{0x80, 0x01}, "008001"},  // the encoding keeps the sign byte
      {{0x00, 0x00, 0x7f}, "7f"},
  };
  for (const auto& c : serials) {
    TestCertSpec spec;
    spec.subject = {{"C", "DE"}, {"O", "Acme"}, {"CN", "Alice"}};
    spec.serial = c.serial;
    spec.validFromSeconds = -7200;
    spec.validToSeconds = 86400;
    auto id = makeTestCertificate(spec, &ca);
    auto cert = certificateFromBytes(reinterpret_cast<const std::uint8_t*>(id.certPem.data()), id.certPem.size());
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(votest::hexText(certificateSerialNumber(*cert)), c.text);
    EXPECT_EQ(certificateDisplayName(*cert, true), u"Issuing CA");
    EXPECT_EQ(certificateSubjectText(*cert), u"DE, Acme, Alice");
    EXPECT_NEAR(static_cast<double>(certificateValidFrom(*cert)), static_cast<double>(now() - 7200), 60.0);
    EXPECT_NEAR(static_cast<double>(certificateValidTo(*cert)), static_cast<double>(now() + 86400), 60.0);
  }
}

TEST(PlatformCryptoNames, UnreadableCertificateBytesGiveNull)
{
  const std::string junk = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
  EXPECT_EQ(certificateFromBytes(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()), nullptr);
  const std::uint8_t der[] = {0x30, 0x03, 0x02, 0x01, 0x01};
  EXPECT_EQ(certificateFromBytes(der, sizeof der), nullptr);
  EXPECT_EQ(certificateFromBytes(nullptr, 0), nullptr);
}

TEST(PlatformCryptoAsn1, OctetStringsRoundTripAndRejectOtherEncodings)
{
  const std::vector<std::vector<std::uint8_t>> values = {{}, {0x00}, {1, 2, 3}, std::vector<std::uint8_t>(300, 0xAB)};
  for (const auto& v : values) {
    std::vector<std::uint8_t> der, back{9};
    ASSERT_TRUE(encodeOctetString(v.data(), v.size(), der));
    EXPECT_EQ(der[0], 0x04);
    ASSERT_TRUE(decodeOctetString(der.data(), der.size(), back));
    EXPECT_EQ(back, v);
  }
  std::vector<std::uint8_t> der;
  ASSERT_TRUE(encodeOctetString(reinterpret_cast<const std::uint8_t*>("ab"), 2, der));
  EXPECT_EQ(votest::hexText(der), "04026162");

  const std::vector<std::vector<std::uint8_t>> bad = {
      {}, {0x04}, {0x04, 0x03, 0x01}, {0x02, 0x01, 0x01}, {0x04, 0x01, 0x01, 0x00}};
  for (const auto& b : bad) {
    std::vector<std::uint8_t> out{7};
    EXPECT_FALSE(decodeOctetString(b.data(), b.size(), out)) << votest::hexText(b);
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});
  }
}

TEST_F(CryptoStoreTest, SignedBlocksVerifyAsTheirConcatenation)
{
  auto alice = issue("Alice");
  store_.write("MY", "alice.pem", alice.certPem + alice.keyPem);
  auto certs = openMy();
  ASSERT_EQ(certs.size(), 1u);

  std::vector<std::vector<std::uint8_t>> blocks = {bytes("first block "), {}, bytes("second")};
  std::vector<std::uint8_t> sig;
  ASSERT_TRUE(signDetached(*certs[0], ranges(blocks), nullptr, sig));
  EXPECT_FALSE(sig.empty());

  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> blocks;
    CryptoVerifyStatus expected;
  };
  const Case cases[] = {
      {"same blocks", blocks, CryptoVerifyStatus::valid},
      {"one block", {bytes("first block second")}, CryptoVerifyStatus::valid},
      {"other split", {bytes("first"), bytes(" block sec"), bytes("ond")}, CryptoVerifyStatus::valid},
      {"one byte changed", {bytes("first block secend")}, CryptoVerifyStatus::badSignature},
      {"one byte more", {bytes("first block second!")}, CryptoVerifyStatus::badSignature},
      {"nothing", {}, CryptoVerifyStatus::badSignature},
  };
  for (const auto& c : cases) {
    CryptoCertificatePtr signer;
    EXPECT_EQ(verifyDetached(ranges(c.blocks), sig.data(), sig.size(), signer), c.expected) << c.name;
    EXPECT_EQ(signer != nullptr, c.expected == CryptoVerifyStatus::valid) << c.name;
    if (signer) {
      EXPECT_EQ(certificateDer(*signer), certificateDer(*certs[0]));
      EXPECT_FALSE(certificateHasPrivateKey(*signer));
      EXPECT_TRUE(certificateIsTrusted(*signer));
    }
  }

  auto carried = messageFirstCertificate(sig.data(), sig.size());
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(certificateDer(*carried), certificateDer(*certs[0]));

  std::vector<CryptoAttribute> attrs{CryptoAttribute{}};
  ASSERT_TRUE(messageSignerUnauthenticatedAttributes(sig.data(), sig.size(), attrs));
  EXPECT_TRUE(attrs.empty());
}

TEST_F(CryptoStoreTest, EmptyDataSignsAndVerifies)
{
  auto alice = issue("Alice");
  store_.write("MY", "alice.pem", alice.certPem + alice.keyPem);
  auto certs = openMy();
  ASSERT_EQ(certs.size(), 1u);
  std::vector<std::uint8_t> sig;
  ASSERT_TRUE(signDetached(*certs[0], {}, nullptr, sig));
  CryptoCertificatePtr signer;
  EXPECT_EQ(verifyDetached({}, sig.data(), sig.size(), signer), CryptoVerifyStatus::valid);
}

TEST_F(CryptoStoreTest, SigningNeedsThePrivateKeyAndLeavesTheOutputAloneOnFailure)
{
  auto alice = issue("Alice");
  store_.write("MY", "alice.pem", alice.certPem);
  auto certs = openMy();
  ASSERT_EQ(certs.size(), 1u);
  std::vector<std::uint8_t> sig{1, 2, 3};
  EXPECT_FALSE(signDetached(*certs[0], {}, nullptr, sig));
  EXPECT_EQ(sig, (std::vector<std::uint8_t>{1, 2, 3}));

  CryptoAttribute broken{"not an oid", {{0x04, 0x00}}};
  store_.write("MY", "alice.key", alice.keyPem);
  certs = openMy();
  ASSERT_TRUE(certificateHasPrivateKey(*certs[0]));
  EXPECT_FALSE(signDetached(*certs[0], {}, &broken, sig));
  EXPECT_EQ(sig, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(CryptoStoreTest, TheDigestFollowsTheCertificatesSignatureAlgorithm)
{
  struct Case {
    votest::TestKeyKind key;
    const char* digest;
  };
  const Case cases[] = {
      {votest::TestKeyKind::ec256, "SHA256"},
      {votest::TestKeyKind::ec256, "SHA384"},
      {votest::TestKeyKind::rsa2048, "SHA512"},
  };
  for (const auto& c : cases) {
    TestCertStore store;
    TestCertSpec spec;
    spec.subject = {{"CN", "Signer"}};
    spec.key = c.key;
    spec.digest = c.digest;
    auto id = makeTestCertificate(spec);
    store.write("MY", "signer.pem", id.certPem + id.keyPem);
    auto certs = openMy();
    ASSERT_EQ(certs.size(), 1u);
    std::vector<std::uint8_t> sig;
    auto data = bytes("payload");
    ASSERT_TRUE(signDetached(*certs[0], ranges({data}), nullptr, sig));
    EXPECT_EQ(votest::pkcs7SignerDigest(sig), c.digest);
    CryptoCertificatePtr signer;
    EXPECT_EQ(verifyDetached(ranges({data}), sig.data(), sig.size(), signer), CryptoVerifyStatus::valid);
    // Self-signed and not in "Root": verified, yet not trusted.
    ASSERT_NE(signer, nullptr);
    EXPECT_FALSE(certificateIsTrusted(*signer));
  }
}

TEST_F(CryptoStoreTest, UnauthenticatedAttributeTravelsWithTheSignature)
{
  auto alice = issue("Alice");
  store_.write("MY", "alice.pem", alice.certPem + alice.keyPem);
  auto certs = openMy();
  ASSERT_EQ(certs.size(), 1u);

  const std::vector<std::uint8_t> keyId = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
  CryptoAttribute attr;
  attr.oid = kSubjectKeyIdOid;
  attr.values.emplace_back();
  ASSERT_TRUE(encodeOctetString(keyId.data(), keyId.size(), attr.values.back()));

  auto data = bytes("drawing bytes");
  std::vector<std::uint8_t> sig;
  ASSERT_TRUE(signDetached(*certs[0], ranges({data}), &attr, sig));

  std::vector<CryptoAttribute> attrs;
  ASSERT_TRUE(messageSignerUnauthenticatedAttributes(sig.data(), sig.size(), attrs));
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(attrs[0].oid, "2.5.29.14");
  ASSERT_EQ(attrs[0].values.size(), 1u);
  EXPECT_EQ(attrs[0].values[0], attr.values[0]);
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(decodeOctetString(attrs[0].values[0].data(), attrs[0].values[0].size(), back));
  EXPECT_EQ(back, keyId);

  // The attribute is outside the signed content: the signature still holds.
  CryptoCertificatePtr signer;
  EXPECT_EQ(verifyDetached(ranges({data}), sig.data(), sig.size(), signer), CryptoVerifyStatus::valid);
}

TEST_F(CryptoStoreTest, MessagesThatAreNotSignaturesAreReportedByKind)
{
  auto alice = issue("Alice");
  auto certsOnly = votest::pkcs7CertificatesOnly(alice.certPem);
  auto dataMessage = votest::pkcs7DataMessage();
  const std::vector<std::uint8_t> garbage = {0x30, 0x82, 0x01};
  const std::vector<std::uint8_t> empty;

  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* sig;
    CryptoVerifyStatus status;
    bool hasCertificate;
    bool hasSigner;
  };
  const Case cases[] = {
      {"certificates only", &certsOnly, CryptoVerifyStatus::noSigner, true, false},
      {"data message", &dataMessage, CryptoVerifyStatus::unexpectedMessageType, false, false},
      {"garbage", &garbage, CryptoVerifyStatus::otherFailure, false, false},
      {"empty", &empty, CryptoVerifyStatus::invalidArgument, false, false},
  };
  auto data = bytes("abc");
  for (const auto& c : cases) {
    CryptoCertificatePtr signer;
    EXPECT_EQ(verifyDetached(ranges({data}), c.sig->data(), c.sig->size(), signer), c.status) << c.name;
    EXPECT_EQ(signer, nullptr) << c.name;
    auto first = messageFirstCertificate(c.sig->data(), c.sig->size());
    EXPECT_EQ(first != nullptr, c.hasCertificate) << c.name;
    if (first) {
      EXPECT_EQ(certificateDer(*first), votest::certificateDerOf(alice.certPem));
    }
    std::vector<CryptoAttribute> attrs;
    EXPECT_EQ(messageSignerUnauthenticatedAttributes(c.sig->data(), c.sig->size(), attrs), c.hasSigner) << c.name;
  }
}

TEST(PlatformCryptoCipher, Md5KnownAnswers)
{
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  for (const auto& c : cases) {
    auto in = bytes(c.text);
    std::vector<std::uint8_t> d;
    ASSERT_TRUE(md5Digest(in.data(), in.size(), d));
    EXPECT_EQ(votest::hexText(d), c.digest) << c.text;
  }
}

TEST(PlatformCryptoCipher, Rc4KnownAnswersAndEveryCallStartsAfresh)
{
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
  };
  for (const auto& c : cases) {
    CipherKey key;
    key.algorithm = kAlgRc4;
    key.bytes = bytes(c.key);
    auto buf = bytes(c.plain);
    ASSERT_TRUE(encryptInPlace(key, buf.data(), buf.size()));
    EXPECT_EQ(votest::hexText(buf), c.cipher);
    auto again = bytes(c.plain);
    ASSERT_TRUE(encryptInPlace(key, again.data(), again.size()));
    EXPECT_EQ(again, buf);
    ASSERT_TRUE(decryptInPlace(key, buf.data(), buf.size()));
    EXPECT_EQ(buf, bytes(c.plain));
  }
  CipherKey none;
  std::uint8_t b[2] = {1, 2};
  EXPECT_FALSE(encryptInPlace(none, b, 2));
  EXPECT_EQ(b[0], 1);
}

TEST(PlatformCryptoCipher, ProvidersAreFoundByTypeAndName)
{
  struct Case {
    std::uint32_t type;
    std::u16string name;
    bool found;
    int defaultBits;
    int maxBits;
  };
  const Case cases[] = {
      {1, u"", true, 128, 128},
      {1, u"Microsoft Base Cryptographic Provider v1.0", true, 40, 56},
      {1, u"microsoft enhanced cryptographic provider v1.0", true, 128, 128},
      {13, u"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", true, 40, 56},
      {24, u"", true, 128, 128},
      {2, u"", true, 0, 0},
      {24, u"Microsoft Base Cryptographic Provider v1.0", false, 0, 0},
      {0, u"", false, 0, 0},
      {1, u"No Such Provider", false, 0, 0},
  };
  for (const auto& c : cases) {
    CipherProvider p;
    EXPECT_EQ(acquireCipherProvider(c.type, c.name, p), c.found) << c.type;
    if (c.found) {
      EXPECT_EQ(p.defaultKeyBits, c.defaultBits);
      EXPECT_EQ(p.maxKeyBits, c.maxBits);
    }
  }
}

namespace {

// An independent RC4 to check what the derived keys encipher to.
std::vector<std::uint8_t> referenceRc4(const std::vector<std::uint8_t>& key, std::vector<std::uint8_t> data)
{
  std::uint8_t s[256];
  for (int i = 0; i < 256; ++i)
    s[i] = static_cast<std::uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % key.size()]) & 255;
    std::swap(s[i], s[j]);
  }
  for (std::size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    std::swap(s[i], s[j]);
    data[n] ^= s[(s[i] + s[j]) & 255];
  }
  return data;
}

} // namespace

TEST(PlatformCryptoCipher, DerivedKeysAreTheLeadingBytesOfTheHash)
{
  CipherProvider base, strong;
  ASSERT_TRUE(acquireCipherProvider(1, u"Microsoft Base Cryptographic Provider v1.0", base));
  ASSERT_TRUE(acquireCipherProvider(1, u"", strong));
  auto password = bytes("abc");
  std::vector<std::uint8_t> hash;
  ASSERT_TRUE(md5Digest(password.data(), password.size(), hash));

  struct Case {
    const CipherProvider* provider;
    std::uint32_t algorithm;
    std::uint32_t flags;
    bool ok;
    std::size_t keyBytes;
  };
  const Case cases[] = {
      {&base, kAlgRc4, (40u << 16) | kDeriveNoSalt, true, 5},
      {&base, kAlgRc4, (56u << 16) | kDeriveNoSalt, true, 7},
      {&base, kAlgRc4, kDeriveNoSalt, true, 5},
      {&base, kAlgRc4, (64u << 16) | kDeriveNoSalt, false, 0},
      {&strong, kAlgRc4, (128u << 16) | kDeriveNoSalt, true, 16},
      {&strong, kAlgRc4, kDeriveNoSalt, true, 16},
      {&strong, kAlgRc4, (136u << 16) | kDeriveNoSalt, false, 0},
      {&strong, kAlgRc4, (32u << 16) | kDeriveNoSalt, false, 0},
      {&strong, kAlgRc4, (44u << 16) | kDeriveNoSalt, false, 0},
      {&strong, kAlgRc4, 40u << 16, false, 0},              // salted keys are not made
      {&strong, 0x6602, (40u << 16) | kDeriveNoSalt, false, 0}, // RC2, a block cipher
  };
  const auto plain = bytes("The drawing's secret contents");
  for (const auto& c : cases) {
    CipherKey key;
    ASSERT_EQ(deriveCipherKey(*c.provider, c.algorithm, hash, c.flags, key), c.ok) << std::hex << c.flags;
    if (!c.ok)
      continue;
    ASSERT_EQ(key.bytes.size(), c.keyBytes);
    std::vector<std::uint8_t> expectedKey(hash.begin(), hash.begin() + static_cast<long>(c.keyBytes));
    EXPECT_EQ(key.bytes, expectedKey);
    auto buf = plain;
    ASSERT_TRUE(encryptInPlace(key, buf.data(), buf.size()));
    EXPECT_EQ(buf, referenceRc4(expectedKey, plain));
  }
}
