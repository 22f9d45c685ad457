// The in-memory filer through which undo playback re-files an object while
// translating the ids it reads: an id found in the translation map is
// replaced by its mapped id, any other is read as it was written.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbRawStreamFiler.h"

#include <map>

class QxDbUndoXlateFiler : public QxRawStreamFiler<QxDbDwgFiler> {
public:
  QxDbUndoXlateFiler(QxDbDatabase* database, std::map<QxDbObjectId, QxDbObjectId> translation);
  ~QxDbUndoXlateFiler() override;

  QxDbFilerType filerType() const override;
  QxDbDatabase* database() const override;
  int dwgVersion(int* maintenance = nullptr) const override;

  // The string ends at its first zero unit.
  QxString readString() override;
  QxDbObjectId readSoftOwnershipId() override;
  QxDbObjectId readHardOwnershipId() override;
  QxDbObjectId readHardPointerId() override;
  QxDbObjectId readSoftPointerId() override;

private:
  QxDbObjectId translated(const QxDbObjectId& id) const;

  QxDbDatabase* database_;
  std::map<QxDbObjectId, QxDbObjectId> translation_;
};
