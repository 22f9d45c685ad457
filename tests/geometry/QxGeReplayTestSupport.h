// Support of the replay tests: the sections an operator writes, operators
// read back from them, and a fixture whose recording goes into a fresh
// folder for each test and is switched off again after it.
#pragma once

#include "geometry/QxGeReplay.h"
#include "geometry/QxGeReplayOpJson.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The input or output section an operator writes, as JSON text.
inline std::string qxReplaySection(const QxReplay::Operator& op, bool input)
{
  QxReplayJsonWriter json;
  json.beginObject();
  input ? op.writeInput(json) : op.writeOutput(json);
  json.endObject();
  return json.text();
}

// A new operator of the same class read back from `op`'s input section.
template <class Op>
std::unique_ptr<Op> qxReplayReadBack(const Op& op)
{
  const QxJsonDocument document(qxReplaySection(op, true));
  QxJsonReadCursor cursor(document);
  auto copy = std::make_unique<Op>();
  copy->readInput(cursor);
  return copy;
}

template <class Op>
void qxReplayReadInputText(Op& op, const std::string& text)
{
  const QxJsonDocument document(text);
  QxJsonReadCursor cursor(document);
  op.readInput(cursor);
}

inline std::string qxReplayUtf8(const QxString& text)
{
  std::string out;
  QxCodePageMap::utf16ToUtf8(text.c_str(), 0, out);
  return out;
}

// The code of the QxError `call` throws, eOk when it throws none.
inline QxResult qxReplayErrorCode(const std::function<void()>& call)
{
  try {
    call();
  } catch (const QxError& e) {
    return e.code();
  }
  return eOk;
}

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
