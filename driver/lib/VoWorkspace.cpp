#include "driver/lib/VoWorkspace.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoParameters.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoText.h"

#include <iostream>

namespace vo {

namespace {

constexpr char kServerMarker[] = "MS_RFDIR > (your server path)\\";
constexpr char kMarker[] = "MS_RFDIR > ";

// Reads one line (without its line end, CR LF taken as LF); false at the
// end of the file or on a read error.
bool readLine(std::FILE* file, std::string& line)
{
  line.clear();
  int ch;
  while ((ch = std::fgetc(file)) != EOF && ch != '\n')
    line += char(ch);
  if (!line.empty() && line.back() == '\r' && ch == '\n')
    line.pop_back();
  return ch != EOF || !line.empty();
}

} // namespace

bool ReadWorkspaceFile(ConversionParameters& p)
{
  if (p.WorkspaceFile.isEmpty())
    return false;
  std::string server = ToUtf8(p.ServerPath);
  if (!server.empty() && server.back() != '\\' && server.back() != '/')
    server += '\\';
  ShowVerbose("WorkspaceFile", p.WorkspaceFile);
  const std::string name = ToUtf8(p.WorkspaceFile);
  std::FILE* file = OsOpenFile(name, "r");
  if (!file) {
    ShowMessage("Error Opening Workspace File", name);
    return false;
  }
  try {
    for (std::string line; readLine(file, line);) {
      Trim(line);
      if (line.empty() || line[0] == '#')
        continue;
      const std::size_t placeholder = line.rfind(kServerMarker);
      const std::size_t marker = line.rfind(kMarker);
      if (placeholder == std::string::npos && marker == std::string::npos)
        continue;
      if (placeholder == std::string::npos) {
        line.erase(marker, sizeof kMarker - 1);
      } else if (server.empty()) {
        ShowMessage("Server Path Not Defined");
        continue;
      } else {
        line.replace(placeholder, sizeof kServerMarker - 1, server);
      }
      p.XrefPath.appendAnsi(";");
      p.XrefPath += FromUtf8(line);
      if (VerboseSwitch())
        std::cout << "Add to XREF Path: " << line << std::endl;
    }
  } catch (...) {
    std::fclose(file);
    return false;
  }
  if (std::ferror(file))
    ShowMessage("Error while reading workspace file", name);
  std::fclose(file);
  return true;
}

} // namespace vo
