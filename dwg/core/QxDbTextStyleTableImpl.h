// The implementation record of text styles: the symbol table record and
// the font description in one. Internal to the DWG core.
#pragma once

#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "runtime/gi/QxGiTextStyle.h"

class QxDbTextStyleTableRecordImpl : public QxDbSymbolTableRecordImpl, public QxGiTextStyle {
public:
  QxDbTextStyleTableRecordImpl();
  ~QxDbTextStyleTableRecordImpl() override;

  static QxDbTextStyleTableRecordImpl* of(const QxDbTextStyleTableRecord* record);

  // The DXF group 70 form: the record flags with 1 for a shape file and 4
  // for vertical text.
  std::uint8_t getFlags() const override;
  void setFlags(std::uint8_t flags) override;
  // Shape-file entries are written without a name.
  QxString dxfName() const override;
  // The base resolution; a shape-file entry whose xref block is not found
  // has its id marked erased (its file is not in the host drawing).
  void resolveXrefBlock(const QxDbSymbolTable* blockTable) override;

  // A font file the drawing depends on through this style, listed in the
  // database's file dependencies under "Acad:Text" while registered.
  struct FontDependency {
    bool registered = false;
    QxString name;
  };
  // The names the fonts call for now: the font file with ".shx" when it
  // has no three-letter extension (a TrueType face's file as it stands),
  // the big font file likewise.
  QxString fontDependencyName() const;
  QxString bigFontDependencyName() const;
  // In a database: the entry of the stored name goes, one for `name` comes
  // (when not empty), and the dependency counts as registered. Nothing
  // when both names are empty.
  void updateDependency(FontDependency& dependency, const QxString& name);
  // Both entries leave the database's list.
  void unregisterDependencies();
  // Both dependencies (or only those not registered) take fresh names.
  void refreshDependencies(bool onlyUnregistered);

  double priorSize = 0.2;
  std::uint32_t changeCounter = 0;
  FontDependency fontDependency;
  FontDependency bigFontDependency;

private:
  void removeDependencyEntry(const FontDependency& dependency);
};
