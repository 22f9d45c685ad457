// Keys, certificates and certificate stores made at run time for the tests
// of the cryptographic services. Nothing secret is kept in the repository.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace votest {

// A key pair and a certificate for it, both PEM.
struct TestIdentity {
  std::string certPem;
  std::string keyPem;
};

enum class TestKeyKind { ec256, rsa2048 };

struct TestCertSpec {
  // Subject attributes in encoded order, e.g. {{"CN", "Alice"}, {"O", "Acme"}}.
  std::vector<std::pair<std::string, std::string>> subject;
  std::vector<std::uint8_t> serial{0x01};  // most significant byte first
  long validFromSeconds = -3600;           // relative to now
  long validToSeconds = 86400L * 30;
  bool isCa = false;
  TestKeyKind key = TestKeyKind::ec256;
  std::string digest = "SHA256";           // digest of the issuer's signature
  std::vector<std::string> altEmails;      // subject alternative e-mail names
};

// Makes a certificate; self-signed when `issuer` is null.
TestIdentity makeTestCertificate(const TestCertSpec& spec, const TestIdentity* issuer = nullptr);

// A scratch folder of certificate stores ("MY", "Root"), published through
// the store variable for as long as the object lives.
class TestCertStore {
public:
  TestCertStore();
  ~TestCertStore();
  TestCertStore(const TestCertStore&) = delete;
  TestCertStore& operator=(const TestCertStore&) = delete;

  // Writes a file into a store with the given permission bits.
  void write(const std::string& store, const std::string& file, const std::string& text, unsigned mode = 0600) const;
  const std::filesystem::path& folder() const { return folder_; }

private:
  std::filesystem::path folder_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// DER messages that no signing path makes: a PKCS #7 "data" message, and a
// signed-data message carrying only the given certificate and no signer.
std::vector<std::uint8_t> pkcs7DataMessage();
std::vector<std::uint8_t> pkcs7CertificatesOnly(const std::string& certPem);

// The short name of the digest algorithm of a signed message's first signer
// ("SHA256"), or "" when there is none.
std::string pkcs7SignerDigest(const std::vector<std::uint8_t>& der);

// Lower-case hexadecimal text of bytes.
std::string hexText(const std::vector<std::uint8_t>& bytes);

// DER of a PEM certificate.
std::vector<std::uint8_t> certificateDerOf(const std::string& certPem);

} // namespace votest
