// The one file that talks to OpenSSL.
#include "platform/QxPlatformCrypto.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace qxplatform {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

void freeX509Stack(STACK_OF(X509)* s) { sk_X509_pop_free(s, X509_free); }

using BioPtr = Owned<BIO, BIO_free_all>;
using X509Ptr = Owned<X509, X509_free>;
using KeyPtr = Owned<EVP_PKEY, EVP_PKEY_free>;
using Pkcs7Ptr = Owned<PKCS7, PKCS7_free>;
using X509StackPtr = Owned<STACK_OF(X509), freeX509Stack>;
using StorePtr = Owned<X509_STORE, X509_STORE_free>;
using StoreCtxPtr = Owned<X509_STORE_CTX, X509_STORE_CTX_free>;
using OctetPtr = Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>;
using ObjectPtr = Owned<ASN1_OBJECT, ASN1_OBJECT_free>;
using TypePtr = Owned<ASN1_TYPE, ASN1_TYPE_free>;
using AttributePtr = Owned<X509_ATTRIBUTE, X509_ATTRIBUTE_free>;
using NamesPtr = Owned<GENERAL_NAMES, GENERAL_NAMES_free>;
using CipherCtxPtr = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using MdCtxPtr = Owned<EVP_MD_CTX, EVP_MD_CTX_free>;

// The certificates of one opened store, shared by the certificates read
// from it so that a chain may be built from them later.
struct StoreCertificates {
  X509StackPtr certs{sk_X509_new_null()};
};

} // namespace

class CryptoCertificate {
public:
  X509Ptr x509;
  KeyPtr key;
  std::shared_ptr<const StoreCertificates> store;
};

