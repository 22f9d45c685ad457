// The program's run: parameters, path checks, conversion and exit code.
#pragma once

#include <string>

class QxString;

namespace vo {

// Exit codes of a run (the process sees their low 8 bits).
inline constexpr int kExitOk = 0;
inline constexpr int kExitLoadFailed = 2;        // also: output would overwrite the input
inline constexpr int kExitConversionFailed = 3;
inline constexpr int kExitDirectPdfFailed = -1;
inline constexpr int kExitInputMissing = -666;
inline constexpr int kExitOutputFolderMissing = -667;
inline constexpr int kExitOutputNotWritable = -668;
inline constexpr int kExitOutputFolderNotWritable = -669;

// Set at the start of a run.
extern std::string programFolder;
QxString& programPath();
extern const char* const versionTag;

// The log file a -LOG run writes: the given name, else the output name,
// else the input name, with its extension replaced by ".log" (appended
// when it has none).
QxString LogFileNameFor(const QxString& given, const QxString& output, const QxString& input);

// True when both names lead to the same file.
bool SameFile(const QxString& a, const QxString& b);

int RunProgram(int argc, char** argv);

} // namespace vo
