// Where the start-up looks for a Wayland compositor: the socket the session
// names, found as the compositor's clients find it, and never waited on.

#include "ui/display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A folder of its own for the test's sockets, removed with everything in it.
class Folder {
public:
    Folder() {
        char name[] = "/tmp/razitko-wl-XXXXXX";
        EXPECT_NE(mkdtemp(name), nullptr) << std::strerror(errno);
        path_ = name;
    }
    ~Folder() {
        for (const std::string& f : made_)
            unlink(f.c_str());
        rmdir((path_ + "/sub").c_str());
        rmdir(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    std::string Made(const std::string& name) {
        made_.push_back(path_ + "/" + name);
        return made_.back();
    }

private:
    std::string path_;
    std::vector<std::string> made_;
};

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
}

// A socket taking connections at `path` (backlog as given), closed with it.
class Listener {
public:
    Listener(const std::string& path, int backlog = 8) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un a = AddressOf(path);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0)
            << path << ": " << std::strerror(errno);
        EXPECT_EQ(listen(fd_, backlog), 0) << std::strerror(errno);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    int fd_ = -1;
};

void SetOrUnset(const char* variable, const std::string* value) {
    if (value)
        setenv(variable, value->c_str(), 1);
    else
        unsetenv(variable);
}

// The session's variables as a case sets them; the old ones come back after.
class Session {
public:
    Session(const std::string* display, const std::string* folder) {
        for (const char* v : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
            const char* old = std::getenv(v);
            saved_.push_back(old ? std::make_unique<std::string>(old) : nullptr);
        }
        SetOrUnset("WAYLAND_DISPLAY", display);
        SetOrUnset("XDG_RUNTIME_DIR", folder);
    }
    ~Session() {
        SetOrUnset("WAYLAND_DISPLAY", saved_[0].get());
        SetOrUnset("XDG_RUNTIME_DIR", saved_[1].get());
    }

private:
    std::vector<std::unique_ptr<std::string>> saved_;
};

enum class Dir { Unset, Session, Other };
enum class Name { Unset, Relative, Absolute };

struct Case {
    const char* what;
    Name display;      // WAYLAND_DISPLAY: unset, "w-7", or the socket's whole path
    Dir runtime;       // XDG_RUNTIME_DIR: unset, the socket's folder, another folder
    const char* where; // the listening socket, in the session folder (nullptr: none)
    bool answers;
};

const Case kCases[] = {
    {"by default wayland-0 in the session folder", Name::Unset, Dir::Session, "wayland-0", true},
    {"the named socket in the session folder", Name::Relative, Dir::Session, "w-7", true},
    {"the named socket, not the default", Name::Relative, Dir::Session, "wayland-0", false},
    {"the default, not another socket", Name::Unset, Dir::Session, "w-7", false},
    {"nothing listening", Name::Relative, Dir::Session, nullptr, false},
    {"a name needs the session folder", Name::Relative, Dir::Unset, "w-7", false},
    {"the name is looked for in the session folder only", Name::Relative, Dir::Other, "w-7", false},
    {"an absolute path needs no session folder", Name::Absolute, Dir::Unset, "sub/w-7", true},
    {"an absolute path is not in the session folder", Name::Absolute, Dir::Other, "sub/w-7", true},
};

TEST(WaylandSocket, FoundAsTheSessionNamesIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Folder session, other;
        ASSERT_EQ(mkdir((session.Path() + "/sub").c_str(), 0700), 0);
        std::unique_ptr<Listener> listener;
        std::string socketPath;
        if (c.where) {
            socketPath = session.Made(c.where);
            listener = std::make_unique<Listener>(socketPath);
        }
        const std::string relative = "w-7";
        const std::string absolute = session.Path() + "/sub/w-7";
        const std::string* display = c.display == Name::Unset      ? nullptr
                                     : c.display == Name::Relative ? &relative
                                                                   : &absolute;
        const std::string* runtime = c.runtime == Dir::Unset     ? nullptr
                                     : c.runtime == Dir::Session ? &session.Path()
                                                                 : &other.Path();
        Session env(display, runtime);
        EXPECT_EQ(ui::WaylandDisplayAnswers(), c.answers);
    }
}

// A name is never looked for in the working folder, where a relative path
// would lead without the session folder.
TEST(WaylandSocket, NotInTheWorkingFolder) {
    Folder here;
    Listener listener(here.Made("w-7"));
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(here.Path().c_str()), 0);
    const std::string name = "w-7";
    {
        Session env(&name, nullptr);
        EXPECT_FALSE(ui::WaylandDisplayAnswers());
    }
    ASSERT_EQ(chdir(old), 0);
}

TEST(WaylandSocket, WhatIsNoListeningSocketDoesNotAnswer) {
    Folder session;
    const std::string name = "w-7";
    Session env(&name, &session.Path());
    const std::string path = session.Made(name);
    { // a compositor that has gone, leaving its socket behind
        Listener gone(path);
    }
    EXPECT_FALSE(ui::WaylandDisplayAnswers());
    ASSERT_EQ(unlink(path.c_str()), 0);

    const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    close(file);
    EXPECT_FALSE(ui::WaylandDisplayAnswers()); // a plain file

    // A path longer than a socket address holds: never cut short.
    const std::string longName(sizeof(sockaddr_un{}.sun_path), 'w');
    Session tooLong(&longName, &session.Path());
    EXPECT_FALSE(ui::WaylandDisplayAnswers());
}

// A compositor whose queue of new connections is full is there: the check
// says so at once instead of waiting for it.
TEST(WaylandSocket, ABusyCompositorAnswersWithoutWaiting) {
    Folder session;
    const std::string name = "w-7";
    const std::string path = session.Made(name);
    Listener busy(path, 0);
    std::vector<int> queued;
    const sockaddr_un a = AddressOf(path);
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        queued.push_back(fd);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
            break;
        }
        ASSERT_LT(queued.size(), 1000u);
    }
    Session env(&name, &session.Path());
    EXPECT_TRUE(ui::WaylandDisplayAnswers());
    for (int fd : queued)
        close(fd);
}

} // namespace
