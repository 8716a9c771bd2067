/*
 * Mounts a size-limited tmpfs on a fresh temporary folder and pads it with a filler file, so that
 * a test can set the free space to the block. Check `mounted()` first: without the mount, `path_`
 * is an ordinary folder and the sizes are those of the file system around it.
 */
#include "SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace toolrun {

SmallFileSystem::SmallFileSystem(std::uintmax_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kravnik-render-fs.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a mount point");
    path_ = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) reason_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
}

SmallFileSystem::~SmallFileSystem() {
    // Has to come before the removal, as a mount point cannot be removed. MNT_DETACH works even
    // while a file in it is still open.
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::uintmax_t SmallFileSystem::blockSize() const {
    struct statvfs status {};
    statvfs(path_.c_str(), &status);
    return status.f_frsize;
}

std::uintmax_t SmallFileSystem::freeBytes() const {
    struct statvfs status {};
    statvfs(path_.c_str(), &status);
    return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
}

bool SmallFileSystem::leaveFree(std::uintmax_t bytes) {
    const std::filesystem::path filler = path_ / kFiller;
    // The old filler goes first, so the space is measured without it and calls may ask for more or
    // less than the last one.
    std::filesystem::remove(filler);
    const std::uintmax_t available = freeBytes();
    if (available < bytes) return false;
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Written, not allocated: a tmpfs counts only pages that hold data.
    const std::vector<char> block(blockSize(), 'x');
    bool filled = true;
    for (std::uintmax_t left = available - bytes; left > 0 && filled;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
        filled = write(fd, block.data(), size) == static_cast<ssize_t>(size);
        left -= size;
    }
    close(fd);
    // Measured again because pages are used whole: with 8192 bytes available and 1000 asked for,
    // the 7192 written take both 4096-byte pages, leaving 0, and the answer is false.
    return filled && freeBytes() == bytes;
}

}  // namespace toolrun