namespace {

CryptoCertificatePtr wrap(X509* x, EVP_PKEY* key, std::shared_ptr<const StoreCertificates> store)
{
  auto c = std::make_shared<CryptoCertificate>();
  X509_up_ref(x);
  c->x509.reset(x);
  if (key) {
    EVP_PKEY_up_ref(key);
    c->key.reset(key);
  }
  c->store = std::move(store);
  return c;
}

std::shared_ptr<const StoreCertificates> storeOf(const STACK_OF(X509)* certs)
{
  auto s = std::make_shared<StoreCertificates>();
  for (int i = 0; i < sk_X509_num(certs); ++i) {
    X509* x = sk_X509_value(certs, i);
    X509_up_ref(x);
    sk_X509_push(s->certs.get(), x);
  }
  return s;
}

// Appends the UTF-16 form of UTF-8 text; broken sequences become U+FFFD.
void appendUtf16(std::u16string& out, const unsigned char* s, std::size_t n)
{
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else {
      std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
      if (need && i + need <= n) {
        std::uint32_t v = b & (0x7F >> need);
        bool ok = true;
        for (std::size_t k = 1; k < need; ++k) {
          if ((s[i + k] & 0xC0) != 0x80) {
            ok = false;
            break;
          }
          v = (v << 6) | (s[i + k] & 0x3F);
        }
        static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && v >= minimum[need] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
          cp = v;
          len = need;
        }
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
}

bool appendAsn1Text(std::u16string& out, const ASN1_STRING* s)
{
  unsigned char* utf8 = nullptr;
  int len = ASN1_STRING_to_UTF8(&utf8, s);
  if (len < 0) {
    ERR_clear_error();
    return false;
  }
  appendUtf16(out, utf8, static_cast<std::size_t>(len));
  OPENSSL_free(utf8);
  return true;
}

bool nameEntryText(const X509_NAME* name, int nid, std::u16string& out)
{
  int idx = X509_NAME_get_index_by_NID(name, nid, -1);
  if (idx < 0)
    return false;
  return appendAsn1Text(out, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, idx)));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& p)
{
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the certificates (and, when `keys` is given, the unencrypted
// private keys) of a PEM or DER file's bytes.
void parseObjects(const std::uint8_t* data, std::size_t size, std::vector<X509Ptr>& certs, std::vector<KeyPtr>* keys)
{
  static const char kBegin[] = "-----BEGIN ";
  bool pem = std::search(data, data + size, kBegin, kBegin + sizeof kBegin - 1) != data + size;
  if (!pem) {
    const unsigned char* p = data;
    if (size <= LONG_MAX) {
      if (X509* x = d2i_X509(nullptr, &p, static_cast<long>(size)))
        certs.emplace_back(x);
    }
    ERR_clear_error();
    return;
  }
  if (size > INT_MAX)
    return;
  BioPtr bio(BIO_new_mem_buf(data, static_cast<int>(size)));
  for (;;) {
    char* blockName = nullptr;
    char* header = nullptr;
    unsigned char* body = nullptr;
    long len = 0;
    if (PEM_read_bio(bio.get(), &blockName, &header, &body, &len) != 1)
      break;
    std::string kind = blockName;
    bool encrypted = header && std::strstr(header, "ENCRYPTED");
    const unsigned char* p = body;
    if (kind == "CERTIFICATE" || kind == "X509 CERTIFICATE") {
      if (X509* x = d2i_X509(nullptr, &p, len))
        certs.emplace_back(x);
    } else if (keys && !encrypted &&
               (kind == "PRIVATE KEY" || kind == "RSA PRIVATE KEY" || kind == "EC PRIVATE KEY" ||
                kind == "DSA PRIVATE KEY")) {
      if (EVP_PKEY* k = d2i_AutoPrivateKey(nullptr, &p, len))
        keys->emplace_back(k);
    }
    OPENSSL_free(blockName);
    OPENSSL_free(header);
    if (body) {
      OPENSSL_cleanse(body, static_cast<std::size_t>(len));
      OPENSSL_free(body);
    }
  }
  ERR_clear_error();
}

bool validStoreName(const std::string& name)
{
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::int64_t secondsOf(const ASN1_TIME* t)
{
  std::tm tm{};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) {
    ERR_clear_error();
    return 0;
  }
  return static_cast<std::int64_t>(timegm(&tm));
}

std::vector<std::uint8_t> concatenate(const std::vector<CryptoByteRange>& blocks)
{
  std::vector<std::uint8_t> all;
  std::size_t total = 0;
  for (const auto& b : blocks)
    total += b.size;
  all.reserve(total);
  for (const auto& b : blocks)
    if (b.size)
      all.insert(all.end(), b.data, b.data + b.size);
  return all;
}

Pkcs7Ptr decodeMessage(const std::uint8_t* sig, std::size_t size)
{
  if (!sig || size == 0 || size > LONG_MAX)
    return nullptr;
  const unsigned char* p = sig;
  Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, static_cast<long>(size)));
  ERR_clear_error();
  return p7;
}

PKCS7_SIGNER_INFO* firstSigner(PKCS7* p7)
{
  STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7);
  if (!infos || sk_PKCS7_SIGNER_INFO_num(infos) <= 0)
    return nullptr;
  return sk_PKCS7_SIGNER_INFO_value(infos, 0);
}

} // namespace

// ---------------------------------------------------------------- stores

bool openCertificateStore(const std::string& name, std::vector<CryptoCertificatePtr>& out)
{
  namespace fs = std::filesystem;
  out.clear();
  const char* root = std::getenv(kCertificateStoreVariable);
  if (!root || !*root || !validStoreName(name))
    return false;
  std::error_code ec;
  fs::path folder = fs::path(root) / name;
  if (!fs::is_directory(folder, ec))
    return false;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_regular_file(typeEc))
      files.push_back(it->path());
  }
  if (ec)
    return false;
  std::sort(files.begin(), files.end());

  std::vector<X509Ptr> certs;
  std::vector<KeyPtr> keys;
  for (const auto& f : files) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0)
      continue;
    // A key that others can read is no longer private to the user.
    bool keysAllowed = (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    auto bytes = readFile(f);
    parseObjects(bytes.data(), bytes.size(), certs, keysAllowed ? &keys : nullptr);
    OPENSSL_cleanse(bytes.data(), bytes.size());
  }

  auto store = std::make_shared<StoreCertificates>();
  for (auto& c : certs) {
    X509_up_ref(c.get());
    sk_X509_push(store->certs.get(), c.get());
  }
  for (auto& c : certs) {
    EVP_PKEY* match = nullptr;
    if (EVP_PKEY* pub = X509_get0_pubkey(c.get())) {
      for (auto& k : keys)
        if (EVP_PKEY_eq(pub, k.get()) == 1) {
          match = k.get();
          break;
        }
    }
    out.push_back(wrap(c.get(), match, store));
  }
  ERR_clear_error();
  return true;
}

