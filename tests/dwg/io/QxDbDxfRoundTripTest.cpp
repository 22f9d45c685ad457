// DXF round trips: a file loaded and written back, in its own version and
// encoding and in every other, is loaded and written again; the second
// generation must equal the first byte for byte, and an independent reader
// (ezdxf) must audit the first generation clean.
#include "QxDwgIoTestSupport.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbVersion.h"
#include "runtime/io/QxFlatMemStream.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kVersions[] = {16, 19, 21, 23, 25, 27, 29, 31, 33};

struct Source {
  const char* file;
  int version;
  bool binary;
};

// The ezdxf fixtures and the ACadSharp samples. Tables, table records and
// block begins carry no handle in an AC1009 file, so every load gives them
// handles of its own: the handle seed must stay put all the same.
constexpr Source kSources[] = {
    {"dxf/r2000_ascii.dxf", 23, false},
    {"dxf/r2000_binary.dxf", 23, true},
    {"dxf/r2018_ascii.dxf", 33, false},
    {"dxf/r2018_binary.dxf", 33, true},
    {"acadsharp/sample_AC1015_ascii.dxf", 23, false},
    {"acadsharp/sample_AC1015_binary.dxf", 23, true},
    {"acadsharp/sample_AC1032_ascii.dxf", 33, false},
    {"acadsharp/sample_AC1032_binary.dxf", 33, true},
    {"dxf/r12_ascii.dxf", 16, false},
    {"dxf/r12_binary.dxf", 16, true},
    {"acadsharp/sample_AC1009_ascii.dxf", 16, false},
    {"acadsharp/sample_AC1009_binary.dxf", 16, true},
};

std::string nameOf(int version, bool binary)
{
  return std::string(qxDwgVersionName(version)) + (binary ? " binary" : " ASCII");
}

// Where two generations part: the first differing line of ASCII files with
// the lines before it, or the first differing byte offset.
std::string firstDifference(const std::string& a, const std::string& b, bool binary)
{
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  std::ostringstream out;
  out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at;
  if (binary)
    return out.str();
  std::size_t lineStart = at;
  for (int lines = 0; lineStart > 0 && lines < 6; --lineStart)
    if (a[lineStart - 1] == '\n')
      ++lines;
  auto excerpt = [&](const std::string& s) {
    std::size_t end = at;
    for (int lines = 0; end < s.size() && lines < 2; ++end)
      if (s[end] == '\n')
        ++lines;
    return s.substr(lineStart, end - lineStart);
  };
  out << "\n--- first:\n" << excerpt(a) << "--- second:\n" << excerpt(b);
  return out.str();
}

class QxDbDxfRoundTripTest : public VoDbIoModuleTest {
protected:
  // A database read from `bytes`; the result code (-1 when none) goes to
  // `code`.
  static QxSmartPtr<QxDbDatabase> load(std::string& bytes, int& code)
  {
    QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
    QxStreamBufPtr stream = QxFlatMemStream::create(bytes.data(), bytes.size());
    code = voThrownCode([&] { db->readFile(stream.get(), false, nullptr, QxString(), false); });
    return db;
  }

  static std::string write(QxDbDatabase* db, int version, bool binary, int& code)
  {
    QxSmartPtr<QxMemoryStream> out = QxMemoryStream::create();
    code = voThrownCode([&] { db->writeFile(out.get(), binary ? 2 : 1, version, false, 16); });
    return voStreamBytes(out.get());
  }

  // `db` written in `version` and the encoding, loaded and written again:
  // both generations must be equal. The first one, or nothing when a step
  // failed.
  static std::string expectSecondGenerationEqual(QxDbDatabase* db, int version, bool binary)
  {
    int code = -1;
    std::string once = write(db, version, binary, code);
    EXPECT_EQ(code, -1) << "first write";
    if (code != -1)
      return std::string();
    QxSmartPtr<QxDbDatabase> again = load(once, code);
    EXPECT_EQ(code, -1) << "second load";
    if (code != -1)
      return std::string();
    const std::string twice = write(again.get(), version, binary, code);
    EXPECT_EQ(code, -1) << "second write";
    again = nullptr;
    EXPECT_TRUE(once == twice) << firstDifference(once, twice, binary);
    return once;
  }

  // Keeps `bytes` in `dir` for the audit, named after the version,
  // encoding and source.
  static void keepForAudit(const votest::TempDir& dir, const char* source, int version, bool binary,
                           const std::string& bytes, std::vector<std::string>& audited)
  {
    std::string name = std::string(source);
    for (char& c : name)
      if (c == '/')
        c = '_';
    const auto path = dir.path() / (std::string(qxDwgVersionName(version)) + (binary ? "_b_" : "_a_") + name);
    votest::writeFile(path, bytes);
    audited.push_back(path.string());
  }

  // ezdxf's audit of every file kept, in one run.
  static void expectCleanAudit(const votest::TempDir& dir, const std::vector<std::string>& audited)
  {
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "/usr/bin/python3 has no ezdxf";
    // Clean means no error and nothing for ezdxf to fix.
    std::string command = "/usr/bin/python3 '" + votest::testDataPath("dxf/audit_dxf.py").string() + "' --strict";
    for (const std::string& path : audited)
      command += " '" + path + "'";
    command += " > '" + (dir.path() / "audit.log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << votest::readFile(dir.path() / "audit.log");
  }
};

// Every source written in every version and encoding from one loaded
// database; each file loaded and written again in the same version and
// encoding gives the same bytes. The files written in the source's own
// version and encoding, and every version of the first fixtures, go to
// ezdxf's audit in one run.
TEST_F(QxDbDxfRoundTripTest, SecondGenerationEqualsTheFirstForEveryVersionAndEncoding)
{
  votest::TempDir dir;
  std::vector<std::string> audited;
  for (const Source& source : kSources) {
    SCOPED_TRACE(source.file);
    std::string original = votest::readFile(votest::testDataPath(source.file));
    int code = -1;
    QxSmartPtr<QxDbDatabase> db = load(original, code);
    ASSERT_EQ(code, -1);
    EXPECT_EQ(db->sourceFileVersion(), source.version);
    for (int version : kVersions)
      for (bool binary : {false, true}) {
        SCOPED_TRACE(nameOf(version, binary));
        const std::string once = expectSecondGenerationEqual(db.get(), version, binary);
        if (once.empty())
          continue;
        const bool own = version == source.version && binary == source.binary;
        if (own || &source == &kSources[0] || &source == &kSources[3])
          keepForAudit(dir, source.file, version, binary, once, audited);
      }
  }
  expectCleanAudit(dir, audited);
}

} // namespace
