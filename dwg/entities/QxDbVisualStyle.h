// QxDbVisualStyle: how a view is shaded, as a database object ("VISUALSTYLE")
// kept in the dictionary "ACAD_VISUALSTYLE" under its name. The 58 numbered
// properties, each with an operation code, are those of the graphics
// visual style (QxGiVisualStyle); viewports, views and plot settings refer
// to styles by id. Every drawing has the built-in styles ("2dWireframe",
// "Realistic", ...).
#pragma once

#include "dwg/core/QxDbObject.h"
#include "runtime/gi/QxGiTraits.h"

#include <cstdint>

class QxCmColorBase;
class QxDbVisualStyleImpl;
class QxGiDisplayStyle;
class QxGiEdgeStyle;
class QxGiFaceStyle;
class QxGiVariant;
class QxGiVisualStyle;

using QxDbVisualStylePtr = QxSmartPtr<class QxDbVisualStyle>;

class QxDbVisualStyle : public QxDbObject {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // Registers "AcDbVisualStyle" (DXF name "VISUALSTYLE"); eExtendedError
  // when it is registered already.
  static void rxInit();
  // eNotInitializedYet when it is not registered.
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();

  // A new custom style (type 10) through the class; eNotInitializedYet
  // when the class is not registered.
  static QxDbVisualStylePtr createObject();

  QxDbVisualStyle();
  ~QxDbVisualStyle() override;

  QxString description() const;
  void setDescription(const QxString& description);
  std::int32_t type() const;
  // Configures every property for the type and stores the code (any code
  // is stored; types without a configuration change nothing else).
  void setType(std::int32_t type);

  const QxGiFaceStyle& faceStyle() const;
  const QxGiEdgeStyle& edgeStyle() const;
  const QxGiDisplayStyle& displayStyle() const;
  // Copy every value of the given group; operation codes stay.
  void setFaceStyle(const QxGiFaceStyle& style);
  void setEdgeStyle(const QxGiEdgeStyle& style);
  void setDisplayStyle(const QxGiDisplayStyle& style);

  // Property setters: eInvalidInput for a number above 57, a value of
  // another type than the property's or a null colour; nothing changes
  // then. Only the value and the operation code are stored: modifier bits
  // and the face colour mode change only through their own properties.
  QxResult setTrait(int number, std::int32_t value, std::int32_t operation = 1);
  QxResult setTrait(int number, double value, std::int32_t operation = 1);
  QxResult setTrait(int number, const QxCmColorBase* value, std::int32_t operation = 1);
  // A copy of the property's value (undefined for a bad number), and its
  // operation code when asked.
  QxSmartPtr<QxGiVariant> trait(int number, std::int32_t* operation = nullptr) const;
  // Sets or clears bits of a flag property (3, 8, 14, 25, 27);
  // eInvalidInput for any other property.
  QxResult setTraitFlag(int number, std::int32_t bits, bool enable);

  bool isInternalUseOnly() const;
  void setInternalUseOnly(bool internalUseOnly);

  // The key its owner dictionary holds it under: eInvalidOwnerObject
  // without an owner, QxError_NotThatKindOfClass when the owner is no
  // dictionary.
  QxString name() const;

  // The graphics visual style that holds the properties (read-only).
  const QxGiVisualStyle& giVisualStyle() const;

  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;

  QxDbVisualStyleImpl* visualStyleImpl() const;

protected:
  // Hands the style (through its morpher) to traits that take a visual
  // style.
  std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const override;
};

// Traits that take the visual style a drawable hands over.
class QxGiVisualStyleTraitsTaker : public QxGiVisualStyleTraits {
public:
  virtual void setVisualStyle(const QxGiVisualStyle& style) = 0;
};

// Makes sure the database has "ACAD_VISUALSTYLE" holding every built-in
// style: an empty dictionary gets all of them, otherwise the missing
// types are added. Throws eNotInitializedYet when the visual style class
// is not registered.
void qxEnsureBuiltInVisualStyles(QxDbDatabase* database);

// Whether a viewport table record, a named view, a viewport entity of a
// layout or a layout's shade plot refers to `style`.
bool qxDbIsVisualStyleInUse(QxDbDatabase* database, QxDbObjectId style);

// Whether a shade plot object asks for a wireframe plot: render settings
// do not; a visual style does when its type is 4 or 5, or when its faces
// are unlit (lighting model 0) and its edges isolines (edge model 1).
// QxError_NotThatKindOfClass for any other object.
bool qxDbShadePlotIsWireframe(const QxDbObject* shade);
