// The drawing's list of outside files: registrations, lookups that find
// or lose files, refreshes from the file system and filtered iteration;
// and the names text styles register their fonts under.
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbTextFontDependency.h"
#include "dwg/core/QxFileDependencyManager.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/gi/QxGiTextStyle.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Finds the files it was told of, and notes the search hints asked for.
class FakeHost : public QxDbHostAppServices {
public:
  QxString findFile(const QxString& fileName, QxRxObject*, QxFindFileHint hint) override
  {
    hints.push_back(int(hint));
    const auto found = files.find(voText(fileName));
    return found == files.end() ? QxString() : found->second;
  }
  std::map<std::u16string, QxString> files;
  std::vector<int> hints;
};

class QxFileDependencyManagerTest : public VoInitializedDrawingTest {
protected:
  void SetUp() override
  {
    VoInitializedDrawingTest::SetUp();
    db_->dbImpl()->hostServices = &host_;
    // A manager of its own: the drawing's already lists its standard font.
    manager_ = qxCreateFileDependencyManager(db_.get());
    folder_ = fs::temp_directory_path() / ("qx-filedeps-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override
  {
    manager_ = nullptr;
    fs::remove_all(folder_);
    VoInitializedDrawingTest::TearDown();
  }

  // A file of `size` bytes in the test folder; its path.
  QxString makeFile(const char* name, std::size_t size)
  {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return QxString(path.string().c_str());
  }
  std::vector<std::uint32_t> walk(const char16_t* feature, bool modifiedOnly = false, bool graphicsOnly = false)
  {
    std::vector<std::uint32_t> out;
    manager_->beginIteration(QxString(feature), modifiedOnly, graphicsOnly, false);
    for (std::uint32_t index = manager_->nextEntryIndex(); index; index = manager_->nextEntryIndex())
      out.push_back(index);
    manager_->endIteration();
    return out;
  }

  QxStaticRxObject<FakeHost> host_;
  QxFileDependencyManagerPtr manager_;
  fs::path folder_;
};

TEST_F(QxFileDependencyManagerTest, RegistrationsCountAndKeysIgnoreCase)
{
  const QxString text(u"Acad:Text");
  EXPECT_EQ(manager_->addEntry(text, QxString(u"romans.shx"), false, false), 1u);
  EXPECT_EQ(manager_->addEntry(text, QxString(u"ROMANS.SHX"), false, false), 1u);
  EXPECT_EQ(manager_->addEntry(text, QxString(u"romans.shx"), true, true), 1u);
  EXPECT_EQ(manager_->addEntry(QxString(u"Acad:Image"), QxString(u"romans.shx"), false, false), 2u);

  QxSmartPtr<QxFileDependencyInfo> entry;
  ASSERT_EQ(manager_->entryByName(text, QxString(u"Romans.shx"), entry, true), eOk);
  EXPECT_EQ(entry->referenceCount, 2);
  EXPECT_FALSE(entry->affectsGraphics) << "a repeated registration changes nothing else";
  EXPECT_TRUE(entry->modified);
  EXPECT_EQ(entry->index, 1);

  // Index 0 is no entry; indexes above 65536 name the position 65536 below.
  EXPECT_EQ(manager_->entryByIndex(0, entry, true), eInvalidIndex);
  EXPECT_EQ(manager_->entryByIndex(3, entry, true), eInvalidIndex);
  ASSERT_EQ(manager_->entryByIndex(0x10001, entry, true), eOk);
  EXPECT_EQ(entry->index, 1);

  EXPECT_EQ(manager_->removeEntryByName(text, QxString(u"romans.shx"), false), eOk);
  EXPECT_EQ(manager_->entryByName(text, QxString(u"romans.shx"), entry, true), eOk);
  EXPECT_EQ(manager_->removeEntryByName(text, QxString(u"romans.shx"), false), eOk);
  EXPECT_EQ(manager_->entryByName(text, QxString(u"romans.shx"), entry, true), eKeyNotFound);
  EXPECT_EQ(manager_->removeEntryByName(text, QxString(u"romans.shx"), false), eKeyNotFound);
  EXPECT_EQ(manager_->removeEntryByIndex(2, true), eOk) << "force drops every registration";
  EXPECT_EQ(manager_->entryByIndex(2, entry, true), eInvalidIndex);

  // A file added again gets its old index back.
  EXPECT_EQ(manager_->addEntry(text, QxString(u"romans.shx"), false, false), 1u);
  EXPECT_EQ(manager_->addEntry(text, QxString(u"txt.shx"), false, false), 3u);
}

TEST_F(QxFileDependencyManagerTest, LookupsFindTheFileOrDropTheEntry)
{
  const QxString found = makeFile("found.shx", 5);
  host_.files[u"found.shx"] = found;
  host_.files[u"moved.pc3"] = makeFile("moved.pc3", 7);
  const std::uint32_t foundIndex = manager_->addEntry(QxString(u"Acad:Text"), QxString(u"found.shx"), false, false);
  const std::uint32_t missing = manager_->addEntry(QxString(u"Acad:Image"), QxString(u"gone.png"), true, false);
  manager_->addEntry(QxString(u"Acad:PlotConfig"), QxString(u"moved.pc3"), false, false);
  manager_->addEntry(QxString(u"Acad:XRef"), QxString(u"gone.dwg"), false, false);

  QxSmartPtr<QxFileDependencyInfo> entry;
  ASSERT_EQ(manager_->entryByIndex(foundIndex, entry, false), eOk);
  EXPECT_EQ(voText(entry->fileName), u"found.shx");
  EXPECT_EQ(voText(entry->foundPath), voText(QxString((folder_.string() + "/").c_str())));
  EXPECT_EQ(entry->fileSize, 5);
  EXPECT_GT(entry->timeStamp, 0);
  EXPECT_TRUE(entry->modified);
  EXPECT_EQ(host_.hints, std::vector<int>{1}) << "fonts are searched as fonts";

  EXPECT_EQ(manager_->refreshEntryByIndex(foundIndex), eOk);
  ASSERT_EQ(manager_->entryByIndex(foundIndex, entry, true), eOk);
  EXPECT_FALSE(entry->modified);
  // A file that grew marks its entry modified at the next lookup.
  std::ofstream(folder_ / "found.shx", std::ios::app) << "more";
  ASSERT_EQ(manager_->entryByIndex(foundIndex, entry, false), eOk);
  EXPECT_TRUE(entry->modified);
  EXPECT_EQ(entry->fileSize, 9);

  EXPECT_EQ(manager_->entryByIndex(missing, entry, false), eKeyNotFound);
  EXPECT_EQ(entry.get(), nullptr);
  EXPECT_EQ(manager_->entryByIndex(missing, entry, true), eInvalidIndex) << "a missing file drops its entry";

  // Counting looks up the rest: the missing drawing goes, two stay.
  EXPECT_EQ(manager_->entryCount(), 2u);
  EXPECT_EQ(manager_->refreshEntryByName(QxString(u"Acad:XRef"), QxString(u"gone.dwg")), eKeyNotFound);
}

TEST_F(QxFileDependencyManagerTest, IterationFiltersAndFeatures)
{
  for (const char* name : {"a.shx", "b.shx", "c.png", "d.pc3"})
    host_.files[voText(QxString(name))] = makeFile(name, 1);
  const std::uint32_t a = manager_->addEntry(QxString(u"Acad:Text"), QxString(u"a.shx"), false, false);
  const std::uint32_t b = manager_->addEntry(QxString(u"Acad:Text"), QxString(u"b.shx"), true, false);
  const std::uint32_t c = manager_->addEntry(QxString(u"Acad:Image"), QxString(u"c.png"), true, false);
  const std::uint32_t d = manager_->addEntry(QxString(u"Acad:PlotConfig"), QxString(u"d.pc3"), false, false);
  manager_->addEntry(QxString(u"Acad:Text"), QxString(u"lost.shx"), false, false);

  EXPECT_EQ(walk(u""), (std::vector<std::uint32_t>{a, b, c, d})) << "the missing font is dropped on the way";
  EXPECT_EQ(walk(u"Acad:Text"), (std::vector<std::uint32_t>{a, b}));
  EXPECT_TRUE(walk(u"ACAD:TEXT").empty()) << "the feature filter minds case";
  EXPECT_EQ(walk(u"", false, true), (std::vector<std::uint32_t>{b, c}));
  manager_->refreshEntryByIndex(a);
  manager_->refreshEntryByIndex(c);
  EXPECT_EQ(walk(u"", true), (std::vector<std::uint32_t>{b, d}));
  EXPECT_EQ(manager_->nextEntryIndex(), 0u) << "no walk after endIteration";

  QxSmartPtr<QxRxDictionary> features;
  manager_->collectFeatures(features);
  ASSERT_TRUE(features);
  EXPECT_EQ(features->numEntries(), 3u);
  EXPECT_TRUE(features->has(QxString(u"acad:plotconfig")));
}

TEST_F(QxFileDependencyManagerTest, EntriesCopyAndCloneEveryField)
{
  QxSmartPtr<QxFileDependencyInfo> entry = QxFileDependencyInfo::create();
  entry->fullFileName = QxString(u"x.dwg");
  entry->fileName = QxString(u"x.dwg");
  entry->foundPath = QxString(u"/d/");
  entry->fingerprintGuid = QxString(u"{F}");
  entry->versionGuid = QxString(u"{V}");
  entry->feature = QxString(u"Acad:XRef");
  entry->modified = true;
  entry->affectsGraphics = true;
  entry->index = 0x10002;
  entry->timeStamp = 11;
  entry->fileSize = 12;
  entry->referenceCount = 3;
  QxSmartPtr<QxFileDependencyInfo> copy(dynamic_cast<QxFileDependencyInfo*>(entry->cloneObject().get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(voText(copy->foundPath), u"/d/");
  EXPECT_EQ(voText(copy->versionGuid), u"{V}");
  EXPECT_TRUE(copy->affectsGraphics);
  EXPECT_EQ(copy->index, 0x10002);
  EXPECT_EQ(copy->fileSize, 12);
  EXPECT_EQ(copy->referenceCount, 3);
  EXPECT_EQ(voThrownCode([&] { copy->copyContentsFrom(manager_.get()); }), eNotThatKindOfClass);
}

TEST(QxTextFontDependencyTest, ShxNamesGetTheirExtensionWhenTheyHaveNone)
{
  const struct {
    const char16_t* name;
    const char16_t* expected;
  } cases[] = {
      {u"", u""},           {u"txt", u"txt.shx"},         {u"romans.shx", u"romans.shx"},
      {u"arial.ttf", u"arial.ttf"}, {u"abc", u"abc.shx"}, {u"font.sh", u"font.sh.shx"},
      {u".shx", u".shx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(voText(qxShxFileName(QxString(c.name))), c.expected) << voText(QxString(c.name)).size();
}

TEST_F(QxFileDependencyManagerTest, FontNamesOfShxAndTrueTypeStyles)
{
  QxGiTextStyle style;
  style.setFileName(QxString(u"romans"));
  EXPECT_EQ(voText(qxFontDependencyName(style, db_.get())), u"romans.shx");
  EXPECT_EQ(voText(qxBigFontDependencyName(style)), u"");
  style.setBigFontFileName(QxString(u"bigfont"));
  EXPECT_EQ(voText(qxBigFontDependencyName(style)), u"bigfont.shx");
  // Without font services the TrueType file stays as stored.
  style.setFileName(QxString(u"arial"));
  style.setFaceAndDescriptor(QxString(u"Arial"), 0);
  EXPECT_EQ(voText(qxFontDependencyName(style, db_.get())), u"arial");
}

} // namespace
