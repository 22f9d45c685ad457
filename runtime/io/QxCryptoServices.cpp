#include "runtime/io/QxCryptoServices.h"

#include "platform/QxPlatformCrypto.h"
#include "platform/QxPlatformTime.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

QxCertificateObject::~QxCertificateObject() = default;
QxSubjectKeyIdAttrib::~QxSubjectKeyIdAttrib() = default;
QxCryptSignMessagePara::~QxCryptSignMessagePara() = default;

// ------------------------------------------------------------ block list

QxBinaryDataList::~QxBinaryDataList()
{
  while (first_) {
    Page* next = first_->next;
    delete first_;
    first_ = next;
  }
}

void QxBinaryDataList::append(const QxBinaryData& block)
{
  if (!last_ || last_->blocks.length() >= kBlocksPerPage) {
    Page* page = new Page;
    (last_ ? last_->next : first_) = page;
    last_ = page;
  }
  last_->blocks.append(block);
  ++count_;
}

namespace {

// The blocks as the platform takes them. Throws eInvalidIndex when the
// pages hold fewer blocks than the list counts.
std::vector<qxplatform::CryptoByteRange> rangesOf(const QxBinaryDataList& list)
{
  std::vector<qxplatform::CryptoByteRange> ranges;
  const QxBinaryDataList::Page* page = list.firstPage();
  std::uint32_t onPage = 0;
  while (ranges.size() < list.count()) {
    while (page && onPage >= page->blocks.length()) {
      page = page->next;
      onPage = 0;
    }
    if (!page)
      throw QxError_InvalidIndex();
    const QxBinaryData& block = page->blocks[onPage++];
    ranges.push_back({block.data(), block.length()});
  }
  return ranges;
}

QxString fromUtf16(const std::u16string& text)
{
  return QxString(text.c_str(), static_cast<int>(text.size()));
}

void assignBytes(QxBinaryData& out, const std::vector<std::uint8_t>& bytes)
{
  out.resize(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty())
    std::memcpy(out.data(), bytes.data(), bytes.size());
}

// The long date of the user's locale, in its English form.
QxString longLocalDate(std::int64_t utcSeconds)
{
  static const char16_t* const kDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};
  static const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",
                                            u"May",     u"June",     u"July",      u"August",
                                            u"September", u"October", u"November", u"December"};
  std::tm tm{};
  QxString text;
  if (qxplatform::toLocalCalendar(utcSeconds, tm))
    text.format(u"%s, %s %d, %d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900);
  return text;
}

QxString hexText(const std::vector<std::uint8_t>& bytes)
{
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return fromUtf16(text);
}

class QxCertificateObjectWinImpl : public QxCertificateObject {
public:
  explicit QxCertificateObjectWinImpl(qxplatform::CryptoCertificatePtr cert) : cert_(std::move(cert)) {}

  QxCertificateDescription& getDescription(QxCertificateDescription& out) const override
  {
    out.subject.makeEmpty();
    out.issuer.makeEmpty();
    out.serialNumber.makeEmpty();
    out.validFrom.makeEmpty();
    out.validTo.makeEmpty();
    if (!cert_)
      return out;
    out.subject = fromUtf16(qxplatform::certificateDisplayName(*cert_, false));
    out.issuer = fromUtf16(qxplatform::certificateDisplayName(*cert_, true));
    out.serialNumber = hexText(qxplatform::certificateSerialNumber(*cert_));
    out.validFrom = longLocalDate(qxplatform::certificateValidFrom(*cert_));
    out.validTo = longLocalDate(qxplatform::certificateValidTo(*cert_));
    return out;
  }

  bool isTrusted() const override { return cert_ && qxplatform::certificateIsTrusted(*cert_); }

  const qxplatform::CryptoCertificatePtr& certificate() const { return cert_; }

private:
  qxplatform::CryptoCertificatePtr cert_;
};

class QxSubjectKeyIdAttribWinImpl : public QxSubjectKeyIdAttrib {
public:
  explicit QxSubjectKeyIdAttribWinImpl(qxplatform::CryptoAttribute attribute) : attribute_(std::move(attribute)) {}

  void getKeyId(QxBinaryData& out) const override
  {
    if (attribute_.values.empty() || attribute_.oid != qxplatform::kSubjectKeyIdOid)
      return;
    const auto& value = attribute_.values.front();
    std::vector<std::uint8_t> keyId;
    if (qxplatform::decodeOctetString(value.data(), value.size(), keyId))
      assignBytes(out, keyId);
  }

  const qxplatform::CryptoAttribute& attribute() const { return attribute_; }

private:
  qxplatform::CryptoAttribute attribute_;
};

