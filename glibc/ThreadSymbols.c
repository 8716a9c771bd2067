// The thread functions the static C++ runtime calls, at the symbol versions every x86-64 glibc
// has: glibc 2.34 moved them into libc.so.6 under the version GLIBC_2.34 and keeps the older one
// beside it; before 2.34 they live in libpthread.so.0, which the binary names as needed.
#include <pthread.h>

__asm__(".symver kravnikPthreadOnce, pthread_once@GLIBC_2.2.5");
__asm__(".symver kravnikPthreadKeyCreate, __pthread_key_create@GLIBC_2.2.5");
int kravnikPthreadOnce(pthread_once_t* once, void (*initialise)(void));
int kravnikPthreadKeyCreate(pthread_key_t* key, void (*destroy)(void*));

int __wrap_pthread_once(pthread_once_t* once, void (*initialise)(void)) {
    return kravnikPthreadOnce(once, initialise);
}

int __wrap___pthread_key_create(pthread_key_t* key, void (*destroy)(void*)) {
    return kravnikPthreadKeyCreate(key, destroy);
}
