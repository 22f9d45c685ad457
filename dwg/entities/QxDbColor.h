// QxDbColor: a database object holding one colour (an index, a true colour
// or a named colour of a colour book), DXF "DBCOLOR". Drawings keep them in
// their colour dictionary. Files up to version 23, which cannot carry true
// colours, keep the colour in the object's "ACAD" extended data under the
// marker "DBColXD".
#pragma once

#include "dwg/core/QxDbObject.h"

class QxCmColor;
class QxCmEntityColor;

using QxDbColorPtr = QxSmartPtr<class QxDbColor>;

class QxDbColor : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();

  // A new colour object (ByLayer); eNotInitializedYet when the class is not
  // registered.
  static QxDbColorPtr createObject();

  QxDbColor();
  ~QxDbColor() override;

  QxCmColor color() const;
  void setColor(const QxCmColor& color);
  // The entity colour of the colour's 32-bit value.
  QxCmEntityColor entityColor() const;

  // The object data, then the colour's DWG form.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // "AcDbColor", then the colour's groups (62, 420, 430) for files above
  // version 23.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};
