// The main thread: where the engine runs its frames and where every object documented "main thread only" lives.
// Debug builds check that contract at the entry points that state it; release builds check nothing.
//
//   void Save() { PLATFORM_CHECK_MAIN_THREAD("SaveController::Save"); ... }
//
// The main thread is the one that made the current engine, or that the framework named with SetMainThread (its
// thread utility does at start-up). Before either, every thread passes. A failed check prints what was called on
// which thread and aborts: a call from the wrong thread is a fault in the caller, not a condition to handle.
#pragma once

namespace Platform {

// Names the calling thread the main thread.
void SetMainThread();
// True on the main thread, and on every thread while none is named.
bool OnMainThread();
// Aborts with a message naming `what` when called off the main thread.
void CheckMainThread(const char* what);

} // namespace Platform

#ifdef NDEBUG
#define PLATFORM_CHECK_MAIN_THREAD(what) static_cast<void>(0)
#else
#define PLATFORM_CHECK_MAIN_THREAD(what) ::Platform::CheckMainThread(what)
#endif
