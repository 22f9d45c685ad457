#include "runtime/core/QxGiDrawable.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"

// The drawable class is registered under the name "VuDeDuvadozu".
QxRxClass* QxGiDrawable::desc()
{
  return qxCoreClassSlot(kQxCoreClass_VuDeDuvadozu);
}

QxRxClass* QxGiDrawable::classDescriptor() const
{
  return desc();
}

QxRxObject* QxGiDrawable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxRxObject::queryProtocol(asked);
}

void QxGiDrawable::rxInit()
{
  qxRegisterCoreClass(kQxCoreClass_VuDeDuvadozu, nullptr);
}

void QxGiDrawable::rxUninit()
{
  qxRemoveCoreClass(kQxCoreClass_VuDeDuvadozu);
}

QX_DEFINE_RX_CORE_MEMBERS(QxGiDrawableOverrule, QxRxOverrule)

namespace {

constexpr int kDrawableChain = 0;

QxGiDrawableOverrule* firstDrawableOverrule(const QxGiDrawable* subject)
{
  return static_cast<QxGiDrawableOverrule*>(QxRxOverrule::findApplicable(subject, kDrawableChain));
}

QxGiDrawableOverrule* nextDrawableOverrule(const QxGiDrawableOverrule* current, const QxGiDrawable* subject)
{
  return static_cast<QxGiDrawableOverrule*>(current->nextApplicable(subject));
}

} // namespace

// ---- QxGiDrawable

QxGiDrawable::DrawableType QxGiDrawable::drawableType() const
{
  return kGeometry;
}

std::uint32_t QxGiDrawable::setAttributes(QxGiDrawableTraits* traits) const
{
  if (QxGiDrawableOverrule* overrule = firstDrawableOverrule(this))
    return overrule->setAttributes(this, traits);
  return subSetAttributes(traits);
}

bool QxGiDrawable::worldDraw(QxGiWorldDraw* worldDraw) const
{
  if (QxGiDrawableOverrule* overrule = firstDrawableOverrule(this))
    return overrule->worldDraw(this, worldDraw);
  return subWorldDraw(worldDraw);
}

void QxGiDrawable::viewportDraw(QxGiViewportDraw* viewportDraw) const
{
  if (QxGiDrawableOverrule* overrule = firstDrawableOverrule(this))
    overrule->viewportDraw(this, viewportDraw);
  else
    subViewportDraw(viewportDraw);
}

std::uint32_t QxGiDrawable::viewportDrawLogicalFlags(QxGiViewportDraw* viewportDraw) const
{
  if (QxGiDrawableOverrule* overrule = firstDrawableOverrule(this))
    return overrule->viewportDrawLogicalFlags(this, viewportDraw);
  return subViewportDrawLogicalFlags(viewportDraw);
}

QxResult QxGiDrawable::geometricExtents(QxGeExtents3d&) const
{
  return eInvalidExtents;
}

std::uint32_t QxGiDrawable::drawableFlags() const
{
  if (QxGiDrawableOverrule* overrule = firstDrawableOverrule(this))
    return overrule->drawableFlags(this);
  return subDrawableFlags();
}

std::uint32_t QxGiDrawable::subViewportDrawLogicalFlags(QxGiViewportDraw*) const
{
  return 0;
}

std::uint32_t QxGiDrawable::subDrawableFlags() const
{
  const QxRxClass* rxClass = classDescriptor();
  return rxClass ? rxClass->customFlags() & 0xFu : 0u;
}

// ---- QxGiDrawableOverrule: each default continues the chain

std::uint32_t QxGiDrawableOverrule::setAttributes(const QxGiDrawable* subject, QxGiDrawableTraits* traits)
{
  if (QxGiDrawableOverrule* next = nextDrawableOverrule(this, subject))
    return next->setAttributes(subject, traits);
  return subject->subSetAttributes(traits);
}

bool QxGiDrawableOverrule::worldDraw(const QxGiDrawable* subject, QxGiWorldDraw* worldDraw)
{
  if (QxGiDrawableOverrule* next = nextDrawableOverrule(this, subject))
    return next->worldDraw(subject, worldDraw);
  return subject->subWorldDraw(worldDraw);
}

void QxGiDrawableOverrule::viewportDraw(const QxGiDrawable* subject, QxGiViewportDraw* viewportDraw)
{
  if (QxGiDrawableOverrule* next = nextDrawableOverrule(this, subject))
    next->viewportDraw(subject, viewportDraw);
  else
    subject->subViewportDraw(viewportDraw);
}

std::uint32_t QxGiDrawableOverrule::viewportDrawLogicalFlags(const QxGiDrawable* subject,
                                                             QxGiViewportDraw* viewportDraw)
{
  if (QxGiDrawableOverrule* next = nextDrawableOverrule(this, subject))
    return next->viewportDrawLogicalFlags(subject, viewportDraw);
  return subject->subViewportDrawLogicalFlags(viewportDraw);
}

std::uint32_t QxGiDrawableOverrule::drawableFlags(const QxGiDrawable* subject)
{
  if (QxGiDrawableOverrule* next = nextDrawableOverrule(this, subject))
    return next->drawableFlags(subject);
  return subject->subDrawableFlags();
}
