#include "geometry/QxGeContext.h"

#include "runtime/core/QxErrorContext.h"
#include "runtime/core/QxRxObject.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/text/QxString.h"

#include <cmath>

QxGeTolerance qxGeDefaultTol{1e-10, 1e-10};
QxGeErrorFunc qxGeErrorFunc = &qxGeThrowError;
QxGeOrthoVectorFunc qxGeOrthoVectorFunc = &qxGeDefaultOrthoVector;

void qxGeThrowError(QxResult code)
{
  throw QxError(code);
}

namespace {

constexpr const char16_t* kKindNames[] = {
#define QX_GE_KIND(name) u"" #name,
#include "geometry/QxGeEntityKinds.def"
#undef QX_GE_KIND
};
static_assert(std::size(kKindNames) == kQxGeEntityKindCount);

// The error of a missing operation: the message pattern, whose first "%s"
// takes the message of eNotImplementedYet.
class QxGeNotImplementedAtErrorContext : public QxErrorContext {
public:
  explicit QxGeNotImplementedAtErrorContext(const QxString& pattern) : pattern_(pattern) {}

  QxString description() const override
  {
    // The pattern carries operation and kind names: only its first "%s" is
    // a conversion, so it is replaced rather than formatted.
    QxString text = pattern_;
    const int at = text.findText(u"%s");
    if (at < 0)
      return text;
    return text.left(at) + qxFormatResultMessage(eNotImplementedYet) + text.mid(at + 2);
  }

  QxResult code() const override { return eNotImplementedYet; }

private:
  QxString pattern_;
};

} // namespace

bool qxGeUnitVector(const QxGeVector3d& v, QxGeVector3d& result)
{
  QxGeVector3d unit = v;
  int status = 0;
  unit.normalizeWithStatus(qxGeDefaultTol, status);
  if (status != 0) {
    qxGeErrorFunc(eInvalidInput);
    return false;
  }
  result = unit;
  return true;
}

void qxGeDefaultOrthoVector(const QxGeVector3d& vector, QxGeVector3d& result)
{
  QxGeVector3d n;
  if (!qxGeUnitVector(vector, n))
    return;
  constexpr double kNearZ = 0.015625;
  const QxGeVector3d cross = std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ ? QxGeVector3d{n.z, 0.0, -n.x}
                                                                                  : QxGeVector3d{-n.y, n.x, 0.0};
  qxGeUnitVector(cross, result);
}

const char16_t* qxGeEntityKindName(int kind)
{
  return kind >= 0 && kind < kQxGeEntityKindCount ? kKindNames[kind] : u"???";
}

QxError_GeNotImplemted::QxError_GeNotImplemted(const QxString& pattern)
    : QxError(new QxRxObjectImpl<QxGeNotImplementedAtErrorContext>(pattern), kQxAttach)
{
}

void qxGeNotImplemented(const char* operation, int kind)
{
  try {
    qxGeErrorFunc(eNotImplementedYet);
  } catch (const QxError& error) {
    if (error.code() != eNotImplementedYet)
      throw;
  }
  QxString pattern;
  pattern.format(u"%ls method %S for Ge type %ls", u"%s", operation, qxGeEntityKindName(kind));
  throw QxError_GeNotImplemted(pattern);
}
