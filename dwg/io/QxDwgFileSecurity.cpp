#include "dwg/io/QxDwgFileSecurity.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxPwdCache.h"
#include "dwg/io/QxDbCrypt.h"
#include "dwg/io/QxDwgFileController.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <cstring>
#include <string>
#include <thread>

QX_DEFINE_RX_MEMBERS(QxDbCrypt, QxRxObject)

namespace {

// The text a drawing's password encrypts into its test block.
constexpr char kKeyText[] = "TuvoxPelarTuvoxP";
constexpr std::uint32_t kKeyTextSize = 16;
static_assert(sizeof(kKeyText) == kKeyTextSize + 1);

// A host whose prompt keeps answering with wrong passwords is not asked
// forever.
constexpr int kMaxPrompts = 64;

// 452 with the provider's name in the message.
class CryptErrorContext : public QxErrorContext {
public:
  explicit CryptErrorContext(const QxString& providerName) : providerName_(providerName) {}
  QxResult code() const override { return eCryptProviderUnavailable; }
  QxString description() const override
  {
    std::u16string text = qxResultTableText(eCryptProviderUnavailable);
    const std::size_t at = text.find(u"%ls");
    if (at != std::u16string::npos)
      text.replace(at, 3, providerName_.c_str());
    return QxString(text.c_str());
  }

private:
  QxString providerName_;
};

[[noreturn]] void throwCryptError(const QxString& providerName)
{
  auto context = QxRxObjectImpl<CryptErrorContext, QxErrorContext>::createObject(providerName);
  throw QxError(context.get());
}

QxStreamBuf* requireStream(QxDwgFileController* controller)
{
  QxStreamBuf* stream = controller ? controller->stream() : nullptr;
  if (!stream)
    throw QxError(eNotOpenForRead);
  return stream;
}

// A count of bytes that follows in the file: never negative, never more
// than the section holds.
std::int32_t readByteCount(QxStreamBuf* stream)
{
  const std::int32_t count = qxReadInt32(stream);
  qxCheckCountFits(stream, count, eDwgObjectImproperlyRead);
  return count;
}

std::vector<std::uint8_t> readBlock(QxStreamBuf* stream, std::int32_t size)
{
  std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
  if (size > 0)
    stream->getBytes(block.data(), static_cast<std::uint32_t>(size));
  return block;
}

} // namespace

QxSmartPtr<QxDwgSignatureRecord> QxDwgSignatureRecord::createObject()
{
  return QxRxObjectImpl<QxDwgSignatureRecord>::createObject();
}

QxDwgSecurityRecord::QxDwgSecurityRecord()
{
  params.algorithmId = 0x6801;
  params.keyLength = 40;
}

QxDwgSecurityRecord::~QxDwgSecurityRecord() = default;

QxDwgFileSecurity::QxDwgFileSecurity() = default;
QxDwgFileSecurity::~QxDwgFileSecurity() = default;

void QxDwgFileSecurity::attachCryptService()
{
  if (record_.crypt)
    return;
  QxSmartPtr<QxRxDictionary> services = qxServiceDictionary();
  QxRxObjectPtr entry = services ? services->getAt(QxString(u"QxDbCrypt")) : QxRxObjectPtr();
  auto* cryptClass = dynamic_cast<QxRxClass*>(entry.get());
  if (!cryptClass)
    throw QxError(eDecryptionError);
  QxRxObjectPtr made = cryptClass->create();
  if (!made)
    throw QxError(eDwgFileIsEncrypted);
  auto* crypt = dynamic_cast<QxDbCrypt*>(made.get());
  if (!crypt)
    throw QxError_NotThatKindOfClass(made->classDescriptor(), QxDbCrypt::desc());
  record_.crypt = crypt;
}

bool QxDwgFileSecurity::tryPassword(const std::vector<std::uint8_t>& testBlock)
{
  attachCryptService();
  if (!record_.crypt->initialize(record_))
    throwCryptError(record_.params.providerName);
  std::vector<std::uint8_t> copy = testBlock;
  if (!copy.empty() && !record_.crypt->decryptData(copy.data(), static_cast<std::uint32_t>(copy.size())))
    throw QxError(eDecryptionError);
  return copy.size() >= kKeyTextSize && std::memcmp(copy.data(), kKeyText, kKeyTextSize) == 0;
}

