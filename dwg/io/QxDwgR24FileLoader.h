// The loader of AC1024, AC1027 and AC1032 drawings: the paged layout and
// section order of AC1018, with object, header and class data in the split
// form with string streams, UTF-16 file texts, and the wider free-space
// record.
#pragma once

#include "dwg/io/QxDwgR18FileLoader.h"

class QxDwgR24FileLoader : public QxDwgR18FileLoader {
  QX_DECLARE_RX_MEMBERS(QxDwgR24FileLoader);

public:
  static QxSmartPtr<QxDwgR24FileLoader> createObject();
  ~QxDwgR24FileLoader() override;

  // int64 object count (kept as the objects-section count), int64, a date,
  // then n pairs of int64.
  void readObjFreeSpace() override;
  // The wider records of these generations, read and dropped.
  void readAppInfo() override;
  void readAppHistory() override;
  void readRevisionHistory() override;

protected:
  QxDwgR24FileLoader();

  QxSmartPtr<QxDbObject> readSectionObject(std::int64_t offset) override;
};
