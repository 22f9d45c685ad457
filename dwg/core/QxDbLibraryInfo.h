// The identification of the kit: product, version, maker.
#pragma once

class QxString;

class QxDbLibraryInfo {
public:
  virtual ~QxDbLibraryInfo() = default;
  // "TSN SDK".
  virtual QxString libName() = 0;
  // "23.02": major and minor version, formatted once and kept.
  virtual QxString libVersion() = 0;
  // "Tessaron".
  virtual QxString companyName() = 0;
  virtual QxString legalNotice() = 0;
  // "TSN SDK 23.2.0.0".
  virtual QxString buildComments() = 0;
};

// The process-wide library information, made on the first call.
QxDbLibraryInfo* qxdbGetLibraryInfo();
