// Console messages of the driver at three levels: ordinary messages (each
// distinct line once, repeats only with the debug switch), verbose traces
// (only with the verbose switch) and critical errors, which are also
// appended with a time stamp to critical_errors.log in the log folder.
// Everything goes to standard output; every line is flushed.
#pragma once

#include <cstdint>
#include <string>

class QxAnsiString;
class QxString;

namespace vo {

// Switches of the printers; both start off.
bool VerboseSwitch();
void SetVerboseSwitch(bool on);
bool DebugSwitch();
void SetDebugSwitch(bool on);

// The folder critical_errors.log is written to (".\" until the run sets
// the output file's folder).
void SetLogFolder(const QxString& folder);
QxString LogFolder();

// Lines are the text, or the text, ": " and the value.
void ShowMessage(const std::string& text);
void ShowMessage(const std::string& text, const std::string& value);
void ShowMessage(const std::string& text, std::int32_t value);
void ShowMessage(const std::string& text, std::int64_t value);
void ShowMessage(const std::string& text, double value);

void ShowOnce(const std::string& text, const QxString& value);
void ShowOnce(const std::string& text, const QxAnsiString& value);

void ShowVerbose(const std::string& text);
void ShowVerbose(const std::string& text, std::int32_t value);
void ShowVerbose(const std::string& text, const std::string& value);
void ShowVerbose(const std::string& text, const QxAnsiString& value);
void ShowVerbose(const std::string& text, const QxString& value);

// Logs and shows a critical error. Returns true when the log could not be
// opened; the message is then not shown either.
bool LogCriticalError(const std::string& text, const QxAnsiString& detail);
bool LogCriticalError(const std::string& text, const QxString& detail);

// True when the log could not be opened.
bool OpenCriticalErrorsLog();
void CloseCriticalErrorsLog();

} // namespace vo
