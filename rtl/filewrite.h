#pragma once
// Writing a whole file so that a failure never costs the file's old content.

#include <chrono>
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
// removed. A replacement keeps the old file's permission bits, owner, group,
// access control list and other extended attributes (a new file gets 0666
// less the umask, or the folder's default ACL). Symbolic links, in the folders
// of the path as well as at its end, are followed, except a link planted by
// another user in a shared sticky folder such as /tmp, which is refused like
// another user's pipe or file there.
//
// Some files are written in place instead: devices and pipes, files with more
// than one name, files whose owner, group or extended attributes a new file
// could not keep, and writable files in a folder the user may not change.
// The space for the new bytes is claimed first, so a full disk or a quota
// fails before the old bytes are touched; then they are written, the file is
// cut to their length and flushed. Only a crash or power cut while the bytes
// are being written over the old ones (the time of one write and one flush)
// can leave such a file part new and part old.
//
// Nothing waits for long: a pipe with no reader fails at once, and a pipe or
// device that has not taken all the bytes within `waitLimit` fails then.
WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::chrono::milliseconds waitLimit);

} // namespace rtl
