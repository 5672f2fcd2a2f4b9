#include "rtl/files.h"
#include "rtl/filewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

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
        vcl::SaveBytesToFile(path, bytes);
        return "saved";
    } catch (const vcl::EFCreateError& e) {
        return "EFCreateError: " + e.Message();
    } catch (const vcl::EWriteError& e) {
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
    vcl::SaveBytesToFile(dir / "picture.bmp", bytes);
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
    vcl::SaveBytesToFile(target, bytes);
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(modeOf(target) & 07777, 0604u);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"old.bmp"});

    // An empty picture replaces too.
    vcl::SaveBytesToFile(target, {});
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
        vcl::SaveBytesToFile(dir / c.name, bytes);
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
        const rtl::WriteResult result = rtl::writeFileSafely(path, payload());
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

// A file-size limit makes the write stop part way, as a full disk would.
TEST(SaveBytesToFile, WriteFailingPartWayLosesNothing) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        TempDir dir;
        const std::string target = dir / "picture.bmp";
        if (existing) {
            writePlain(target, "the old picture");
            ::chmod(target.c_str(), 0611);
        }
        const std::string report = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const rtl::WriteResult result = rtl::writeFileSafely(target, payload(4099));
            return std::to_string(static_cast<int>(result.stage)) + " " +
                   std::to_string(result.error) + " " + saveReport(target, payload(4099));
        });
        EXPECT_EQ(report, std::to_string(static_cast<int>(rtl::WriteStage::Write)) + " " +
                              std::to_string(EFBIG) + " EWriteError: Stream write error");
        if (existing) {
            EXPECT_EQ(readFile(target), bytesOf("the old picture"));
            EXPECT_EQ(modeOf(target) & 07777, 0611u);
            EXPECT_EQ(entries(dir.path()), std::set<std::string>{"picture.bmp"});
        } else {
            EXPECT_EQ(entries(dir.path()), std::set<std::string>{});
        }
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
    vcl::SaveBytesToFile(fifo, bytes);
    Bytes received(bytes.size() + 1);
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    received.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
}

} // namespace
