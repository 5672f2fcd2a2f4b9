#include "rtl/files.h"
#include "rtl/filewrite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

// How long a pipe may take the bytes: short, so that a test of a reader that
// stalls does not wait out the program's three seconds.
constexpr std::chrono::milliseconds kWait = 300ms;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "razitko-save-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A payload with every byte value, of an odd length.
Bytes payload(std::size_t size = 1001) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return b;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes unlike payload()'s anywhere, so that a file part old and part new
// cannot pass for either.
Bytes oldPayload(std::size_t size) {
    Bytes b = payload(size);
    for (std::uint8_t& byte : b)
        byte = static_cast<std::uint8_t>(~byte);
    return b;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writePlain(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Runs `body` in a forked child and returns what it reported, so that
// process-wide changes (a file-size limit, another user) stay in the child.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("unexpected exception: ") + e.what();
        }
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return report;
}

// What SaveBytesToFile raised, as "class: message".
std::string saveReport(const std::string& path, const Bytes& bytes) {
    try {
        rtl::SaveBytesToFile(path, bytes, kWait);
        return "saved";
    } catch (const rtl::EFCreateError& e) {
        return "EFCreateError: " + e.Message();
    } catch (const rtl::EWriteError& e) {
        return "EWriteError: " + e.Message();
    }
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(SaveBytesToFile, NewFileHoldsTheBytesWithUmaskMode) {
    TempDir dir;
    const UmaskScope mask(027);
    const Bytes bytes = payload();
    rtl::SaveBytesToFile(dir / "picture.bmp", bytes, kWait);
    EXPECT_EQ(readFile(dir / "picture.bmp"), bytes);
    EXPECT_EQ(modeOf(dir / "picture.bmp") & 07777, 0640u);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"picture.bmp"});
}

TEST(SaveBytesToFile, ReplacingKeepsPermissionBitsAndLeavesNoScratchFile) {
    TempDir dir;
    const std::string target = dir / "old.bmp";
    writePlain(target, "an older and longer picture than the new one is");
    ::chmod(target.c_str(), 0604);
    const Bytes bytes = bytesOf("new");
    rtl::SaveBytesToFile(target, bytes, kWait);
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(modeOf(target) & 07777, 0604u);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"old.bmp"});

    // An empty picture replaces too.
    rtl::SaveBytesToFile(target, {}, kWait);
    EXPECT_EQ(readFile(target), Bytes{});
}

TEST(SaveBytesToFile, SymbolicLinksAreWrittenThrough) {
    struct LinkCase {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, contents
        std::string name;                                       // the name saved to
        std::string file;                                       // where the bytes land
        bool fileExists = true;
    };
    TempDir dir;
    fs::create_directory(dir / "pictures");
    const LinkCase cases[] = {
        {"absolute", {{"abs.bmp", dir / "pictures/a.bmp"}}, "abs.bmp", "pictures/a.bmp"},
        {"relative", {{"rel.bmp", "pictures/b.bmp"}}, "rel.bmp", "pictures/b.bmp"},
        {"relative from a folder", {{"pictures/up.bmp", "../c.bmp"}}, "pictures/up.bmp", "c.bmp"},
        {"a chain",
         {{"one.bmp", "two.bmp"}, {"two.bmp", "pictures/d.bmp"}},
         "one.bmp",
         "pictures/d.bmp"},
        {"to a file not made yet",
         {{"new.bmp", "pictures/e.bmp"}},
         "new.bmp",
         "pictures/e.bmp",
         false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, contents] : c.links)
            fs::create_symlink(contents, dir / name);
        if (c.fileExists) {
            writePlain(dir / c.file, "old");
            ::chmod((dir / c.file).c_str(), 0640);
        }
        const Bytes bytes = bytesOf(std::string("new picture via ") + c.what);
        rtl::SaveBytesToFile(dir / c.name, bytes, kWait);
        EXPECT_EQ(readFile(dir / c.file), bytes);
        for (const auto& [name, contents] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir / name).string(), contents) << name;
        }
        if (c.fileExists) {
            EXPECT_EQ(modeOf(dir / c.file) & 07777, 0640u);
        }
    }
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"abs.bmp", "rel.bmp", "c.bmp", "one.bmp",
                                                          "two.bmp", "new.bmp", "pictures"}));
    EXPECT_EQ(entries(dir.path() / "pictures"),
              (std::set<std::string>{"a.bmp", "b.bmp", "d.bmp", "e.bmp", "up.bmp"}));
}

TEST(SaveBytesToFile, CannotCreateNamesThePathAndTheCause) {
    struct CreateCase {
        const char* what;
        std::string name; // under the folder
        int error;
        const char* reason;
    };
    TempDir dir;
    fs::create_directory(dir / "folder");
    writePlain(dir / "folder/inside.txt", "kept");
    writePlain(dir / "plain.txt", "kept");
    fs::create_symlink("loop.bmp", dir / "loop.bmp");
    fs::create_symlink("folder", dir / "to-folder.bmp");
    const CreateCase cases[] = {
        {"missing folder", "missing/picture.bmp", ENOENT, "No such file or directory"},
        {"a folder in the name's place", "folder", EISDIR, "Is a directory"},
        {"a link to a folder", "to-folder.bmp", EISDIR, "Is a directory"},
        {"a name ending in a slash", "picture.bmp/", EISDIR, "Is a directory"},
        {"a file as a folder", "plain.txt/picture.bmp", ENOTDIR, "Not a directory"},
        {"a name too long", std::string(300, 'n') + ".bmp", ENAMETOOLONG, "File name too long"},
        {"a link to itself", "loop.bmp", ELOOP, "Too many levels of symbolic links"},
    };
    const auto before = entries(dir.path());
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / c.name;
        const rtl::WriteResult result = rtl::writeFileSafely(path, payload(), kWait);
        EXPECT_EQ(result.stage, rtl::WriteStage::Create);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(saveReport(path, payload()),
                  "EFCreateError: Cannot create file \"" + path + "\". " + c.reason);
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_EQ(entries(dir.path() / "folder"), std::set<std::string>{"inside.txt"});
    EXPECT_EQ(readFile(dir / "plain.txt"), bytesOf("kept"));
}

