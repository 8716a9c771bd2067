#include "OutputFile.h"

#include "OutputTarget.h"
#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace render {

namespace {

// The replaced file's owner where the user may give it (root may), and its permissions.
void keepModeAndOwner(int fd, const struct stat& existing) {
    const bool ownerKept = fchown(fd, existing.st_uid, existing.st_gid) == 0;
    // Set-user-ID and set-group-ID bits go only with the owner they were set for.
    fchmod(fd, existing.st_mode & (ownerKept ? 07777 : 0777));
}

// A device or FIFO gets the bytes straight; replacing it would take it away from its users.
std::string writeInPlace(const std::string& path, const OutputTarget& target, const FileWriter& write) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    std::string error = write(fd);
    if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
    return error.empty() ? error : "cannot write " + path + ": " + error;
}

std::string writeReplacing(const std::string& path, const OutputTarget& target, const FileWriter& write) {
    TemporaryFile temporary(target.path);
    if (temporary.fd() < 0) return "cannot create a file beside " + path;
    if (target.exists) keepModeAndOwner(temporary.fd(), target.existing);
    std::string error = write(temporary.fd());
    if (error.empty()) error = temporary.putInPlace();
    return error.empty() ? error : "cannot write " + path + ": " + error;
}

}  // namespace

std::string writeOutputFile(const std::string& path, const FileWriter& write) {
    const OutputTarget target = findOutputTarget(path);
    if (!target.error.empty()) return "cannot write " + path + ": " + target.error;
    return target.writtenInPlace ? writeInPlace(path, target, write) : writeReplacing(path, target, write);
}

}  // namespace render
