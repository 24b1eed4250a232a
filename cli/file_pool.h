#pragma once

#include <QString>

#include <functional>
#include <string>

namespace vextil::cli {

// What the work on one file said: its exit status, its standard output and its messages.
struct FileResult {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs work(i) for every file index i, several files at a time on up to eight threads (each
// file is read, drawn and written apart from the others), and prints each file's output and
// messages in the files' order once it and every file before it are done. Inside work, write
// to the result's `out`; complain() goes to its `err`. Returns the highest status.
int forEachFile(int count, const std::function<void(int index, FileResult& result)>& work);

// Where complain() writes on this thread: standard error, or the result being made.
std::string* messageSink();

} // namespace vextil::cli
