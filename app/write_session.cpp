// The session script writer: makes assets/InputScripts/session.json again from the shipped scripts of its parts —
// after the courses were recorded again (rovanta_record_courses), for instance:
//
//   cmake --build --preset dev --target rovanta_write_session && build/dev/app/rovanta_write_session
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/session_script.h"

int main()
{
    const std::filesystem::path scripts = std::filesystem::path(ROVANTA_ASSETS_DIR) / "InputScripts";
    const auto session = Rovanta::MakeSessionScript(scripts);
    if (!session.error.empty()) {
        std::fprintf(stderr, "The session script was not made: %s\n", session.error.c_str());
        return 1;
    }
    std::ofstream out(scripts / Rovanta::SessionScriptName, std::ios::binary | std::ios::trunc);
    out << Rovanta::InputScriptJson(session.script);
    if (!out.good()) {
        std::fprintf(stderr, "The session script could not be written\n");
        return 1;
    }
    std::printf("%zu steps written\n", session.script.steps.size());
    return 0;
}
