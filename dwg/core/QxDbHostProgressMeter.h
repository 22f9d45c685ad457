// The progress meter a host gives to long operations (loading, saving):
// a text, a limit, and one step at a time. Every operation does nothing
// here; a host overrides what it shows.
#pragma once

class QxString;

class QxDbHostProgressMeter {
public:
  virtual ~QxDbHostProgressMeter();
  virtual void start(const QxString& displayText);
  virtual void stop();
  virtual void meterProgress();
  virtual void setLimit(int max);
};
