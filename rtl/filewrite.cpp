#include "rtl/filewrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxLinks = 40;              // as many as the kernel follows in one path
constexpr int kStalledReaderMs = 3000;     // a pipe that takes nothing this long is given up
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
// name for another to trip over. The kernel refuses to follow such a link, or
// to open such a pipe or file for creating, unless it belongs to the user or
// to the folder's owner (protected_symlinks, _fifos, _regular). The save finds
// its file itself, so it keeps the same rule whatever those settings are.
bool plantedByAnotherUser(const struct stat& folder, const struct stat& entry) {
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

// Opens the folder of `path` (relative to `base` when not absolute) and looks
// at the name in it.
int lookUp(int base, const std::filesystem::path& path, Target& target) {
    target.name = path.filename().string();
    if (target.name.empty()) // "name/": only a folder can be meant
        return EISDIR;
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    Fd fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return errno;
    if (::fstat(fd.get(), &target.folderStat) != 0)
        return errno;
    target.folder = std::move(fd);
    target.exists =
        ::fstatat(target.folder.get(), target.name.c_str(), &target.st, AT_SYMLINK_NOFOLLOW) == 0;
    return target.exists || errno == ENOENT ? 0 : errno;
}

// Follows symbolic links at the end of `path` one at a time, so that a link to
// a file not made yet still names where it goes, and so that every link and
// the file at the end are checked in the folder that holds them.
int findTarget(const std::string& path, Target& target) {
    if (int error = lookUp(AT_FDCWD, path, target))
        return error;
    for (int hops = 0; target.exists && S_ISLNK(target.st.st_mode); ++hops) {
        if (hops == kMaxLinks)
            return ELOOP;
        if (plantedByAnotherUser(target.folderStat, target.st))
            return EACCES;
        char link[PATH_MAX];
        const ssize_t n = ::readlinkat(target.folder.get(), target.name.c_str(), link, sizeof link);
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) == sizeof link)
            return ENAMETOOLONG;
        // A relative link is relative to its own folder.
        const Fd linkFolder = std::move(target.folder);
        if (int error =
                lookUp(linkFolder.get(), std::string(link, static_cast<std::size_t>(n)), target))
            return error;
    }
    if (!target.exists)
        return 0;
    if (S_ISDIR(target.st.st_mode))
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
// but only while its reader keeps taking bytes.
int writeAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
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
        pollfd room{fd, POLLOUT, 0};
        const int ready = ::poll(&room, 1, kStalledReaderMs);
        if (ready == 0)
            return ETIMEDOUT;
        if (ready < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

int fsyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Claims the disk space for the whole new picture before a byte of the old
// one is overwritten, so that a full disk or a size limit fails while the old
// bytes still stand. A file system that cannot reserve is written regardless.
int reserve(int fd, off_t oldSize, std::size_t newSize) {
    if (newSize == 0)
        return 0;
    int result;
    do
        result = ::fallocate(fd, 0, 0, static_cast<off_t>(newSize));
    while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EOPNOTSUPP)
        return 0;
    const int error = errno;
    // A failure part way may have lengthened the file; give it back its size.
    const int ignored = ::ftruncate(fd, oldSize);
    (void)ignored;
    return error;
}

// Writes over the file itself. A device or a pipe has no content to keep and
// must not become a plain file; a file with other names, one whose owner a
// new file could not keep, or one in a folder the user may not change must
// stay the same file.
WriteResult writeInPlace(const Target& target, const Bytes& bytes) {
    // Non-blocking: a pipe with no reader, or a file another program holds a
    // lease on, fails at once instead of freezing the program.
    Fd file(::openat(target.folder.get(), target.name.c_str(),
                     O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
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
        if (const int error = writeAll(file.get(), bytes))
            return {WriteStage::Write, error};
        if (const int error = file.close())
            return {WriteStage::Write, error};
        return {};
    }
    if (const int error = reserve(file.get(), st.st_size, bytes.size()))
        return {WriteStage::Write, error};
    int error = writeAll(file.get(), bytes);
    if (error == 0 && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0)
        error = fsyncFile(file.get());
    if (const int closeError = file.close(); error == 0)
        error = closeError;
    if (error != 0)
        return {WriteStage::Write, error};
    return {};
}

// A name no one can guess beside the target, so that no one can take it first.
std::string randomScratchName(const std::string& name) {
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
    return "." + name.substr(0, 200) + "." + hex + ".tmp";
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

    // Writes the bytes and makes them durable before the file gets its name.
    int fill(const Bytes& bytes) {
        if (const int error = writeAll(file_.get(), bytes))
            return error;
        if (const int error = fsyncFile(file_.get()))
            return error;
        return 0;
    }

    // Puts the file under the target's name. A new file is linked there
    // directly, which fails rather than replace what appeared meanwhile; an
    // old file is replaced by a rename, which the reader of the name sees as
    // one step.
    int publish() {
        if (name_.empty()) {
            if (!target_.exists)
                return linkAs(target_.name);
            if (const int error = linkUnderRandomName())
                return error;
        }
        if (::renameat(target_.folder.get(), name_.c_str(), target_.folder.get(),
                       target_.name.c_str()) != 0)
            return errno;
        name_.clear();
        return file_.close();
    }

private:
    int linkAs(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        if (::linkat(AT_FDCWD, self.c_str(), target_.folder.get(), name.c_str(),
                     AT_SYMLINK_FOLLOW) != 0)
            return errno;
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

// Makes a rename or link in the folder itself durable; the file is complete
// either way.
void syncFolder(const Target& target) {
    const Fd folder(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
}

WriteResult writeThroughScratch(const Target& target, const Bytes& bytes) {
    Scratch scratch(target);
    // 0666 less the umask for a new file; an old file's bits are set below.
    if (const int error = scratch.create(target.exists ? 0600 : 0666)) {
        // A folder the user may not change can still hold a file they may write.
        if (target.exists && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(target, bytes);
        return {WriteStage::Create, error};
    }
    if (target.exists) {
        if (!takeOwner(scratch.fd(), target.st)) {
            scratch.discard();
            return writeInPlace(target, bytes);
        }
        if (::fchmod(scratch.fd(), target.st.st_mode & 0777) != 0)
            return {WriteStage::Create, errno};
    }
    if (const int error = scratch.fill(bytes))
        return {WriteStage::Write, error};
    if (const int error = scratch.publish())
        return {WriteStage::Create, error};
    syncFolder(target);
    return {};
}

} // namespace

WriteResult writeFileSafely(const std::string& path, const Bytes& bytes) {
    if (path.empty())
        return {WriteStage::Create, ENOENT};
    Target target;
    if (const int error = findTarget(path, target))
        return {WriteStage::Create, error};
    if (!target.exists)
        return writeThroughScratch(target, bytes);
    if (!S_ISREG(target.st.st_mode))
        return writeInPlace(target, bytes);
    // Replacing needs only the right to write in the folder, but a file the
    // user may not write to stays as it is.
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK,
                    AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return {WriteStage::Create, errno};
    // A replacement would leave the file's other names with the old picture.
    if (target.st.st_nlink > 1)
        return writeInPlace(target, bytes);
    return writeThroughScratch(target, bytes);
}

} // namespace rtl
