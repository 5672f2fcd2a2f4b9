#include "rtl/filewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one path

// The folder part with its trailing slash, or empty for a bare name.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows a chain of symbolic links at the end of `path` one link at a time,
// so that a link to a file that does not exist yet still names where it goes.
int followLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0; // anything else is for creating the file to report
        if (hops == kMaxLinks)
            return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) == link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
}

int writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A device or a pipe has no content to keep and must not be replaced by a
// plain file, so it gets the bytes directly.
WriteResult writeInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return {WriteStage::Create, errno};
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return {WriteStage::Write, error};
    return {};
}

// A hidden name beside the target with the process id and a counter that
// starts from the clock; O_EXCL settles any collision left.
std::string scratchName(const std::string& folder, const std::string& name) {
    static std::atomic<unsigned long> counter{
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count())};
    // A long name must not make the scratch name too long for the folder.
    return folder + "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "-" +
           std::to_string(++counter % 1000000007ul) + ".tmp";
}

struct Scratch {
    std::string path;
    int fd = -1;

    // Removes what a failed attempt left behind, keeping the cause's errno.
    WriteResult fail(WriteStage stage, int error) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        ::unlink(path.c_str());
        return {stage, error};
    }
};

} // namespace

WriteResult writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path.empty())
        return {WriteStage::Create, ENOENT};
    if (path.back() == '/')
        return {WriteStage::Create, EISDIR};

    std::string target = path;
    if (const int error = followLinks(target))
        return {WriteStage::Create, error};

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return {WriteStage::Create, errno};
    if (exists && S_ISDIR(old.st_mode))
        return {WriteStage::Create, EISDIR};
    if (exists && !S_ISREG(old.st_mode))
        return writeInPlace(target, bytes);
    // Replacing needs only the right to write in the folder, but a file the
    // user may not write to stays as it is.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return {WriteStage::Create, errno};

    const std::string folder = folderOf(target);
    const std::string name = target.substr(folder.size());
    Scratch scratch;
    for (unsigned attempt = 0; scratch.fd < 0; ++attempt) {
        scratch.path = scratchName(folder, name);
        // 0666 less the umask for a new file; an old file's bits are set below.
        scratch.fd = ::open(scratch.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            exists ? 0600 : 0666);
        if (scratch.fd < 0 && (errno != EEXIST || attempt == 100))
            return {WriteStage::Create, errno};
    }

    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Only a privileged user can keep the old owner; others own the copy.
            const int ignored = ::fchown(scratch.fd, old.st_uid, old.st_gid);
            (void)ignored;
        }
        if (::fchmod(scratch.fd, old.st_mode & 0777) != 0)
            return scratch.fail(WriteStage::Create, errno);
    }

    if (const int error = writeAll(scratch.fd, bytes))
        return scratch.fail(WriteStage::Write, error);
    if (::fsync(scratch.fd) != 0)
        return scratch.fail(WriteStage::Write, errno);
    const int fd = scratch.fd;
    scratch.fd = -1;
    if (::close(fd) != 0)
        return scratch.fail(WriteStage::Write, errno);
    if (::rename(scratch.path.c_str(), target.c_str()) != 0)
        return scratch.fail(WriteStage::Create, errno);

    // Makes the rename itself durable; the file is complete either way.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace rtl
