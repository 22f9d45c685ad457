#include "driver/lib/VoMessages.h"

#include "driver/lib/VoPaths.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

namespace vo {

namespace {

struct MessageState {
  bool verbose = false;
  bool debug = false;
  std::vector<std::string> shown;
  QxString logFolder{u".\\"};
  std::FILE* log = nullptr;

  ~MessageState()
  {
    if (log)
      std::fclose(log);
  }
};

MessageState& state()
{
  static MessageState s;
  return s;
}

bool wasShown(const std::string& line)
{
  const auto& shown = state().shown;
  return std::find(shown.begin(), shown.end(), line) != shown.end();
}

void printLine(const std::string& line)
{
  std::cout << line << std::endl;
}

template <class T>
std::string numberText(T value)
{
  std::ostringstream out;
  out << value;
  std::string word;
  std::istringstream(out.str()) >> word;
  return word;
}

std::string compose(const std::string& text, const std::string& value)
{
  return text + ": " + value;
}

void showOnce(const std::string& line)
{
  if (wasShown(line))
    return;
  state().shown.push_back(line);
  printLine(line);
}

std::string narrow(const QxAnsiString& text)
{
  return std::string(text.c_str(), std::size_t(text.length()));
}

void removeNewlines(std::string& text)
{
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
}

bool logCritical(const std::string& text, const std::string& detail)
{
  if (OpenCriticalErrorsLog())
    return true;
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[64] = {};
  std::string time = asctime_r(&local, stamp) ? stamp : "";
  removeNewlines(time);
  std::string cleaned = text;
  removeNewlines(cleaned);
  std::string line = time + "  " + cleaned;
  if (!detail.empty())
    line += " - " + detail;
  line += '\n';
  std::FILE* log = state().log;
  std::fwrite(line.data(), 1, line.size(), log);
  std::fflush(log);
  printLine(compose(text, detail));
  return false;
}

} // namespace

bool VerboseSwitch() { return state().verbose; }
void SetVerboseSwitch(bool on) { state().verbose = on; }
bool DebugSwitch() { return state().debug; }
void SetDebugSwitch(bool on) { state().debug = on; }

void SetLogFolder(const QxString& folder) { state().logFolder = folder; }
QxString LogFolder() { return state().logFolder; }

void ShowMessage(const std::string& text)
{
  if (state().debug) {
    printLine(text);
    return;
  }
  if (wasShown(text))
    return;
  state().shown.push_back(text);
  printLine(text);
}

void ShowMessage(const std::string& text, const std::string& value)
{
  ShowMessage(compose(text, value));
}

void ShowMessage(const std::string& text, std::int32_t value)
{
  ShowMessage(compose(text, numberText(value)));
}

void ShowMessage(const std::string& text, std::int64_t value)
{
  ShowMessage(compose(text, numberText(value)));
}

void ShowMessage(const std::string& text, double value)
{
  ShowMessage(compose(text, numberText(value)));
}

void ShowOnce(const std::string& text, const QxString& value)
{
  showOnce(compose(text, ToUtf8(value)));
}

void ShowOnce(const std::string& text, const QxAnsiString& value)
{
  showOnce(compose(text, narrow(value)));
}

void ShowVerbose(const std::string& text)
{
  if (state().verbose)
    printLine(text);
}

void ShowVerbose(const std::string& text, std::int32_t value)
{
  ShowVerbose(compose(text, numberText(value)));
}

void ShowVerbose(const std::string& text, const std::string& value)
{
  ShowVerbose(compose(text, value));
}

void ShowVerbose(const std::string& text, const QxAnsiString& value)
{
  ShowVerbose(compose(text, narrow(value)));
}

void ShowVerbose(const std::string& text, const QxString& value)
{
  ShowVerbose(compose(text, ToUtf8(value)));
}

bool LogCriticalError(const std::string& text, const QxAnsiString& detail)
{
  return logCritical(text, narrow(detail));
}

bool LogCriticalError(const std::string& text, const QxString& detail)
{
  return logCritical(text, ToUtf8(detail));
}

bool OpenCriticalErrorsLog()
{
  MessageState& s = state();
  if (s.log)
    return false;
  QxString folder = s.logFolder;
  const int cut = LastSlashOrBackslash(folder);
  if (cut > 0 && cut < folder.length() - 1)
    folder = folder.left(cut + 1);
  std::string path = ToUtf8(folder);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.empty() || path.back() != '\\')
    path += '\\';
  path += "critical_errors.log";
  s.log = OsOpenFile(path, "a");
  if (!s.log) {
    ShowOnce("Unable to open Critical Errors Log", FromUtf8(path));
    return true;
  }
  return false;
}

void CloseCriticalErrorsLog()
{
  MessageState& s = state();
  if (s.log) {
    std::fclose(s.log);
    s.log = nullptr;
  }
}

} // namespace vo