TEST(SaveBytesToFile, RelativeNameIsReportedAsAFullPath) {
    const std::string name = "razitko-no-such-folder/picture.bmp";
    ASSERT_FALSE(fs::exists("razitko-no-such-folder"));
    EXPECT_EQ(saveReport(name, payload()), "EFCreateError: Cannot create file \"" +
                                               fs::current_path().string() + "/" + name +
                                               "\". No such file or directory");
}

// Root passes every permission check, so the child drops to an ordinary user
// first; the folder's modes let that user in.
TEST(SaveBytesToFile, PermissionDeniedKeepsEverything) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(dir / "locked");
    fs::create_directory(dir / "open");
    writePlain(dir / "open/read-only.bmp", "kept");
    fs::permissions(dir / "open/read-only.bmp", fs::perms(0444));
    fs::permissions(dir / "open", fs::perms(0777));
    fs::permissions(dir / "locked", fs::perms(0555));

    for (const std::string name : {"locked/picture.bmp", "open/read-only.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        const std::string report = inChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("skip: cannot become an ordinary user");
            return saveReport(path, payload());
        });
        if (report.rfind("skip", 0) == 0)
            GTEST_SKIP() << report;
        EXPECT_EQ(report, "EFCreateError: Cannot create file \"" + path + "\". Permission denied");
    }
    EXPECT_EQ(entries(dir / "locked"), std::set<std::string>{});
    EXPECT_EQ(entries(dir / "open"), std::set<std::string>{"read-only.bmp"});
    EXPECT_EQ(readFile(dir / "open/read-only.bmp"), bytesOf("kept"));
}

// A file-size limit makes the write stop part way, as a full disk would. A
// file with a second name is written in place, where the room for the new
// bytes is claimed before the old ones are overwritten.
TEST(SaveBytesToFile, WriteFailingPartWayLosesNothing) {
    struct LimitCase {
        const char* what;
        bool existing;
        const char* secondName; // a hard link to the file, or null
    };
    const LimitCase cases[] = {
        {"replacing a file", true, nullptr},
        {"a new file", false, nullptr},
        {"a file with a second name", true, "second.bmp"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir / "picture.bmp";
        std::set<std::string> names;
        if (c.existing) {
            writePlain(target, "the old picture");
            ::chmod(target.c_str(), 0611);
            names.insert("picture.bmp");
        }
        if (c.secondName) {
            fs::create_hard_link(target, dir / c.secondName);
            names.insert(c.secondName);
        }
        const std::string report = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const rtl::WriteResult result = rtl::writeFileSafely(target, payload(4099), kWait);
            return std::to_string(static_cast<int>(result.stage)) + " " +
                   std::to_string(result.error) + " " + saveReport(target, payload(4099));
        });
        EXPECT_EQ(report, std::to_string(static_cast<int>(rtl::WriteStage::Write)) + " " +
                              std::to_string(EFBIG) + " EWriteError: Stream write error");
        for (const std::string& name : names) {
            EXPECT_EQ(readFile(dir / name), bytesOf("the old picture")) << name;
            EXPECT_EQ(modeOf(dir / name) & 07777, 0611u) << name;
        }
        EXPECT_EQ(entries(dir.path()), names);
    }
}

// A pipe has no content to keep and must stay a pipe. The reading end is
// opened first and the bytes fit the pipe's buffer, so nothing waits: a pipe
// replaced by a plain file shows as nothing read.
TEST(SaveBytesToFile, PipeGetsTheBytesAndStaysAPipe) {
    TempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Bytes bytes = payload(3001);
    rtl::SaveBytesToFile(fifo, bytes, kWait);
    Bytes received(bytes.size() + 1);
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    received.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
}

// Two saves at once (a screen reader can start one while another waits)
// run one after the other: into one pipe, each picture arrives whole, never
// the two mixed.
TEST(SaveBytesToFile, TwoSavesAtOnceRunOneAfterTheOther) {
    TempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Each many times what the pipe holds, so that both wait for the reader.
    const Bytes first = payload(1 << 20);
    const Bytes second(first.rbegin(), first.rend());
    std::atomic<int> saved{0};
    std::string failures[2];
    const auto save = [&](const Bytes& bytes, std::string& failure) {
        try {
            rtl::SaveBytesToFile(fifo, bytes, 10s);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        ++saved;
    };
    std::thread one(save, std::cref(first), std::ref(failures[0]));
    std::thread other(save, std::cref(second), std::ref(failures[1]));
    Bytes received;
    std::uint8_t bite[65536];
    for (bool last = false; !last;) {
        last = saved == 2; // then one more read takes what is left
        pollfd readable{reader, POLLIN, 0};
        ::poll(&readable, 1, 100);
        ssize_t n;
        while ((n = ::read(reader, bite, sizeof bite)) > 0)
            received.insert(received.end(), bite, bite + n);
    }
    one.join();
    other.join();
    ::close(reader);
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    Bytes oneThenOther = first, otherThenOne = second;
    oneThenOther.insert(oneThenOther.end(), second.begin(), second.end());
    otherThenOne.insert(otherThenOne.end(), first.begin(), first.end());
    EXPECT_TRUE(received == oneThenOther || received == otherThenOne)
        << received.size() << " bytes, the two pictures mixed";
}

// The tests below play two ordinary users on one machine, so they set up as
// root and save as the first user.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;
constexpr uid_t kOtherUser = 65533;

// What saving `bytes` to `path` raised, saved as the first user in a child,
// with an alarm so that a save that waits fails instead of hanging the run.
std::string saveAsUser(const std::string& path, const Bytes& bytes) {
    return inChild([&] {
        ::alarm(20);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0)
            return std::string("cannot become an ordinary user");
        return saveReport(path, bytes);
    });
}

