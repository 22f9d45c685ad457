#include "tests/support/VoTestPki.h"

#include "platform/QxPlatformCrypto.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace votest {

namespace {

void check(bool ok, const char* what)
{
  if (!ok)
    throw std::runtime_error(std::string("test PKI: ") + what);
}

std::string bioText(BIO* bio)
{
  char* p = nullptr;
  long n = BIO_get_mem_data(bio, &p);
  std::string s(p, static_cast<std::size_t>(n));
  BIO_free(bio);
  return s;
}

X509* readCert(const std::string& pem)
{
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  check(x != nullptr, "read certificate");
  return x;
}

EVP_PKEY* readKey(const std::string& pem)
{
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  check(k != nullptr, "read key");
  return k;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

std::vector<std::uint8_t> toDer(PKCS7* p7)
{
  int len = i2d_PKCS7(p7, nullptr);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_PKCS7(p7, &p);
  return out;
}

} // namespace

TestIdentity makeTestCertificate(const TestCertSpec& spec, const TestIdentity* issuer)
{
  EVP_PKEY* key = spec.key == TestKeyKind::ec256 ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048);
  check(key != nullptr, "key generation");
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  BIGNUM* bn = BN_bin2bn(spec.serial.data(), static_cast<int>(spec.serial.size()), nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(cert), spec.validFromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(cert), spec.validToSeconds);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  for (const auto& [field, value] : spec.subject)
    check(X509_NAME_add_entry_by_txt(name, field.c_str(), V_ASN1_UTF8STRING,  // no length limits
                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0) == 1,
          "subject");

  X509* issuerCert = issuer ? readCert(issuer->certPem) : nullptr;
  EVP_PKEY* signKey = issuer ? readKey(issuer->keyPem) : key;
  X509_set_issuer_name(cert, issuerCert ? X509_get_subject_name(issuerCert) : name);
  X509* extIssuer = issuerCert ? issuerCert : cert;
  if (spec.isCa) {
    addExtension(cert, extIssuer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, extIssuer, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
  }
  std::string alt;
  for (const auto& e : spec.altEmails)
    alt += (alt.empty() ? "email:" : ",email:") + e;
  if (!alt.empty())
    addExtension(cert, extIssuer, NID_subject_alt_name, alt.c_str());
  check(X509_sign(cert, signKey, EVP_get_digestbyname(spec.digest.c_str())) > 0, "sign certificate");

  TestIdentity id;
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, cert);
  id.certPem = bioText(b);
  b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  id.keyPem = bioText(b);

  if (issuer) {
    X509_free(issuerCert);
    EVP_PKEY_free(signKey);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return id;
}

TestCertStore::TestCertStore()
{
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vo-certstore-XXXXXX";
  check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  folder_ = pattern;
  std::filesystem::create_directory(folder_ / "MY");
  std::filesystem::create_directory(folder_ / "Root");
  if (const char* prev = std::getenv(qxplatform::kCertificateStoreVariable)) {
    hadPrevious_ = true;
    previous_ = prev;
  }
  setenv(qxplatform::kCertificateStoreVariable, folder_.c_str(), 1);
}

TestCertStore::~TestCertStore()
{
  if (hadPrevious_)
    setenv(qxplatform::kCertificateStoreVariable, previous_.c_str(), 1);
  else
    unsetenv(qxplatform::kCertificateStoreVariable);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void TestCertStore::write(const std::string& store, const std::string& file, const std::string& text,
                          unsigned mode) const
{
  auto path = folder_ / store / file;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    check(static_cast<bool>(out), "write store file");
  }
  chmod(path.c_str(), mode);
}

std::vector<std::uint8_t> pkcs7DataMessage()
{
  PKCS7* p7 = PKCS7_new();
  PKCS7_set_type(p7, NID_pkcs7_data);
  ASN1_OCTET_STRING_set(p7->d.data, reinterpret_cast<const unsigned char*>("abc"), 3);
  auto der = toDer(p7);
  PKCS7_free(p7);
  return der;
}

std::vector<std::uint8_t> pkcs7CertificatesOnly(const std::string& certPem)
{
  X509* x = readCert(certPem);
  STACK_OF(X509)* certs = sk_X509_new_null();
  sk_X509_push(certs, x);
  BIO* empty = BIO_new_mem_buf("", 0);
  PKCS7* p7 = PKCS7_sign(nullptr, nullptr, certs, empty, PKCS7_BINARY | PKCS7_DETACHED);
  check(p7 != nullptr, "certificates-only message");
  auto der = toDer(p7);
  PKCS7_free(p7);
  BIO_free(empty);
  sk_X509_pop_free(certs, X509_free);
  return der;
}

std::string pkcs7SignerDigest(const std::vector<std::uint8_t>& der)
{
  const unsigned char* p = der.data();
  PKCS7* p7 = d2i_PKCS7(nullptr, &p, static_cast<long>(der.size()));
  std::string name;
  if (p7 && PKCS7_type_is_signed(p7)) {
    STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7);
    if (sk_PKCS7_SIGNER_INFO_num(infos) > 0)
      name = OBJ_nid2sn(OBJ_obj2nid(sk_PKCS7_SIGNER_INFO_value(infos, 0)->digest_alg->algorithm));
  }
  PKCS7_free(p7);
  return name;
}

std::string hexText(const std::vector<std::uint8_t>& bytes)
{
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (auto b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::vector<std::uint8_t> certificateDerOf(const std::string& certPem)
{
  X509* x = readCert(certPem);
  int len = i2d_X509(x, nullptr);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509(x, &p);
  X509_free(x);
  return out;
}

} // namespace votest
