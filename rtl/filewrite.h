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
// is flushed to disk and then put in the target's place; on failure it is
// removed, and a save killed while it had a name leaves it for the next save
// into the folder to remove. A replacement keeps the old file's permission
// bits (where the file system has any), owner, group, access control list and
// other extended attributes (a new file gets 0666 less the umask, or the
// folder's default ACL). Symbolic links, in the folders of the path as well
// as at its end, are followed only where no other user could have placed or
// changed them; another user's link, or any link in a folder another user may
// write to (unless it is sticky), is refused, like another user's pipe or
// file in a shared sticky folder such as /tmp.
//
// Some files are written in place instead: devices and pipes, files with more
// than one name, files whose owner, group or extended attributes a new file
// could not keep, and writable files in a folder the user may not change.
// Where the file system shares blocks between files (btrfs, XFS, bcachefs),
// the new bytes are written past the old ones first and then take their
// place by sharing their blocks; elsewhere the space for them is claimed
// first. Either way a full disk or a quota fails before the old bytes are
// touched, and the file is cut to the new length and flushed. Only a crash or
// power cut during the save can leave such a file longer than its picture
// (sharing), or part new and part old (the time of one write and one flush).
//
// Pipes and devices are not waited on for long: a pipe with no reader fails
// at once, and a pipe or device that has not taken all the bytes within
// `waitLimit` fails then. A regular file takes as long as its disk does.
WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::chrono::milliseconds waitLimit);

} // namespace rtl
