#pragma once
// Runs tx32merge's command line in this process with its standard output and error captured.

#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>

#include "command_line.h"

namespace tx::test {

struct CapturedRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads a temporary file back from its start and closes it.
inline std::string DrainTemporaryFile(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

inline CapturedRun RunCaptured(const QStringList& args, const QString& programDir) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CapturedRun run;
    run.status = RunCommandLine(args, programDir, out, err, nullptr, false);
    run.out = DrainTemporaryFile(out);
    run.err = DrainTemporaryFile(err);
    return run;
}

}  // namespace tx::test
