#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxPwdCache.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> walk(QxPwdCache* cache)
{
  std::vector<std::u16string> seen;
  for (QxSmartPtr<QxPwdIterator> it = cache->newIterator(); !it->done(); it->next()) {
    QxString password;
    it->get(password);
    seen.emplace_back(password.c_str());
  }
  return seen;
}

TEST(QxPwdCache, KeepsPasswordsInOrderWithDuplicates)
{
  QxSmartPtr<QxPwdCache> cache = QxPwdCache::createObject();
  QxSmartPtr<QxPwdIterator> early = cache->newIterator();
  EXPECT_TRUE(early->done());
  QxString untouched(u"keep");
  early->get(untouched);
  EXPECT_EQ(std::u16string(untouched.c_str()), u"keep");

  cache->add(QxString(u"one"));
  cache->add(QxString(u"two"));
  cache->add(QxString(u"one"));
  EXPECT_EQ(walk(cache.get()), (std::vector<std::u16string>{u"one", u"two", u"one"}));
  // An iterator made before the additions sees them.
  EXPECT_FALSE(early->done());
  QxString first;
  early->get(first);
  EXPECT_EQ(std::u16string(first.c_str()), u"one");
}

TEST(QxPwdCache, HostServicesKeepOneCache)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  QxSmartPtr<QxPwdCache> cache = host.passwordCache();
  ASSERT_TRUE(cache);
  EXPECT_TRUE(cache->newIterator()->done());
  cache->add(QxString(u"secret"));
  EXPECT_EQ(host.passwordCache().get(), cache.get());
  EXPECT_EQ(walk(host.passwordCache().get()), (std::vector<std::u16string>{u"secret"}));
}

// The companion file opens only when it exists beside the drawing.
TEST(QxDbHostAppServicesHistory, OpensAnExistingCompanionOnly)
{
  QxRxSystemServices* previous = qxSystemServices();
  QxStaticRxObject<RxSystemServicesImpl> system;
  qxSetSystemServices(&system);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vo_history_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string drawing = (folder / "plan.dwg").string();

  QxStaticRxObject<QxDbHostAppServices2> host;
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  EXPECT_FALSE(host.openHistoryFile(db.get()));
  db->setFilename(QxString(drawing.c_str()));
  EXPECT_FALSE(host.openHistoryFile(db.get()));
  EXPECT_FALSE(std::filesystem::exists(drawing + ".history"));

  std::ofstream(drawing + ".history") << "log";
  QxSmartPtr<QxStreamBuf> history = host.openHistoryFile(db.get());
  ASSERT_TRUE(history);
  EXPECT_EQ(history->length(), 3u);
  history = nullptr;

  std::filesystem::remove_all(folder);
  qxSetSystemServices(previous);
}

} // namespace
