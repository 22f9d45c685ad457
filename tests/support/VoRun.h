// Runs the built vo2023 program for end-to-end tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace votest {

struct RunResult {
  int exitCode = -1;           // low 8 bits of the program's exit status; -1 if it died by a signal
  int signal = 0;              // the signal that ended it, or 0
  std::string out;             // everything written to standard output
  std::string err;             // everything written to standard error
  std::filesystem::path dir;   // the folder it ran in
  // Files the run created or changed in its folder, relative path -> contents.
  std::map<std::string, std::string> files;
};

// A temporary folder removed when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// The vo2023 binary under test (VO2023_BIN overrides the built one).
std::filesystem::path vo2023Path();

// A fixture under tests/data (VO_TEST_DATA overrides the source tree's).
std::filesystem::path testDataPath(const std::string& relative);

// Runs vo2023 with `args` in `dir` with a time limit; input files are
// expected to be there already. Files present before the run and not
// changed by it are left out of RunResult::files.
RunResult runVo2023(const std::vector<std::string>& args, const std::filesystem::path& dir,
                    int timeoutSeconds = 120);

// Reads a whole file; throws std::runtime_error when it can't.
std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& contents);

} // namespace votest
