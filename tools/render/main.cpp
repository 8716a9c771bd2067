// kravnik-render: runs audio through the Kravnik II plug-in from the command line.
#include "Commands.h"
#include "KravnikVersion.h"
#include "Options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// An empty string means success; anything else is an error text for main() to print. The help and
// version modes answer here themselves, on stdout.
std::string run(const render::Options& options) {
    switch (options.mode) {
        case render::Mode::render:
            return render::runRender(options);
        case render::Mode::list:
            return render::runList(options);
        case render::Mode::demo:
            return render::runDemo(options);
        case render::Mode::snapshot:
            return render::runSnapshot(options);
        case render::Mode::help:
            std::fputs(render::usage().data(), stdout);
            return {};
        case render::Mode::version:
            std::puts("kravnik-render " KRAVNIK_VERSION " (Kravnik II by Qorv)");
            return {};
    }
    // Reached only when mode holds none of the values above; without it the function would end
    // with no value returned.
    return "unhandled mode";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const render::ParseResult parsed = render::parseOptions(args);
    // Arguments that fail to parse never reach run(); both kinds of failure share one path to
    // stderr and exit status 1.
    const std::string error = parsed.ok() ? run(parsed.options) : parsed.error;
    if (error.empty()) return 0;
    std::fprintf(stderr, "kravnik-render: %s\n", error.c_str());
    return 1;
}
