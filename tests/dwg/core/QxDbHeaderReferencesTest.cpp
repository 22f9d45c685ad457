// What a drawing's header tells the purge and write-block-clone filers
// beyond its header variables: the standard objects they must keep.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbHeaderFiling.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

#include <algorithm>
#include <vector>

namespace {

// Collects the hard references it is given.
class ReferenceFiler : public QxIdFiler {
public:
  explicit ReferenceFiler(QxDbFilerType kind) : kind_(kind) {}
  QxDbFilerType filerType() const override { return kind_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return 33;
  }
  void addReference() override {}
  void releaseReference() override {}
  void writeHardPointerId(const QxDbObjectId& id) override { ids.push_back(id); }
  bool has(const QxDbObjectId& id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

  std::vector<QxDbObjectId> ids;

private:
  QxDbFilerType kind_;
};

class HeaderReferencesTest : public VoLayoutTest {
protected:
  QxDbObjectId entry(QxDbObjectId dictionaryId, const char16_t* name)
  {
    return open<QxDbDictionary>(dictionaryId)->getIdAt(QxString(name));
  }
};

TEST_F(HeaderReferencesTest, APurgeKeepsTheStandardObjects)
{
  QxDbVisualStylePtr realistic = QxDbVisualStyle::createObject();
  QxDbVisualStylePtr mine = QxDbVisualStyle::createObject();
  {
    QxDbDictionaryPtr styles = open<QxDbDictionary>(db_->getVisualStyleDictionaryId(true), QxDb::kForWrite);
    styles->setAt(QxString(u"Realistic"), realistic.get());
    styles->setAt(QxString(u"Mine"), mine.get());
  }
  ReferenceFiler purge(kQxPurgeFiler);
  db_->dwgOutFields(&purge);
  EXPECT_TRUE(purge.has(db_->getRegAppAcadId()));
  EXPECT_TRUE(purge.has(db_->getMLineStyleDictionaryId()));
  EXPECT_TRUE(purge.has(entry(db_->getMLineStyleDictionaryId(), u"Standard")));
  EXPECT_TRUE(purge.has(realistic->objectId())) << "a standard visual style";
  EXPECT_FALSE(purge.has(mine->objectId())) << "a visual style of the user's may go";

  ReferenceFiler ids(kQxIdFiler);
  db_->dwgOutFields(&ids);
  EXPECT_FALSE(ids.has(realistic->objectId())) << "only the purge filer hears of them";
}

TEST_F(HeaderReferencesTest, AWriteBlockCarriesTheStandardRecords)
{
  ReferenceFiler wblock(kQxWblockCloneFiler);
  db_->dwgOutFields(&wblock);
  for (const QxDbObjectId& id : {db_->getRegAppAcadId(), db_->getLayerZeroId(), db_->getTextStyleStandardId(),
                                 db_->getDimStyleStandardId()}) {
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(wblock.has(id));
  }
}

} // namespace
