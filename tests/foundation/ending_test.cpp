// Ending the program by each road: the message loop ends and the process
// exits with code 0. Each road runs in a child process (this program) so
// that its exit code can be read; a start-up where a window's
// creation handler fails goes on to the same end. The real program started and
// ended by a user's keys is tests/xvfb/mainwindow.sh.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "rtl/sysutils.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"
#include "ui/application.h"
#include "ui/drawingarea.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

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

// The program's own start-up, then one road to its end.
int RunRoad(int argc, char* argv[], const QString& road) {
    ui::Application app(argc, argv);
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
            c->Rectangle(1, 2, 30, 40);
            Form1->close();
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
        for (const char* r :
             {"konec-keys", "konec-menu", "close-box", "close-after-drawing", "creation-fails"})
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
