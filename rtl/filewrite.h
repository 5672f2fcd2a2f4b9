#pragma once
// Writing a whole file so that a failure never costs the file's old content.

#include <cstdint>
#include <string>
#include <vector>

namespace rtl {

enum class WriteStage {
    Done,   // the file holds the new bytes
    Create, // no file could be made under that name; nothing was changed
    Write,  // the bytes could not be written in full; nothing was changed
};

struct WriteResult {
    WriteStage stage = WriteStage::Done;
    int error = 0; // errno of the cause, 0 when done
    bool ok() const { return stage == WriteStage::Done; }
};

// Replaces the file `path` with `bytes`, or creates it. The bytes go to a new
// file beside the target, which is flushed to disk and then renamed over it,
// so the target holds either its old content or all of the new; on failure
// the new file is removed. An existing file keeps its permission bits (a new
// one gets 0666 less the umask); a symbolic link stays a link and the file it
// points to is replaced. Devices and pipes are written in place.
WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace rtl