// Builds a folder tree as root, every entry with the owner given.
class Tree {
public:
    explicit Tree(fs::path root) : root_(std::move(root)) {}
    const Tree& folder(const std::string& name, mode_t mode, uid_t uid, gid_t gid) const {
        fs::create_directory(root_ / name);
        return own(name, mode, uid, gid);
    }
    const Tree& file(const std::string& name, mode_t mode, uid_t uid, gid_t gid) const {
        writePlain(root_ / name, "the old picture");
        return own(name, mode, uid, gid);
    }
    const Tree& fifo(const std::string& name, mode_t mode, uid_t uid, gid_t gid) const {
        EXPECT_EQ(::mkfifo((root_ / name).c_str(), mode), 0) << name;
        return own(name, mode, uid, gid);
    }
    const Tree& link(const std::string& name, const std::string& contents, uid_t uid) const {
        fs::create_symlink(contents, root_ / name);
        EXPECT_EQ(::lchown((root_ / name).c_str(), uid, uid), 0) << name;
        return *this;
    }
    const Tree& hardLink(const std::string& name, const std::string& existing) const {
        fs::create_hard_link(root_ / existing, root_ / name);
        return *this;
    }
    // Entries added to the access ACL with setfacl, or to a folder's default
    // ACL with `dflt`.
    const Tree& acl(const std::string& name, const std::string& entries, bool dflt = false) const {
        const std::string command = std::string("setfacl ") + (dflt ? "-d " : "") + "-m '" +
                                    entries + "' '" + (root_ / name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return *this;
    }
    const Tree& attribute(const std::string& name, const std::string& key,
                          const std::string& value) const {
        EXPECT_EQ(::setxattr((root_ / name).c_str(), key.c_str(), value.data(), value.size(), 0), 0)
            << name << " " << key;
        return *this;
    }

private:
    const Tree& own(const std::string& name, mode_t mode, uid_t uid, gid_t gid) const {
        EXPECT_EQ(::chown((root_ / name).c_str(), uid, gid), 0) << name;
        EXPECT_EQ(::chmod((root_ / name).c_str(), mode), 0) << name;
        return *this;
    }
    fs::path root_;
};

// An ACL as getfacl writes it, from the attribute's bytes: a version word,
// then (tag, permissions, id) for each entry.
std::string describeAcl(const std::string& raw) {
    std::string text;
    for (std::size_t at = 4; at + 8 <= raw.size(); at += 8) {
        auto word = [&](std::size_t offset, int size) {
            std::uint32_t v = 0;
            for (int k = size - 1; k >= 0; --k)
                v = v << 8 |
                    static_cast<std::uint8_t>(raw[at + offset + static_cast<std::size_t>(k)]);
            return v;
        };
        const std::uint32_t tag = word(0, 2), perm = word(2, 2), id = word(4, 4);
        const char* kind = tag <= 2 ? "u" : tag <= 8 ? "g" : tag == 0x10 ? "m" : "o";
        const bool named = tag == 2 || tag == 8;
        text += std::string(text.empty() ? "" : ",") + kind + ":" +
                (named ? std::to_string(id) : "") + ":" + (perm & 4 ? "r" : "-") +
                (perm & 2 ? "w" : "-") + (perm & 1 ? "x" : "-");
    }
    return text;
}

// A file's ACLs and other extended attributes, as " name=value" each.
std::string describeAttributes(const fs::path& path) {
    char list[4096];
    const ssize_t size = ::llistxattr(path.c_str(), list, sizeof list);
    std::string text;
    for (ssize_t at = 0; at < size;) {
        const std::string name(list + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        char value[4096];
        const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        const std::string raw(value, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (name == "system.posix_acl_access")
            text += " acl " + describeAcl(raw);
        else if (name == "system.posix_acl_default")
            text += " default " + describeAcl(raw);
        else
            text += " " + name + "=" + raw;
    }
    return text;
}

// Everything under `root` as "relative path" -> "kind mode owner ...", with a
// file's content told as "old", "new" or its size, and its ACLs and other
// extended attributes, so one comparison covers bytes, links, owners, modes,
// access and any file left behind.
std::map<std::string, std::string> describeTree(const fs::path& root, const Bytes& newBytes) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        EXPECT_EQ(::lstat(e.path().c_str(), &st), 0);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        const std::string owner = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
        std::string text;
        if (S_ISLNK(st.st_mode)) {
            text = "link " + std::to_string(st.st_uid) + " -> " + fs::read_symlink(e).string();
        } else if (S_ISDIR(st.st_mode)) {
            text = "folder " + std::string(mode) + " " + owner;
        } else if (S_ISFIFO(st.st_mode)) {
            text = "fifo " + std::string(mode) + " " + owner;
        } else {
            const Bytes bytes = readFile(e.path());
            text = "file " + std::string(mode) + " " + owner + " x" + std::to_string(st.st_nlink) +
                   " " +
                   (bytes == bytesOf("the old picture") ? "old"
                    : bytes == newBytes                 ? "new"
                                                        : std::to_string(bytes.size()) + " bytes");
        }
        if (!S_ISLNK(st.st_mode))
            text += describeAttributes(e.path());
        tree[e.path().lexically_relative(root).string()] = text;
    }
    return tree;
}

// Another user's names in a shared sticky folder are not followed or opened,
// a pipe with no reader fails at once, and a file that a replacement would
// cut from its other names, its owner or its read-only folder is written in
// place. Each save runs in a child as an ordinary user, with an alarm so that
// a save that waits fails instead of hanging the run.
TEST(SaveBytesToFile, AsAnOrdinaryUserNoSaveHarmsAnotherUserOrWaits) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up files of two ordinary users";
    using Described = std::map<std::string, std::string>;
    struct UserCase {
        const char* what;
        std::function<void(const Tree&)> setUp;
        std::string saveAs;
        const char* reason; // the cause in the cannot-create message, or null when saved
        Described after;
    };
    const std::string user = std::to_string(kUser) + ":" + std::to_string(kGroup);
    const std::string other = std::to_string(kOtherUser) + ":" + std::to_string(kOtherUser);
    const std::string mine = "folder 0755 " + user;
    const std::string shared = "folder 1777 0:0";
    const UserCase cases[] = {
        {"another user's link in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/ours.bmp", 0644, kUser, kGroup);
             t.link("shared/pic.bmp", "../mine/ours.bmp", kOtherUser);
         },
         "shared/pic.bmp",
         "Permission denied",
         {{"shared", shared},
          {"mine", mine},
          {"mine/ours.bmp", "file 0644 " + user + " x1 old"},
          {"shared/pic.bmp", "link 65533 -> ../mine/ours.bmp"}}},
        {"another user's pipe in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).fifo("shared/pic.bmp", 0666, kOtherUser, kOtherUser);
         },
         "shared/pic.bmp",
         "Permission denied",
         {{"shared", shared}, {"shared/pic.bmp", "fifo 0666 " + other}}},
        {"another user's file in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).file("shared/pic.bmp", 0666, kOtherUser, kOtherUser);
         },
         "shared/pic.bmp",
         "Permission denied",
         {{"shared", shared}, {"shared/pic.bmp", "file 0666 " + other + " x1 old"}}},
        {"our link to another user's file in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("shared/theirs.bmp", 0666, kOtherUser, kOtherUser);
             t.link("mine/pic.bmp", "../shared/theirs.bmp", kUser);
         },
         "mine/pic.bmp",
         "Permission denied",
         {{"shared", shared},
          {"mine", mine},
          {"shared/theirs.bmp", "file 0666 " + other + " x1 old"},
          {"mine/pic.bmp", "link 65534 -> ../shared/theirs.bmp"}}},
        {"our own link in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/ours.bmp", 0640, kUser, kGroup);
             t.link("shared/pic.bmp", "../mine/ours.bmp", kUser);
         },
         "shared/pic.bmp",
         nullptr,
         {{"shared", shared},
          {"mine", mine},
          {"mine/ours.bmp", "file 0640 " + user + " x1 new"},
          {"shared/pic.bmp", "link 65534 -> ../mine/ours.bmp"}}},
        {"the folder owner's file in a sticky folder",
         [](const Tree& t) { t.folder("shared", 01777, 0, 0).file("shared/pic.bmp", 0666, 0, 0); },
         "shared/pic.bmp",
         nullptr,
         {{"shared", shared}, {"shared/pic.bmp", "file 0666 0:0 x1 new"}}},
        {"a pipe with no reader",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).fifo("mine/pic.bmp", 0600, kUser, kGroup);
         },
         "mine/pic.bmp",
         "No such device or address",
         {{"mine", mine}, {"mine/pic.bmp", "fifo 0600 " + user}}},
        {"a writable file in a read-only folder",
         [](const Tree& t) {
             t.folder("locked", 0555, 0, 0).file("locked/pic.bmp", 0640, kUser, kGroup);
         },
         "locked/pic.bmp",
         nullptr,
         {{"locked", "folder 0555 0:0"}, {"locked/pic.bmp", "file 0640 " + user + " x1 new"}}},
        {"a file with a second name",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0604, kUser, kGroup);
             t.hardLink("mine/other.bmp", "mine/pic.bmp");
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine},
          {"mine/pic.bmp", "file 0604 " + user + " x2 new"},
          {"mine/other.bmp", "file 0604 " + user + " x2 new"}}},
        {"another user's file that our group may write",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0664, kOtherUser, kGroup);
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine}, {"mine/pic.bmp", "file 0664 65533:65534 x1 new"}}},
        {"another user's link to a folder in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("shared/adl", "../mine", kOtherUser);
         },
         "shared/adl/precious.bmp",
         "Permission denied",
         {{"shared", shared},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"shared/adl", "link 65533 -> ../mine"}}},
        {"our own link to a folder in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("shared/adl", "../mine", kUser);
         },
         "shared/adl/precious.bmp",
         nullptr,
         {{"shared", shared},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 new"},
          {"shared/adl", "link 65534 -> ../mine"}}},
        // A link is followed only where no other user could have placed or
        // changed it, whatever the folder's sticky bit says.
        {"another user's link in a folder anyone may write to",
         [](const Tree& t) {
             t.folder("open", 0777, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("open/pic.bmp", "../mine/precious.bmp", kOtherUser);
         },
         "open/pic.bmp",
         "Permission denied",
         {{"open", "folder 0777 0:0"},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"open/pic.bmp", "link 65533 -> ../mine/precious.bmp"}}},
        {"another user's link in their own sticky folder",
         [](const Tree& t) {
             t.folder("theirs", 01777, kOtherUser, kOtherUser).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("theirs/pic.bmp", "../mine/precious.bmp", kOtherUser);
         },
         "theirs/pic.bmp",
         "Permission denied",
         {{"theirs", "folder 1777 " + other},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"theirs/pic.bmp", "link 65533 -> ../mine/precious.bmp"}}},
        {"another user's link in their folder anyone may write to, in a sticky folder",
         [](const Tree& t) {
             t.folder("shared", 01777, 0, 0).folder("shared/theirs", 0777, kOtherUser, kOtherUser);
             t.folder("mine", 0755, kUser, kGroup).file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("shared/theirs/pic.bmp", "../../mine/precious.bmp", kOtherUser);
         },
         "shared/theirs/pic.bmp",
         "Permission denied",
         {{"shared", shared},
          {"shared/theirs", "folder 0777 " + other},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"shared/theirs/pic.bmp", "link 65533 -> ../../mine/precious.bmp"}}},
        {"our own link in another user's folder we may write to",
         [](const Tree& t) {
             t.folder("theirs", 0777, kOtherUser, kOtherUser).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("theirs/pic.bmp", "../mine/precious.bmp", kUser);
         },
         "theirs/pic.bmp",
         "Permission denied",
         {{"theirs", "folder 0777 " + other},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"theirs/pic.bmp", "link 65534 -> ../mine/precious.bmp"}}},
        {"root's link in a folder a group may write to",
         [](const Tree& t) {
             t.folder("team", 0775, 0, kGroup).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("team/pic.bmp", "../mine/precious.bmp", 0);
         },
         "team/pic.bmp",
         "Permission denied",
         {{"team", "folder 0775 0:65534"},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 old"},
          {"team/pic.bmp", "link 0 -> ../mine/precious.bmp"}}},
        {"root's link in root's folder",
         [](const Tree& t) {
             t.folder("system", 0755, 0, 0).folder("mine", 0755, kUser, kGroup);
             t.file("mine/precious.bmp", 0644, kUser, kGroup);
             t.link("system/pic.bmp", "../mine/precious.bmp", 0);
         },
         "system/pic.bmp",
         nullptr,
         {{"system", "folder 0755 0:0"},
          {"mine", mine},
          {"mine/precious.bmp", "file 0644 " + user + " x1 new"},
          {"system/pic.bmp", "link 0 -> ../mine/precious.bmp"}}},
        {"a file that denies another user",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0644, kUser, kGroup);
             t.acl("mine/pic.bmp", "u:65533:---");
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine},
          {"mine/pic.bmp",
           "file 0644 " + user + " x1 new acl u::rw-,u:65533:---,g::r--,m::r--,o::r--"}}},
        {"a private file shared with one other user",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0600, kUser, kGroup);
             t.acl("mine/pic.bmp", "u:65533:rw-");
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine},
          {"mine/pic.bmp",
           "file 0660 " + user + " x1 new acl u::rw-,u:65533:rw-,g::---,m::rw-,o::---"}}},
        {"a private file in a folder whose default ACL lets another user in",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0600, kUser, kGroup);
             t.acl("mine", "u:65533:rwx", true);
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine + " default u::rwx,u:65533:rwx,g::r-x,m::rwx,o::r-x"},
          {"mine/pic.bmp", "file 0600 " + user + " x1 new"}}},
        {"a file with extended attributes of its own",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0640, kUser, kGroup);
             t.attribute("mine/pic.bmp", "user.note", "kept")
                 .attribute("mine/pic.bmp", "user.origin", "camera");
         },
         "mine/pic.bmp",
         nullptr,
         {{"mine", mine},
          {"mine/pic.bmp", "file 0640 " + user + " x1 new user.note=kept user.origin=camera"}}},
    };

    const Bytes bytes = payload();
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::permissions(dir.path(), fs::perms(0755));
        c.setUp(Tree(dir.path()));
        const std::string path = dir / c.saveAs;
        const std::string report = saveAsUser(path, bytes);
        EXPECT_EQ(report, c.reason
                              ? "EFCreateError: Cannot create file \"" + path + "\". " + c.reason
                              : "saved");
        EXPECT_EQ(describeTree(dir.path(), bytes), c.after);
    }
}

