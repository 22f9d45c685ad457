#include "tests/support/VoRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace votest {

TempDir::TempDir()
{
  std::string tmpl = (fs::temp_directory_path() / "vo2023-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data()))
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir()
{
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path vo2023Path()
{
  const char* p = std::getenv("VO2023_BIN");
  return (p && *p) ? fs::path(p) : fs::path(VO2023_BIN_DEFAULT);
}

fs::path testDataPath(const std::string& relative)
{
  const char* p = std::getenv("VO_TEST_DATA");
  return ((p && *p) ? fs::path(p) : fs::path(VO_TEST_DATA_DEFAULT)) / relative;
}

std::string readFile(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& contents)
{
  std::ofstream out(p, std::ios::binary);
  if (!out)
    throw std::runtime_error("cannot write " + p.string());
  out << contents;
}

namespace {

using Snapshot = std::map<std::string, fs::file_time_type>;

Snapshot snapshot(const fs::path& dir)
{
  Snapshot s;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      s[fs::relative(e.path(), dir).string()] = e.last_write_time();
  return s;
}

} // namespace

RunResult runVo2023(const std::vector<std::string>& args, const fs::path& dir, int timeoutSeconds)
{
  RunResult r;
  r.dir = dir;
  const fs::path outPath = dir / ".vo2023-stdout";
  const fs::path errPath = dir / ".vo2023-stderr";
  const Snapshot before = snapshot(dir);
  const std::string bin = vo2023Path().string();

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(bin.c_str()));
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0)
      _exit(127);
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int n = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0)
      _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    dup2(n, 0);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid)
      break;
    if (w < 0 && errno != EINTR)
      throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      throw std::runtime_error("vo2023 did not finish within the time limit");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }

  r.out = readFile(outPath);
  r.err = readFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  for (const auto& [name, time] : snapshot(dir)) {
    auto it = before.find(name);
    if (it == before.end() || it->second != time)
      r.files[name] = readFile(dir / name);
  }
  return r;
}

} // namespace votest
