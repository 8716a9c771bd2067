#include "TemporaryFile.h"

#include "SignalCleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace render {

namespace {

constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// ".NAME." before six characters that make it unique.
std::string hiddenPrefix(const std::string& target) {
    const std::filesystem::path path(target);
    return (path.parent_path() / ("." + path.filename().string() + ".")).string();
}

// A file created by mkstemp is private; the output gets the permissions a new file would.
void applyUmask(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

std::string randomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[pick(generator)];
    return suffix;
}

// linkat through /proc needs no privilege; AT_EMPTY_PATH is for systems without /proc.
bool linkDescriptor(int fd, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    return errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, Kind kind) : target_(target) {
    if (kind == Kind::unnamedWherePossible) openUnnamed();
    // Some file systems (FAT, older network ones) refuse O_TMPFILE.
    if (fd_ < 0) openNamed();
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!named()) return;
    SignalBlock block;
    unlink(name_.c_str());
    keepOnSignal();
}

void TemporaryFile::openUnnamed() {
    fd_ = open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

void TemporaryFile::openNamed() {
    std::string name = hiddenPrefix(target_) + "XXXXXX";
    SignalBlock block;
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    name_ = std::move(name);
    removeOnSignal(name_.c_str());
    applyUmask(fd_);
}

// An unnamed file gets a hidden name beside the target first: linkat cannot replace a file.
std::string TemporaryFile::linkBeside() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = hiddenPrefix(target_) + randomSuffix();
        if (linkDescriptor(fd_, name)) {
            name_ = std::move(name);
            removeOnSignal(name_.c_str());
            return {};
        }
        if (errno != EEXIST) break;
    }
    return std::strerror(errno);
}

std::string TemporaryFile::putInPlace() {
    // Without the flush a crash soon after could leave an empty file where the old one was.
    if (fsync(fd_) != 0) return std::strerror(errno);
    SignalBlock block;
    if (!named()) {
        if (std::string error = linkBeside(); !error.empty()) return error;
    }
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0 || std::rename(name_.c_str(), target_.c_str()) != 0) return std::strerror(errno);
    name_.clear();
    keepOnSignal();
    return {};
}

}  // namespace render
