// A database with a named objects dictionary and the material, dictionary
// and xrecord classes registered, with helpers that file materials.
#pragma once

#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/core/QxDbMaterialImpl.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/gi/QxGiVariant.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <string>

class QxDbMaterialTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    QxDbXrecord::rxInit();
    QxResBuf::rxInit();
    QxDbMaterial::rxInit();
    QxGiVariant::rxInit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    QxDbDictionaryPtr root = QxDbDictionary::createObject();
    dbImpl()->idNamedObjectsDictionary = db_->addObject(root.get());
  }
  void unregisterMore() override
  {
    QxGiVariant::rxUninit();
    QxDbMaterial::rxUninit();
    QxResBuf::rxUninit();
    QxDbXrecord::rxUninit();
    QxDbDictionary::rxUninit();
  }

  QxDbDatabaseImpl* dbImpl() const { return QxDbDatabaseImpl::of(db_.get()); }

  static QxDbMaterialPtr openMaterial(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbMaterialPtr(dynamic_cast<QxDbMaterial*>(object.get()));
  }
  static QxDbDictionaryPtr openDictionary(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(object.get()));
  }
  // A material added to "ACAD_MATERIAL" (made when missing) under `name`.
  QxDbMaterialPtr addMaterial(const char16_t* name)
  {
    QxDbDictionaryPtr root = openDictionary(dbImpl()->idNamedObjectsDictionary);
    QxDbObjectId dictId = root->getIdAt(QxString(u"ACAD_MATERIAL"));
    if (dictId.isNull()) {
      QxDbDictionaryPtr made = QxDbDictionary::createObject();
      dictId = root->setAt(QxString(u"ACAD_MATERIAL"), made.get());
    }
    dbImpl()->idMaterialDictionary = dictId;
    QxDbMaterialPtr material = QxDbMaterial::createObject();
    material->setName(QxString(name));
    openDictionary(dictId)->setAt(QxString(name), material.get());
    return material;
  }

  // Writes `material` to a DWG stream of `type` and `version` and reads it
  // into a new material.
  QxDbMaterialPtr dwgCopy(QxDbMaterial* material, QxDbFilerType type, int version)
  {
    QxBinaryData bytes;
    VoVersionedStream out(type, version);
    out.openWriteBuffer(bytes);
    material->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, version);
    in.attachForReading(&bytes);
    QxDbMaterialPtr copy = QxDbMaterial::createObject();
    copy->materialImpl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  // The groups a file filer writes for `material` at `version` after its
  // subclass marker, one value per line.
  static std::string dxfGroups(QxDbMaterial* material, int version)
  {
    VoDxfRig rig(false, version);
    material->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    const std::string marker = "100\nAcDbMaterial\n";
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
  }

  // A material read by a file filer of `version` from `groups`.
  QxDbMaterialPtr dxfRead(const std::string& groups, int version = 33, QxDbMaterial* into = nullptr)
  {
    VoDxfRig rig(false, version);
    rig.load("100\nAcDbMaterial\n" + groups + "0\nEND\n");
    QxDbMaterialPtr material = into ? QxDbMaterialPtr(into) : QxDbMaterial::createObject();
    EXPECT_EQ(material->dxfInFields(rig.filer.get()), eOk);
    return material;
  }
};
