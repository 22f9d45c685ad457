// The implementation record of multiline styles: what multilines read
// directly, and the name checks shared by setName, the DXF reader and the
// audit. Internal to the DWG kit.
#pragma once

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbObjectImpl.h"

#include <cstdint>
#include <numbers>
#include <vector>

class QxAuditInfo;
class QxDbMlineStyle;

struct QxDbMlineStyleElement {
  QxCmColor color;
  QxDbObjectId linetypeId;
  // Drawing units at multiline scale 1; positive lies left of the path.
  double offset = 0.0;
};

class QxDbMlineStyleImpl : public QxDbObjectImpl {
public:
  // The longest valid name.
  static constexpr int kMaxNameLength = 31;

  QxDbMlineStyleImpl();

  // Sorted: before the first element whose offset is not greater, so the
  // list runs from the largest offset down. Otherwise appended.
  int addElement(double offset, const QxCmColor& color, QxDbObjectId linetypeId, bool sorted);

  // At most 31 characters and no space.
  static bool isValidName(const QxString& name);
  // The first 31 characters with every space replaced by "_".
  static QxString repairName(const QxString& name);
  // Repairs an invalid name (reported and counted through `auditInfo`
  // when given; left alone when that audit does not fix errors) and keeps
  // it unique in the owner dictionary, renaming the entry there.
  void checkName(QxDbMlineStyle* style, QxAuditInfo* auditInfo);

  void audit(QxDbObject* object, QxDbAuditInfo* auditInfo) override;

  QxString name;
  QxString description;
  QxCmColor fillColor;
  double startAngle = std::numbers::pi / 2;
  double endAngle = std::numbers::pi / 2;
  std::uint16_t flags = 0;
  std::vector<QxDbMlineStyleElement> elements;
};
