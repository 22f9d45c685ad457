// The drawable interface: what the graphics system asks an object to draw
// itself. Its public drawing operations consult the drawable overrules of
// the object's class first and fall back to the object's own sub...
// operations.
#pragma once

#include "runtime/core/QxResult.h"
#include "runtime/core/QxRxOverrule.h"

#include <cstdint>

class QxDbStub;
class QxGeExtents3d;
class QxGiDrawableTraits;
class QxGiViewportDraw;
class QxGiWorldDraw;
class QxGsCache;

class QxGiDrawable : public QxRxObject {
  QX_DECLARE_RX_MEMBERS(QxGiDrawable);

public:
  // What kind of drawable an object is; lights answer their light type.
  enum DrawableType : std::uint32_t { kGeometry = 0 };

  // kGeometry.
  virtual DrawableType drawableType() const;
  virtual std::uint32_t setAttributes(QxGiDrawableTraits* traits) const;
  virtual bool worldDraw(QxGiWorldDraw* worldDraw) const;
  virtual void viewportDraw(QxGiViewportDraw* viewportDraw) const;
  // Whether the object is stored in a database (has an id).
  virtual bool isPersistent() const = 0;
  virtual QxDbStub* id() const = 0;
  virtual void setGsNode(QxGsCache* gsNode) = 0;
  virtual QxGsCache* gsNode() const = 0;
  virtual std::uint32_t viewportDrawLogicalFlags(QxGiViewportDraw* viewportDraw) const;
  // eInvalidExtents without touching `extents`; overrules are not asked.
  virtual QxResult geometricExtents(QxGeExtents3d& extents) const;
  virtual std::uint32_t drawableFlags() const;

protected:
  QxGiDrawable() = default;

  // The object's own implementations, used when no overrule applies.
  virtual std::uint32_t subSetAttributes(QxGiDrawableTraits* traits) const = 0;
  virtual bool subWorldDraw(QxGiWorldDraw* worldDraw) const = 0;
  virtual void subViewportDraw(QxGiViewportDraw* viewportDraw) const = 0;
  // 0.
  virtual std::uint32_t subViewportDrawLogicalFlags(QxGiViewportDraw* viewportDraw) const;
  // The low four bits of the custom flags of the object's class.
  virtual std::uint32_t subDrawableFlags() const;

  friend class QxGiDrawableOverrule;
};

using QxGiDrawablePtr = QxSmartPtr<QxGiDrawable>;

// Base of the overrules of drawable operations (chain 0). Each default
// continues the chain: the next applicable overrule performs the
// operation, or the drawable itself when none is left.
class QxGiDrawableOverrule : public QxRxOverrule {
  QX_DECLARE_RX_MEMBERS(QxGiDrawableOverrule);

public:
  virtual std::uint32_t setAttributes(const QxGiDrawable* subject, QxGiDrawableTraits* traits);
  virtual bool worldDraw(const QxGiDrawable* subject, QxGiWorldDraw* worldDraw);
  virtual void viewportDraw(const QxGiDrawable* subject, QxGiViewportDraw* viewportDraw);
  virtual std::uint32_t viewportDrawLogicalFlags(const QxGiDrawable* subject, QxGiViewportDraw* viewportDraw);
  virtual std::uint32_t drawableFlags(const QxGiDrawable* subject);

protected:
  QxGiDrawableOverrule() = default;
};
