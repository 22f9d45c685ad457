// The dependence of symbol table records on external references: the
// audit that brings flags, xref block and name back in line, the rename of
// a bound record and the dependence a DXF record cannot have.
#include "dwg/core/QxDbSymbolTableRecord.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbMangledName.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"

namespace {

// Message numbers of the audit texts.
constexpr int kInvalid = 549;
constexpr int kSetToTrue = 564;
constexpr int kSetToNull = 565;
constexpr int kCreated = 567;
constexpr int kXrefBlockMissing = 673;
constexpr int kIdNotNull = 674;
constexpr int kIdNotSet = 675;
constexpr int kIdValidWithBar = 676;
constexpr int kNoBar = 677;
constexpr int kBarNotDependent = 681;
constexpr int kRemovedDependence = 682;

// Bounds the renaming loop of a bound record.
constexpr int kMaxNameCounter = 1 << 20;

constexpr std::uint8_t kDependence = kQxSymDependent | kQxSymResolved;

bool isXref(const QxDbBlockTableRecord* block)
{
  return block && (block->isFromXref() || block->isFromOverlayReference());
}

} // namespace

void QxDbSymbolTableRecordImpl::auditXrefDependence(QxDbSymbolTableRecord* record, QxDbAuditInfo* auditInfo)
{
  QxDbHostAppServices* host = qxDbAuditHost(record);
  const QxDbObjectPtr subject = qxDbAuditSubject(record);
  const bool fix = auditInfo->fixErrors();
  const QxString invalid = qxDbSymTabAuditText(host, kInvalid);
  // Prints one finding; true when it is to be fixed (the record is then
  // open for write).
  auto report = [&](const QxString& message, const QxString& action) {
    auditInfo->printError(subject ? subject.get() : record, message, invalid, action);
    auditInfo->errorsFound(1);
    if (!fix)
      return false;
    auditInfo->errorsFixed(1);
    if (!record->isWriteEnabled())
      record->upgradeOpen();
    return true;
  };
  auto setFlagBits = [this](std::uint8_t bits, bool on) {
    const std::uint8_t flags = getFlags();
    setFlags(static_cast<std::uint8_t>(on ? flags | bits : flags & ~bits));
  };

  const QxString name = name_;
  const int bar = name.find(u'|');
  const QxString prefix = bar > 0 ? name.left(bar) : QxString();
  QxDbDatabase* db = record->database();
  auto blockNamed = [&](const QxString& blockName) {
    if (!db || blockName.isEmpty())
      return QxDbObjectId();
    return qxDbRecordOfName(db->getBlockTableId(), blockName);
  };

  // Findings below judge the record as the earlier fixes leave it, whether
  // or not they are made, so both audit modes report alike.
  bool dependent = (getFlags() & kQxSymDependent) != 0;
  QxDbObjectId xrefBlock = xrefBlockId_;
  QxDbBlockTableRecordPtr block = xrefBlock.isNull() ? nullptr : qxDbOpenBlock(xrefBlock, QxDb::kForRead);

  if (!dependent) {
    if (!xrefBlock.isNull()) {
      const QxString handle = qxDbIdHandleText(xrefBlock);
      if (block && bar > 0 && block->recordImpl()->name().compareNoCase(prefix) == 0) {
        if (report(qxDbSymTabAuditText(host, kIdValidWithBar, handle.c_str()), qxDbSymTabAuditText(host, kSetToTrue)))
          setFlagBits(kQxSymDependent, true);
        dependent = true;
      } else {
        if (report(qxDbSymTabAuditText(host, kIdNotNull, handle.c_str()), qxDbSymTabAuditText(host, kSetToNull)))
          xrefBlockId_ = QxDbObjectId();
        xrefBlock = QxDbObjectId();
        block = nullptr;
      }
    } else if (bar > 0) {
      const QxDbObjectId named = blockNamed(prefix);
      QxDbBlockTableRecordPtr candidate = named.isNull() ? nullptr : qxDbOpenBlock(named, QxDb::kForRead);
      if (isXref(candidate.get())) {
        const QxString handle = qxDbIdHandleText(named);
        if (report(qxDbSymTabAuditText(host, kIdValidWithBar, handle.c_str()),
                   qxDbSymTabAuditText(host, kSetToTrue))) {
          setFlagBits(kQxSymDependent, true);
          setFlagBits(kQxSymResolved, (candidate->recordImpl()->getFlags() & kQxSymResolved) != 0);
          xrefBlockId_ = named;
        }
        dependent = true;
        xrefBlock = named;
        block = candidate;
      }
    }
  } else {
    if (!block && bar > 0) {
      // The id is lost, but the name still says which xref it came from.
      const QxDbObjectId named = blockNamed(prefix);
      QxDbBlockTableRecordPtr candidate = named.isNull() ? nullptr : qxDbOpenBlock(named, QxDb::kForRead);
      if (isXref(candidate.get()) && !candidate->xrefPathName().isEmpty()) {
        if (report(qxDbSymTabAuditText(host, kIdNotSet, prefix.c_str()), qxDbSymTabAuditText(host, kCreated)))
          xrefBlockId_ = named;
        xrefBlock = named;
        block = candidate;
      }
    }
    if (!isXref(block.get()) || block->xrefPathName().isEmpty()) {
      const QxString what = block ? block->recordImpl()->name() : qxDbIdHandleText(xrefBlock);
      if (report(qxDbSymTabAuditText(host, kXrefBlockMissing, what.c_str()),
                 qxDbSymTabAuditText(host, kRemovedDependence))) {
        setFlagBits(kDependence, false);
        xrefBlockId_ = QxDbObjectId();
      }
      dependent = false;
      block = nullptr;
    }
  }

  if (dependent && bar < 0) {
    const QxString repaired = (block ? block->recordImpl()->name() : QxString()) + u"|" + name;
    if (report(qxDbSymTabAuditText(host, kNoBar, name.c_str()), repaired)) {
      setNameRaw(repaired);
      invalidateOwnerOrder();
    }
  } else if (!dependent && bar > 0) {
    const QxString repaired = qxDbAuditGeneratedName(record);
    if (report(qxDbSymTabAuditText(host, kBarNotDependent), repaired)) {
      setNameRaw(repaired);
      invalidateOwnerOrder();
    }
  }
}

