#include "dwg/core/QxDbImage.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {
QxRxClass* g_imageClass = nullptr;
}

QxRxClass* QxDbImage::desc() { return g_imageClass; }

QxRxClass* QxDbImage::classDescriptor() const { return g_imageClass; }

QxRxObject* QxDbImage::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_imageClass))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbImage::rxInit()
{
  if (g_imageClass)
    throw QxError(eExtendedError);
  g_imageClass = qxNewRxClass(QxString(u"AcDbImage"), QxDbEntity::desc());
}

void QxDbImage::rxUninit() { qxRemoveClassBody(g_imageClass); }

QxDbImage::QxDbImage(QxDbEntityImpl* impl) : QxDbEntity(impl) {}

QxDbImage::~QxDbImage() = default;
