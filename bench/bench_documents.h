// The three public benchmark documents (an object-heavy one with UTF-8 text, a number-heavy one, an object-heavy one
// with repeated keys), found in the folder given by --data=DIR, else by the environment variable
// ROVANTA_BENCH_DATA, else by the folder the build names beside the project (ROVANTA_BENCH_DATA_DEFAULT).
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace BenchDocuments {

inline constexpr std::array<const char*, 3> Names = {"twitter", "canada", "citm_catalog"};

struct Document {
    std::string name;
    std::string text;
};

// Takes --data=DIR out of the arguments (so that other parsers never see it) and answers the folder to read.
inline std::string Folder(int& argc, char** argv)
{
    std::string folder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--data=")) {
            folder = std::string(argument.substr(7));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (folder.empty()) {
        if (const char* variable = std::getenv("ROVANTA_BENCH_DATA")) folder = variable;
    }
#ifdef ROVANTA_BENCH_DATA_DEFAULT
    if (folder.empty()) folder = ROVANTA_BENCH_DATA_DEFAULT;
#endif
    return folder;
}

inline std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every document of the folder, or nothing (with the reason in `missing`) when one cannot be read.
inline std::vector<Document> Load(const std::string& folder, std::string& missing)
{
    std::vector<Document> documents;
    for (const char* name : Names) {
        const std::string path = folder + "/" + name + ".json";
        auto text = ReadFile(path);
        if (!text) {
            missing = path;
            return {};
        }
        documents.push_back({name, std::move(*text)});
    }
    return documents;
}

} // namespace BenchDocuments
