// The DXF entity readers: four DXF names stand for several classes each
// ("DIMENSION" seven dimension kinds, "INSERT" block references and
// multiple inserts, "POLYLINE" four polyline kinds, "VERTEX" five vertex
// kinds), and only the record's groups tell which. The DXF loader makes a
// reader for such a record; the reader reads just the groups that decide
// the class (flag group 70 in release 12 files, the subclass markers in
// newer ones), creates the real entity, hands it its object id, rewinds
// the filer to the start of the record and lets the entity read the whole
// record itself.
//
// A class that the record needs and that is not registered is the error
// "QxDbQxDb<kit class>is not loaded" (code 313).
#pragma once

#include "dwg/core/QxDbEntity.h"

#include <cstdint>

class QxDbDxfBase : public QxDbEntity {
  QX_DECLARE_RX_MEMBERS(QxDbDxfBase);

public:
  ~QxDbDxfBase() override;

  // Reads the deciding groups in the form of the filer's version, creates
  // the entity and returns the entity's own read of the record. 69 (bad
  // DXF sequence) when the groups name no class.
  QxResult dxfIn(QxDbDxfFiler* filer) override;
  // The common groups of the subclass-marked form: the last 330 group
  // gives the owner, 67 the space; the "AcDbEntity" data are passed over.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;

  // The kind read from the groups.
  std::int16_t flags() const { return flags_; }
  // The entity made from the kind; null before dxfIn chose it.
  QxDbEntity* createdEntity() const { return created_.get(); }

protected:
  QxDbDxfBase();

  // Makes the entity of the kind in `flags_` into `created_`; false when
  // the kind names none.
  virtual bool createEntity() = 0;
  // Creates the built-in class `number` into `created_`; the "is not
  // loaded" error names `kitName` when the class is not registered.
  void createBuiltIn(unsigned number, const char16_t* kitName);
  // Vertices keep a null owner when their groups name none.
  virtual bool isVertexReader() const { return false; }
  // Passes over the groups up to the end of the current subclass data,
  // noting the flag and count groups among them.
  void passOverSubclassData(QxDbDxfFiler* filer);
  void noteGroup(QxDbDxfFiler* filer, int code);

  std::int16_t flags_ = 0;
  QxSmartPtr<QxDbEntity> created_;
  // Flag (70) and count (70, 71) groups passed over before the class
  // data: they decide for records that carry no class marker.
  bool seenFlags_ = false;
  bool seenCounts_ = false;
  std::int16_t firstFlags_ = 0;
  std::int16_t lastFlags_ = 0;
};

class QxDbDxfDimension : public QxDbDxfBase {
  QX_DECLARE_RX_MEMBERS(QxDbDxfDimension);

public:
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;

protected:
  // The dimension type in the low four bits; 7 to 15 make nothing.
  bool createEntity() override;
};

class QxDbDxfInsert : public QxDbDxfBase {
  QX_DECLARE_RX_MEMBERS(QxDbDxfInsert);

public:
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  // A column (70) or row (71) count group before the extended data makes
  // a multiple insert, whatever its value.
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;

protected:
  bool createEntity() override;
};

class QxDbDxfPolyline : public QxDbDxfBase {
  QX_DECLARE_RX_MEMBERS(QxDbDxfPolyline);

public:
  // Both forms also tell a DXF loader the class of the "VERTEX" records
  // that follow.
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;

protected:
  bool createEntity() override;

private:
  void setVertexClass(QxDbDxfFiler* filer) const;
};

class QxDbDxfVertex : public QxDbDxfBase {
  QX_DECLARE_RX_MEMBERS(QxDbDxfVertex);

public:
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  QxResult dxfInFields_R12(QxDbDxfFiler* filer) override;

protected:
  bool createEntity() override;
  bool isVertexReader() const override { return true; }
};
