// The loading record of an object still in its file: it stands in the
// object slot of the object's id stub (marked not loaded) until somebody
// asks the stub for its object, and then reads the object through the
// loader the database holds.
#pragma once

#include "runtime/core/QxRxObject.h"

#include <cstdint>

struct QxDbStub;

class QxObjLoadResolver : public QxRxObject {
public:
  // A new record for the object of `stub` at file offset `offset`.
  static QxRxObjectPtr create(QxDbStub* stub, std::int64_t offset);

  QxDbStub* stub() const { return stub_; }
  std::int64_t offset() const { return offset_; }

  // Asked for a database object class: reads the object and answers it
  // (a reference added); null when the database has no loader or the read
  // gives nothing. Anything else: as any kit object.
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;

protected:
  QxObjLoadResolver(QxDbStub* stub, std::int64_t offset) : stub_(stub), offset_(offset) {}

private:
  QxDbStub* stub_;
  std::int64_t offset_;
};
