// An audit info that keeps what it is asked to print, one line per report:
// "name | value | validation | default".
#pragma once

#include "dwg/core/QxDbAuditInfo.h"
#include "runtime/text/QxString.h"

#include <string>
#include <vector>

class QxRecordingAuditInfo : public QxDbAuditInfo {
public:
  explicit QxRecordingAuditInfo(bool fix = false) { setFixErrors(fix); }
  using QxDbAuditInfo::printError;
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(text(name) + " | " + text(value) + " | " + text(validation) + " | " + text(defaultValue));
  }
  static std::string text(const QxString& s)
  {
    std::string out;
    for (int i = 0; i < s.length(); ++i)
      out += char(s[i]);
    return out;
  }
  std::vector<std::string> lines;
};