class QxCryptSignMessageParaWinImpl : public QxCryptSignMessagePara {
public:
  QxCryptSignMessageParaWinImpl(qxplatform::CryptoCertificatePtr cert, std::optional<qxplatform::CryptoAttribute> attr)
      : cert_(std::move(cert)), attribute_(std::move(attr))
  {
  }

  const qxplatform::CryptoCertificate& certificate() const { return *cert_; }
  const qxplatform::CryptoAttribute* attribute() const { return attribute_ ? &*attribute_ : nullptr; }

private:
  qxplatform::CryptoCertificatePtr cert_;
  std::optional<qxplatform::CryptoAttribute> attribute_;
};

QxCertificateObjectPtr certificateObject(qxplatform::CryptoCertificatePtr cert)
{
  if (!cert)
    return QxCertificateObjectPtr();
  return QxCertificateObjectPtr(new QxCertificateObjectWinImpl(std::move(cert)));
}

} // namespace

// ------------------------------------------------------------ the service

// Provider, password hash and derived key, each present once its step has
// succeeded. Released hash first, then key, then provider.
struct QxCryptoServicesWinImpl::CipherKeyRecord {
  std::optional<qxplatform::CipherProvider> provider;
  std::unique_ptr<qxplatform::CipherKey> key;
  std::vector<std::uint8_t> hash;

  ~CipherKeyRecord()
  {
    qxplatform::secureWipe(hash.data(), hash.size());
    hash.clear();
    key.reset();
    provider.reset();
  }
};

QX_DEFINE_RX_CORE_MEMBERS(QxCryptoServices, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxCryptoServicesWinImpl, QxCryptoServices)

QxCryptoServicesWinImpl::QxCryptoServicesWinImpl() = default;
QxCryptoServicesWinImpl::~QxCryptoServicesWinImpl() = default;

QxRxObjectPtr QxCryptoServicesWinImpl::pseudoConstructor()
{
  return QxRxObjectImpl<QxCryptoServicesWinImpl, QxRxObject>::createObject();
}

int QxCryptoServicesWinImpl::enumerateSigningCertificates(QxCertificateDescriptionArray& list)
{
  std::vector<qxplatform::CryptoCertificatePtr> store;
  if (!qxplatform::openCertificateStore("MY", store))
    return 0;
  int count = 0;
  for (const auto& cert : store) {
    if (!qxplatform::certificateHasPrivateKey(*cert))
      continue;
    QxCertificateObjectWinImpl object(cert);
    if (!object.isTrusted())
      continue;
    QxCertificateDescription description;
    list.append(object.getDescription(description));
    ++count;
  }
  return count;
}

QxCertificateObjectPtr QxCryptoServicesWinImpl::findCertificate(const QxCertificateDescription& description)
{
  std::vector<qxplatform::CryptoCertificatePtr> store;
  if (!qxplatform::openCertificateStore("MY", store))
    return QxCertificateObjectPtr();
  QxString wanted = description.subject;
  wanted.makeLower();
  for (const auto& cert : store) {
    QxString subject = fromUtf16(qxplatform::certificateSubjectText(*cert));
    subject.makeLower();
    if (!wanted.isEmpty() && subject.findText(wanted.c_str()) < 0)
      continue;
    // Only the first match counts.
    QxCertificateObjectPtr found = certificateObject(cert);
    QxCertificateDescription own;
    found->getDescription(own);
    if (own.issuer == description.issuer && own.serialNumber == description.serialNumber)
      return found;
    return QxCertificateObjectPtr();
  }
  return QxCertificateObjectPtr();
}

QxSubjectKeyIdAttribPtr QxCryptoServicesWinImpl::createSubjectKeyIdAttribute(const QxBinaryData& keyId)
{
  qxplatform::CryptoAttribute attribute;
  attribute.oid = qxplatform::kSubjectKeyIdOid;
  attribute.values.emplace_back();
  if (!qxplatform::encodeOctetString(keyId.data(), keyId.length(), attribute.values.back()))
    return QxSubjectKeyIdAttribPtr();
  return QxSubjectKeyIdAttribPtr(new QxSubjectKeyIdAttribWinImpl(std::move(attribute)));
}

QxCryptSignMessageParaPtr QxCryptoServicesWinImpl::createSignMessageParameters(
    const QxCertificateObjectPtr& certificate, const QxSubjectKeyIdAttribPtr& attribute)
{
  auto* cert = dynamic_cast<const QxCertificateObjectWinImpl*>(certificate.get());
  if (!cert || !cert->certificate())
    return QxCryptSignMessageParaPtr();
  std::optional<qxplatform::CryptoAttribute> copy;
  if (auto* attr = dynamic_cast<const QxSubjectKeyIdAttribWinImpl*>(attribute.get()))
    copy = attr->attribute();
  return QxCryptSignMessageParaPtr(new QxCryptSignMessageParaWinImpl(cert->certificate(), std::move(copy)));
}

