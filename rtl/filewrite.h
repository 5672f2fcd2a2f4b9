#pragma once
// Writing a whole file so that a failure never costs the file's old content.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rtl {

enum class WriteStage {
    Done,    // the file holds the new bytes
    Create,  // no file could be made or opened under that name; nothing was changed
    Write,   // the bytes could not be written in full; an old file keeps its content
             // (a pipe or a device may have taken a part)
    Damaged, // as Write, but the old bytes of a file written in place could not be
             // put back after the new ones had begun to replace them
};

// WriteResult::error of a Create: the file must be written in place (see
// below), and its file system cannot promise that its old bytes can be put
// back should the write fail part way (a network or FUSE share).
constexpr int kCannotKeepOldBytes = -1;

struct WriteResult {
    WriteStage stage = WriteStage::Done;
    int error = 0; // errno of the cause (or kCannotKeepOldBytes), 0 when done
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
// The old bytes of such a file stay where they can be put back until the new
// ones are whole: where the file system shares blocks between files (btrfs,
// XFS, bcachefs), the old bytes' blocks are shared past the end and the new
// bytes written there before they take the front by sharing; where it writes
// blocks over where they stand (ext2/3/4, FAT, exFAT, tmpfs, XFS without
// sharing), the space for the new bytes is claimed first and the old ones
// kept in memory, to be written back should the write fail. Elsewhere (a
// network or FUSE share, whatever disk is behind it) nothing is written:
// Create with kCannotKeepOldBytes. A full disk or a quota fails before the
// old bytes are touched, and the file is cut to the new length and flushed.
// Only a crash or power cut during the save can leave such a file longer
// than its picture (sharing), or part new and part old (the time of one
// write and one flush).
//
// Pipes and devices are not waited on for long: a pipe with no reader fails
// at once, and a pipe or device that has not taken all the bytes within
// `waitLimit` fails then. A regular file takes as long as its disk does.
WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::chrono::milliseconds waitLimit);

} // namespace rtl
