// Undo code 6: dimension variables restored from a result-buffer chain of
// (group code, value) pairs. What the chain holds is checked whole before
// anything is stored, so a damaged record changes nothing.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace {

// More pairs than there are dimension variables, with room to spare; a
// larger count is a damaged record.
constexpr std::int32_t kMaxPairs = 256;

// Whether `value` has the value type of `expected`, the variable's own
// buffer. Colours also come as colour buffers.
bool sameValueType(const QxResBuf& value, const QxResBuf& expected, bool colour)
{
  if (colour && value.restype() == QxResBuf::kRtColor)
    return true;
  const QxDxfValueType type = qxDxfCodeType(value.restype());
  return type != kDxfUnknown && type == qxDxfCodeType(expected.restype());
}

template <class T>
constexpr bool isColour()
{
  return std::is_same_v<T, QxCmColor>;
}

// Checks one pair and, when it passes, queues the store of its value.
// False for a group code of no dimension variable.
bool checkPair(QxDbDatabase* database, int code, const QxResBuf& value, std::vector<std::function<void()>>& stores)
{
  QxDbDimVars& vars = database->dbImpl()->header.dimVars;
  switch (code) {
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                     \
  case Dxf: {                                                                                      \
    static const QxDbHeaderVarRule rule =                                                          \
        qxDbHeaderVarRule(#Name, QxHeaderVarCheckKind::Check, Lo, Hi, true,                        \
                          &QxDbDatabaseImpl::notify##Name##Changing, &QxDbDatabaseImpl::notify##Name##Changed); \
    const QxSmartPtr<QxResBuf> own = vars.getByDxfCode(Dxf);                                       \
    if (!own || !sameValueType(value, *own, isColour<QX_HDR_CPP_##Type>()))                        \
      throw QxError(eInvalidResBuf);                                                               \
    QX_HDR_CPP_##Type read{};                                                                      \
    qxDbDimVarRead(read, value, database);                                                         \
    qxDbCheckHeaderVarValue(database, rule, read);                                                 \
    stores.emplace_back([&vars, read] { vars.m_##Name = read; });                                  \
    return true;                                                                                   \
  }
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  default:
    return false;
  }
}

} // namespace

void qxDbWriteDimVarPairs(QxDbDwgFiler* filer, const std::vector<QxResBufPtr>& pairs)
{
  filer->writeInt32(static_cast<std::int32_t>(pairs.size() / 2));
  for (const QxResBufPtr& buffer : pairs)
    qxDwgFilerWriteResBuf(filer, buffer.get());
}

void qxDbRestoreDimVarsFromResBufs(QxDbDatabase* database, QxDbDwgFiler* filer)
{
  const std::int32_t count = filer->readInt32();
  if (count < 0 || count > kMaxPairs)
    throw QxError(eInvalidResBuf);
  std::vector<std::pair<int, QxResBufPtr>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    const QxResBufPtr code = qxDwgFilerReadResBuf(filer);
    const QxResBufPtr value = qxDwgFilerReadResBuf(filer);
    if (!code || !value || qxDxfCodeType(code->restype()) != kDxfInt16)
      throw QxError(eInvalidResBuf);
    read.emplace_back(code->getInt16(), value);
  }

  // Every pair first: a refused one leaves all variables as they are.
  // Codes of no dimension variable are passed over.
  std::vector<std::function<void()>> stores;
  std::vector<QxResBufPtr> previous;
  const QxDbDimVars& vars = database->dbImpl()->header.dimVars;
  for (const auto& [code, value] : read) {
    if (!checkPair(database, code, *value, stores))
      continue;
    QxResBufPtr codeBuffer = QxResBuf::newRb(1070);
    codeBuffer->setInt16(static_cast<std::int16_t>(code));
    previous.push_back(codeBuffer);
    previous.push_back(vars.getByDxfCode(code));
  }
  for (const std::function<void()>& store : stores)
    store();

  database->requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(database, kQxDbUndoDimVars))
    qxDbWriteDimVarPairs(recorder, previous);
}