void QxDwgFileSecurity::readSecuritySection(QxDwgFileController* loader)
{
  QxStreamBuf* in = requireStream(loader);
  for (int i = 0; i < 3; ++i)
    qxReadInt32(in);  // 12, 0 and the marker; not checked
  QxSecurityParams& params = record_.params;
  params.providerType = static_cast<std::uint32_t>(qxReadInt32(in));
  const std::vector<std::uint8_t> name = readBlock(in, readByteCount(in));
  std::u16string provider;
  for (std::size_t i = 0; i + 1 < name.size(); i += 2)
    provider.push_back(static_cast<char16_t>(name[i] | (name[i + 1] << 8)));
  params.providerName = QxString(provider.c_str(), static_cast<int>(provider.size()));
  params.algorithmId = static_cast<std::uint32_t>(qxReadInt32(in));
  params.keyLength = static_cast<std::uint32_t>(qxReadInt32(in));
  const std::vector<std::uint8_t> testBlock = readBlock(in, readByteCount(in));

  // Before any password is asked for: without a service none would help.
  attachCryptService();

  QxDbDatabase* database = loader->database();
  QxDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (params.password.isEmpty()) {
    bool found = false;
    QxSmartPtr<QxPwdCache> cache = host ? host->passwordCache() : QxSmartPtr<QxPwdCache>();
    if (cache) {
      for (QxSmartPtr<QxPwdIterator> it = cache->newIterator(); !found && !it->done(); it->next()) {
        it->get(params.password);
        found = tryPassword(testBlock);
      }
    }
    if (!found) {
      const QxString drawing = database ? database->getFilename() : QxString();
      for (int attempt = 0; !found && attempt < kMaxPrompts; ++attempt) {
        QxString answer = params.password;
        if (!host || !host->getPassword(drawing, false, answer))
          throw QxError(eDwgFileIsEncrypted);
        params.password = answer;
        found = tryPassword(testBlock);
      }
      if (!found)
        throw QxError(eInvalidPassword);
      if (cache)
        cache->add(params.password);
    }
  } else if (!tryPassword(testBlock)) {
    std::this_thread::sleep_for(wrongPasswordPause_);
    throw QxError(eInvalidPassword);
  }
  if (database)
    database->setSecurityParams(params);
}

bool QxDwgFileSecurity::readSignatureSection(QxDwgFileController* loader)
{
  try {
    attachCryptService();
  } catch (const QxError&) {
    return false;
  }
  QxStreamBuf* in = requireStream(loader);
  const std::uint64_t start = in->tell();
  record_.signature = QxDwgSignatureRecord::createObject();
  QxDwgSignatureRecord& signature = *record_.signature;
  const std::int32_t headerSize = qxReadInt32(in);
  const std::int32_t signatureSize = qxReadInt32(in);
  signature.marker = qxReadInt32(in);
  const std::int64_t valuesSize = std::int64_t(headerSize) - std::int64_t(in->tell() - start);
  qxCheckCountFits(in, valuesSize, eDwgObjectImproperlyRead);
  signature.values.resize(static_cast<std::size_t>(valuesSize / 4));
  for (std::int32_t& value : signature.values)
    value = qxReadInt32(in);
  qxCheckCountFits(in, signatureSize, eDwgObjectImproperlyRead);
  signature.signature = readBlock(in, signatureSize);
  return true;
}

void QxDwgFileSecurity::verifySignature(std::int32_t& status, void* argument)
{
  if (!record_.crypt)
    throw QxError(QxString(u"No service to verify Digital Signature!"));
  static const std::vector<std::uint8_t> kNone;
  record_.crypt->verify(record_.signature ? record_.signature->signature : kNone, status, argument);
}

void QxDwgFileSecurity::addDigestData(const std::uint8_t* data, std::uint32_t size)
{
  if (record_.crypt)
    record_.crypt->addDigestData(data, size);
}

bool QxDwgFileSecurity::wantsSignature()
{
  return record_.crypt && record_.crypt->wantsSigning();
}

bool QxDwgFileSecurity::signData()
{
  if (!record_.crypt)
    return false;
  QxSmartPtr<QxDwgSignatureRecord> signature = QxDwgSignatureRecord::createObject();
  if (!record_.crypt->sign(record_, signature->signature)) {
    record_.signature = nullptr;
    return false;
  }
  record_.signature = signature;
  return true;
}

void QxDwgFileSecurity::writeSecuritySection(QxDwgFileController* writer)
{
  QxStreamBuf* out = requireStream(writer);
  const QxSecurityParams& params = record_.params;
  qxWriteInt32(out, 12);
  qxWriteInt32(out, 0);
  qxWriteInt32(out, static_cast<std::int32_t>(kQxDwgSecurityMarker));
  qxWriteInt32(out, static_cast<std::int32_t>(params.providerType));
  const int units = params.providerName.length();
  qxWriteInt32(out, units * 2);
  for (int i = 0; i < units; ++i)
    qxWriteInt16(out, static_cast<std::int16_t>(params.providerName.charAt(i)));
  qxWriteInt32(out, static_cast<std::int32_t>(params.algorithmId));
  qxWriteInt32(out, static_cast<std::int32_t>(params.keyLength));
  std::uint8_t block[kKeyTextSize];
  std::memcpy(block, kKeyText, kKeyTextSize);
  if (record_.crypt && !record_.crypt->encryptData(block, kKeyTextSize))
    throw QxError(eDecryptionError);
  qxWriteInt32(out, kKeyTextSize);
  out->putBytes(block, kKeyTextSize);
}

void QxDwgFileSecurity::writeSignatureSection(QxDwgFileController* writer)
{
  QxStreamBuf* out = requireStream(writer);
  if (!record_.signature)
    record_.signature = QxDwgSignatureRecord::createObject();
  QxDwgSignatureRecord& signature = *record_.signature;
  signature.marker = static_cast<std::int32_t>(kQxDwgSecurityMarker);
  qxWriteInt32(out, static_cast<std::int32_t>(signature.values.size() * 4 + 12));
  qxWriteInt32(out, static_cast<std::int32_t>(signature.signature.size()));
  qxWriteInt32(out, signature.marker);
  for (std::int32_t value : signature.values)
    qxWriteInt32(out, value);
  if (!signature.signature.empty())
    out->putBytes(signature.signature.data(), static_cast<std::uint32_t>(signature.signature.size()));
}
