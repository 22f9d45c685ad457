// Console and terminal operations of the driver that Windows offers as
// console calls: writing text to standard output, reading a reply from the
// terminal without echo, and full path names.
#pragma once

#include <functional>
#include <string>

class QxString;

namespace vo {

// True when standard input is a terminal.
bool StdinIsTerminal();

// Writes the text to standard output as UTF-8 and flushes it.
void WriteConsoleText(const QxString& text);

// Reads a reply of at most maxChars characters (UTF-8), stopping before a
// line end, then consumes one character more (the line end when the reply
// was short). `nextByte` gives the next input byte or -1 at the end; bytes
// after that stay unread.
QxString ReadReply(const std::function<int()>& nextByte, int maxChars);

// ReadReply from standard input with echo switched off while reading. Only
// when standard input is a terminal; otherwise nothing is read, the reply
// is empty and the result false.
bool ReadTerminalReplyNoEcho(QxString& reply, int maxChars);

// The absolute form of a path (made from the current folder when relative,
// "." and ".." resolved without touching the file system); "/" separators.
std::string FullPathName(const std::string& path);

} // namespace vo
