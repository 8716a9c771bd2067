// A plug-in binary that carries its own C++ runtime gives back what that runtime holds when
// the host unloads it. The runtime allocates an emergency pool for exceptions thrown when
// memory runs out (about 71 kB) as the binary loads and never frees it, so every unload would
// leave it on the host's heap. Its release hook (the one memory checkers call at exit) frees
// it; it runs when this object, constructed before every other static of the binary, is
// destroyed after all of them, so no destructor of the binary can meet a freed pool.

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

struct RuntimeRelease {
    RuntimeRelease() = default;
    RuntimeRelease(const RuntimeRelease&) = delete;
    RuntimeRelease& operator=(const RuntimeRelease&) = delete;
    ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};

__attribute__((init_priority(101))) RuntimeRelease release;

}  // namespace
