// The DXF forms of dimension style records: the current form (R13 and
// later, with the combined DIMFIT and DIMUNIT up to R14) and the R12 form.
// Values go through the variable set's access by group code.
#include "dwg/core/QxDbDimStyleTableImpl.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxResBuf.h"

#include <vector>

namespace {

constexpr int kVersionR14 = 21;
constexpr int kVersion2007Pre = 26;
constexpr int kFillColorAfterFill = -70; // group 70 right after 69

// How a group is written: always, or left out while equal to a new
// record's value (unless the filer writes defaults).
struct Group {
  int code;
  bool omitDefault;
};

const QxDbDimVars& defaults()
{
  static const QxDbDimVars kDefaults;
  return kDefaults;
}

QxDbObjectId QxDbDimVars::*idMember(int code)
{
  switch (code) {
  case 340: return &QxDbDimVars::m_DIMTXSTY;
  case 341: return &QxDbDimVars::m_DIMLDRBLK;
  case 342: return &QxDbDimVars::m_DIMBLK;
  case 343: return &QxDbDimVars::m_DIMBLK1;
  case 344: return &QxDbDimVars::m_DIMBLK2;
  case 345: return &QxDbDimVars::m_DIMLTYPE;
  case 346: return &QxDbDimVars::m_DIMLTEX1;
  default: return &QxDbDimVars::m_DIMLTEX2;
  }
}

QxDbObjectId QxDbDimVars::*arrowMember(int code)
{
  return code == 5 ? &QxDbDimVars::m_DIMBLK : code == 6 ? &QxDbDimVars::m_DIMBLK1 : &QxDbDimVars::m_DIMBLK2;
}

// A block's name with one leading "_" removed; empty for the null id.
QxString arrowName(QxDbObjectId id)
{
  const QxString name = QxDbSymbolTableImpl::keyOf(id);
  return !name.isEmpty() && name[0] == u'_' ? name.mid(1) : name;
}

std::int32_t intValue(const QxDbDimVars& v, int code)
{
  switch (code) {
  case 270: return v.dimunit();
  case 287: return v.dimfit();
  case kFillColorAfterFill: return v.m_DIMTFILLCLR.colorIndex();
  default: return v.getByDxfCode(code)->getInt16();
  }
}

void writeGroup(QxDbDxfFiler* filer, const QxDbDimVars& v, const Group& group)
{
  const int code = group.code;
  const bool omit = group.omitDefault && !filer->writesDefaults();
  if (code >= 5 && code <= 7) {
    filer->writeString(code, arrowName(v.*arrowMember(code)));
  } else if (code >= 340 && code <= 347) {
    const QxDbObjectId id = v.*idMember(code);
    if (!omit || !id.isNull())
      filer->writeObjectId(code, id);
  } else if (code == 3 || code == 4) {
    const QxString text = v.getByDxfCode(code)->getString();
    if (!omit || !text.isEmpty())
      filer->writeString(code, text);
  } else if ((code >= 40 && code <= 50) || (code >= 140 && code <= 148)) {
    const double value = v.getByDxfCode(code)->getDouble();
    if (!omit || value != defaults().getByDxfCode(code)->getDouble())
      filer->writeDouble(code, value);
  } else {
    const std::int32_t value = intValue(v, code);
    if (omit && value == intValue(defaults(), code))
      return;
    const int written = code == kFillColorAfterFill ? 70 : code;
    if (written == 90)
      filer->writeInt32(written, value);
    else if (written == 290)
      filer->writeBool(written, value != 0);
    else if (written >= 280 && written <= 289)
      filer->writeInt8(written, static_cast<std::int8_t>(value));
    else
      filer->writeInt16(written, static_cast<std::int16_t>(value));
  }
}

void addRange(std::vector<Group>& groups, int first, int last, bool omit)
{
  for (int code = first; code <= last; ++code)
    groups.push_back({code, omit});
}

// The groups of the current form in file order.
std::vector<Group> currentGroups(const QxDbDimVars& v, int version, bool bag)
{
  std::vector<Group> groups;
  if (version <= kVersionR14) {
    addRange(groups, 3, 7, false);
    addRange(groups, 40, 48, false);
    addRange(groups, 140, 147, false);
    addRange(groups, 71, 78, false);
    addRange(groups, 170, 178, false);
    groups.push_back({179, true});
    for (int code : {270, 271, 272, 273, 274, 340, 275, 280, 281, 282, 283, 284, 285, 286})
      groups.push_back({code, false});
    groups.push_back({287, true});
    groups.push_back({288, false});
    return groups;
  }
  addRange(groups, 3, 4, true);
  if (bag)
    addRange(groups, 5, 7, false);
  addRange(groups, 40, 48, true);
  if (version >= kVersion2007Pre) {
    for (int code : {49, 50, 69})
      groups.push_back({code, true});
    if (v.m_DIMTFILL != defaults().m_DIMTFILL)
      groups.push_back({kFillColorAfterFill, false});
    groups.push_back({90, true});
    groups.push_back({290, true});
  }
  addRange(groups, 71, 79, true);
  addRange(groups, 140, 148, true);
  addRange(groups, 170, 175, true);
  for (int code = 176; code <= 178; ++code) {
    const bool byBlock = v.getByDxfCode(code)->getInt16() == defaults().getByDxfCode(code)->getInt16();
    if (!byBlock || bag)
      groups.push_back({code, false});
  }
  groups.push_back({179, true});
  if (bag)
    groups.push_back({270, false});
  addRange(groups, 271, 286, true);
  groups.push_back({288, true});
  groups.push_back({289, true});
  groups.push_back({340, false});
  addRange(groups, 341, 344, true);
  groups.push_back({371, true});
  groups.push_back({372, true});
  if (version >= kVersion2007Pre)
    addRange(groups, 345, 347, true);
  return groups;
}

// Finishes a dimension style record once the whole file is read: its
// text style when the file gave none, and the arrow blocks it named before
// the blocks were read.
class DimStyleDxfLoadResolver : public DxfLoadResolver {
public:
  // What becomes of the record's text style.
  enum TextStyle { kKeepTextStyle = 0, kFirstTextStyle = 1, kCurrentTextStyle = 2 };

