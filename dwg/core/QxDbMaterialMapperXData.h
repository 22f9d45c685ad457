// An entity's material mapper kept as extended data: "ACAD_MATERIAL_MAPPER"
// holds projection, U tiling, auto transform and the transform as four
// world points; "ACAD_MATERIAL_MAPPER_2" adds the V tiling when it differs
// from the U tiling.
#pragma once

#include "runtime/memory/QxSmartPtr.h"

#include <optional>

class QxGiMapper;
class QxResBuf;

// The chain of "ACAD_MATERIAL_MAPPER": 1001 name, 1070 projection, U tiling
// and auto transform, 1011 origin and origin plus each axis.
QxSmartPtr<QxResBuf> qxMaterialMapperXData(const QxGiMapper& mapper);
// The chain of "ACAD_MATERIAL_MAPPER_2" (1001 name, 1070 U and V tiling);
// null when both tilings are equal.
QxSmartPtr<QxResBuf> qxMaterialMapperXData2(const QxGiMapper& mapper);

// The mapper of a "ACAD_MATERIAL_MAPPER" chain (both tilings from its one
// tiling value); none without a chain or when a group is missing or of the
// wrong code.
std::optional<QxGiMapper> qxMaterialMapperFromXData(const QxResBuf* chain);
// Takes U and V tiling from a "ACAD_MATERIAL_MAPPER_2" chain into `mapper`,
// each as soon as it is read; a missing or wrong group ends the reading.
void qxTilingFromXData2(QxGiMapper* mapper, const QxResBuf* chain);
