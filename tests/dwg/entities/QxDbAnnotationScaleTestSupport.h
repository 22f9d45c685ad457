// A started DWG core module and a new metric drawing, with shortcuts to
// its scale list and its two annotation scale collections, for the tests
// of scales and annotation scale contexts.
#pragma once

#include "dwg/core/QxDbDictionary.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbScaleImpl.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <string>
#include <vector>

class VoScaleDrawingTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = newDrawing(1);
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  static QxSmartPtr<QxDbDatabase> newDrawing(int measurement)
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    db->initialize(measurement);
    return db;
  }

  QxDbAnnotationScaleCollectionBase* scales() const { return qxDbAnnotationScales(db_.get()); }
  QxDbAnnotationScaleCollectionBase* views() const { return qxDbAnnotationScaleViews(db_.get()); }

  static QxDbDictionaryPtr list(QxDbDatabase* db, QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxDbObjectPtr object = db->getScaleListDictionaryId().openObject(mode);
    return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(object.get()));
  }
  static QxDbScalePtr openScale(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead, bool erased = false)
  {
    QxDbObjectPtr object = id.openObject(mode, erased);
    return QxDbScalePtr(dynamic_cast<QxDbScale*>(object.get()));
  }
  // The scale stored in the list under `key`.
  QxDbObjectId scaleAt(const char16_t* key) const { return list(db_.get())->getIdAt(QxString(key)); }

  // A scale added to the list under `key` (it gets no contexts).
  QxDbObjectId addScale(QxDbDatabase* db, const char16_t* key, const char16_t* name, double paper, double drawing)
  {
    QxDbScalePtr scale = QxDbScale::createObject();
    scale->scaleImpl()->name = QxString(name);
    scale->scaleImpl()->paperUnits = paper;
    scale->scaleImpl()->drawingUnits = drawing;
    return list(db, QxDb::kForWrite)->setAt(QxString(key), scale.get());
  }

  static std::vector<std::u16string> memberNames(const QxDbAnnotationScaleCollectionBase* collection)
  {
    std::vector<std::u16string> names;
    for (const auto& [name, context] : collection->members())
      names.push_back(voText(name));
    return names;
  }

  QxSmartPtr<QxDbDatabase> db_;
};