// A reader that stops taking bytes, or goes away part way, fails the save
// with a write error; neither waits for ever nor lets SIGPIPE end the
// program. The bytes are more than the pipe holds.
TEST(SaveBytesToFile, PipeReaderThatStallsOrLeavesFailsTheWrite) {
    enum class Reader {
        Idle,     // takes nothing
        Leaves,   // closes its end once the pipe is full
        Trickles, // takes a little, never waiting as long as the limit, for ever
    };
    struct ReaderCase {
        const char* what;
        Reader reader;
        int error;
    };
    const ReaderCase cases[] = {
        {"a reader that takes nothing", Reader::Idle, ETIMEDOUT},
        {"a reader that leaves", Reader::Leaves, EPIPE},
        // 1 MiB at this pace would take 25 s: the limit is on the whole write.
        {"a reader that takes a little at a time", Reader::Trickles, ETIMEDOUT},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string fifo = dir / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string report = inChild([&] {
            ::alarm(20);
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            if (reader < 0)
                return std::string("cannot open the reading end");
            std::atomic<bool> saved{false};
            std::thread leaving;
            if (c.reader == Reader::Leaves)
                leaving = std::thread([reader] {
                    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
                    int held = 0;
                    while (::ioctl(reader, FIONREAD, &held) == 0 && held < capacity)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    ::close(reader);
                });
            if (c.reader == Reader::Trickles)
                leaving = std::thread([reader, &saved] {
                    char bite[4096];
                    while (!saved) {
                        const ssize_t ignored = ::read(reader, bite, sizeof bite);
                        (void)ignored;
                        std::this_thread::sleep_for(kWait / 3);
                    }
                    ::close(reader);
                });
            const rtl::WriteResult result = rtl::writeFileSafely(fifo, payload(1 << 20), kWait);
            saved = true;
            if (leaving.joinable())
                leaving.join();
            else
                ::close(reader);
            sigset_t pending;
            sigset_t blocked;
            ::sigpending(&pending);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
            return std::to_string(static_cast<int>(result.stage)) + " " +
                   std::to_string(result.error) +
                   (sigismember(&pending, SIGPIPE) ? " SIGPIPE pending" : "") +
                   (sigismember(&blocked, SIGPIPE) ? " SIGPIPE blocked" : "");
        });
        EXPECT_EQ(report, std::to_string(static_cast<int>(rtl::WriteStage::Write)) + " " +
                              std::to_string(c.error));
        EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
    }
}

