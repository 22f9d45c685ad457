// How a proxy entity draws: its stored graphics played back, or the
// bounding frame with its class name, as the host's PROXYSHOW asks.
#pragma once

#include "dwg/core/QxDbEntityOverrule.h"

class QxProxyEntityDrawing : public QxDbEntityWithGrDataPE {
public:
  // The shared instance (not counted) the proxy entity class answers.
  static QxProxyEntityDrawing& instance();

  void addReference() override {}
  void releaseReference() override {}
  std::int32_t referenceCount() const override { return 1; }

  // PROXYSHOW 1 (or no database): the stored graphics; 2: the bounding
  // frame; 0: nothing. Always true.
  bool worldDraw(const QxDbEntity* entity, QxGiWorldDraw* worldDraw) override;
};