bool QxCryptoServicesWinImpl::signData(const QxCryptSignMessageParaPtr& parameters, const QxBinaryDataList& blocks,
                                       QxBinaryData& signature)
{
  auto* params = dynamic_cast<const QxCryptSignMessageParaWinImpl*>(parameters.get());
  if (!params)
    return false;
  const auto ranges = rangesOf(blocks);
  std::vector<std::uint8_t> bytes;
  if (!qxplatform::signDetached(params->certificate(), ranges, params->attribute(), bytes))
    return false;
  assignBytes(signature, bytes);
  return true;
}

void QxCryptoServicesWinImpl::verifySignature(const QxBinaryDataList& blocks, const QxBinaryData& signature,
                                              int& result)
{
  using Status = qxplatform::CryptoVerifyStatus;
  const auto ranges = rangesOf(blocks);
  qxplatform::CryptoCertificatePtr signer;
  switch (qxplatform::verifyDetached(ranges, signature.data(), signature.length(), signer)) {
  case Status::valid:
    result = signer && qxplatform::certificateIsTrusted(*signer) ? kQxSignatureValid : kQxSignatureUntrusted;
    break;
  case Status::badSignature:
    result = kQxSignatureBadSignature;
    break;
  case Status::badAlgorithm:
    result = kQxSignatureBadAlgorithm;
    break;
  case Status::unexpectedMessageType:
    result = kQxSignatureUnexpectedMessage;
    break;
  case Status::noSigner:
    result = kQxSignatureNoSigner;
    break;
  case Status::invalidArgument:
    result = kQxSignatureInvalidArgument;
    break;
  default:
    result = kQxSignatureOtherError;
    break;
  }
}

QxCertificateObjectPtr QxCryptoServicesWinImpl::signerCertificate(const QxBinaryData& signature)
{
  return certificateObject(qxplatform::messageFirstCertificate(signature.data(), signature.length()));
}

QxSubjectKeyIdAttribPtr QxCryptoServicesWinImpl::subjectKeyIdAttribute(const QxBinaryData& signature)
{
  std::vector<qxplatform::CryptoAttribute> attributes;
  if (!qxplatform::messageSignerUnauthenticatedAttributes(signature.data(), signature.length(), attributes))
    return QxSubjectKeyIdAttribPtr();
  for (auto& a : attributes)
    if (a.oid == qxplatform::kSubjectKeyIdOid)
      return QxSubjectKeyIdAttribPtr(new QxSubjectKeyIdAttribWinImpl(std::move(a)));
  return QxSubjectKeyIdAttribPtr();
}

bool QxCryptoServicesWinImpl::initializeCipherKey(const QxBinaryData& password, std::uint32_t providerType,
                                                  const QxString& providerName, std::uint32_t algorithm,
                                                  std::uint32_t keyLength)
{
  cipherKey_ = QxSharedPtr<CipherKeyRecord>(new CipherKeyRecord);
  CipherKeyRecord& record = *cipherKey_;

  qxplatform::CipherProvider provider;
  const std::u16string name(providerName.c_str(), static_cast<std::size_t>(providerName.length()));
  if (!qxplatform::acquireCipherProvider(providerType, name, provider))
    return false;
  record.provider = provider;

  if (!qxplatform::md5Digest(password.data(), password.length(), record.hash))
    return false;

  auto key = std::make_unique<qxplatform::CipherKey>();
  const std::uint32_t flags = (keyLength << 16) | qxplatform::kDeriveNoSalt;
  if (!qxplatform::deriveCipherKey(provider, algorithm, record.hash, flags, *key))
    return false;
  record.key = std::move(key);
  return true;
}

void QxCryptoServicesWinImpl::resetCipherKey()
{
  cipherKey_.release();
}

bool QxCryptoServicesWinImpl::encryptData(std::uint8_t* buffer, std::uint32_t length)
{
  if (!cipherKey_ || !cipherKey_->key)
    return false;
  return qxplatform::encryptInPlace(*cipherKey_->key, buffer, length);
}

bool QxCryptoServicesWinImpl::decryptData(std::uint8_t* buffer, std::uint32_t length)
{
  if (!cipherKey_ || !cipherKey_->key)
    return false;
  return qxplatform::decryptInPlace(*cipherKey_->key, buffer, length);
}
