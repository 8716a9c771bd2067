// _dl_find_object (glibc 2.35), with which the static unwinder finds the unwind tables of the
// code an exception passes through, from dl_iterate_phdr, which every glibc has: the loaded
// object whose segments hold the address and its PT_GNU_EH_FRAME segment.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdint.h>
#include <string.h>

struct Search {
    uintptr_t address;
    struct dl_find_object* result;
};

static int holdsAddress(const struct dl_phdr_info* info, uintptr_t address) {
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        uintptr_t start = info->dlpi_addr + segment->p_vaddr;
        if (segment->p_type == PT_LOAD && address >= start && address - start < segment->p_memsz) return 1;
    }
    return 0;
}

static int describeObject(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    struct Search* search = data;
    if (!holdsAddress(info, search->address)) return 0;
    uintptr_t start = UINTPTR_MAX, end = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        uintptr_t place = info->dlpi_addr + segment->p_vaddr;
        if (segment->p_type == PT_GNU_EH_FRAME) search->result->dlfo_eh_frame = (void*)place;
        if (segment->p_type != PT_LOAD) continue;
        if (place < start) start = place;
        if (place + segment->p_memsz > end) end = place + segment->p_memsz;
    }
    search->result->dlfo_map_start = (void*)start;
    search->result->dlfo_map_end = (void*)end;
    return 1;
}

// 0 and the object's description when a loaded object holds the address, else -1. The link map
// stays empty: the unwinder reads only the unwind table's address.
int __wrap__dl_find_object(void* address, struct dl_find_object* result) {
    memset(result, 0, sizeof *result);
    struct Search search = {(uintptr_t)address, result};
    return dl_iterate_phdr(describeObject, &search) ? 0 : -1;
}
