/*
 * Keeps one process-wide copy of the engine's directories and batch-mode flag behind a single
 * mutex. The getters and setters go through Read and Write, which select the field by a pointer to
 * member, so the locking stands in one place. CacheRuntimeValues replaces the whole set and
 * thereby discards values set earlier.
 */
#include "core/utility/application.h"

#include <mutex>
#include <utility>

#include "platform/resources/application.h"

namespace Mirvalen::Vantle {
namespace {

struct CachedValues {
    bool isBatchMode = false;
    std::string dataPath;
    std::string persistentDataPath;
    std::string temporaryCachePath;
    std::string streamingAssetsPath;
};

std::mutex mutex;
CachedValues cached;

// The deduced return type is a plain value, copied while the lock is still held. Returning a
// reference would let the caller read the string after the mutex is released.
template <typename Field>
auto Read(Field CachedValues::*field)
{
    std::lock_guard lock(mutex);
    return cached.*field;
}

template <typename Field, typename Value>
void Write(Field CachedValues::*field, Value value)
{
    std::lock_guard lock(mutex);
    cached.*field = std::move(value);
}

} // namespace

void Application::CacheRuntimeValues()
{
    // The engine is asked before the lock is taken, so readers wait only for the move. The
    // initializers must follow the order of the fields: four of them are strings, and a swapped
    // pair would still compile.
    CachedValues values{Platform::Application::IsBatchMode(), Platform::Application::DataPath().string(),
                        Platform::Application::PersistentDataPath().string(),
                        Platform::Application::TemporaryCachePath().string(),
                        Platform::Application::StreamingAssetsPath().string()};
    std::lock_guard lock(mutex);
    cached = std::move(values);
}

bool Application::IsBatchMode() { return Read(&CachedValues::isBatchMode); }
void Application::SetIsBatchMode(bool value) { Write(&CachedValues::isBatchMode, value); }
std::string Application::DataPath() { return Read(&CachedValues::dataPath); }
void Application::SetDataPath(std::string value) { Write(&CachedValues::dataPath, std::move(value)); }
std::string Application::PersistentDataPath() { return Read(&CachedValues::persistentDataPath); }
void Application::SetPersistentDataPath(std::string value) { Write(&CachedValues::persistentDataPath, std::move(value)); }
std::string Application::TemporaryCachePath() { return Read(&CachedValues::temporaryCachePath); }
void Application::SetTemporaryCachePath(std::string value) { Write(&CachedValues::temporaryCachePath, std::move(value)); }
std::string Application::StreamingAssetsPath() { return Read(&CachedValues::streamingAssetsPath); }
void Application::SetStreamingAssetsPath(std::string value)
{
    Write(&CachedValues::streamingAssetsPath, std::move(value));
}

} // namespace Mirvalen::Vantle
