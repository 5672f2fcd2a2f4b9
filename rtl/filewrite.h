#pragma once
// Writing a whole file so that a failure never costs the file's old content.

#include <cstdint>
#include <string>
#include <vector>

namespace rtl {

enum class WriteStage {
    Done,   // the file holds the new bytes
    Create, // no file could be made or opened under that name; nothing was changed
    Write,  // the bytes could not be written in full; an old file keeps its content
            // (a pipe or a device may have taken a part)
};

struct WriteResult {
    WriteStage stage = WriteStage::Done;
    int error = 0; // errno of the cause, 0 when done
    bool ok() const { return stage == WriteStage::Done; }
};

// Replaces the file `path` with `bytes`, or creates it, so that the file holds
// either its old content or all of the new. The bytes go to a new file in the
// same folder, unnamed while it is written where the file system allows, which
// is flushed to disk and then renamed over the target; on failure it is
// removed. An existing file keeps its permission bits (a new one gets 0666
// less the umask). A symbolic link stays a link and the file it points to is
// written, except a link planted by another user in a shared sticky folder
// such as /tmp, which is refused like another user's pipe or file there.
//
// Some files are written in place instead, after the space for the new bytes
// is reserved: devices and pipes, files with more than one name, files whose
// owner or group a new file could not keep, and writable files in a folder
// the user may not change. Nothing waits for long: a pipe with no reader
// fails at once, one whose reader stops taking bytes fails after a while.
WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace rtl
