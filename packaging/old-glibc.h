/* SPDX-FileCopyrightText: 2026 Ballistics maintainers
 * SPDX-License-Identifier: GPL-3.0-or-later
 *
 * Forced into every file of the Linux release build (cmake/linux-release.cmake), SDL's too,
 * so that the programs ask for nothing newer than glibc 2.28 although they are linked against
 * Debian 11's glibc 2.31 and the libstdc++ of GCC 10. C and C++ alike. */
#pragma once

#if defined(__x86_64__)
/* glibc 2.29 gave exp, exp2, log, log2 and pow new versions (without the old error handling
 * through matherr); the old ones give the same results. */
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver exp2,exp2@GLIBC_2.2.5");
__asm__(".symver log,log@GLIBC_2.2.5");
__asm__(".symver log2,log2@GLIBC_2.2.5");
__asm__(".symver pow,pow@GLIBC_2.2.5");
#endif

#if defined(__cplusplus)
/* This compiler's libstdc++ headers were configured for a newer glibc: they wait on a
 * condition or a lock with a given clock through pthread_cond_clockwait and its kin (glibc
 * 2.30). Without them the same waits go through pthread_cond_timedwait. */
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK

/* The allocator of these headers reports an impossible array size through a function that
 * came with GCC 11's libstdc++ (GLIBCXX_3.4.29); the older ones throw std::bad_alloc there,
 * of which the newer exception is a kind. */
namespace std {
[[noreturn]] void __throw_bad_alloc();
[[noreturn]] inline void __throw_bad_array_new_length() { __throw_bad_alloc(); }
}  // namespace std
#endif
