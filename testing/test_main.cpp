// The main of every test program: GoogleTest with GoogleMock, the engine log's console off unless ROVANTA_TEST_LOG is
// set (tests read the log through LogCapture instead).
#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/log/engine_log.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (std::getenv("ROVANTA_TEST_LOG") == nullptr) Platform::EngineLog::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
