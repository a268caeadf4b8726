/*
 * Remembers one thread's id and compares callers against it, aborting on a mismatch when asked to
 * check.
 */
#include "platform/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace Platform {

namespace {
std::atomic<std::thread::id> mainThread{};
}

void SetMainThread() { mainThread.store(std::this_thread::get_id(), std::memory_order_release); }

bool OnMainThread()
{
    const std::thread::id main = mainThread.load(std::memory_order_acquire);
    // A default-constructed id belongs to no running thread, so it stands for "none named yet" and
    // lets everyone pass.
    return main == std::thread::id() || main == std::this_thread::get_id();
}

void CheckMainThread(const char* what)
{
    if (OnMainThread()) return;
    std::fprintf(stderr, "%s was called off the main thread (thread %zu); it is main-thread only.\n", what,
                 std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // Flushed explicitly because abort need not flush streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace Platform
