#include "dwg/io/QxDwgR21FileSection.h"

QX_DEFINE_RX_MEMBERS(QxDwgR21FileSection, QxDwgR21PagedStream)

QxSmartPtr<QxDwgR21FileSection> QxDwgR21FileSection::create()
{
  return QxRxObjectImpl<QxDwgR21FileSection, QxDwgR21FileSection>::createObject();
}
