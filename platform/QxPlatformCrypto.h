// Cryptography the kit expects of the operating system: certificate
// stores, chain validation, PKCS #7 detached signatures, MD5 and the
// password-derived buffer cipher. Everything here is built on OpenSSL;
// this header shows only standard types.
//
// Certificate stores are folders. The folder named by the environment
// variable VO2023_CERT_STORE holds one sub-folder per store ("MY" for the
// user's own certificates, "Root" for trust anchors added to the system's).
// A store folder holds PEM files (certificates, and private keys of the
// user's certificates) and DER files (".cer", ".der"), read in file-name
// order. Private keys in files that group or others may read are ignored,
// and keys protected by a passphrase are skipped. Without the variable
// every store is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxplatform {

// ---------------------------------------------------------------- stores

// One X.509 certificate, with its private key when the store holds it and
// the other certificates of the store it came from (chain candidates).
class CryptoCertificate;
using CryptoCertificatePtr = std::shared_ptr<const CryptoCertificate>;

// The environment variable naming the folder of the stores.
inline constexpr const char* kCertificateStoreVariable = "VO2023_CERT_STORE";

// Reads the store `name` (for example "MY"). Answers false, with `out`
// empty, when the store folder does not exist or cannot be read.
bool openCertificateStore(const std::string& name, std::vector<CryptoCertificatePtr>& out);

// Reads one certificate from its DER or PEM form; null when unreadable.
CryptoCertificatePtr certificateFromBytes(const std::uint8_t* data, std::size_t size);

// The certificate's DER encoding.
std::vector<std::uint8_t> certificateDer(const CryptoCertificate& cert);

// True when the store held the private key that belongs to the certificate.
bool certificateHasPrivateKey(const CryptoCertificate& cert);

// The simple display name of the subject (or of the issuer): its common
// name, else organisational unit, organisation, e-mail address, else the
// first e-mail address of the alternative names; at most 255 UTF-16 units.
std::u16string certificateDisplayName(const CryptoCertificate& cert, bool issuer);

// Every attribute value of the subject name, in encoded order, joined by
// ", " (the text a subject search looks in).
std::u16string certificateSubjectText(const CryptoCertificate& cert);

// The serial number's content bytes, most significant first (a leading 0
// byte stays when the encoding carries one).
std::vector<std::uint8_t> certificateSerialNumber(const CryptoCertificate& cert);

// Validity start and end, seconds since 1970-01-01 00:00 UTC.
std::int64_t certificateValidFrom(const CryptoCertificate& cert);
std::int64_t certificateValidTo(const CryptoCertificate& cert);

// True when a chain from the certificate to a trust anchor (the system's
// anchors and those of the "Root" store) validates now. The other
// certificates of the certificate's own store may serve as intermediates.
bool certificateIsTrusted(const CryptoCertificate& cert);

// ------------------------------------------------------------ signatures

struct CryptoByteRange {
  const std::uint8_t* data;
  std::size_t size;
};

// A signed-message attribute: object identifier in dotted form and values
// (each the DER encoding of one value).
struct CryptoAttribute {
  std::string oid;
  std::vector<std::vector<std::uint8_t>> values;
};

// The object identifier of the subject key identifier.
inline constexpr const char* kSubjectKeyIdOid = "2.5.29.14";

// DER octet string of the bytes, and back. Decoding fails (false, output
// untouched) for anything but a complete octet string.
bool encodeOctetString(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
bool decodeOctetString(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Signs the concatenated blocks with the certificate's private key into a
// detached PKCS #7 signed-data message that carries the certificate. The
// digest is the one of the certificate's own signature algorithm; there are
// no authenticated attributes; `unauthenticated` (may be null) is added to
// the signer as an unauthenticated attribute. False (output untouched) when
// the certificate has no private key or signing fails.
bool signDetached(const CryptoCertificate& signer, const std::vector<CryptoByteRange>& blocks,
                  const CryptoAttribute* unauthenticated, std::vector<std::uint8_t>& signature);

enum class CryptoVerifyStatus {
  valid,
  badSignature,           // the digest or the signature does not match
  badAlgorithm,           // a digest or key algorithm that is not known
  unexpectedMessageType,  // not a signed-data message
  noSigner,               // the message has no signer
  invalidArgument,        // an empty signature
  otherFailure,           // undecodable message, signer certificate missing, ...
};

// Verifies the first signer of a detached signature over the concatenated
// blocks. On success `signerCert` is the signer's certificate, whose store
// is the message's certificates. The certificate's trust is not examined.
CryptoVerifyStatus verifyDetached(const std::vector<CryptoByteRange>& blocks, const std::uint8_t* sig,
                                  std::size_t sigSize, CryptoCertificatePtr& signerCert);

// The first certificate a signed message carries; null when it carries none
// or cannot be decoded.
CryptoCertificatePtr messageFirstCertificate(const std::uint8_t* sig, std::size_t sigSize);

// The unauthenticated attributes of the first signer of a signed message.
// False when the message cannot be decoded or has no signer.
bool messageSignerUnauthenticatedAttributes(const std::uint8_t* sig, std::size_t sigSize,
                                            std::vector<CryptoAttribute>& out);

// ---------------------------------------------------------------- cipher

// Identifiers of the algorithms, as stored in drawings.
inline constexpr std::uint32_t kAlgMd5 = 0x8003;
inline constexpr std::uint32_t kAlgRc4 = 0x6801;
// Key-derivation flag: the key carries no salt.
inline constexpr std::uint32_t kDeriveNoSalt = 0x10;

// A cryptographic provider by type and name (an empty name picks the
// type's default provider). Only the key limits matter here.
struct CipherProvider {
  std::uint32_t type = 0;
  int defaultKeyBits = 0;
  int maxKeyBits = 0;
};

// Finds a provider; false for an unknown type or name, or a name whose
// provider is of another type.
bool acquireCipherProvider(std::uint32_t type, const std::u16string& name, CipherProvider& out);

// MD5 digest of the bytes (16 bytes).
bool md5Digest(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& digest);

// Overwrites memory with zeros in a way the compiler keeps.
void secureWipe(void* data, std::size_t size);

// A derived cipher key. Its bytes are wiped when it is destroyed.
class CipherKey {
public:
  CipherKey() = default;
  CipherKey(const CipherKey&) = delete;
  CipherKey& operator=(const CipherKey&) = delete;
  ~CipherKey();

  std::uint32_t algorithm = 0;
  std::vector<std::uint8_t> bytes;
};

// Derives a key from a hash value the way the platform's key derivation
// does: the key is the first key-length bytes of the hash value. `flags`
// carries the key length in bits in its upper 16 bits (0: the provider's
// default) and must carry kDeriveNoSalt. Only RC4 is supported: a block
// cipher cannot work in place on a buffer of the data's own length.
bool deriveCipherKey(const CipherProvider& provider, std::uint32_t algorithm, const std::vector<std::uint8_t>& hash,
                     std::uint32_t flags, CipherKey& key);

// Enciphers or deciphers a buffer in place as one final block: every call
// starts from the key afresh. False when the cipher cannot run.
bool encryptInPlace(const CipherKey& key, std::uint8_t* data, std::size_t size);
bool decryptInPlace(const CipherKey& key, std::uint8_t* data, std::size_t size);

} // namespace qxplatform