CryptoCertificatePtr certificateFromBytes(const std::uint8_t* data, std::size_t size)
{
  if (!data || !size)
    return nullptr;
  std::vector<X509Ptr> certs;
  parseObjects(data, size, certs, nullptr);
  if (certs.empty())
    return nullptr;
  return wrap(certs.front().get(), nullptr, nullptr);
}

std::vector<std::uint8_t> certificateDer(const CryptoCertificate& cert)
{
  std::vector<std::uint8_t> out;
  int len = i2d_X509(cert.x509.get(), nullptr);
  if (len <= 0)
    return out;
  out.resize(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509(cert.x509.get(), &p);
  return out;
}

bool certificateHasPrivateKey(const CryptoCertificate& cert)
{
  return cert.key != nullptr;
}

std::u16string certificateDisplayName(const CryptoCertificate& cert, bool issuer)
{
  const X509_NAME* name = issuer ? X509_get_issuer_name(cert.x509.get()) : X509_get_subject_name(cert.x509.get());
  std::u16string out;
  bool found = false;
  for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress})
    if ((found = nameEntryText(name, nid, out)))
      break;
  if (!found) {
    NamesPtr alt(static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(cert.x509.get(), issuer ? NID_issuer_alt_name : NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; alt && !found && i < sk_GENERAL_NAME_num(alt.get()); ++i) {
      const GENERAL_NAME* g = sk_GENERAL_NAME_value(alt.get(), i);
      if (g->type == GEN_EMAIL || g->type == GEN_DNS || g->type == GEN_URI)
        found = appendAsn1Text(out, g->d.ia5);
    }
  }
  if (!found && X509_NAME_entry_count(name) > 0)
    appendAsn1Text(out, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, 0)));
  ERR_clear_error();
  if (out.size() > 255)
    out.resize(255);
  return out;
}

std::u16string certificateSubjectText(const CryptoCertificate& cert)
{
  const X509_NAME* name = X509_get_subject_name(cert.x509.get());
  std::u16string out;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    if (i)
      out += u", ";
    appendAsn1Text(out, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i)));
  }
  return out;
}

std::vector<std::uint8_t> certificateSerialNumber(const CryptoCertificate& cert)
{
  std::vector<std::uint8_t> out;
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert.x509.get());
  unsigned char* der = nullptr;
  int len = i2d_ASN1_INTEGER(serial, &der);
  if (len <= 2) {
    OPENSSL_free(der);
    return out;
  }
  // Skip the tag and the (short or long form) length.
  int pos = 1;
  int lengthByte = der[pos++];
  if (lengthByte & 0x80)
    pos += lengthByte & 0x7F;
  if (pos <= len)
    out.assign(der + pos, der + len);
  OPENSSL_free(der);
  return out;
}

std::int64_t certificateValidFrom(const CryptoCertificate& cert)
{
  return secondsOf(X509_get0_notBefore(cert.x509.get()));
}

std::int64_t certificateValidTo(const CryptoCertificate& cert)
{
  return secondsOf(X509_get0_notAfter(cert.x509.get()));
}

