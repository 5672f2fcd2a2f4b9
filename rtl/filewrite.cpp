#include "rtl/filewrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <deque>
#include <map>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kMaxLinks = 40;              // as many as the kernel follows in one path
constexpr unsigned kScratchAttempts = 100; // fresh random names before giving up

// A file descriptor that is closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, for the callers that must know whether the close failed.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_ = -1;
};

// Where the bytes go: a name in an opened folder, and what stands under it now.
// Every later step works relative to the folder's descriptor, so a folder
// renamed or swapped meanwhile cannot redirect the save.
struct Target {
    Fd folder; // O_PATH: enough to look up, create and rename, needs no read right
    struct stat folderStat {};
    std::string name;
    bool exists = false;
    struct stat st {}; // of the name itself, not following a link
};

// In a sticky folder everyone may write to, such as /tmp, one user can plant a
// name for another to trip over. The kernel refuses to open such a pipe or
// file for creating unless it belongs to the user or to the folder's owner
// (protected_fifos, _regular). The save finds its file itself, so it keeps
// the same rule whatever those settings are.
bool plantedByAnotherUser(const struct stat& folder, const struct stat& entry) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

bool trusted(uid_t uid) {
    return uid == ::geteuid() || uid == 0;
}

// A group of the user's own, the one account systems make for each user
// (user private groups): writing for it is the user's alone.
bool privateGroup(gid_t gid) {
    const uid_t uid = ::geteuid();
    char buffer[16384];
    passwd user{};
    passwd* foundUser = nullptr;
    group grp{};
    group* foundGroup = nullptr;
    if (::getpwuid_r(uid, &user, buffer, sizeof buffer / 2, &foundUser) != 0 || !foundUser ||
        foundUser->pw_gid != gid ||
        ::getgrgid_r(gid, &grp, buffer + sizeof buffer / 2, sizeof buffer / 2, &foundGroup) != 0 ||
        !foundGroup || std::string(foundGroup->gr_name) != foundUser->pw_name)
        return false;
    for (char** member = foundGroup->gr_mem; *member; ++member)
        if (std::string(*member) != foundUser->pw_name)
            return false;
    return true;
}

// A link is followed only where no other user could have placed or changed
// it: the user's or root's, in a folder of the user's or root's that no one
// else may write to, or that is sticky, so no one else may replace the link.
// The kernel's protected_symlinks trusts the folder's owner and any folder
// without the sticky bit, which lets another user turn a save.
bool linkIsTrusted(const struct stat& folder, const struct stat& link) {
    if (!trusted(link.st_uid) || !trusted(folder.st_uid))
        return false;
    if (folder.st_mode & S_ISVTX)
        return true;
    if (folder.st_mode & S_IWOTH)
        return false;
    return !(folder.st_mode & S_IWGRP) || privateGroup(folder.st_gid);
}

// The names of a path, in order; empty ones ("a//b") are skipped.
std::deque<std::string> namesOf(const std::string& path) {
    std::deque<std::string> names;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

int openFolder(int base, const char* name, Target& target) {
    Fd fd(::openat(base, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &target.folderStat) != 0)
        return errno;
    target.folder = std::move(fd);
    return 0;
}

// Walks `path` one name at a time, following symbolic links itself, so that
// every link, in a folder part as well as at the end, is checked in the folder
// that holds it, and a link to a file not made yet still names where it goes.
int findTarget(const std::string& path, Target& target) {
    if (path.back() == '/') // "name/": only a folder can be meant
        return EISDIR;
    std::deque<std::string> names = namesOf(path);
    if (int error = openFolder(AT_FDCWD, path.front() == '/' ? "/" : ".", target))
        return error;
    for (int hops = 0; !names.empty();) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (::fstatat(target.folder.get(), name.c_str(), &target.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last)
                return errno;
            target.name = name;
            return 0; // a new file
        }
        if (S_ISLNK(target.st.st_mode)) {
            if (++hops > kMaxLinks)
                return ELOOP;
            if (!linkIsTrusted(target.folderStat, target.st))
                return EACCES;
            char link[PATH_MAX];
            const ssize_t n = ::readlinkat(target.folder.get(), name.c_str(), link, sizeof link);
            if (n < 0)
                return errno;
            if (n == 0)
                return ENOENT;
            if (static_cast<std::size_t>(n) == sizeof link)
                return ENAMETOOLONG;
            const std::string contents(link, static_cast<std::size_t>(n));
            if (last && contents.back() == '/')
                return EISDIR;
            // A relative link goes on from its own folder.
            if (contents.front() == '/')
                if (int error = openFolder(AT_FDCWD, "/", target))
                    return error;
            const std::deque<std::string> more = namesOf(contents);
            names.insert(names.begin(), more.begin(), more.end());
            continue;
        }
        if (last) {
            target.name = name;
            target.exists = true;
            break;
        }
        if (!S_ISDIR(target.st.st_mode))
            return ENOTDIR;
        // O_NOFOLLOW: a folder swapped for a link meanwhile is not followed.
        if (int error = openFolder(target.folder.get(), name.c_str(), target))
            return error;
    }
    if (!target.exists || S_ISDIR(target.st.st_mode)) // a path of "/", "." or ".."
        return EISDIR;
    if ((S_ISREG(target.st.st_mode) || S_ISFIFO(target.st.st_mode)) &&
        plantedByAnotherUser(target.folderStat, target.st))
        return EACCES;
    return 0;
}