// Runs the save fixture on `target` under strace, killed on entering any of
// the system calls in `calls`; returns the wait status, or 127 in the exit
// status when strace cannot be run.
// Runs the write fixture on `target` under strace, each of `calls` given
// `fault` (killed by default), its error output into `errors` when given.
int saveUnderStrace(const std::string& calls, const std::string& target,
                    const std::string& fault = "signal=KILL", const std::string& errors = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        const int err =
            errors.empty() ? null : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // The leak checker of a sanitizer build cannot work under a tracer.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string trace = "trace=" + calls;
        const std::string inject = "inject=" + calls + ":" + fault;
        ::execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", trace.c_str(), "-e",
                 inject.c_str(), FILES_WRITE_FIXTURE, target.c_str(), "3", "2", nullptr);
        ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

// Why strace cannot kill a save here, or empty when it can.
std::string straceProblem() {
    TempDir dir;
    const int status = saveUnderStrace("none", dir / "probe.bmp");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "strace is not installed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(dir / "probe.bmp"))
        return "strace cannot trace the save here (status " + std::to_string(status) + ")";
    return {};
}

bool killed(int status) {
    // strace ends the way the traced program did.
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
           (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
}

// The program killed at any point of writing the new picture, up to giving
// it its name, leaves the old file and nothing else. strace kills the save
// on entering the system call named.
TEST(SaveBytesToFile, KilledBeforeTheRenameLeavesOnlyTheOldFile) {
    if (const std::string problem = straceProblem(); !problem.empty())
        GTEST_SKIP() << problem;
    {
        // Where the file system makes no unnamed files, the new picture is a
        // named file while it is written, and a crash leaves it behind.
        TempDir dir;
        const int unnamed = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (unnamed < 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " makes no unnamed files";
        ::close(unnamed);
    }
    for (const std::string calls : {"write", "fsync", "linkat,rename,renameat,renameat2"}) {
        SCOPED_TRACE(calls);
        TempDir dir;
        const std::string target = dir / "picture.bmp";
        writePlain(target, "the old picture");
        EXPECT_TRUE(killed(saveUnderStrace(calls, target)));
        EXPECT_EQ(readFile(target), bytesOf("the old picture"));
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"picture.bmp"});
    }
}

