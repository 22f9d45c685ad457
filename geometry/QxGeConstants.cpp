// The library's constant geometry. Each constant is a public handle over a
// static implementation: handles dropping it never free it, and the handle
// is torn down before the implementation behind it.

#include "geometry/QxGeLine.h"
#include "geometry/QxGePlane.h"

constinit const QxGeMatrix3d qxGeQuarterTurnsZ[4] = {
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
};

namespace {

// Static implementations, copied from the prototype of each constant.
constinit QxGeStaticImpl<QxGePlaneImpl> s_xyPlane{QxGePlaneImpl(qxGeOrigin, qxGeXAxis, qxGeYAxis)};
constinit QxGeStaticImpl<QxGePlaneImpl> s_yzPlane{QxGePlaneImpl(qxGeOrigin, qxGeYAxis, qxGeZAxis)};
constinit QxGeStaticImpl<QxGePlaneImpl> s_zxPlane{QxGePlaneImpl(qxGeOrigin, qxGeZAxis, qxGeXAxis)};
constinit QxGeStaticImpl<QxGeLine3dImpl> s_xLine{QxGeLine3dImpl(qxGeOrigin, qxGeXAxis)};
constinit QxGeStaticImpl<QxGeLine3dImpl> s_yLine{QxGeLine3dImpl(qxGeOrigin, qxGeYAxis)};
constinit QxGeStaticImpl<QxGeLine3dImpl> s_zLine{QxGeLine3dImpl(qxGeOrigin, qxGeZAxis)};
constinit QxGeStaticImpl<QxGeLine2dImpl> s_2dXLine{QxGeLine2dImpl(qxGe2dOrigin, qxGe2dXAxis)};
constinit QxGeStaticImpl<QxGeLine2dImpl> s_2dYLine{QxGeLine2dImpl(qxGe2dOrigin, qxGe2dYAxis)};

} // namespace

constinit const QxGePlane qxGeXYPlane{&s_xyPlane};
constinit const QxGePlane qxGeYZPlane{&s_yzPlane};
constinit const QxGePlane qxGeZXPlane{&s_zxPlane};
constinit const QxGeLine3d qxGeXAxisLine{&s_xLine};
constinit const QxGeLine3d qxGeYAxisLine{&s_yLine};
constinit const QxGeLine3d qxGeZAxisLine{&s_zLine};
constinit const QxGeLine2d qxGe2dXAxisLine{&s_2dXLine};
constinit const QxGeLine2d qxGe2dYAxisLine{&s_2dYLine};
