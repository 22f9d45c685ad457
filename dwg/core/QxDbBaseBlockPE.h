// How format-independent code walks blocks: the block protocol extension
// on block table records.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxDbDatabase;
class QxString;

class QxDbBaseBlockPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseBlockPE);

public:
  // Whether a reference id has been recorded in the block's list of
  // references since the block was last saved.
  virtual bool hasReferenceList(const QxRxObject* block) const = 0;
  virtual bool isExternalReference(const QxRxObject* block) const = 0;
  virtual QxDbDatabase* externalReferenceDatabase(const QxRxObject* block) const = 0;
  virtual QxDbObjectId layoutIdOfBlock(const QxRxObject* block) const = 0;
  virtual bool isAnonymous(const QxRxObject* block) const = 0;
  virtual QxString blockName(const QxRxObject* block) const = 0;

protected:
  QxDbBaseBlockPE() = default;
};

// The extension of DWG block table records (a static singleton); another
// class throws eNotThatKindOfClass.
class QxDbBaseBlockPEImpl : public QxDbBaseBlockPE {
public:
  static QxDbBaseBlockPEImpl& instance();

  bool hasReferenceList(const QxRxObject* block) const override;
  bool isExternalReference(const QxRxObject* block) const override;
  // The database loaded for an external reference; null when none is
  // loaded or the block is an ordinary one.
  QxDbDatabase* externalReferenceDatabase(const QxRxObject* block) const override;
  // The layout of a layout's block, else the null id.
  QxDbObjectId layoutIdOfBlock(const QxRxObject* block) const override;
  bool isAnonymous(const QxRxObject* block) const override;
  QxString blockName(const QxRxObject* block) const override;
};
