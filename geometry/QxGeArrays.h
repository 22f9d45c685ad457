// The arrays of geometry values the library's operations take and fill.
#pragma once

#include "geometry/QxGeBasics.h"
#include "runtime/memory/QxArray.h"

using QxGePoint3dArray = QxArray<QxGePoint3d, QxMemoryAllocator<QxGePoint3d>>;
using QxGePoint2dArray = QxArray<QxGePoint2d, QxMemoryAllocator<QxGePoint2d>>;
using QxGeVector3dArray = QxArray<QxGeVector3d, QxMemoryAllocator<QxGeVector3d>>;
using QxGeVector2dArray = QxArray<QxGeVector2d, QxMemoryAllocator<QxGeVector2d>>;
using QxGeDoubleArray = QxArray<double, QxMemoryAllocator<double>>;
using QxGeIntArray = QxArray<int, QxMemoryAllocator<int>>;
