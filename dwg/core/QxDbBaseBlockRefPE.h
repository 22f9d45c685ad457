// How format-independent code reads block references: the block reference
// protocol extension, and the generic iterator over a reference's
// attributes.
#pragma once

#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxRxObject.h"

class QxRxIterator;
struct QxGeMatrix3d;

class QxDbBaseBlockRefPE : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxDbBaseBlockRefPE);

public:
  virtual QxDbObjectId blockId(const QxRxObject* reference) const = 0;
  virtual QxGeMatrix3d blockTransform(const QxRxObject* reference) const = 0;
  virtual QxSmartPtr<QxRxIterator> attributeIterator(const QxRxObject* reference, bool skipErased) const = 0;
  virtual bool isAttribute(const QxRxObject* entity) const = 0;
  virtual bool constantQueryA(const QxRxObject* reference) const = 0;
  virtual bool isMultipleInsert(const QxRxObject* reference) const = 0;
  virtual bool isPlainBlockReference(const QxRxObject* reference) const = 0;
  virtual bool constantQueryB(const QxRxObject* reference) const = 0;

protected:
  QxDbBaseBlockRefPE() = default;
};

// The extension of DWG block references (a static singleton); an object
// that is no block reference throws eNotThatKindOfClass.
class QxDbBaseBlockRefPEImpl : public QxDbBaseBlockRefPE {
public:
  static QxDbBaseBlockRefPEImpl& instance();

  QxDbObjectId blockId(const QxRxObject* reference) const override;
  QxGeMatrix3d blockTransform(const QxRxObject* reference) const override;
  // The attributes from the first, each opened for read; erased ones
  // passed over when `skipErased`.
  QxSmartPtr<QxRxIterator> attributeIterator(const QxRxObject* reference, bool skipErased) const override;
  // Whether the entity's class is the attribute class (built-in class 2)
  // or derives from it.
  bool isAttribute(const QxRxObject* entity) const override;
  // True.
  bool constantQueryA(const QxRxObject* reference) const override;
  // The exact class: the multiple insert (built-in class 8), the plain
  // block reference (built-in class 7).
  bool isMultipleInsert(const QxRxObject* reference) const override;
  bool isPlainBlockReference(const QxRxObject* reference) const override;
  // False.
  bool constantQueryB(const QxRxObject* reference) const override;
};
