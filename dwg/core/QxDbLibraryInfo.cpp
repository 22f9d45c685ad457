#include "dwg/core/QxDbLibraryInfo.h"

#include "runtime/text/QxString.h"

#include <mutex>

namespace {

constexpr int kMajorVersion = 23;
constexpr int kMinorVersion = 2;

class LibraryInfo final : public QxDbLibraryInfo {
public:
  QxString libName() override { return QxString(u"TSN SDK"); }

  QxString libVersion() override
  {
    std::call_once(versionMade_, [this] { version_.format(u"%d.%2.2d", kMajorVersion, kMinorVersion); });
    return version_;
  }

  QxString companyName() override { return QxString(u"Tessaron"); }
  QxString legalNotice() override { return QxString(u"Copyright (C) Tessaron. All rights reserved."); }
  QxString buildComments() override { return QxString(u"TSN SDK 23.2.0.0"); }

private:
  std::once_flag versionMade_;
  QxString version_;
};

} // namespace

QxDbLibraryInfo* qxdbGetLibraryInfo()
{
  static LibraryInfo info;
  return &info;
}
