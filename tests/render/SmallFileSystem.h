// A tmpfs of a few hundred kB on a folder of its own, to run out of space on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace toolrun {

class SmallFileSystem {
public:
    // Mounting needs root (or CAP_SYS_ADMIN); without it mounted() is false and reason() says why.
    explicit SmallFileSystem(std::uintmax_t bytes);
    // Unmounts and removes the folder, also when a test failed.
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return path_; }

    // Fills the file `kFiller` until exactly `bytes` (a whole number of blocks) stay free.
    // Answers false when that cannot be made.
    bool leaveFree(std::uintmax_t bytes);
    std::uintmax_t blockSize() const;

    static constexpr const char* kFiller = "filler";

private:
    std::uintmax_t freeBytes() const;

    std::filesystem::path path_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace toolrun
