// Ending the program by each road: the message loop ends and the process
// exits with code 0. Each road runs in a child process (this program, or the
// real one) so that its exit code can be read; a start-up where a window's
// creation handler fails goes on to the same end, and a close or a SIGTERM
// while a save waits ends the program once the save has ended, its error
// shown first. The real program started and
// ended by a user's keys is tests/xvfb/mainwindow.sh.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "gdi/bmp.h"
#include "rtl/sysutils.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"
#include "ui/application.h"
#include "ui/drawingarea.h"
#include "ui/saving.h"
#include "ui/signals.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

[[noreturn]] void Fail(const char* why) {
    std::cerr << why << std::endl;
    std::exit(3);
}

// A window made the way the main window is, whose creation handler fails.
class FailingForm : public QWidget {
public:
    FailingForm() {
        auto* image = new ui::DrawingArea(this);
        ui::CallHandler([image] {
            image->Canvas();
            throw rtl::EConvertError("'x' is not a valid integer value");
        });
    }
};

// A save of the picture into a pipe, which waits on the pipe's reader. Once
// it waits (the busy pointer shows) the window is closed, or the program is
// sent SIGTERM as a logout does; the window must stay and the loop run on.
// Then the reader gives up (the save fails: its error box must come up) or
// reads it all (the save must end whole). The program ends after that, as
// the close asked.
void SaveRoad(bool signal) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("pipe"));
    int reader = -1;
    if (::mkfifo(path.constData(), 0600) != 0 ||
        (reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
        Fail("no pipe to save into");
    const gdi::Surface& picture = *Form1->Image1->Picture();
    const long size = 54 + 4L * picture.width() * picture.height();
    long received = 0;
    bool asked = false, stayed = false, ended = false;
    QSocketNotifier readable(reader, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        if (!asked) {
            if (!QApplication::overrideCursor())
                return;
            asked = true;
            if (signal)
                ::kill(::getpid(), SIGTERM);
            else
                Form1->close(); // what the window manager's close box asks for
            return;
        }
        stayed = stayed || Form1->isVisible();
        if (!signal) {
            readable.setEnabled(false);
            ::close(reader); // the reader gives up
            return;
        }
        char bite[65536];
        ssize_t n;
        while ((n = ::read(reader, bite, sizeof bite)) > 0)
            received += n;
        if (n == 0) {
            ended = true;
            readable.setEnabled(false);
        }
    });
    const support::Seen seen = support::Watch().Run([&] {
        ui::CallHandler(
            [&] { ui::SaveToFile(QString::fromLocal8Bit(path), gdi::encodeBmp(picture)); });
    });
    if (!asked || !stayed)
        Fail("the window did not stay while the save ran on");
    if (signal && (!ended || received != size))
        Fail("the save did not end whole");
    if (seen.BoxTexts() != (signal ? QStringList{} : QStringList{"Stream write error."}))
        Fail(qPrintable("boxes shown: " + seen.BoxTexts().join(" | ")));
    if (signal)
        ::close(reader);
}

// The program's own start-up, then one road to its end.
int RunRoad(int argc, char* argv[], const QString& road) {
    ui::Application app(argc, argv);
    ui::EndOnSignals();
    std::unique_ptr<FailingForm> failing;
    if (road == "creation-fails") {
        const support::Seen seen =
            support::Watch().Run([&] { failing = std::make_unique<FailingForm>(); });
        if (seen.BoxTexts() != QStringList{"'x' is not a valid integer value."})
            Fail("the failed creation was not reported");
    }
    support::CreateProgramWindows();
    Form1->show();
    // Once the loop runs.
    QTimer::singleShot(0, [road] {
        if (!support::ShowMainWindow())
            Fail("the main window did not come up");
        if (road == "konec-keys") {
            QTest::keyClick(Form1, Qt::Key_S, Qt::AltModifier);
            if (!QTest::qWaitFor([] { return QApplication::activePopupWidget(); }))
                Fail("Alt+S opened no menu");
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_K);
        } else if (road == "konec-menu" || road == "creation-fails") {
            Form1->N71->trigger();
        } else if (road == "close-box") {
            Form1->close(); // what the window manager's close box and Alt+F4 ask for
        } else if (road == "close-after-drawing") {
            ui::Canvas* c = Form1->Image1->Canvas();
            c->SetPenColor(Qt::red);
            c->Draw(gdi::drawRectangle, 1, 2, 30, 40);
            Form1->close();
        } else if (road == "close-during-failing-save" || road == "sigterm-during-save") {
            SaveRoad(road == "sigterm-during-save");
        }
    });
    const int code = app.exec();
    delete Form2;
    delete Form1;
    return code;
}

struct Outcome {
    bool finished;
    QProcess::ExitStatus status;
    int code;
    QString err;
};

Outcome Start(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    // A program that aborts leaves no core file behind.
    p.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    p.start(program, args);
    const bool finished = p.waitForFinished(60000);
    if (!finished)
        p.kill();
    return {finished, p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class EndingTest : public QObject {
    Q_OBJECT

private slots:
    void eachRoadEndsWithCodeZero_data() {
        QTest::addColumn<QString>("road");
        for (const char* r : {"konec-keys", "konec-menu", "close-box", "close-after-drawing",
                              "creation-fails", "close-during-failing-save", "sigterm-during-save"})
            QTest::newRow(r) << r;
    }
    void eachRoadEndsWithCodeZero() {
        QFETCH(QString, road);
        const Outcome o = Start(QCoreApplication::applicationFilePath(), {"--road", road},
                                QProcessEnvironment::systemEnvironment());
        QVERIFY2(o.finished, qPrintable(o.err));
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 0, qPrintable(QString::number(o.code) + ": " + o.err));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--road") == 0) {
        const QString road = argv[2];
        int one = 1;
        return RunRoad(one, argv, road);
    }
    return support::RunTests<EndingTest>(argc, argv, false);
}

#include "ending_test.moc"