bool certificateIsTrusted(const CryptoCertificate& cert)
{
  StorePtr anchors(X509_STORE_new());
  if (!anchors)
    return false;
  X509_STORE_set_default_paths(anchors.get());
  std::vector<CryptoCertificatePtr> roots;
  openCertificateStore("Root", roots);
  for (const auto& r : roots)
    X509_STORE_add_cert(anchors.get(), r->x509.get());
  ERR_clear_error();

  StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx)
    return false;
  STACK_OF(X509)* untrusted = cert.store ? cert.store->certs.get() : nullptr;
  if (X509_STORE_CTX_init(ctx.get(), anchors.get(), cert.x509.get(), untrusted) != 1) {
    ERR_clear_error();
    return false;
  }
  bool ok = X509_verify_cert(ctx.get()) == 1;
  ERR_clear_error();
  return ok;
}

// ------------------------------------------------------------ signatures

bool encodeOctetString(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
  if (size > INT_MAX)
    return false;
  OctetPtr os(ASN1_OCTET_STRING_new());
  if (!os || ASN1_OCTET_STRING_set(os.get(), size ? data : nullptr, static_cast<int>(size)) != 1)
    return false;
  int len = i2d_ASN1_OCTET_STRING(os.get(), nullptr);
  if (len <= 0)
    return false;
  out.resize(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_ASN1_OCTET_STRING(os.get(), &p);
  return true;
}

bool decodeOctetString(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
  if (!data || size == 0 || size > LONG_MAX)
    return false;
  const unsigned char* p = data;
  OctetPtr os(d2i_ASN1_OCTET_STRING(nullptr, &p, static_cast<long>(size)));
  ERR_clear_error();
  if (!os || p != data + size)
    return false;
  const unsigned char* bytes = ASN1_STRING_get0_data(os.get());
  out.assign(bytes, bytes + ASN1_STRING_length(os.get()));
  return true;
}

namespace {

// Builds an attribute from its identifier and DER values; null when the
// identifier or a value cannot be read.
AttributePtr makeAttribute(const CryptoAttribute& a)
{
  ObjectPtr obj(OBJ_txt2obj(a.oid.c_str(), 1));
  if (!obj || a.values.empty())
    return nullptr;
  AttributePtr attr;
  for (const auto& v : a.values) {
    const unsigned char* p = v.data();
    TypePtr t(v.empty() || v.size() > LONG_MAX ? nullptr : d2i_ASN1_TYPE(nullptr, &p, static_cast<long>(v.size())));
    if (!t)
      return nullptr;
    void* value = t->type == V_ASN1_BOOLEAN ? (t->value.boolean ? reinterpret_cast<void*>(1) : nullptr) : t->value.ptr;
    if (!attr) {
      attr.reset(X509_ATTRIBUTE_create_by_OBJ(nullptr, obj.get(), t->type, value, -1));
      if (!attr)
        return nullptr;
    } else if (X509_ATTRIBUTE_set1_data(attr.get(), t->type, value, -1) != 1) {
      return nullptr;
    }
  }
  return attr;
}

} // namespace

bool signDetached(const CryptoCertificate& signer, const std::vector<CryptoByteRange>& blocks,
                  const CryptoAttribute* unauthenticated, std::vector<std::uint8_t>& signature)
{
  if (!signer.key)
    return false;
  const EVP_MD* md = nullptr;
  int mdNid = NID_undef, pkNid = NID_undef;
  if (OBJ_find_sigid_algs(X509_get_signature_nid(signer.x509.get()), &mdNid, &pkNid) && mdNid != NID_undef)
    md = EVP_get_digestbynid(mdNid);

  const int flags = PKCS7_DETACHED | PKCS7_BINARY | PKCS7_PARTIAL | PKCS7_NOATTR;
  bool ok = false;
  std::vector<std::uint8_t> out;
  do {
    Pkcs7Ptr p7(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!p7)
      break;
    PKCS7_SIGNER_INFO* si = PKCS7_sign_add_signer(p7.get(), signer.x509.get(), signer.key.get(), md, flags);
    if (!si)
      break;
    if (unauthenticated) {
      AttributePtr attr = makeAttribute(*unauthenticated);
      if (!attr)
        break;
      if (!si->unauth_attr && !(si->unauth_attr = sk_X509_ATTRIBUTE_new_null()))
        break;
      if (!sk_X509_ATTRIBUTE_push(si->unauth_attr, attr.get()))
        break;
      attr.release();
    }
    auto data = concatenate(blocks);
    if (data.size() > INT_MAX)
      break;
    BioPtr in(BIO_new_mem_buf(data.empty() ? "" : static_cast<const void*>(data.data()), static_cast<int>(data.size())));
    if (!in || PKCS7_final(p7.get(), in.get(), flags) != 1)
      break;
    int len = i2d_PKCS7(p7.get(), nullptr);
    if (len <= 0)
      break;
    out.resize(static_cast<std::size_t>(len));
    unsigned char* p = out.data();
    ok = i2d_PKCS7(p7.get(), &p) == len;
  } while (false);
  ERR_clear_error();
  if (ok)
    signature.swap(out);
  return ok;
}

CryptoVerifyStatus verifyDetached(const std::vector<CryptoByteRange>& blocks, const std::uint8_t* sig,
                                  std::size_t sigSize, CryptoCertificatePtr& signerCert)
{
  ERR_clear_error();
  if (!sig || sigSize == 0)
    return CryptoVerifyStatus::invalidArgument;
  Pkcs7Ptr p7 = decodeMessage(sig, sigSize);
  if (!p7)
    return CryptoVerifyStatus::otherFailure;
  if (!PKCS7_type_is_signed(p7.get()) || !p7->d.sign)
    return CryptoVerifyStatus::unexpectedMessageType;
  PKCS7_SIGNER_INFO* si = firstSigner(p7.get());
  if (!si)
    return CryptoVerifyStatus::noSigner;
  if (!si->digest_alg || !EVP_get_digestbyobj(si->digest_alg->algorithm))
    return CryptoVerifyStatus::badAlgorithm;
  STACK_OF(X509)* certs = p7->d.sign->cert;
  X509* x = X509_find_by_issuer_and_serial(certs, si->issuer_and_serial->issuer, si->issuer_and_serial->serial);
  if (!x)
    return CryptoVerifyStatus::otherFailure;

  auto data = concatenate(blocks);
  if (data.size() > INT_MAX)
    return CryptoVerifyStatus::invalidArgument;
  BIO* in = BIO_new_mem_buf(data.empty() ? "" : static_cast<const void*>(data.data()), static_cast<int>(data.size()));
  if (!in)
    return CryptoVerifyStatus::otherFailure;
  BioPtr chain(PKCS7_dataInit(p7.get(), in));
  if (!chain) {
    BIO_free(in);
    unsigned long e = ERR_peek_last_error();
    ERR_clear_error();
    return ERR_GET_REASON(e) == PKCS7_R_UNKNOWN_DIGEST_TYPE ? CryptoVerifyStatus::badAlgorithm
                                                            : CryptoVerifyStatus::otherFailure;
  }
  char buf[4096];
  while (BIO_read(chain.get(), buf, sizeof buf) > 0) {
  }
  int r = PKCS7_signatureVerify(chain.get(), p7.get(), si, x);
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (r != 1) {
    int reason = ERR_GET_REASON(e);
    if (reason == PKCS7_R_SIGNATURE_FAILURE || reason == PKCS7_R_DIGEST_FAILURE)
      return CryptoVerifyStatus::badSignature;
    if (reason == PKCS7_R_UNKNOWN_DIGEST_TYPE)
      return CryptoVerifyStatus::badAlgorithm;
    return CryptoVerifyStatus::otherFailure;
  }
  signerCert = wrap(x, nullptr, storeOf(certs));
  return CryptoVerifyStatus::valid;
}

CryptoCertificatePtr messageFirstCertificate(const std::uint8_t* sig, std::size_t sigSize)
{
  Pkcs7Ptr p7 = decodeMessage(sig, sigSize);
  if (!p7 || !PKCS7_type_is_signed(p7.get()) || !p7->d.sign)
    return nullptr;
  STACK_OF(X509)* certs = p7->d.sign->cert;
  if (sk_X509_num(certs) <= 0)
    return nullptr;
  return wrap(sk_X509_value(certs, 0), nullptr, storeOf(certs));
}

bool messageSignerUnauthenticatedAttributes(const std::uint8_t* sig, std::size_t sigSize,
                                            std::vector<CryptoAttribute>& out)
{
  Pkcs7Ptr p7 = decodeMessage(sig, sigSize);
  if (!p7 || !PKCS7_type_is_signed(p7.get()) || !p7->d.sign)
    return false;
  PKCS7_SIGNER_INFO* si = firstSigner(p7.get());
  if (!si)
    return false;
  out.clear();
  for (int i = 0; i < sk_X509_ATTRIBUTE_num(si->unauth_attr); ++i) {
    X509_ATTRIBUTE* a = sk_X509_ATTRIBUTE_value(si->unauth_attr, i);
    CryptoAttribute copy;
    char oid[128];
    int n = OBJ_obj2txt(oid, sizeof oid, X509_ATTRIBUTE_get0_object(a), 1);
    if (n <= 0 || n >= static_cast<int>(sizeof oid))
      continue;
    copy.oid = oid;
    for (int v = 0; v < X509_ATTRIBUTE_count(a); ++v) {
      unsigned char* der = nullptr;
      int len = i2d_ASN1_TYPE(X509_ATTRIBUTE_get0_type(a, v), &der);
      if (len > 0)
        copy.values.emplace_back(der, der + len);
      OPENSSL_free(der);
    }
    out.push_back(std::move(copy));
  }
  ERR_clear_error();
  return true;
}

// ---------------------------------------------------------------- cipher

namespace {

struct ProviderEntry {
  const char* name;
  std::uint32_t type;
  int defaultKeyBits;  // of RC4; 0 where the provider has no cipher
  int maxKeyBits;
  bool isTypeDefault;
};

const ProviderEntry kProviders[] = {
    {"Microsoft Base Cryptographic Provider v1.0", 1, 40, 56, false},
    {"Microsoft Enhanced Cryptographic Provider v1.0", 1, 128, 128, false},
    {"Microsoft Strong Cryptographic Provider", 1, 128, 128, true},
    {"Microsoft RSA Signature Cryptographic Provider", 2, 0, 0, true},
    {"Microsoft Base DSS Cryptographic Provider", 3, 0, 0, true},
    {"Microsoft RSA SChannel Cryptographic Provider", 12, 128, 128, true},
    {"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", 13, 40, 56, false},
    {"Microsoft Enhanced DSS and Diffie-Hellman Cryptographic Provider", 13, 128, 128, true},
    {"Microsoft DH SChannel Cryptographic Provider", 18, 128, 128, true},
    {"Microsoft Enhanced RSA and AES Cryptographic Provider", 24, 128, 128, true},
};

bool sameNameIgnoringCase(const std::u16string& a, const char* b)
{
  std::size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    char16_t x = a[i];
    char y = b[i];
    if (x >= u'A' && x <= u'Z')
      x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != static_cast<unsigned char>(y))
      return false;
  }
  return true;
}

