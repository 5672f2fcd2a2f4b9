// The real program started where it cannot open a window: no display named,
// a display that is not there, one that takes the connection and never
// answers. Each time it says so in one line naming the display, and ends
// with 1; where the trouble is not the display, Qt's own report stands.

#include "tests/support/windows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A socket that takes connections and never answers them, at `path`, or in
// the abstract namespace when `path` starts with '@' (where libxcb looks
// for an X display first, and anyone may make one).
class Silent {
public:
    explicit Silent(const QByteArray& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (path.startsWith('@'))
            a.sun_path[0] = '\0';
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        ok_ = bind(fd_, reinterpret_cast<const sockaddr*>(&a), size) == 0 && listen(fd_, 8) == 0;
    }
    ~Silent() { close(fd_); }
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;
    bool Listens() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// An X display number no server has taken, listened on and never answered.
std::unique_ptr<Silent> SilentXDisplay(int& number) {
    for (number = 4000; number < 4100; ++number) {
        auto x = std::make_unique<Silent>("@/tmp/.X11-unix/X" + QByteArray::number(number));
        if (x->Listens() && access(qPrintable("/tmp/.X11-unix/X" + QString::number(number)), F_OK))
            return x;
    }
    return nullptr;
}

struct Outcome {
    bool finished;
    QProcess::ExitStatus status;
    int code;
    QString err;
};

// The program in an environment with no display but those of `variables`
// (NAME=VALUE), its session folder `session`: no compositor of a desktop
// session is found there.
Outcome Start(const QString& session, const QStringList& variables) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(name);
    env.insert("XDG_RUNTIME_DIR", session);
    for (const QString& v : variables)
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    // A program that aborts leaves no core file behind.
    p.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    p.start(RAZITKO_EXE, {});
    const bool finished = p.waitForFinished(60000);
    if (!finished)
        p.kill();
    return {finished, p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplayIsSaidInOneLine_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=VALUE
        QTest::addColumn<QString>("line");
        QTest::newRow("not set")
            << QStringList{}
            << "razitko: no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is "
               "set).";
        QTest::newRow("Wayland session, not set")
            << QStringList{"XDG_SESSION_TYPE=wayland"}
            << "razitko: no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is "
               "set).";
        QTest::newRow("no X server")
            << QStringList{"DISPLAY=:4093"}
            << "razitko: cannot open the window: the X display \":4093\" (DISPLAY) cannot be "
               "reached.";
        QTest::newRow("no X server, Qt told")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:4093"}
            << "razitko: cannot open the window: the X display \":4093\" (DISPLAY) cannot be "
               "reached.";
        QTest::newRow("no Wayland compositor")
            << QStringList{"WAYLAND_DISPLAY=razitko-nobody"}
            << "razitko: cannot open the window: the Wayland display \"razitko-nobody\" "
               "(WAYLAND_DISPLAY) cannot be reached; no X display (DISPLAY is not set).";
        QTest::newRow("neither there")
            << QStringList{"WAYLAND_DISPLAY=razitko-nobody", "DISPLAY=:4093"}
            << "razitko: cannot open the window: the Wayland display \"razitko-nobody\" "
               "(WAYLAND_DISPLAY) cannot be reached; the X display \":4093\" (DISPLAY) cannot be "
               "reached.";
        QTest::newRow("silent Wayland compositor")
            << QStringList{"WAYLAND_DISPLAY=razitko-silent"}
            << "razitko: cannot open the window: no answer from the Wayland display "
               "\"razitko-silent\" (WAYLAND_DISPLAY) within 5 seconds.";
        QTest::newRow("silent X server")
            << QStringList{"DISPLAY=silent"}
            << "razitko: cannot open the window: no answer from the X display \"silent\" "
               "(DISPLAY) within 5 seconds.";
    }
    void noDisplayIsSaidInOneLine() {
        QFETCH(QStringList, variables);
        QFETCH(QString, line);
        QTemporaryDir session;
        QVERIFY(session.isValid());
        // The silent ones: a socket in the session folder, an X display
        // number whose socket takes connections.
        std::unique_ptr<Silent> silent;
        if (variables.contains("WAYLAND_DISPLAY=razitko-silent")) {
            silent = std::make_unique<Silent>(session.filePath("razitko-silent").toLocal8Bit());
            QVERIFY(silent->Listens());
        }
        if (variables.contains("DISPLAY=silent")) {
            int number = 0;
            silent = SilentXDisplay(number);
            QVERIFY2(silent, "no free X display number");
            const QString display = ":" + QString::number(number);
            variables.replaceInStrings("DISPLAY=silent", "DISPLAY=" + display);
            line.replace("\"silent\"", "\"" + display + "\"");
        }
        QElapsedTimer took;
        took.start();
        const Outcome o = Start(session.path(), variables);
        QVERIFY(o.finished);
        QCOMPARE(o.status, QProcess::NormalExit);
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, line + "\n");
        // A display that is not there is told at once, a silent one soon.
        QVERIFY2(took.elapsed() < (silent ? 20000 : 5000),
                 qPrintable(QString::number(took.elapsed())));
    }

    // Which platforms are installed only Qt knows: its own report stands,
    // naming the one asked for, and the program does not start.
    void unknownPlatformIsReportedByQt() {
        QTemporaryDir session;
        QVERIFY(session.isValid());
        const Outcome o = Start(session.path(), {"QT_QPA_PLATFORM=razitko-none", "DISPLAY=:4093"});
        QVERIFY(o.finished);
        QVERIFY2(o.status != QProcess::NormalExit || o.code != 0, qPrintable(o.err));
        QVERIFY2(o.err.contains("\"razitko-none\""), qPrintable(o.err));
        QVERIFY2(!o.err.contains("razitko: "), qPrintable(o.err));
    }
};

int main(int argc, char* argv[]) {
    return support::RunTests<DisplayTest>(argc, argv, false);
}

#include "display_test.moc"
