// QxTraceStorage: the raw bytes of a DWG file's trace section
// ("AcDb:Trace"), kept by the database for the file's next save, with a
// read position.
#pragma once

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"

#include <cstdint>

using QxTraceStoragePtr = QxSmartPtr<class QxTraceStorage>;

class QxTraceStorage : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxTraceStorage);

public:
  ~QxTraceStorage() override;

  // A new empty storage made through the registered class;
  // eNotInitializedYet while the class is not registered.
  static QxTraceStoragePtr create();
  // The pseudo-constructor: an empty array, position 0.
  static QxRxObjectPtr pseudoConstructor();

  // Shares `data` (the array held before is let go) and moves the read
  // position back to the start.
  void setData(const QxBinaryData& data);
  const QxBinaryData& data() const { return data_; }
  std::uint32_t position() const { return position_; }

protected:
  QxTraceStorage() = default;

private:
  QxBinaryData data_;
  std::uint32_t position_ = 0;
};
