// The kit's cryptographic services: the user's signing certificates,
// detached PKCS #7 signatures and their verification, and a cipher key
// derived from a password for enciphering buffers in place.
//
// The runtime registers QxCryptoServices and its implementation
// QxCryptoServicesWinImpl (create instances from the implementation's
// descriptor, found in the service dictionary under "QxCryptoServices").
// Certificates come from the folder stores described in
// platform/QxPlatformCrypto.h ("MY" for the user's own).
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"
#include "runtime/memory/QxSmartPtr.h"
#include "runtime/text/QxString.h"

#include <cstdint>

// What a certificate shows of itself.
struct QxCertificateDescription {
  QxString subject;       // simple display name of the subject
  QxString issuer;        // simple display name of the issuer
  QxString serialNumber;  // lower-case hexadecimal, most significant byte first
  QxString validFrom;     // local date, long form ("Wednesday, December 16, 2026")
  QxString validTo;
};
using QxCertificateDescriptionArray = QxArray<QxCertificateDescription>;

class QxCertificateObject {
public:
  virtual ~QxCertificateObject();
  // Clears the five texts and fills them from the certificate; returns `out`.
  virtual QxCertificateDescription& getDescription(QxCertificateDescription& out) const = 0;
  // True when the certificate's chain to a trusted root validates now.
  virtual bool isTrusted() const = 0;
};

class QxSubjectKeyIdAttrib {
public:
  virtual ~QxSubjectKeyIdAttrib();
  // The key identifier bytes; `out` stays untouched when they cannot be read.
  virtual void getKeyId(QxBinaryData& out) const = 0;
};

class QxCryptSignMessagePara {
public:
  virtual ~QxCryptSignMessagePara();
};

using QxCertificateObjectPtr = QxSharedPtr<QxCertificateObject>;
using QxSubjectKeyIdAttribPtr = QxSharedPtr<QxSubjectKeyIdAttrib>;
using QxCryptSignMessageParaPtr = QxSharedPtr<QxCryptSignMessagePara>;

// The data to sign or verify: blocks on pages linked from the first to the
// last, and the total number of blocks, which the pages must hold.
class QxBinaryDataList {
public:
  struct Page {
    QxArray<QxBinaryData> blocks;
    Page* next = nullptr;
  };
  static constexpr std::uint32_t kBlocksPerPage = 16;

  QxBinaryDataList() = default;
  ~QxBinaryDataList();
  QxBinaryDataList(const QxBinaryDataList&) = delete;
  QxBinaryDataList& operator=(const QxBinaryDataList&) = delete;

  // Adds a block after the last one (on a new page when the last is full).
  void append(const QxBinaryData& block);
  std::uint32_t count() const { return count_; }
  Page* firstPage() const { return first_; }

private:
  Page* first_ = nullptr;
  Page* last_ = nullptr;
  std::uint32_t count_ = 0;
};

// Results of QxCryptoServices::verifySignature.
enum QxSignatureVerifyResult : int {
  kQxSignatureValid = 0,
  kQxSignatureInvalid = 1,  // not produced
  kQxSignatureBadSignature = 2,
  kQxSignatureUntrusted = 3,
  kQxSignatureBadAlgorithm = 4,
  kQxSignatureNoSigner = 5,
  kQxSignatureUnexpectedMessage = 6,
  kQxSignatureInvalidArgument = 7,
  kQxSignatureOtherError = 8,
};

class QxCryptoServices : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxCryptoServices);

