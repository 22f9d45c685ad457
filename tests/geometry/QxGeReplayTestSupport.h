// Fixture of the replay recording tests: recording goes into a fresh
// folder for each test and is switched off again after it.
#pragma once

#include "geometry/QxGeReplay.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class QxGeReplayFolderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/qxreplayXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    qxReplaySettings() = QxReplaySettings();
    qxReplaySettings().folder = QxString(folder_.c_str());
  }

  void TearDown() override
  {
    qxReplaySettings() = QxReplaySettings();
    for (const std::string& f : files())
      unlink((folder_ + "/" + f).c_str());
    rmdir(folder_.c_str());
  }

  // The names of the records written so far, sorted.
  std::vector<std::string> files() const
  {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.c_str())) {
      while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.')
          names.push_back(e->d_name);
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string read(const std::string& name) const
  {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
};