// A file written in place whose new bytes fail after they began to replace
// the old ones (a flush or the cut fails) gets its old bytes back; the error
// says more only where putting them back failed too.
TEST(SaveBytesToFile, InPlaceFailingAfterTheOldBytesChangedPutsThemBack) {
    if (const std::string problem = straceProblem(); !problem.empty())
        GTEST_SKIP() << problem;
    const struct {
        const char* fault; // on the calls named first, as strace takes it
        const char* error;
    } cases[] = {
        {"fsync:error=EIO:when=1", "Stream write error\n"},
        {"ftruncate:error=EIO:when=1", "Stream write error\n"},
        {"fsync:error=EIO", "Stream write error. The file's old content could not be put back\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        TempDir dir;
        const std::string target = dir / "picture.bmp";
        writePlain(target, "the old picture");
        fs::create_hard_link(target, dir / "second.bmp"); // written in place
        const std::string fault = c.fault;
        const std::string calls = fault.substr(0, fault.find(':'));
        const int status =
            saveUnderStrace(calls, target, fault.substr(fault.find(':') + 1), dir / "errors");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        std::ifstream errors(dir / "errors");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), c.error);
        EXPECT_EQ(readFile(target), bytesOf("the old picture"));
        EXPECT_EQ(fs::hard_link_count(target), 2u);
        EXPECT_EQ(entries(dir.path()),
                  (std::set<std::string>{"errors", "picture.bmp", "second.bmp"}));
    }
}

// Where a rename will not replace a file (fusefat 0.3 answers EEXIST, as
// strace makes the first rename here), the old file steps aside, the new one
// takes its name and only then is the old one removed; should the new one
// fail to take it, the old one comes back. Nothing else is left either way.
TEST(SaveBytesToFile, WhereARenameCannotReplaceTheOldFileStepsAsideFirst) {
    if (const std::string problem = straceProblem(); !problem.empty())
        GTEST_SKIP() << problem;
    const struct {
        const char* when; // which renames fail with EEXIST
        bool saved;
    } cases[] = {{"1", true}, {"1+2", false}}; // the first; the first and the third
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        TempDir dir;
        const std::string target = dir / "picture.bmp";
        writePlain(target, "the old picture");
        const int status =
            saveUnderStrace("rename,renameat,renameat2", target,
                            std::string("error=EEXIST:when=") + c.when, dir / "errors");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (c.saved ? 0 : 1)) << status;
        std::ifstream errors(dir / "errors");
        const std::string said(std::istreambuf_iterator<char>(errors), {});
        if (c.saved) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(readFile(target).size(), 54u + 3 * 2 * 4);
        } else {
            EXPECT_EQ(said, "Cannot create file \"" + target + "\". File exists\n");
            EXPECT_EQ(readFile(target), bytesOf("the old picture"));
        }
        EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"errors", "picture.bmp"}));
    }
}

void makeOld(const std::string& path) {
    const timespec minutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), minutesAgo, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Between naming the new picture and the rename no system call can close the
// gap, so a save killed there leaves a hidden scratch file. The next save
// into the folder removes it, and any other of the user's that is over a
// minute old and that no save holds, and nothing else.
TEST(SaveBytesToFile, AScratchFileLeftByAKilledSaveGoesWithTheNextSave) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two ordinary users";
    if (const std::string problem = straceProblem(); !problem.empty())
        GTEST_SKIP() << problem;
    TempDir dir;
    const std::string target = dir / "picture.bmp";
    writePlain(target, "the old picture");
    EXPECT_TRUE(killed(saveUnderStrace("rename,renameat,renameat2", target)));
    std::set<std::string> left = entries(dir.path());
    left.erase("picture.bmp");
    ASSERT_EQ(left.size(), 1u) << "the killed save left no scratch file";
    EXPECT_EQ(readFile(target), bytesOf("the old picture"));
    makeOld(dir / *left.begin());

    // Another scratch file of ours for another name goes too.
    const std::string ours = ".other.bmp.razitko.0011223344556677.tmp";
    writePlain(dir / ours, "scratch");
    makeOld(dir / ours);
    // What stays: a scratch file just written (a save may be writing it),
    // one a save holds, another user's, the old picture set aside where a
    // rename cannot replace, and the user's own files that only look like
    // scratch files (no mark of the program's in the name).
    const std::string fresh = ".picture.bmp.razitko.0123456789abcdef.tmp";
    const std::string held = ".picture.bmp.razitko.fedcba9876543210.tmp";
    const std::string theirs = ".picture.bmp.razitko.00000000000000ff.tmp";
    const std::set<std::string> kept = {"picture.bmp",
                                        fresh,
                                        held,
                                        theirs,
                                        ".picture.bmp.razitko.0123456789abcdef.old",
                                        ".diary.0123456789abcdef.tmp",
                                        ".picture.bmp.0123456789abcdef.tmp",
                                        ".picture.bmp.razitko.12345.tmp",
                                        ".picture.bmp.razitko.0123456789ABCDEF.tmp",
                                        "picture.bmp.razitko.0123456789abcdef.tmp",
                                        ".picture.bmp.razitko.0123456789abcdef.tmp.bak",
                                        ".folder.razitko.0123456789abcdef.tmp"};
    for (const std::string& name : kept) {
        if (name == "picture.bmp")
            continue;
        if (name == ".folder.razitko.0123456789abcdef.tmp")
            fs::create_directory(dir / name);
        else
            writePlain(dir / name, "scratch");
        if (name != fresh)
            makeOld(dir / name);
    }
    // The next save is an ordinary user's, in a folder of theirs.
    for (const std::string& name : entries(dir.path())) {
        const bool other = name == theirs;
        ASSERT_EQ(
            ::lchown((dir / name).c_str(), other ? kOtherUser : kUser, other ? kOtherUser : kGroup),
            0);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), kUser, kGroup), 0);
    const int holder = ::open((dir / held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    const std::string report = saveAsUser(target, payload());
    EXPECT_EQ(report, "saved");
    ::close(holder);
    EXPECT_EQ(readFile(target), payload());
    EXPECT_EQ(entries(dir.path()), kept);
}

} // namespace

