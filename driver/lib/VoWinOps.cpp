#include "driver/lib/VoWinOps.h"

#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <cstdio>
#include <filesystem>
#include <termios.h>
#include <unistd.h>

namespace vo {

bool StdinIsTerminal()
{
  return ::isatty(STDIN_FILENO) == 1;
}

void WriteConsoleText(const QxString& text)
{
  const std::string bytes = ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

namespace {

// Appends one UTF-8 character that starts with `lead` to `out`; false at
// the end of the input.
bool readCharacter(const std::function<int()>& nextByte, int lead, std::string& out)
{
  out.push_back(char(lead));
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (int i = 0; i < more; ++i) {
    const int byte = nextByte();
    if (byte < 0)
      return false;
    out.push_back(char(byte));
  }
  return true;
}

} // namespace

QxString ReadReply(const std::function<int()>& nextByte, int maxChars)
{
  std::string bytes;
  int lead = -1;
  for (int count = 0; count < maxChars; ++count) {
    lead = nextByte();
    if (lead < 0 || lead == '\n' || lead == '\r')
      break;
    if (!readCharacter(nextByte, lead, bytes)) {
      lead = -1;
      break;
    }
    lead = -2; // a character was taken; the one after it is consumed below
  }
  if (lead == -2) {
    std::string skipped;
    const int next = nextByte();
    if (next >= 0)
      readCharacter(nextByte, next, skipped);
  }
  return FromUtf8(bytes);
}

bool ReadTerminalReplyNoEcho(QxString& reply, int maxChars)
{
  reply.makeEmpty();
  if (!StdinIsTerminal())
    return false;
  termios saved {};
  const bool haveMode = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveMode) {
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  reply = ReadReply(
      [] {
        unsigned char byte = 0;
        return ::read(STDIN_FILENO, &byte, 1) == 1 ? int(byte) : -1;
      },
      maxChars);
  if (haveMode)
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return true;
}

std::string FullPathName(const std::string& path)
{
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error)
    full = std::filesystem::path(path);
  return full.lexically_normal().string();
}

} // namespace vo
