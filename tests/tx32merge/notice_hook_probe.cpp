// Stands in for an OnFailure hook in the tests: appends its arguments, the TANDEMIX_ variables
// and its standard input to the file named by its first argument. "--exit N" then ends with
// status N, "--sleep MS" waits first (a hook that hangs).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    int status = 0;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--exit") == 0) {
            status = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--sleep") == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[i + 1])));
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::app);
    out << "argc=" << argc - 1 << '\n';
    for (int i = 1; i < argc; ++i) {
        out << "arg=" << argv[i] << '\n';
    }
    for (const char* name : {"TANDEMIX_STATION", "TANDEMIX_DATE", "TANDEMIX_REASON",
                             "TANDEMIX_OUTPUT_LOG", "TANDEMIX_REPORT", "TANDEMIX_FAILURES"}) {
        const char* value = std::getenv(name);
        out << name << '=' << (value != nullptr ? value : "<unset>") << '\n';
    }
    out << "stdin:\n" << std::cin.rdbuf() << "end\n";
    if (status != 0) {
        std::cerr << "probe failing as asked\n";
    }
    return status;
}