namespace {

int run(const std::string& command) {
    return std::system(command.c_str());
}

// A small file system in an image file, made and mounted for one test and
// unmounted after it: `mounts` are tried in turn, each a command that takes
// the image and the mount point (a loop mount, or FUSE where the kernel
// allows none). The names are the test's own folder's, so quoting is enough.
class Disk {
public:
    Disk(const TempDir& dir, const std::string& mkfs, std::uintmax_t size,
         const std::vector<std::string>& mounts)
        : image_(dir / "disk.img"), root_(dir / "disk") {
        fs::create_directory(root_);
        std::ofstream(image_).close();
        fs::resize_file(image_, size);
        if (run(mkfs + " '" + image_ + "' >/dev/null 2>&1") != 0) {
            problem_ = "cannot make the file system: " + mkfs;
            return;
        }
        for (const std::string& mount : mounts)
            if (run(mount + " '" + image_ + "' '" + root_ + "' >/dev/null 2>&1") == 0) {
                mounted_ = true;
                fuse_ = mount.rfind("fuse", 0) == 0;
                return;
            }
        problem_ = "cannot mount the image with: " + mounts.front();
    }
    ~Disk() {
        if (mounted_)
            run("umount '" + root_ + "'");
    }
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    const std::string& problem() const { return problem_; }
    // Mounted through FUSE, where the kernel allows no loop device.
    bool fuse() const { return fuse_; }
    std::string operator/(const std::string& name) const { return root_ + "/" + name; }
    const std::string& root() const { return root_; }

    // Takes every free block, as root, then gives back `room` bytes of them.
    void fill(off_t room = 0) const {
        const std::string filler = *this / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const Bytes chunk(4096, 0x5A);
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        const Bytes byte(1, 0x5A);
        while (::write(fd, byte.data(), 1) > 0) {
        }
        ::fsync(fd);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(size - room, 0)), 0);
        ::fsync(fd);
        ::close(fd);
        ::sync();
    }

private:
    std::string image_;
    std::string root_;
    bool mounted_ = false;
    bool fuse_ = false;
    std::string problem_;
};

// ext2 with 1 KiB blocks and nothing kept back for root (every block is the
// user's), which cannot reserve space ahead.
Disk ext2Disk(const TempDir& dir) {
    return Disk(dir, "mkfs.ext2 -q -F -b 1024 -m 0", 4 << 20,
                {"mount -o loop", "fuse2fs -o allow_other,default_permissions"});
}

// The files that must be written in place, each made as "pic.bmp" in `folder`.
struct InPlace {
    const char* what;
    std::function<void(const Tree&)> setUp;
    const char* folder;
};
std::vector<InPlace> inPlaceKinds() {
    return {
        {"a file with a second name",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0644, kUser, kGroup);
             t.hardLink("mine/second.bmp", "mine/pic.bmp");
         },
         "mine"},
        {"a writable file in a read-only folder",
         [](const Tree& t) {
             t.folder("locked", 0555, 0, 0).file("locked/pic.bmp", 0640, kUser, kGroup);
         },
         "locked"},
        {"a colleague's file our group may write",
         [](const Tree& t) {
             t.folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0664, kOtherUser, kGroup);
         },
         "mine"},
    };
}

// A FUSE pass-through of `from` at `to` (bindfs), as an sshfs or a network
// share of that disk behaves: it offers neither a reservation nor shared
// blocks, and does not tell what disk stands behind it.
class Share {
public:
    Share(const std::string& from, const std::string& to) : root_(to) {
        fs::create_directory(root_);
        if (run("bindfs -o allow_other '" + from + "' '" + root_ + "' >/dev/null 2>&1") == 0)
            mounted_ = true;
        else
            problem_ = "cannot make a FUSE share with bindfs";
    }
    ~Share() {
        if (mounted_)
            run("umount '" + root_ + "'");
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    const std::string& problem() const { return problem_; }
    std::string operator/(const std::string& name) const { return root_ + "/" + name; }

private:
    std::string root_;
    bool mounted_ = false;
    std::string problem_;
};

} // namespace

