// The peak memory a JSON library needs to hold a parsed document, per MB of the document's text: each document is
// parsed in a child process of its own (so that no library or document reuses memory another one left behind), and
// the growth of the process's peak resident size while parsing and holding the tree is what counts. One small
// program per library calls Run with its parse function; the numbers of the programs compare directly.
//
//   json_memory_ours [--data=DIR]
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_documents.h"

namespace BenchMemory {

// A field of the kernel's account of this process, in bytes.
inline long StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size())) * 1024;
    }
    return -1;
}

// Makes the peak resident size start again from the current one.
inline bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

using Parse = std::function<std::shared_ptr<void>(const std::string&)>;

inline void MeasureInChild(const std::string& library, const BenchDocuments::Document& document, const Parse& parse)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    malloc_trim(0);
    if (!ResetPeak()) {
        std::printf("%s: the peak resident size cannot be reset here\n", library.c_str());
        _exit(1);
    }
    const long before = StatusBytes("VmRSS");
    const auto tree = parse(document.text);
    const long peak = StatusBytes("VmHWM");
    const double megabytes = static_cast<double>(document.text.size()) / 1e6;
    std::printf("| %s | %s | %.2f MB per MB |\n", library.c_str(), document.name.c_str(),
                static_cast<double>(peak - before) / 1e6 / megabytes);
    std::fflush(stdout);
    _exit(tree ? 0 : 1);
}

inline int Run(int argc, char** argv, const std::string& library, const Parse& parse)
{
    const std::string folder = BenchDocuments::Folder(argc, argv);
    std::string missing;
    const auto documents = BenchDocuments::Load(folder, missing);
    if (documents.empty()) {
        std::printf("json_memory_%s: skipped, the benchmark document %s cannot be read (give the folder with "
                    "--data=DIR or ROVANTA_BENCH_DATA)\n",
                    library.c_str(), missing.empty() ? "folder" : missing.c_str());
        return 0;
    }
    for (const auto& document : documents) MeasureInChild(library, document, parse);
    return 0;
}

} // namespace BenchMemory
