// The implementation record of viewport entities: the entity's data, the
// view parameter block shared with view records, and the frame, snap,
// grid, frozen layers, clip entity and status bits. Internal to the DWG
// kit.
#pragma once

#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbViewParameters.h"
#include "runtime/text/QxString.h"

class QxGsView;

class QxDbViewportImpl : public QxDbEntityImpl, public QxDbViewParameters {
public:
  // Status bits set on a new viewport: icon visible, icon at origin, bit
  // 0x8000 and the adaptive grid.
  static constexpr std::uint32_t kDefaultStatus = 0x88060;

  QxDbViewportImpl();
  ~QxDbViewportImpl() override;

  bool hasStatus(std::uint32_t bits) const { return (statusFlags & bits) != 0; }
  void setStatus(std::uint32_t bits, bool on) { statusFlags = on ? statusFlags | bits : statusFlags & ~bits; }

  QxDbObjectId vxTableRecordId;
  QxGePoint3d frameCenter;
  double frameWidth = 0.0;
  double frameHeight = 0.0;
  QxGePoint2d snapBase;
  QxGeVector2d snapIncrement{0.5, 0.5};
  QxGeVector2d gridIncrement{0.0, 0.0};
  double snapAngle = 0.0;
  std::uint16_t circleSides = 100;
  QxArray<QxDbObjectId> frozenLayers;
  QxDbObjectId nonRectClipEntityId;
  std::uint32_t statusFlags = kDefaultStatus;
  QxString plotStyleSheet;
  bool ucsPerViewport = true;
  bool ucsIconAtUcsOrigin = false;
  std::uint16_t snapIsoPair = 0;
  std::int16_t statusAsRead = -1;
  std::int16_t numberAsRead = -1;
  std::int16_t shadePlotMode = 0;
  QxDbObjectId shadePlotId;
  bool layoutUpdatePending = false;
  QxGsView* attachedGsView = nullptr;
};