public:
  // Appends the description of every certificate of "MY" whose private key
  // the user holds and that is trusted; returns the number appended.
  virtual int enumerateSigningCertificates(QxCertificateDescriptionArray& list) = 0;
  // The first certificate of "MY" whose subject contains the description's
  // subject (ignoring case), when its issuer and serial number are the
  // description's; otherwise null.
  virtual QxCertificateObjectPtr findCertificate(const QxCertificateDescription& description) = 0;
  // An attribute carrying the key identifier; null when it cannot be encoded.
  virtual QxSubjectKeyIdAttribPtr createSubjectKeyIdAttribute(const QxBinaryData& keyId) = 0;
  // Parameters for signing with the certificate, the attribute (may be null)
  // travelling unauthenticated with the signature; null without certificate.
  virtual QxCryptSignMessageParaPtr createSignMessageParameters(const QxCertificateObjectPtr& certificate,
                                                                const QxSubjectKeyIdAttribPtr& attribute) = 0;
  // A detached signature of the blocks. False (signature untouched) when it
  // cannot be made. Throws eInvalidIndex when the pages lack blocks.
  virtual bool signData(const QxCryptSignMessageParaPtr& parameters, const QxBinaryDataList& blocks,
                        QxBinaryData& signature) = 0;
  // One of QxSignatureVerifyResult. Throws eInvalidIndex when the pages
  // lack blocks.
  virtual void verifySignature(const QxBinaryDataList& blocks, const QxBinaryData& signature, int& result) = 0;
  // The first certificate the signature carries, or null.
  virtual QxCertificateObjectPtr signerCertificate(const QxBinaryData& signature) = 0;
  // The first signer's subject key identifier attribute, or null.
  virtual QxSubjectKeyIdAttribPtr subjectKeyIdAttribute(const QxBinaryData& signature) = 0;

  // Derives the cipher key: MD5 of the password bytes, cut to the key
  // length in bits (0: the provider's default), without salt.
  virtual bool initializeCipherKey(const QxBinaryData& password, std::uint32_t providerType,
                                   const QxString& providerName, std::uint32_t algorithm,
                                   std::uint32_t keyLength) = 0;
  virtual void resetCipherKey() = 0;
  // Enciphers (deciphers) the buffer in place as one final block. False,
  // buffer untouched, without a cipher key.
  virtual bool encryptData(std::uint8_t* buffer, std::uint32_t length) = 0;
  virtual bool decryptData(std::uint8_t* buffer, std::uint32_t length) = 0;
};

class QxCryptoServicesWinImpl : public QxCryptoServices {
  QX_DECLARE_RX_MEMBERS(QxCryptoServicesWinImpl);

public:
  QxCryptoServicesWinImpl();
  ~QxCryptoServicesWinImpl() override;

  // The class's creation function: a new instance holding no cipher key.
  static QxRxObjectPtr pseudoConstructor();

  int enumerateSigningCertificates(QxCertificateDescriptionArray& list) override;
  QxCertificateObjectPtr findCertificate(const QxCertificateDescription& description) override;
  QxSubjectKeyIdAttribPtr createSubjectKeyIdAttribute(const QxBinaryData& keyId) override;
  QxCryptSignMessageParaPtr createSignMessageParameters(const QxCertificateObjectPtr& certificate,
                                                        const QxSubjectKeyIdAttribPtr& attribute) override;
  bool signData(const QxCryptSignMessageParaPtr& parameters, const QxBinaryDataList& blocks,
                QxBinaryData& signature) override;
  void verifySignature(const QxBinaryDataList& blocks, const QxBinaryData& signature, int& result) override;
  QxCertificateObjectPtr signerCertificate(const QxBinaryData& signature) override;
  QxSubjectKeyIdAttribPtr subjectKeyIdAttribute(const QxBinaryData& signature) override;
  bool initializeCipherKey(const QxBinaryData& password, std::uint32_t providerType, const QxString& providerName,
                           std::uint32_t algorithm, std::uint32_t keyLength) override;
  void resetCipherKey() override;
  bool encryptData(std::uint8_t* buffer, std::uint32_t length) override;
  bool decryptData(std::uint8_t* buffer, std::uint32_t length) override;

  struct CipherKeyRecord;

private:
  QxSharedPtr<CipherKeyRecord> cipherKey_;
};
