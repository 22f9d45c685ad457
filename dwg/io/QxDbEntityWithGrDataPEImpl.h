// The input/output module's implementation of QxDbEntityWithGrDataPE: it
// draws an entity from the graphics recorded with it (proxy entities, and
// the classes "RText" and "AcDbSubDMesh" when they are registered at the
// module's start).
#pragma once

#include "dwg/core/QxDbEntityOverrule.h"

class QxDbEntityWithGrDataPEImpl : public QxDbEntityWithGrDataPE {
public:
  bool worldDraw(const QxDbEntity* entity, QxGiWorldDraw* worldDraw) override;
  // As the host's PROXYSHOW asks: 1 (or no database) plays the stored
  // graphics, 2 draws the bounding frame with the class name, 0 nothing.
  // True when the drawing is complete.
  static bool drawStoredGraphics(const QxDbEntity* entity, QxGiWorldDraw* worldDraw);
};

// The module's start steps of the extension and their undoing: attached to
// the proxy entity class; the class's constructor answering the one static
// implementation; attached to "RText" and "AcDbSubDMesh" when registered.
void qxAttachGrDataToProxyEntity();
void qxDetachGrDataFromProxyEntity();
void qxSetGrDataConstructor();
void qxRestoreGrDataConstructor();
void qxAttachGrDataToOthers();
void qxDetachGrDataFromOthers();
