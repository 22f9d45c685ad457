#include "dwg/io/QxDbIOModuleFilers.h"

#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

namespace {

// The version the joined filers start with: AC1018, maintenance 0.
constexpr int kJoinedFilerVersion = 25;

// The loader or writer takes the filer it is joined to (not owned).
void joinFiler(QxDbDxfLoader& loader, QxDbCommonDxfFilerImpl* filer) { loader.useFiler(filer); }
void joinFiler(QxDbDxfWriter& writer, QxDbCommonDxfFilerImpl* filer) { writer.setFiler(filer); }

} // namespace

template <class Controller>
LSFileFiler<Controller>::LSFileFiler() : part_(*this)
{
}

template <class Controller>
LSFileFiler<Controller>::~LSFileFiler() = default;

template <class Controller>
void LSFileFiler<Controller>::Part::setUp(QxDbDatabase* database, QxStreamBuf* stream)
{
  joinFiler(*this, &whole_);
  this->setDwgVersion(kJoinedFilerVersion, 0);
  this->setStream(stream);
  this->attachDatabase(database);
}

template <class Controller>
QxSmartPtr<LSFileFiler<Controller>> LSFileFiler<Controller>::createObject(QxDbDatabase* database,
                                                                          QxStreamBuf* stream)
{
  QxSmartPtr<LSFileFiler> filer(new LSFileFiler(), kQxAttach);
  filer->part_.setUp(database, stream);
  return filer;
}

template <class Controller>
void LSFileFiler<Controller>::addReference()
{
  references_.fetch_add(1, std::memory_order_relaxed);
}

template <class Controller>
void LSFileFiler<Controller>::releaseReference()
{
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete this;
}

template <class Controller>
std::int32_t LSFileFiler<Controller>::referenceCount() const
{
  return references_.load(std::memory_order_acquire);
}

template <class Controller>
QxDbFilerType LSFileFiler<Controller>::filerType() const
{
  return static_cast<QxDbFilerType>(-1);
}

template <class Controller>
bool LSFileFiler<Controller>::atSubclassDataEnd()
{
  // A group already read still counts: only an empty stream ends here.
  if (!hasPendingGroup()) {
    QxStreamBuf* in = part_.stream();
    if (in && in->isEof())
      return true;
  }
  return QxDbAsciiDxfFilerImpl::atSubclassDataEnd();
}

template <class Controller>
QxDbObjectId LSFileFiler<Controller>::readObjectId()
{
  return QxDbObjectId();
}

template <class Controller>
void LSFileFiler<Controller>::writeObjectId(int, const QxDbObjectId&)
{
}

template class LSFileFiler<QxDbDxfLoader>;
template class LSFileFiler<QxDbDxfWriter>;

QxSmartPtr<QxDbMlnDxfFilerImpl> QxDbMlnDxfFilerImpl::createObject()
{
  return QxRxObjectImpl<QxDbMlnDxfFilerImpl>::createObject();
}

QxString QxDbMlnDxfFilerImpl::readString()
{
  QxString value = QxDbAsciiDxfFilerImpl::readString();
  value.trimLeftChar(u' ');
  return value;
}