// RC4 lives in OpenSSL's legacy provider; it is loaded into a context of
// our own so that the process-wide defaults stay as they are.
class LegacyCiphers {
public:
  LegacyCiphers()
  {
    ctx_ = OSSL_LIB_CTX_new();
    if (!ctx_)
      return;
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    default_ = OSSL_PROVIDER_load(ctx_, "default");
    if (legacy_ && default_)
      rc4_ = EVP_CIPHER_fetch(ctx_, "RC4", nullptr);
    ERR_clear_error();
  }
  ~LegacyCiphers()
  {
    EVP_CIPHER_free(rc4_);
    if (legacy_)
      OSSL_PROVIDER_unload(legacy_);
    if (default_)
      OSSL_PROVIDER_unload(default_);
    OSSL_LIB_CTX_free(ctx_);
  }
  LegacyCiphers(const LegacyCiphers&) = delete;
  LegacyCiphers& operator=(const LegacyCiphers&) = delete;

  const EVP_CIPHER* rc4() const { return rc4_; }

private:
  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
  EVP_CIPHER* rc4_ = nullptr;
};

const LegacyCiphers& legacyCiphers()
{
  static LegacyCiphers instance;
  return instance;
}

bool rc4InPlace(const CipherKey& key, std::uint8_t* data, std::size_t size)
{
  const EVP_CIPHER* rc4 = legacyCiphers().rc4();
  if (!rc4 || key.algorithm != kAlgRc4 || key.bytes.empty() || (!data && size))
    return false;
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  bool ok = ctx && EVP_CipherInit_ex2(ctx.get(), rc4, nullptr, nullptr, 1, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.bytes.size())) == 1 &&
            EVP_CipherInit_ex2(ctx.get(), nullptr, key.bytes.data(), nullptr, 1, nullptr) == 1;
  // The stream is applied in pieces the interface can take; the state runs on.
  for (std::size_t done = 0; ok && done < size;) {
    int piece = static_cast<int>(std::min<std::size_t>(size - done, 1u << 30));
    int outLen = 0;
    ok = EVP_CipherUpdate(ctx.get(), data + done, &outLen, data + done, piece) == 1 && outLen == piece;
    done += static_cast<std::size_t>(piece);
  }
  ERR_clear_error();
  return ok;
}

} // namespace

