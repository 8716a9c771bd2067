// A file the tool makes (a render, a panel snapshot), written where the user named it.
#pragma once

#include <functional>
#include <string>

namespace render {

// Answers a failure's text, empty when every byte went out.
using FileWriter = std::function<std::string(int fd)>;

// Runs `write` on a temporary file beside `path` (beside the file a symbolic link `path` points
// to) and renames that into place, keeping the replaced file's permissions, so a failure never
// leaves a partial file under the name. A device or FIFO is written straight. Answers an error
// text, empty on success.
std::string writeOutputFile(const std::string& path, const FileWriter& write);

}  // namespace render
