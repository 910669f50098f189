// k207-batch: the tool's OK pass without the window, for scripts and tests.
#pragma once

#include <string>
#include <vector>

#include <k207/JwwGaibu.h>
#include <k207/MyFunc.h>

namespace k207 {

// Exit statuses of the batch command.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchFileError = 1; // input missing or unreadable, output not written
inline constexpr int kBatchUsage = 2;     // bad arguments

// Runs the batch command on `args` (the arguments after the program name). What it would
// print goes to `out` (standard output) and `err` (standard error), UTF-8. Returns the
// exit status. On any error no file is changed. The drawing is read into `model` when
// given (a fresh one), else into a model of its own that is freed on return.
int RunBatch(const std::vector<Text> &args, std::string &out, std::string &err,
             TJGdata *model = nullptr);

// The command as the process runs it, shared by both entry points (main, wmain): RunBatch on
// a model that is never freed, then its output to standard output and standard error.
// Returns the exit status; kBatchFileError also when standard output could not be flushed
// after a success.
int BatchMain(const std::vector<Text> &args);

} // namespace k207