bool acquireCipherProvider(std::uint32_t type, const std::u16string& name, CipherProvider& out)
{
  for (const auto& p : kProviders) {
    if (p.type != type)
      continue;
    if (name.empty() ? p.isTypeDefault : sameNameIgnoringCase(name, p.name)) {
      out.type = p.type;
      out.defaultKeyBits = p.defaultKeyBits;
      out.maxKeyBits = p.maxKeyBits;
      return true;
    }
  }
  return false;
}

bool md5Digest(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& digest)
{
  if (!data && size)
    return false;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  MdCtxPtr ctx(EVP_MD_CTX_new());
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1 &&
            (size == 0 || EVP_DigestUpdate(ctx.get(), data, size) == 1) &&
            EVP_DigestFinal_ex(ctx.get(), md, &len) == 1;
  ERR_clear_error();
  if (ok)
    digest.assign(md, md + len);
  return ok;
}

void secureWipe(void* data, std::size_t size)
{
  if (data && size)
    OPENSSL_cleanse(data, size);
}

CipherKey::~CipherKey()
{
  if (!bytes.empty())
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

bool deriveCipherKey(const CipherProvider& provider, std::uint32_t algorithm, const std::vector<std::uint8_t>& hash,
                     std::uint32_t flags, CipherKey& key)
{
  if (algorithm != kAlgRc4 || provider.maxKeyBits == 0 || !(flags & kDeriveNoSalt))
    return false;
  int bits = static_cast<int>(flags >> 16);
  if (bits == 0)
    bits = provider.defaultKeyBits;
  if (bits < 40 || bits > provider.maxKeyBits || bits % 8 != 0)
    return false;
  std::size_t n = static_cast<std::size_t>(bits / 8);
  if (hash.size() < n)
    return false;
  if (!key.bytes.empty())
    OPENSSL_cleanse(key.bytes.data(), key.bytes.size());
  key.algorithm = algorithm;
  key.bytes.assign(hash.begin(), hash.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

bool encryptInPlace(const CipherKey& key, std::uint8_t* data, std::size_t size)
{
  return rc4InPlace(key, data, size);
}

bool decryptInPlace(const CipherKey& key, std::uint8_t* data, std::size_t size)
{
  return rc4InPlace(key, data, size);
}

} // namespace qxplatform
