// A new file beside the one it is to replace, put in that one's place only once it is whole.
#pragma once

#include <string>

namespace render {

// Unnamed (O_TMPFILE) where the file system allows, so that no signal, SIGKILL included, can
// leave it behind; elsewhere named `.NAME.XXXXXX` and removed on SIGHUP, SIGINT and SIGTERM.
class TemporaryFile {
public:
    enum class Kind { unnamedWherePossible, named };

    // Made with the permissions a new file gets; fd() < 0 when it cannot be made.
    explicit TemporaryFile(const std::string& target, Kind kind = Kind::unnamedWherePossible);
    // Removes the file unless it was put in place.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    bool named() const { return !name_.empty(); }

    // Flushes the file to the disk, closes it and renames it onto the target. Answers the
    // failure's text, empty on success.
    std::string putInPlace();

private:
    void openUnnamed();
    void openNamed();
    std::string linkBeside();

    std::string target_;
    std::string name_;  // while the file has one that is not the target's
    int fd_ = -1;
};

}  // namespace render
