// The geometry tests run with the kit's system services, so that the heap
// pools read their QX_GEHEAP_DISABLE setting as they do in the program (the
// sanitizer runs set it to see every allocation).
#include "runtime/io/QxSystemServicesImpl.h"

namespace {

struct InstallServices {
  InstallServices()
  {
    if (!qxSystemServices())
      qxSetSystemServices(new RxSystemServicesImpl());
  }
} s_installServices;

} // namespace