// A pipe whose reader has gone raises SIGPIPE, which would end the program;
// the write's EPIPE says all there is to say. Holds the signal back on this
// thread and takes away one that the write raised.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;
    ~SigpipeHeld() {
        if (!wasPending_) {
            const timespec noWait{};
            while (sigtimedwait(&pipe_, nullptr, &noWait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool wasPending_ = false;
};

// Pipes and devices are open non-blocking, so a full pipe is waited on here,
// but never past `deadline`, however the reader behaves.
int writeAll(int fd, const std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = std::min<std::size_t>(size - done, 1u << 30);
        const ssize_t n = ::write(fd, data + done, chunk);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return EIO;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return errno;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd room{fd, POLLOUT, 0};
        const int ready =
            ::poll(&room, 1, static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

int fsyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Blocks a file of `size` bytes may take, with a generous count of the blocks
// that map its data on file systems that map every block (ext2's indirect
// blocks).
std::uint64_t blocksFor(std::uint64_t size, std::uint64_t blockSize) {
    const std::uint64_t data = (size + blockSize - 1) / blockSize;
    const std::uint64_t perMapBlock = std::max<std::uint64_t>(blockSize / 4, 2);
    return data + 2 * ((data + perMapBlock - 1) / perMapBlock) + 3;
}

// The free space must hold what the new bytes add to the file's blocks,
// counted as the user may use it.
int checkFreeSpace(int fd, const struct stat& st, std::size_t newSize) {
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0)
        return errno;
    const std::uint64_t blockSize = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    if (blockSize == 0)
        return 0;
    const std::uint64_t needed = blocksFor(newSize, blockSize) * blockSize;
    const std::uint64_t held = static_cast<std::uint64_t>(st.st_blocks) * 512;
    const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * blockSize;
    return needed > held && needed - held > free ? ENOSPC : 0;
}

// Claims the disk space for the whole new picture before a byte of the old
// one is overwritten, so that a full disk, a quota or a size limit fails while
// the old bytes still stand.
int reserve(int fd, const struct stat& st, const Bytes& bytes, Clock::time_point deadline) {
    if (bytes.empty())
        return 0;
    // Checked before anything is asked of the file: even a refused fallocate
    // marks it modified. Space reserved beyond the end is not measured against
    // the file-size limit, which the write would then meet part way.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes.size() > limit.rlim_cur)
        return EFBIG;
    if (const int error = checkFreeSpace(fd, st, bytes.size()))
        return error;
    // The reservation leaves the length alone, so until the write the file is
    // exactly the old one.
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    int error = errno;
    if (error == EOPNOTSUPP) {
        // Nothing can be reserved here (ext2, some network and FUSE file
        // systems): grow the file by the part of the new bytes beyond its old
        // end, which claims the new blocks and fails on a full disk or a quota
        // that the free space did not show while every old byte still stands.
        const auto oldSize = static_cast<std::size_t>(st.st_size);
        if (bytes.size() <= oldSize)
            return 0;
        if (::lseek(fd, st.st_size, SEEK_SET) < 0)
            return errno;
        error = writeAll(fd, bytes.data() + oldSize, bytes.size() - oldSize, deadline);
        if (error == 0 && ::lseek(fd, 0, SEEK_SET) != 0)
            error = errno;
        if (error == 0)
            return 0;
    }
    // A failure part way may have claimed blocks or lengthened the file; give
    // it back its size.
    const int ignored = ::ftruncate(fd, st.st_size);
    (void)ignored;
    return error;
}

constexpr off_t kShareAlign = 1 << 16; // a multiple of any block size blocks are shared in
constexpr int kCannotShare = -1;

off_t alignUp(off_t size) {
    return (size + kShareAlign - 1) / kShareAlign * kShareAlign;
}

int shareRange(int fd, off_t from, off_t length, off_t to) {
    file_clone_range range{fd, static_cast<__u64>(from), static_cast<__u64>(length),
                           static_cast<__u64>(to)};
    if (::ioctl(fd, FICLONERANGE, &range) == 0)
        return 0;
    const int error = errno;
    // A file system that shares no blocks, or not this file's (one opened
    // only for writing, a block size larger than the alignment).
    if (error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
        error == EBADF || error == ENOSYS)
        return kCannotShare;
    return error;
}

// Where a file system shares blocks between files (btrfs, XFS, bcachefs),
// overwriting a block takes a new one, so no reservation covers writing in
// place and a nearly full disk fails part way through the old bytes. There
// the old bytes' blocks are first shared past the end of both pictures, to be
// put back from, and the new bytes are written between, which claims their
// space while the old bytes stand; then their blocks are shared to the
// front, which takes no new space, and the file is cut to length.
// kCannotShare when the file system cannot; the file is then as it was.
// `damaged` is set when a failure after the front changed could not put the
// old blocks back.
int writeBySharing(int fd, const struct stat& st, const Bytes& bytes, Clock::time_point deadline,
                   bool& damaged) {
    const auto size = static_cast<off_t>(bytes.size());
    const off_t tail = alignUp(std::max(st.st_size, size));
    const off_t span = alignUp(size);
    const off_t keep = tail + span;
    const off_t kept = alignUp(st.st_size);
    rlimit limit{};
    if (st.st_size == 0 ||
        (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(keep + kept) > limit.rlim_cur))
        return kCannotShare;
    // Sharing the old bytes to the end asks whether the file system can, at
    // no cost in data blocks.
    if (const int error = shareRange(fd, 0, 0, keep))
        return error;
    int error = 0;
    // The kept blocks end where the file does, as sharing them back needs.
    if (::ftruncate(fd, keep + kept) != 0)
        error = errno;
    if (error == 0 && ::lseek(fd, tail, SEEK_SET) != tail)
        error = errno;
    if (error == 0)
        error = writeAll(fd, bytes.data(), bytes.size(), deadline);
    if (error == 0)
        error = fsyncFile(fd);
    bool frontChanged = false;
    if (error == 0) {
        frontChanged = true;
        error = shareRange(fd, tail, span, 0);
        if (error == kCannotShare)
            error = EIO;
    }
    if (error == 0)
        error = fsyncFile(fd);
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    if (error != 0) {
        if (frontChanged && shareRange(fd, keep, kept, 0) != 0)
            damaged = true;
        if (::ftruncate(fd, st.st_size) != 0 && frontChanged)
            damaged = true;
    }
    return error;
}

// Whether the file system writes a block over where it stands, so that the
// new bytes, once their space is claimed, and the old ones written back need
// no new space. Not so on btrfs, and unknown on a network or FUSE share,
// whatever disk stands behind it (the same save on a pass-through of a full
// btrfs fails part way); XFS gets here only where it cannot share blocks.
bool overwritesInPlace(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Reads the first `size` bytes of the file, to be put back should the write
// over them fail.
int readFront(int fd, std::size_t size, Bytes& out) {
    out.resize(size);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? EIO : errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the new bytes over the old, whose space is claimed, and cuts the
// file to length. A failure part way puts the old bytes back: their blocks
// are the file's already. `damaged` when that failed too.
int overwrite(int fd, const struct stat& st, const Bytes& bytes, const Bytes& old,
              Clock::time_point deadline, bool& damaged) {
    const auto size = static_cast<off_t>(bytes.size());
    int error = ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(fd, bytes.data(), bytes.size(), deadline);
    bool cut = false;
    if (error == 0) {
        cut = ::ftruncate(fd, size) == 0;
        if (!cut)
            error = errno;
    }
    if (error == 0)
        error = fsyncFile(fd);
    if (error == 0)
        return 0;
    // Bytes cut off the end are gone; the front alone would not be the old file.
    if (cut && size < st.st_size) {
        damaged = true;
        return error;
    }
    damaged = ::lseek(fd, 0, SEEK_SET) != 0 ||
              writeAll(fd, old.data(), old.size(), Clock::time_point::max()) != 0 ||
              ::ftruncate(fd, st.st_size) != 0 || fsyncFile(fd) != 0;
    return error;
}

// Writes over the file itself. A device or a pipe has no content to keep and
// must not become a plain file; a file with other names, one whose owner or
// attributes a new file could not keep, or one in a folder the user may not
// change must stay the same file. Its old bytes stay where they can be put
// back until the new ones are whole, or it is not written at all.
WriteResult writeInPlace(const Target& target, const Bytes& bytes, Clock::time_point deadline) {
    // Non-blocking: a pipe with no reader, or a file another program holds a
    // lease on, fails at once instead of freezing the program. Keeping the
    // old bytes needs a plain file open for reading too.
    const auto open = [&](int access) {
        return Fd(::openat(target.folder.get(), target.name.c_str(),
                           access | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    };
    const bool regular = S_ISREG(target.st.st_mode);
    Fd file = open(regular ? O_RDWR : O_WRONLY);
    if (!file)
        return {WriteStage::Create, errno};
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return {WriteStage::Create, errno};
    // The checks above were made on what stood there; something else now is.
    if (st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino)
        return {WriteStage::Create, EAGAIN};

    if (!S_ISREG(st.st_mode)) {
        const SigpipeHeld held;
        if (const int error = writeAll(file.get(), bytes.data(), bytes.size(), deadline))
            return {WriteStage::Write, error};
        if (const int error = file.close())
            return {WriteStage::Write, error};
        return {};
    }
    bool damaged = false;
    int error = writeBySharing(file.get(), st, bytes, deadline, damaged);
    if (error == kCannotShare) {
        if (!overwritesInPlace(file.get()))
            return {WriteStage::Create, kCannotKeepOldBytes};
        Bytes old;
        if (const int readError = readFront(
                file.get(), std::min(bytes.size(), static_cast<std::size_t>(st.st_size)), old))
            return {WriteStage::Create, readError};
        // A full disk, a quota or a size limit fails here, every old byte
        // still standing.
        error = reserve(file.get(), st, bytes, deadline);
        if (error == 0)
            error = overwrite(file.get(), st, bytes, old, deadline, damaged);
    }
    if (error == 0)
        error = fsyncFile(file.get());
    if (const int closeError = file.close(); error == 0)
        error = closeError;
    if (error != 0)
        return {damaged ? WriteStage::Damaged : WriteStage::Write, error};
    return {};
}

constexpr char kMark[] = ".razitko."; // in every scratch name, and in no name of the user's

// A name no one can guess beside the target, so that no one can take it
// first, and that tells this program's scratch files from anyone else's:
// ".NAME.razitko.<16 hex>.tmp" for new bytes, "….old" for old ones set aside.
std::string randomScratchName(const std::string& name, const char* end = ".tmp") {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        // Only so early in boot that the pool is not ready; O_EXCL still guards.
        random = static_cast<std::uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 static_cast<std::uint64_t>(::getpid()) << 40;
    static const char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (char& c : hex) {
        c = digits[random & 0xF];
        random >>= 4;
    }
    // A long name must not make the scratch name too long for the folder.
    return "." + name.substr(0, 200) + kMark + hex + end;
}

// Whether `name` is one that randomScratchName makes for new bytes.
bool isScratchName(const std::string& name) {
    const std::size_t size = name.size(), mark = sizeof kMark - 1, hex = 16, end = 4;
    if (size < 1 + mark + hex + end || name.front() != '.' ||
        name.compare(size - end, end, ".tmp") != 0 ||
        name.compare(size - end - hex - mark, mark, kMark) != 0)
        return false;
    return std::all_of(name.end() - static_cast<long>(end + hex),
                       name.end() - static_cast<long>(end),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A save killed while its new file has a name (between naming it and the
// rename, or throughout where the system makes no unnamed files) leaves that
// file behind. The next save into the folder removes those that are the
// user's, carry the program's mark in their name, are over a minute old and
// are held by no save: a save locks its new file for as long as it has it
// open. Nothing else is removed.
void removeLeftScratch(const Target& target) {
    Fd folder(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = folder ? ::fdopendir(folder.get()) : nullptr;
    if (!listing)
        return;
    const int at = folder.get();
    (void)folder.release(); // the listing owns it now
    const time_t minuteAgo = ::time(nullptr) - 60;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (!isScratchName(name) || ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_mtime > minuteAgo)
            continue;
        const Fd file(
            ::openat(at, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (file && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstat(file.get(), &opened) == 0 && opened.st_dev == st.st_dev &&
            opened.st_ino == st.st_ino)
            ::unlinkat(at, name.c_str(), 0);
    }
    ::closedir(listing);
}

// The new content's file while it is written. Where the file system allows,
// it has no name until it is complete, so a crash before then leaves nothing
// behind; otherwise it is a hidden file with a random name. Whatever is left
// when it goes out of scope is removed.
class Scratch {
public:
    explicit Scratch(const Target& target) : target_(target) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { discard(); }

    void discard() {
        file_.close();
        if (!name_.empty())
            ::unlinkat(target_.folder.get(), name_.c_str(), 0);
        name_.clear();
    }

    int fd() const { return file_.get(); }

    int create(mode_t mode) {
        const int error = open(mode);
        if (error == 0) // marks it as a save's own, see removeLeftScratch
            ::flock(file_.get(), LOCK_EX | LOCK_NB);
        return error;
    }

    // Writes the bytes and makes them durable before the file gets its name.
    int fill(const Bytes& bytes, Clock::time_point deadline) {
        if (const int error = writeAll(file_.get(), bytes.data(), bytes.size(), deadline))
            return error;
        if (const int error = fsyncFile(file_.get()))
            return error;
        return 0;
    }

    // Puts the file under the target's name. An unnamed file for a new
    // target is linked there directly, which fails rather than replace what
    // appeared meanwhile; otherwise the file is renamed there, which the
    // reader of the name sees as one step.
    int publish() {
        if (name_.empty()) {
            if (!target_.exists)
                return linkAs(target_.name);
            if (const int error = linkUnderRandomName())
                return error;
        }
        if (::renameat(target_.folder.get(), name_.c_str(), target_.folder.get(),
                       target_.name.c_str()) != 0) {
            if (errno != EEXIST)
                return errno;
            if (const int error = replaceInTwoSteps())
                return error;
        }
        name_.clear();
        return file_.close();
    }

private:
    int open(mode_t mode) {
        // Naming an unnamed file later goes through /proc/self/fd.
        if (::access("/proc/self/fd", X_OK) == 0) {
            file_ = Fd(::openat(target_.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (file_)
                return 0;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return errno;
        }
        for (unsigned attempt = 1;; ++attempt) {
            std::string name = randomScratchName(target_.name);
            file_ = Fd(::openat(target_.folder.get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (file_) {
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST || attempt == kScratchAttempts)
                return errno;
        }
    }

    int linkAs(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        if (::linkat(AT_FDCWD, self.c_str(), target_.folder.get(), name.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return errno;
        return 0;
    }

    // Some file systems refuse to rename over a file (fusefat: EEXIST). The
    // old file steps aside under a name of its own first, the new one takes
    // its name, and only then is the old one removed; it comes back if the
    // new one cannot take its place. A crash between the two steps leaves
    // the old picture under the ".old" name, which no clean-up removes.
    int replaceInTwoSteps() {
        const int folder = target_.folder.get();
        std::string aside;
        for (unsigned attempt = 1;; ++attempt) {
            aside = randomScratchName(target_.name, ".old");
            // Where this is needed, a rename does not replace a name that exists.
            if (::renameat(folder, target_.name.c_str(), folder, aside.c_str()) == 0)
                break;
            if (errno != EEXIST || attempt == kScratchAttempts)
                return errno;
        }
        if (::renameat(folder, name_.c_str(), folder, target_.name.c_str()) != 0) {
            const int error = errno;
            ::renameat(folder, aside.c_str(), folder, target_.name.c_str());
            return error;
        }
        ::unlinkat(folder, aside.c_str(), 0);
        return 0;
    }

    int linkUnderRandomName() {
        for (unsigned attempt = 1;; ++attempt) {
            std::string name = randomScratchName(target_.name);
            const int error = linkAs(name);
            if (error == 0) {
                name_ = std::move(name);
                return 0;
            }
            if (error != EEXIST || attempt == kScratchAttempts)
                return error;
        }
    }

    const Target& target_;
    Fd file_;
    std::string name_; // set while a named scratch file stands in the folder
};

// The new file may not hand another user's file to us: it gets the old
// owner and group, or the old file is written in place instead.
bool takeOwner(int fd, const struct stat& old) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_uid == old.st_uid && st.st_gid == old.st_gid)
        return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Reads a list or a value of extended attributes, which may grow between
// asking for its size and reading it.
template <typename Read> bool readGrowing(std::string& out, Read read) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t n = read(out.data(), out.size());
        if (n >= 0) {
            out.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Every extended attribute of a file as name -> value. The access control
// list is one of them (system.posix_acl_access), so it is copied byte for
// byte with the others, named users and groups and deny entries included.
bool readAttributes(int fd, std::map<std::string, std::string>& attributes) {
    std::string list;
    if (!readGrowing(list, [fd](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }))
        return errno == ENOTSUP || errno == ENOSYS; // a file system without them
    for (std::size_t at = 0; at < list.size();) {
        const std::string name(list.c_str() + at);
        at += name.size() + 1;
        std::string value;
        if (!readGrowing(value, [&](char* b, std::size_t n) {
                return ::fgetxattr(fd, name.c_str(), b, n);
            })) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return false;
        }
        attributes[name] = std::move(value);
    }
    return true;
}

// Gives the new file exactly the old file's extended attributes: the old
// ones set, any the new file got from its folder (a default ACL) removed.
// False when that cannot be done exactly.
bool copyAttributes(const Target& target, int to) {
    // Read through an open file, so that the file read is the one found: a
    // file the user may not read fails here and is written in place.
    Fd from(::openat(target.folder.get(), target.name.c_str(),
                     O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!from || ::fstat(from.get(), &st) != 0 || st.st_dev != target.st.st_dev ||
        st.st_ino != target.st.st_ino)
        return false;
    std::map<std::string, std::string> old;
    std::map<std::string, std::string> made;
    if (!readAttributes(from.get(), old) || !readAttributes(to, made))
        return false;
    for (const auto& [name, value] : made)
        if (old.count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const auto& [name, value] : old) {
        // One the system gave the new file already, such as a security label,
        // is left alone when it is the same.
        const auto same = made.find(name);
        if (same != made.end() && same->second == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Makes a rename or link in the folder itself durable, so that a save that
// was reported done survives a power cut; the file is complete either way.
void syncFolder(const Target& target) {
    const Fd folder(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
}

// Gives the new file the old file's permission bits. A file system without
// Unix modes (FAT, exFAT, SMB without its Unix extensions) refuses the change
// or does not implement it; the mode it gives every file is then as good.
bool setMode(int fd, mode_t mode) {
    if (::fchmod(fd, mode) == 0)
        return true;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & 0777) == mode;
}

WriteResult writeThroughScratch(const Target& target, const Bytes& bytes,
                                Clock::time_point deadline) {
    removeLeftScratch(target);
    Scratch scratch(target);
    // 0666 less the umask for a new file; an old file's bits are set below.
    if (const int error = scratch.create(target.exists ? 0600 : 0666)) {
        // A folder the user may not change can still hold a file they may write.
        if (target.exists && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(target, bytes, deadline);
        return {WriteStage::Create, error};
    }
    if (target.exists) {
        if (!takeOwner(scratch.fd(), target.st) || !copyAttributes(target, scratch.fd())) {
            scratch.discard();
            return writeInPlace(target, bytes, deadline);
        }
        // After the ACL, whose mask the group bits then set, as on the old file.
        if (!setMode(scratch.fd(), target.st.st_mode & 0777)) {
            scratch.discard();
            return writeInPlace(target, bytes, deadline);
        }
    }
    if (const int error = scratch.fill(bytes, deadline))
        return {WriteStage::Write, error};
    if (const int error = scratch.publish())
        return {WriteStage::Create, error};
    syncFolder(target);
    return {};
}

} // namespace

WriteResult writeFileSafely(const std::string& path, const Bytes& bytes,
                            std::chrono::milliseconds waitLimit) {
    const Clock::time_point deadline = Clock::now() + waitLimit;
    if (path.empty())
        return {WriteStage::Create, ENOENT};
    Target target;
    if (const int error = findTarget(path, target))
        return {WriteStage::Create, error};
    if (!target.exists)
        return writeThroughScratch(target, bytes, deadline);
    if (!S_ISREG(target.st.st_mode))
        return writeInPlace(target, bytes, deadline);
    // Replacing needs only the right to write in the folder, but a file the
    // user may not write to stays as it is.
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK,
                    AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return {WriteStage::Create, errno};
    // A replacement would leave the file's other names with the old picture.
    if (target.st.st_nlink > 1)
        return writeInPlace(target, bytes, deadline);
    return writeThroughScratch(target, bytes, deadline);
}

} // namespace rtl
