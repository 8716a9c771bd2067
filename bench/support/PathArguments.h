// Options that name a file for a benchmark program (--module=PATH and the like), taken out of
// the arguments before Google Benchmark reads the rest.
#pragma once

#include <cstring>
#include <initializer_list>

struct PathOption {
    const char* flag;    // "--module=", with the equals sign
    const char** value;  // set to the text after it
};

inline void takePathArguments(int& argc, char** argv, std::initializer_list<PathOption> options) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        bool taken = false;
        for (const PathOption& option : options) {
            if (std::strncmp(argv[i], option.flag, std::strlen(option.flag)) != 0) continue;
            *option.value = argv[i] + std::strlen(option.flag);
            taken = true;
        }
        if (!taken) argv[kept++] = argv[i];
    }
    argc = kept;
}
