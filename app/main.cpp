#include "platform/log/engine_log.h"

int main()
{
    Platform::EngineLog::Info("Rovanta");
    return 0;
}
