// The one source of rovanta_pch, the target that builds the precompiled header every library shares (see
// rovanta.cmake); it has nothing of its own to compile.
