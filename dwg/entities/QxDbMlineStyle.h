// QxDbMlineStyle: how a multiline looks ("AcDbMlineStyle", DXF name
// "MLINESTYLE"): parallel line elements, each with an offset from the
// multiline's path, a colour and a linetype, plus fill, cap and miter
// settings. Styles live in the dictionary "ACAD_MLINESTYLE" under their
// name; multilines refer to their style by id.
#pragma once

#include "dwg/core/QxDbObject.h"

#include <cstdint>

class QxCmColor;
class QxDbMlineStyleImpl;

class QxDbMlineStyle : public QxDbObject {
public:
  // Flag bits as kept in memory and in DXF files (DWG files swap three
  // pairs of them).
  enum Flags : std::uint16_t {
    kFilled = 0x1,
    kShowMiters = 0x2,
    kStartSquareCap = 0x10,
    kStartInnerArcs = 0x20,
    kStartRoundCap = 0x40,
    kEndSquareCap = 0x100,
    kEndInnerArcs = 0x200,
    kEndRoundCap = 0x400,
  };

  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers the built-in class; eExtendedError when it is registered
  // already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();
  // A new style with the defaults; the "is not loaded" error when the
  // class is not registered.
  static QxSmartPtr<QxDbMlineStyle> createObject();

  QxDbMlineStyle();
  ~QxDbMlineStyle() override;

  // Refuses (5 "Invalid input", nothing changes) a name of more than 31
  // characters or one holding a space.
  void setName(const QxString& name);
  QxString name() const;
  QxString description() const;
  void setDescription(const QxString& description);

  // Inserts an element in descending offset order (before the elements of
  // an equal offset) and answers its index. `checkOffset` is not used.
  int addElement(double offset, const QxCmColor& color, QxDbObjectId linetypeId, bool checkOffset = true);
  int elementCount() const;
  // Element `index` (0 first, largest offset); eInvalidIndex out of range.
  void getElementAt(int index, double& offset, QxCmColor& color, QxDbObjectId& linetypeId) const;
  // Angles pi/2, flags 0, empty texts, fill colour by block, no elements.
  void resetStyle();

  QxCmColor fillColor() const;
  void setFillColor(const QxCmColor& color);
  // Radians, stored as given.
  double startAngle() const;
  void setStartAngle(double radians);
  double endAngle() const;
  void setEndAngle(double radians);

  std::uint16_t flags() const;
  void setFilled(bool on);
  void setShowMiters(bool on);
  void setStartSquareCap(bool on);
  void setStartInnerArcs(bool on);
  void setStartRoundCap(bool on);
  void setEndSquareCap(bool on);
  void setEndInnerArcs(bool on);
  void setEndRoundCap(bool on);

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
  // A clone bound from an external reference takes the name its new
  // dictionary entry has.
  void appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap) override;

  QxDbMlineStyleImpl* mlineStyleImpl() const;

private:
  void setFlag(std::uint16_t bit, bool on);
};

using QxDbMlineStylePtr = QxSmartPtr<QxDbMlineStyle>;
