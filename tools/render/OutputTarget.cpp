#include "OutputTarget.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace render {

namespace {

// As the kernel's own limit on a path's links.
constexpr int kMaxLinks = 40;

// Empty when `path` is no symbolic link, else where it points, relative to its own folder.
std::string linkTarget(const std::string& path, std::error_code& error) {
    const std::filesystem::path link(path);
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) return {};
    const std::filesystem::path pointee = std::filesystem::read_symlink(link, error);
    if (error) return {};
    return (pointee.is_absolute() ? pointee : link.parent_path() / pointee).string();
}

}  // namespace

OutputTarget findOutputTarget(const std::string& output) {
    OutputTarget target;
    target.path = output;
    // Asked first, of the kernel: a link such as /dev/stdout may end at a pipe with no path.
    target.exists = stat(output.c_str(), &target.existing) == 0;
    target.writtenInPlace = target.exists && !S_ISREG(target.existing.st_mode);
    if (target.writtenInPlace) return target;
    for (int links = 0;; ++links) {
        std::error_code error;
        std::string next = linkTarget(target.path, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            target.error = error.message();
            return target;
        }
        // A link that points nowhere yet: the new file is made where it points, as a shell's > does.
        if (next.empty()) return target;
        if (links == kMaxLinks) {
            target.error = std::strerror(ELOOP);
            return target;
        }
        target.path = std::move(next);
    }
}

}  // namespace render
