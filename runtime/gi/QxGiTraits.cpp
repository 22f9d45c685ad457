#include "runtime/gi/QxGiTraits.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#define QX_GI_DEFINE_INTERFACE(ClassName, BaseName) QX_DEFINE_RX_CORE_MEMBERS(ClassName, BaseName)
QX_GI_INTERFACE_CLASSES(QX_GI_DEFINE_INTERFACE)
#undef QX_GI_DEFINE_INTERFACE

void qxGiThrowNotApplicable() { throw QxError(eNotApplicable); }

QX_DEFINE_RX_CORE_MEMBERS(QxGiSubEntityTraits, QxGiDrawableTraits)

namespace {
const QxGiSubEntityTraitsData kDefaultTraits;
} // namespace

void QxGiSubEntityTraits::setColor(std::uint16_t) {}
void QxGiSubEntityTraits::setTrueColor(const QxCmEntityColor&) {}
void QxGiSubEntityTraits::setLayer(QxDbStub*) {}
void QxGiSubEntityTraits::setLineType(QxDbStub*) {}
void QxGiSubEntityTraits::setSelectionMarker(std::int64_t) {}
void QxGiSubEntityTraits::setFillType(std::int32_t) {}
void QxGiSubEntityTraits::setLineWeight(std::int32_t) {}
void QxGiSubEntityTraits::setLineTypeScale(double) {}
void QxGiSubEntityTraits::setThickness(double) {}
void QxGiSubEntityTraits::setPlotStyleName(std::int32_t, QxDbStub*) {}
void QxGiSubEntityTraits::setMaterial(QxDbStub*) {}
void QxGiSubEntityTraits::setMapper(const QxGiMapper*) {}
void QxGiSubEntityTraits::setTransparency(std::uint32_t) {}

std::uint16_t QxGiSubEntityTraits::color() const { return std::uint16_t(kDefaultTraits.color.colorIndex()); }
QxCmEntityColor QxGiSubEntityTraits::trueColor() const { return kDefaultTraits.color; }
QxDbStub* QxGiSubEntityTraits::layer() const { return nullptr; }
QxDbStub* QxGiSubEntityTraits::lineType() const { return nullptr; }
std::int32_t QxGiSubEntityTraits::fillType() const { return kDefaultTraits.fillType; }
std::int32_t QxGiSubEntityTraits::lineWeight() const { return kDefaultTraits.lineWeight; }
double QxGiSubEntityTraits::lineTypeScale() const { return kDefaultTraits.linetypeScale; }
double QxGiSubEntityTraits::thickness() const { return kDefaultTraits.thickness; }
std::int32_t QxGiSubEntityTraits::plotStyleNameType() const { return kDefaultTraits.plotStyleNameType; }
QxDbStub* QxGiSubEntityTraits::plotStyleNameId() const { return nullptr; }
QxDbStub* QxGiSubEntityTraits::material() const { return nullptr; }
const QxGiMapper* QxGiSubEntityTraits::mapper() const { return nullptr; }
std::uint32_t QxGiSubEntityTraits::transparency() const { return kDefaultTraits.transparency; }
