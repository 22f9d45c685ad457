// The DIESEL service of a drawing database: system variables through the
// variable registry, units from the header, properties from the summary
// information, environment variables from the process.
#pragma once

#include "dwg/io/QxDieselService.h"
#include "runtime/memory/QxSmartPtr.h"

class QxDbDatabase;

class QxDbDieselServiceImpl : public QxDieselService {
public:
  explicit QxDbDieselServiceImpl(QxDbDatabase* database);
  ~QxDbDieselServiceImpl() override;

  bool getSystemVariable(const QxString& name, QxString& text) override;
  void getUnitSettings(int* angularUnits, int* angularPrecision, int* linearUnits, int* linearPrecision,
                       int* zeroSuppression, int* unitMode) override;
  bool getEnvironmentVariable(const QxString& name, QxString& text) override;
  bool getDrawingProperty(const QxString& name, QxString& text) override;

private:
  QxSmartPtr<QxDbDatabase> database_;
};
