#include "dwg/core/QxDbAppInfo.h"

#include "dwg/core/QxDbBaseHostAppServices.h"
#include "dwg/core/QxDbLibraryInfo.h"

namespace {

constexpr int kKitVersion[4] = {23, 2, 0, 0};
constexpr int kRegistryVersion[2] = {23, 2};
constexpr int kLocaleId = 1033;

} // namespace

QxDbAppInfo qxMakeAppInfo(QxDbBaseHostAppServices* host)
{
  QxDbAppInfo info;
  info.name = QxString(u"AppInfoDataList");
  info.applicationVersion.format(u"%ls %d.%d.%d.%d", u"Velkan(R)", kKitVersion[0], kKitVersion[1], kKitVersion[2],
                                 kKitVersion[3]);
  info.comment = QxString(u"This file was last saved by an Tessaron (TSN) application or an TSN licensed application.");
  QxDbLibraryInfo* library = qxdbGetLibraryInfo();
  const QxString product = host ? host->productName() : library->libName();
  const QxString company = host ? host->makerName() : library->companyName();
  info.productInformation.format(u"<ProductInformation name =\"%ls\" CompanyName = \"%ls\" build_version=\"%d.%d\" "
                                 u"registry_version=\"%d.%d\" install_id_string=\"%ls\" registry_localeID=\"%d\"/>",
                                 product.c_str(), company.c_str(), 0, 0, kRegistryVersion[0], kRegistryVersion[1],
                                 u"TSN", kLocaleId);
  return info;
}
