// __libc_single_threaded (glibc 2.32), which the static C++ runtime reads to skip atomic
// operations while a process has one thread. Always 0 here: a host runs several threads anyway,
// and the runtime then takes the atomic path it takes without the flag.
char __wrap___libc_single_threaded = 0;
