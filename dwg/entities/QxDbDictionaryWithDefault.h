// QxDbDictionaryWithDefault: a dictionary that also names one object as its
// default ("ACDBDICTIONARYWDFLT"). The drawing's plot style name dictionary
// ("ACAD_PLOTSTYLENAME") is one, with "Normal" as its default entry.
#pragma once

#include "dwg/core/QxDbDictionary.h"

class QxDbDatabase;

using QxDbDictionaryWithDefaultPtr = QxSmartPtr<class QxDbDictionaryWithDefault>;

class QxDbDictionaryWithDefault : public QxDbDictionary {
public:
  static QxRxClass* desc();
  QxRxClass* classDescriptor() const override;
  QxRxObject* queryProtocol(const QxRxClass* asked) const override;
  // eExtendedError when registered already.
  static void rxInit();
  // eNotInitializedYet when not registered.
  static void rxUninit();
  static QxRxObjectPtr pseudoConstructor();

  // A new empty dictionary through the registered class;
  // eNotInitializedYet when the class is not registered.
  static QxDbDictionaryWithDefaultPtr createObject();

  QxDbDictionaryWithDefault();
  ~QxDbDictionaryWithDefault() override;

  // The default entry (null for a new dictionary). Neither checks the open
  // mode.
  QxDbObjectId defaultId() const;
  void setDefaultId(QxDbObjectId id);

  // The dictionary's data, then the default as a hard pointer.
  QxResult dwgInFields(QxDbDwgFiler* filer) override;
  void dwgOutFields(QxDbDwgFiler* filer) const override;
  // The dictionary's groups, then "AcDbDictionaryWithDefault" with 340 the
  // default (the last 340 read wins).
  QxResult dxfInFields(QxDbDxfFiler* filer) override;
  void dxfOutFields(QxDbDxfFiler* filer) const override;
};

// The entry of the plot style name dictionary at `index` (in the order the
// entries were added), its default entry for an index beyond them; null
// when the database has no plot style name dictionary. A dictionary of
// another class throws the wrong-class error.
QxDbObjectId qxPlotStyleNameIdByIndex(std::uint32_t index, QxDbDatabase* database);
