// What the processor offers beyond the build's baseline; the vector paths are chosen by it at start.
#pragma once

inline bool CpuHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}