// Where space cannot be reserved ahead (ext2 here; some network and FUSE file
// systems too), a picture written over the old one in place must not find the
// disk full half way: it fails before the old file is touched.
TEST(SaveBytesToFile, OnAFullDiskThatCannotReserveTheOldFileStaysWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system and to play an ordinary user";
    struct DiskCase {
        const char* what;
        bool secondName; // a hard link, so that the file is written in place
        std::size_t newSize;
        bool full;
        bool saved;
    };
    const DiskCase cases[] = {
        {"a larger picture in place on a full disk", true, 300001, true, false},
        {"a larger picture through a new file on a full disk", false, 300001, true, false},
        {"a smaller picture in place on a full disk", true, 150001, true, true},
        {"a larger picture in place with room", true, 300001, false, true},
    };
    for (const DiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::permissions(dir.path(), fs::perms(0755));
        const Disk disk = ext2Disk(dir);
        if (!disk.problem().empty())
            GTEST_SKIP() << disk.problem();
        ASSERT_EQ(::chown(disk.root().c_str(), kUser, kGroup), 0);
        const std::string target = disk / "picture.bmp";
        const Bytes old = payload(200001);
        writeBytes(target, old);
        ASSERT_EQ(::chown(target.c_str(), kUser, kGroup), 0);
        std::set<std::string> names{"lost+found", "picture.bmp"};
        if (c.secondName) {
            fs::create_hard_link(target, disk / "second.bmp");
            names.insert("second.bmp");
        }
        if (c.full) {
            disk.fill();
            names.insert("filler");
        }
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        const Bytes bytes = payload(c.newSize);
        const std::string report = saveAsUser(target, bytes);
        // Through FUSE no file is written in place (see the share's test).
        const bool refused = c.secondName && disk.fuse();
        const bool saved = c.saved && !refused;
        EXPECT_EQ(report, refused ? "EFCreateError: Cannot create file \"" + target +
                                        "\". It must be written over in place, which this "
                                        "disk or share could not undo if the write failed"
                          : saved ? "saved"
                                  : "EWriteError: Stream write error");
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        for (const std::string name : {"picture.bmp", "second.bmp"})
            if (names.count(name)) {
                EXPECT_EQ(readFile(disk / name), saved ? bytes : old) << name;
            }
        EXPECT_EQ(after.st_nlink, c.secondName ? 2u : 1u);
        EXPECT_EQ(after.st_uid, kUser);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        if (!saved) { // not even touched
            EXPECT_TRUE(after.st_ino == before.st_ino &&
                        after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                        after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
                        after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
        }
        EXPECT_EQ(entries(disk.root()), names);
    }
}

// On a copy-on-write file system overwriting a block takes a new one, so a
// picture written over the old one in place can find the disk full part way.
// Each file that must be written in place either takes the whole new picture
// or keeps every old byte.
TEST(SaveBytesToFile, InPlaceOnANearlyFullCopyOnWriteDiskKeepsTheOldPictureWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system and to play an ordinary user";
    const std::vector<InPlace> kinds = inPlaceKinds();
    // 600 KiB free is less than the new picture and more than nothing: the
    // write gets part way.
    const struct {
        const char* what;
        off_t room;
        bool saved;
    } disks[] = {{"nearly full", 600 << 10, false}, {"with room", 8 << 20, true}};
    const Bytes old = oldPayload(1500001);
    const Bytes bytes = payload(1900001);
    for (const InPlace& kind : kinds)
        for (const auto& d : disks) {
            SCOPED_TRACE(std::string(kind.what) + ", " + d.what);
            TempDir dir;
            fs::permissions(dir.path(), fs::perms(0755));
            const Disk disk(dir, "mkfs.btrfs -q -f", 128 << 20, {"mount -o loop"});
            if (!disk.problem().empty())
                GTEST_SKIP() << disk.problem();
            kind.setUp(Tree(disk.root()));
            const std::string target = disk / kind.folder + "/pic.bmp";
            writeBytes(target, old);
            const std::set<std::string> names = entries(disk / kind.folder);
            disk.fill(d.room);
            struct stat before {};
            ASSERT_EQ(::stat(target.c_str(), &before), 0);

            const std::string report = saveAsUser(target, bytes);
            EXPECT_EQ(report, d.saved ? "saved" : "EWriteError: Stream write error");
            ASSERT_EQ(::system(("sync -f '" + disk.root() + "'").c_str()), 0);
            for (const std::string& name : names)
                EXPECT_TRUE(readFile(disk / kind.folder + "/" + name) == (d.saved ? bytes : old))
                    << name;
            struct stat after {};
            ASSERT_EQ(::stat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(entries(disk / kind.folder), names);
        }
}

// On a share no one can tell whether writing over the old bytes takes new
// space, nor whether writing them back would: behind this one a nearly full
// btrfs, where the write fails part way. A file that must be written in place
// there is not written at all, full or not, and the user learns why.
TEST(SaveBytesToFile, InPlaceOnAShareIsRefusedAndKeepsTheOldPicture) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system and to play an ordinary user";
    const struct {
        const char* what;
        off_t room;
    } disks[] = {{"nearly full", 512 << 10}, {"with room", 8 << 20}};
    const Bytes old = oldPayload(1500001);
    const Bytes bytes = payload(1500001); // as large as the old: nothing to claim past the end
    for (const InPlace& kind : inPlaceKinds())
        for (const auto& d : disks) {
            SCOPED_TRACE(std::string(kind.what) + ", " + d.what);
            TempDir dir;
            fs::permissions(dir.path(), fs::perms(0755));
            const Disk disk(dir, "mkfs.btrfs -q -f", 128 << 20, {"mount -o loop"});
            if (!disk.problem().empty())
                GTEST_SKIP() << disk.problem();
            kind.setUp(Tree(disk.root()));
            writeBytes(disk / kind.folder + "/pic.bmp", old);
            const std::set<std::string> names = entries(disk / kind.folder);
            disk.fill(d.room);
            const Share share(disk.root(), dir / "share");
            if (!share.problem().empty())
                GTEST_SKIP() << share.problem();
            const std::string target = share / kind.folder + "/pic.bmp";
            struct stat before {};
            ASSERT_EQ(::stat(target.c_str(), &before), 0);

            const std::string report = saveAsUser(target, bytes);
            EXPECT_EQ(report, "EFCreateError: Cannot create file \"" + target +
                                  "\". It must be written over in place, which this disk or "
                                  "share could not undo if the write failed");
            for (const std::string& name : names)
                EXPECT_TRUE(readFile(disk / kind.folder + "/" + name) == old) << name;
            struct stat after {};
            ASSERT_EQ(::stat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_EQ(entries(disk / kind.folder), names);
        }
}

// A file system without Unix modes (FAT through fusefat here, FAT and exFAT
// in the kernel, SMB without its Unix extensions) refuses a mode change or
// does not implement it; saving over a picture still works there, every time.
TEST(SaveBytesToFile, SavingAgainWorksWhereTheFileSystemHasNoModes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system and to play an ordinary user";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const Disk disk(dir, "mkfs.fat", 8 << 20,
                    {"fusefat -o rw+,allow_other,umask=022,uid=" + std::to_string(kUser) +
                     ",gid=" + std::to_string(kGroup)});
    if (!disk.problem().empty())
        GTEST_SKIP() << disk.problem();
    const std::string target = disk / "pic.bmp";
    for (const Bytes& bytes : {payload(1001), oldPayload(2002), payload(503)}) {
        SCOPED_TRACE(bytes.size());
        const std::string report = saveAsUser(target, bytes);
        EXPECT_EQ(report, "saved");
        EXPECT_EQ(readFile(target), bytes);
        EXPECT_EQ(entries(disk.root()), std::set<std::string>{"pic.bmp"});
    }
}

// An attribute the new file could not be given (a file capability needs a
// right the user lacks) means the file is written in place: same file, new
// bytes, never a replacement that drops what it could not copy.
TEST(SaveBytesToFile, AttributesThatCannotBeCopiedMeanWritingInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set a file capability and to play an ordinary user";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    Tree(dir.path()).folder("mine", 0755, kUser, kGroup).file("mine/pic.bmp", 0644, kUser, kGroup);
    const std::string path = dir / "mine/pic.bmp";
    // Revision 2, no flags; CAP_NET_RAW (13) permitted.
    const std::uint8_t capability[20] = {0, 0, 0, 2, 0, 0x20, 0, 0};
    if (::setxattr(path.c_str(), "security.capability", capability, sizeof capability, 0) != 0)
        GTEST_SKIP() << "file capabilities cannot be set here: " << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const Bytes bytes = payload();
    const std::string report = saveAsUser(path, bytes);
    EXPECT_EQ(report, "saved");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(entries(dir / "mine"), std::set<std::string>{"pic.bmp"});
}