  DimStyleDxfLoadResolver(QxDbObjectId recordId, TextStyle mode, const QxString (&names)[3])
      : recordId_(recordId), mode_(mode)
  {
    for (int i = 0; i < 3; ++i)
      names_[i] = names[i];
  }

  void resolve() override
  {
    if (recordId_.isNull())
      return;
    QxSmartPtr<QxDbDimStyleTableRecord> record =
        qxDbOpenOrThrow<QxDbDimStyleTableRecord>(recordId_, QxDb::kForWrite);
    QxDbDimVars& vars = record->dimStyleImpl()->vars;
    QxDbDatabase* database = record->database();
    if (database && mode_ == kFirstTextStyle)
      vars.m_DIMTXSTY = database->getFirstTextStyleId();
    else if (database && mode_ == kCurrentTextStyle)
      vars.m_DIMTXSTY = database->getTEXTSTYLE();
    for (int i = 0; i < 3; ++i)
      if (!names_[i].isEmpty())
        vars.*arrowMember(5 + i) = qxDbArrowheadBlockId(names_[i], database);
  }

private:
  QxDbObjectId recordId_;
  TextStyle mode_;
  QxString names_[3];
};

// Reads one group of the record's data into `v`; false for a group the
// record does not take. Arrow block names go to `laterNames` (indexed from
// group 5) when the blocks are not read yet.
bool readGroup(QxDbDxfFiler* filer, int code, QxDbDimVars& v, QxDbDatabase* database, QxString* laterNames)
{
  if (code >= 340 && code <= 347) {
    v.*idMember(code) = filer->readObjectId();
    return true;
  }
  const QxDxfValueType type = qxDxfCodeType(code);
  QxResBufPtr value;
  if (code == 3 || code == 4 || (code >= 5 && code <= 7)) {
    value = QxResBuf::newRb(1000);
    value->setString(filer->readString());
    if (code >= 5 && code <= 7 && (!database || value->getString().isEmpty()))
      return true; // no blocks to look the name up in
    if (code >= 5 && code <= 7 && laterNames) {
      laterNames[code - 5] = value->getString();
      return true;
    }
  } else if (type == kDxfReal || type == kDxfAngle) {
    value = QxResBuf::newRb(1040);
    value->setDouble(filer->readDouble());
  } else if (code == 270) {
    v.setDimunit(filer->readInt16());
    return true;
  } else if (code == 287) {
    v.setDimfit(static_cast<std::uint8_t>(filer->readInt8()));
    return true;
  } else if (type == kDxfInt8 || type == kDxfInt16 || type == kDxfInt32 || type == kDxfBool) {
    std::int32_t number = type == kDxfInt8    ? filer->readInt8()
                          : type == kDxfInt16 ? filer->readInt16()
                          : type == kDxfInt32 ? filer->readInt32()
                                              : std::int32_t(filer->readBool());
    if (code >= 176 && code <= 178 && number >= 258)
      number = 256; // an index beyond by layer
    value = QxResBuf::newRb(1070);
    value->setInt16(static_cast<std::int16_t>(number));
  } else {
    return false;
  }
  if (!v.getByDxfCode(code) && !(code >= 5 && code <= 7))
    return false;
  v.setByDxfCode(code, value.get(), database);
  return true;
}

// Reads the record's groups up to the end of its data. While a DXF loader
// reads the file, arrow blocks named before the blocks are read (always in
// release 12 files, whose blocks come after the tables) are looked up once
// the file is read.
void readGroups(QxDbDimStyleTableRecord* record, QxDbDxfFiler* filer, bool r12)
{
  QxDbDimStyleTableRecordImpl* impl = record->dimStyleImpl();
  QxDbDimVars vars = impl->vars;
  QxDbDatabase* database = record->database();
  QxDbFilerController* controller = filer->controller();
  const bool loading = database && !record->objectId().isNull() && controller && controller->resolverHost();
  const bool deferred = loading && (r12 || database->getBlockTableId().isNull());
  QxString laterNames[3];
  bool afterFill = false;
  bool textStyleRead = false;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && !filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    if (code == 2) {
      impl->setNameRaw(filer->readString());
    } else if (code == 70 && afterFill) {
      QxCmColor color;
      color.setColorIndex(filer->readInt16());
      vars.m_DIMTFILLCLR = color;
    } else if (code == 70) {
      impl->setFlags(static_cast<std::uint8_t>(filer->readInt16()));
    } else {
      readGroup(filer, code, vars, database, deferred ? laterNames : nullptr);
      textStyleRead = textStyleRead || code == 340;
    }
    afterFill = code == 69;
  }
  impl->vars = vars;
  // Release 12 records carry no text style: they take the drawing's
  // current one. A newer record without one takes the first text style.
  using Resolver = DimStyleDxfLoadResolver;
  const Resolver::TextStyle mode = r12             ? Resolver::kCurrentTextStyle
                                   : textStyleRead ? Resolver::kKeepTextStyle
                                                   : Resolver::kFirstTextStyle;
  const bool namesKept = !laterNames[0].isEmpty() || !laterNames[1].isEmpty() || !laterNames[2].isEmpty();
  if (loading && (namesKept || mode != Resolver::kKeepTextStyle))
    qxRegisterDxfResolver(filer, QxRxObjectImpl<Resolver, DxfLoadResolver>::createObject(record->objectId(), mode,
                                                                                          laterNames).get());
}

} // namespace

void QxDbDimStyleTableRecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields(filer);
  const QxDbDimVars& v = dimVars();
  for (const Group& group : currentGroups(v, filer->dwgVersion(), filer->filerType() == kQxBagFiler))
    writeGroup(filer, v, group);
}

void QxDbDimStyleTableRecord::dxfOutFields_R12(QxDbDxfFiler* filer) const
{
  QxDbSymbolTableRecord::dxfOutFields_R12(filer);
  const QxDbDimVars& v = dimVars();
  std::vector<Group> groups;
  addRange(groups, 3, 7, false);
  addRange(groups, 40, 48, false);
  addRange(groups, 140, 147, false);
  addRange(groups, 71, 78, false);
  addRange(groups, 170, 178, false);
  for (const Group& group : groups)
    writeGroup(filer, v, group);
}

QxResult QxDbDimStyleTableRecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbSymbolTableRecord::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(u"AcDbDimStyleTableRecord")))
    return eOk;
  readGroups(this, filer, false);
  return eOk;
}

QxResult QxDbDimStyleTableRecord::dxfInFields_R12(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  readGroups(this, filer, true);
  return eOk;
}