void QxDbSymbolTableRecordImpl::bindName(QxDbIdPair& pair, QxDbIdMapping& idMap, QxDbIdMapping& ownerMap)
{
  QxString sourceName;
  {
    QxDbObjectPtr object = pair.key.openObject(QxDb::kForRead, true);
    const auto* source = dynamic_cast<const QxDbSymbolTableRecord*>(object.get());
    if (!source)
      throw QxError(eNotThatKindOfClass);
    sourceName = source->recordImpl()->name();
  }

  if (idMap.duplicateRecordCloning() == QxDb::kDuplicateXrefMangle) {
    QxString blockName;
    if (QxDbBlockTableRecordPtr xref = qxDbOpenBlock(idMap.xrefBlockId(), QxDb::kForRead, true))
      blockName = xref->recordImpl()->name();
    int n = 0;
    for (;; ++n) {
      if (n >= kMaxNameCounter)
        throw QxError(eOutOfRange);
      const QxString candidate = qxDbMangledName(blockName, n, sourceName);
      try {
        setNameWithTable(candidate);
        break;
      } catch (const QxError& error) {
        if (error.code() != eDuplicateRecordName)
          throw;
      }
    }
  } else {
    try {
      setNameWithTable(sourceName);
    } catch (const QxError& error) {
      if (error.code() != eDuplicateRecordName)
        throw;
      qxErrorObjectId(error, pair.value);
      idMap.assign(pair);
      if (QxDbDatabase* destination = idMap.destinationDatabase())
        setOwnerId(destination->objectId());
    }
  }
  ownerMap.assign(QxDbIdPair(objectId(), objectId(), true, true));
}

void QxDbSymbolTableRecordImpl::clearDependenceWithoutBar()
{
  if ((getFlags() & kQxSymDependent) && name_.find(u'|') < 0)
    setFlags(static_cast<std::uint8_t>(getFlags() & ~kDependence));
}
