#include "dwg/core/QxDbBaseBlockRefPE.h"

#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"

namespace {

constexpr unsigned kAttributeClass = 2;
constexpr unsigned kMultipleInsertClass = 8;

const QxDbBlockReference& asReference(const QxRxObject* object)
{
  const auto* reference = dynamic_cast<const QxDbBlockReference*>(object);
  if (!reference)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbBlockReference::desc());
  return *reference;
}

// The attributes of a reference as a generic iterator.
class AttribIteratorWrapper : public QxRxIterator {
public:
  AttribIteratorWrapper(QxDbObjectIteratorPtr inner, bool skipErased)
      : inner_(std::move(inner)), skipErased_(skipErased)
  {
  }
  bool done() const override { return inner_->done(); }
  bool next() override
  {
    inner_->step(true, skipErased_);
    return !inner_->done();
  }
  QxRxObjectPtr object() const override
  {
    if (inner_->done())
      throw QxError(eInvalidIndex);
    return QxRxObjectPtr(inner_->entity(QxDb::kForRead, !skipErased_).get());
  }

private:
  QxDbObjectIteratorPtr inner_;
  bool skipErased_;
};

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBaseBlockRefPE, QxRxObject)

QxDbBaseBlockRefPEImpl& QxDbBaseBlockRefPEImpl::instance()
{
  // References to the singleton are not counted.
  static QxStaticRxObject<QxDbBaseBlockRefPEImpl> extension;
  return extension;
}

QxDbObjectId QxDbBaseBlockRefPEImpl::blockId(const QxRxObject* reference) const
{
  return asReference(reference).blockTableRecord();
}

QxGeMatrix3d QxDbBaseBlockRefPEImpl::blockTransform(const QxRxObject* reference) const
{
  return asReference(reference).blockTransform();
}

QxSmartPtr<QxRxIterator> QxDbBaseBlockRefPEImpl::attributeIterator(const QxRxObject* reference,
                                                                  bool skipErased) const
{
  QxDbObjectIteratorPtr inner = asReference(reference).attributeIterator(true, skipErased);
  return QxRxObjectImpl<AttribIteratorWrapper, QxRxIterator>::createObject(std::move(inner), skipErased);
}

bool QxDbBaseBlockRefPEImpl::isAttribute(const QxRxObject* entity) const
{
  QxRxClass* attribute = qxDbBuiltInClass(kAttributeClass);
  return entity && attribute && entity->classDescriptor()->isDerivedFrom(attribute);
}

bool QxDbBaseBlockRefPEImpl::constantQueryA(const QxRxObject* reference) const
{
  asReference(reference);
  return true;
}

bool QxDbBaseBlockRefPEImpl::isMultipleInsert(const QxRxObject* reference) const
{
  const QxRxClass* multiple = qxDbBuiltInClass(kMultipleInsertClass);
  return multiple && asReference(reference).classDescriptor() == multiple;
}

bool QxDbBaseBlockRefPEImpl::isPlainBlockReference(const QxRxObject* reference) const
{
  return asReference(reference).classDescriptor() == QxDbBlockReference::desc();
}

bool QxDbBaseBlockRefPEImpl::constantQueryB(const QxRxObject* reference) const
{
  asReference(reference);
  return false;
}
