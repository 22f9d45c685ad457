// The DWG form of dimension style records. One description of the fields
// serves reading and writing: layout A up to AC1014 (R14), layout B from
// AC1500 on, then the common tail of ids. Copies and undo use the form of
// the filer's version, which carries every variable.
#include "dwg/core/QxDbDimStyleTable.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDimStyleTableImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"

namespace {

constexpr int kVersionR14 = 21;
constexpr int kVersion2007Pre = 26;
constexpr int kVersion2010Pre = 28;

// The name of a block record (erased ones too); empty for the null id.
QxString blockName(QxDbObjectId id) { return QxDbSymbolTableImpl::keyOf(id); }

class Reader {
public:
  Reader(QxDbDwgFiler* filer, QxDbDatabase* database) : filer_(filer), database_(database) {}
  void b(bool& v) { v = filer_->readBool(); }
  void rc(std::int8_t& v) { v = static_cast<std::int8_t>(filer_->readUInt8()); }
  void rc(std::int16_t& v) { v = filer_->readUInt8(); }
  void bs(std::int16_t& v) { v = filer_->readInt16(); }
  // 8-bit variables keep the low byte.
  void bs(std::int8_t& v) { v = static_cast<std::int8_t>(filer_->readInt16()); }
  void bs(std::int32_t& v) { v = filer_->readInt16(); }
  void bd(double& v) { v = filer_->readDouble(); }
  void t(QxString& v) { v = filer_->readString(); }
  void cmc(QxCmColor& v) { v.dwgIn(filer_); }
  void h(QxDbObjectId& v) { v = filer_->readHardPointerId(); }
  void reserved() { filer_->readBool(); }
  // Layout A: the combined variables, block names and colour indexes.
  void dimfit(QxDbDimVars& vars) { vars.setDimfit(filer_->readUInt8()); }
  void dimunit(QxDbDimVars& vars) { vars.setDimunit(filer_->readInt16()); }
  void blockByName(QxDbObjectId& id)
  {
    const QxString name = filer_->readString();
    if (!name.isEmpty() && database_)
      id = qxDbArrowheadBlockId(name, database_);
  }
  void colorIndex(QxCmColor& color)
  {
    const std::int16_t index = filer_->readInt16();
    color.setColorIndex(index < 0 ? std::int16_t(0) : index);
  }

private:
  QxDbDwgFiler* filer_;
  QxDbDatabase* database_;
};

class Writer {
public:
  explicit Writer(QxDbDwgFiler* filer) : filer_(filer) {}
  void b(bool v) { filer_->writeBool(v); }
  void rc(std::int8_t v) { filer_->writeUInt8(static_cast<std::uint8_t>(v)); }
  void rc(std::int16_t v) { filer_->writeUInt8(static_cast<std::uint8_t>(v)); }
  void bs(std::int16_t v) { filer_->writeInt16(v); }
  void bs(std::int8_t v) { filer_->writeInt16(v); }
  void bs(std::int32_t v) { filer_->writeInt16(static_cast<std::int16_t>(v)); }
  void bd(double v) { filer_->writeDouble(v); }
  void t(const QxString& v) { filer_->writeString(v); }
  void cmc(const QxCmColor& v) { v.dwgOut(filer_); }
  void h(const QxDbObjectId& v) { filer_->writeHardPointerId(v); }
  void reserved() { filer_->writeBool(false); }
  void dimfit(const QxDbDimVars& vars) { filer_->writeUInt8(static_cast<std::uint8_t>(vars.dimfit())); }
  void dimunit(const QxDbDimVars& vars) { filer_->writeInt16(static_cast<std::int16_t>(vars.dimunit())); }
  void blockByName(const QxDbObjectId& id) { filer_->writeString(blockName(id)); }
  void colorIndex(const QxCmColor& color) { filer_->writeInt16(color.colorIndex()); }

private:
  QxDbDwgFiler* filer_;
};

// The fields in file order; `Vars` is QxDbDimVars or const QxDbDimVars.
template <class Filer, class Vars>
void fileFields(Filer& f, Vars& v, int version)
{
  if (version <= kVersionR14) {
    for (auto* flag : {&v.m_DIMTOL, &v.m_DIMLIM, &v.m_DIMTIH, &v.m_DIMTOH, &v.m_DIMSE1, &v.m_DIMSE2, &v.m_DIMALT,
                       &v.m_DIMTOFL, &v.m_DIMSAH, &v.m_DIMTIX, &v.m_DIMSOXD})
      f.b(*flag);
    f.rc(v.m_DIMALTD);
    f.rc(v.m_DIMZIN);
    f.b(v.m_DIMSD1);
    f.b(v.m_DIMSD2);
    f.rc(v.m_DIMTOLJ);
    f.rc(v.m_DIMJUST);
    f.dimfit(v);
    f.b(v.m_DIMUPT);
    f.rc(v.m_DIMTZIN);
    f.rc(v.m_DIMALTZ);
    f.rc(v.m_DIMALTTZ);
    f.rc(v.m_DIMTAD);
    f.dimunit(v);
    for (auto* value : {&v.m_DIMAUNIT, &v.m_DIMDEC, &v.m_DIMTDEC, &v.m_DIMALTU, &v.m_DIMALTTD})
      f.bs(*value);
    for (auto* value : {&v.m_DIMSCALE, &v.m_DIMASZ, &v.m_DIMEXO, &v.m_DIMDLI, &v.m_DIMEXE, &v.m_DIMRND, &v.m_DIMDLE,
                        &v.m_DIMTP, &v.m_DIMTM, &v.m_DIMTXT, &v.m_DIMCEN, &v.m_DIMTSZ, &v.m_DIMALTF, &v.m_DIMLFAC,
                        &v.m_DIMTVP, &v.m_DIMTFAC, &v.m_DIMGAP})
      f.bd(*value);
    f.t(v.m_DIMPOST);
    f.t(v.m_DIMAPOST);
    f.blockByName(v.m_DIMBLK);
    f.blockByName(v.m_DIMBLK1);
    f.blockByName(v.m_DIMBLK2);
    f.colorIndex(v.m_DIMCLRD);
    f.colorIndex(v.m_DIMCLRE);
    f.colorIndex(v.m_DIMCLRT);
  } else {
    f.t(v.m_DIMPOST);
    f.t(v.m_DIMAPOST);
    for (auto* value : {&v.m_DIMSCALE, &v.m_DIMASZ, &v.m_DIMEXO, &v.m_DIMDLI, &v.m_DIMEXE, &v.m_DIMRND, &v.m_DIMDLE,
                        &v.m_DIMTP, &v.m_DIMTM})
      f.bd(*value);
    if (version >= kVersion2007Pre) {
      f.bd(v.m_DIMFXL);
      f.bd(v.m_DIMJOGANG);
      f.bs(v.m_DIMTFILL);
      f.cmc(v.m_DIMTFILLCLR);
    }
    for (auto* flag : {&v.m_DIMTOL, &v.m_DIMLIM, &v.m_DIMTIH, &v.m_DIMTOH, &v.m_DIMSE1, &v.m_DIMSE2})
      f.b(*flag);
    f.bs(v.m_DIMTAD);
    f.bs(v.m_DIMZIN);
    f.bs(v.m_DIMAZIN);
    if (version >= kVersion2007Pre)
      f.bs(v.m_DIMARCSYM);
    for (auto* value : {&v.m_DIMTXT, &v.m_DIMCEN, &v.m_DIMTSZ, &v.m_DIMALTF, &v.m_DIMLFAC, &v.m_DIMTVP, &v.m_DIMTFAC,
                        &v.m_DIMGAP, &v.m_DIMALTRND})
      f.bd(*value);
    f.b(v.m_DIMALT);
    f.bs(v.m_DIMALTD);
    for (auto* flag : {&v.m_DIMTOFL, &v.m_DIMSAH, &v.m_DIMTIX, &v.m_DIMSOXD})
      f.b(*flag);
    f.cmc(v.m_DIMCLRD);
    f.cmc(v.m_DIMCLRE);
    f.cmc(v.m_DIMCLRT);
    for (auto* value : {&v.m_DIMADEC, &v.m_DIMDEC, &v.m_DIMTDEC, &v.m_DIMALTU, &v.m_DIMALTTD, &v.m_DIMAUNIT,
                        &v.m_DIMFRAC, &v.m_DIMLUNIT, &v.m_DIMDSEP, &v.m_DIMTMOVE, &v.m_DIMJUST})
      f.bs(*value);
    f.b(v.m_DIMSD1);
    f.b(v.m_DIMSD2);
    for (auto* value : {&v.m_DIMTOLJ, &v.m_DIMTZIN, &v.m_DIMALTZ, &v.m_DIMALTTZ})
      f.bs(*value);
    f.b(v.m_DIMUPT);
    f.bs(v.m_DIMATFIT);
    if (version >= kVersion2007Pre)
      f.b(v.m_DIMFXLON);
    if (version >= kVersion2010Pre) {
      f.b(v.m_DIMTXTDIRECTION);
      f.bd(v.m_DIMALTMZF);
      f.t(v.m_DIMALTMZS);
      f.bd(v.m_DIMMZF);
      f.t(v.m_DIMMZS);
    }
    f.bs(v.m_DIMLWD);
    f.bs(v.m_DIMLWE);
  }
  f.reserved();
  f.h(v.m_DIMTXSTY);
  if (version > kVersionR14) {
    for (auto* id : {&v.m_DIMLDRBLK, &v.m_DIMBLK, &v.m_DIMBLK1, &v.m_DIMBLK2})
      f.h(*id);
  }
  if (version >= kVersion2007Pre) {
    for (auto* id : {&v.m_DIMLTYPE, &v.m_DIMLTEX1, &v.m_DIMLTEX2})
      f.h(*id);
  }
}

} // namespace

QxResult QxDbDimStyleTableRecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(false, false);
  const QxResult base = QxDbSymbolTableRecord::dwgInFields(filer);
  if (base != eOk)
    return base;
  // Read into a copy: the set stays whole when the stream fails midway.
  QxDbDimVars vars = dimVars();
  Reader reader(filer, database());
  fileFields(reader, vars, filer->dwgVersion());
  dimStyleImpl()->vars = vars;
  return eOk;
}

void QxDbDimStyleTableRecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTableRecord::dwgOutFields(filer);
  Writer writer(filer);
  fileFields(writer, dimVars(), filer->dwgVersion());
}
