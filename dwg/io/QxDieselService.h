// What the DIESEL evaluator asks of its surroundings: system variables,
// unit settings, environment variables and drawing properties.
#pragma once

class QxString;

class QxDieselService {
public:
  virtual ~QxDieselService() = default;

  // The variable's value as text; false for an unknown name.
  virtual bool getSystemVariable(const QxString& name, QxString& text) = 0;
  // Fills each output that is not null: AUNITS, AUPREC, LUNITS, LUPREC,
  // the zero suppression flags and UNITMODE.
  virtual void getUnitSettings(int* angularUnits, int* angularPrecision, int* linearUnits,
                               int* linearPrecision, int* zeroSuppression, int* unitMode) = 0;
  // False with an empty text when the variable is not set.
  virtual bool getEnvironmentVariable(const QxString& name, QxString& text) = 0;
  // A drawing property ("TITLE", ..., or "%" and a custom key); false for
  // an unknown name.
  virtual bool getDrawingProperty(const QxString& name, QxString& text) = 0;
};
