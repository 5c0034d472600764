#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Gives memory freed on the process's heaps back to the system. glibc keeps what a thread has freed resident
// in that thread's arena, so what a store thread read through would otherwise still count at the first page.
inline void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
