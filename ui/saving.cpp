#include "ui/saving.h"

#include "rtl/files.h"
#include "ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace ui {

namespace {

// The longest a save waits on a pipe or a device that takes its bytes
// slowly, and the longest the program's end waits for a save.
constexpr std::chrono::seconds kSaveWaitLimit{3};
// A save that takes longer shows the busy pointer.
constexpr std::chrono::milliseconds kBusyAfter{300};

// What the user types or clicks while a save runs is dropped, as a busy
// program's input should be: run afterwards, a click would stamp a figure
// long after it was made, and Enter would close the save's error box unread.
// The pointer's moves with no button held go on: they only change what
// shows (the readout, a control's hover look).
class InputDropped : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove:
            return static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            return false;
        default:
            return e->isInputEvent();
        }
    }
};

// One save, shared by the window's thread and the writer's: the writer may
// outlive the call that started it when the program ends meanwhile.
struct Job {
    Job() : wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Job() {
        if (wake >= 0)
            ::close(wake);
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    std::string path;
    std::vector<std::uint8_t> bytes;
    const int wake;             // readable once the save has ended
    bool ended = false;         // under Writers::mutex
    std::exception_ptr failure; // under Writers::mutex
};

// The saves whose writers run, for the program's end to wait on. Never
// destroyed: a writer may end while the process runs its exit handlers.
struct Writers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};
Writers& writers() {
    static Writers* const all = new Writers;
    return *all;
}

// The program ends by exit() (Qt's when the display is lost, or main's
// return) while a writer may still run: it gets the time a pipe may take.
void WaitForWriters() {
    Writers& all = writers();
    std::unique_lock<std::mutex> lock(all.mutex);
    all.ended.wait_for(lock, kSaveWaitLimit, [&] { return all.running == 0; });
}

// Qt's Wayland plug-in (6.4 to 6.11) ends the program with _exit(), where
// no exit handler runs, right after it warns that the connection broke: the
// warning waits for the save first.
QtMessageHandler qtHandler = nullptr;
void WaitOnLostCompositor(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The Wayland connection broke")))
        WaitForWriters();
    qtHandler(type, context, text);
}

// On the window's thread only.
int saving = 0; // saves that have not returned yet, one inside another
bool exitAsked = false;
int exitCode = 0;

} // namespace

void ExitWhenSaved(int code) {
    if (saving > 0) {
        exitAsked = true;
        exitCode = code;
        return;
    }
    QCoreApplication::exit(code);
}

// The file is written on a thread of its own, so that a slow disk or share
// never freezes the window: it goes on painting and answering the desktop and
// screen readers, but takes no input until the save has ended. Nothing here
// waits on the writer but the event loop.
void SaveToFile(const QString& FileName, std::vector<std::uint8_t> bytes) {
    static const bool waitAtEnd = (std::atexit(WaitForWriters),
                                   qtHandler = qInstallMessageHandler(&WaitOnLostCompositor), true);
    (void)waitAtEnd;
    auto job = std::make_shared<Job>();
    if (job->wake < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    job->path = FileName.toStdString();
    job->bytes = std::move(bytes);

    QEventLoop waiting;
    InputDropped dropped;
    bool ended = false, busy = false;
    // Run as soon as the write has ended, also inside a window that opened
    // meanwhile (a screen reader can press a button), which then takes input.
    const auto end = [&] {
        if (ended)
            return;
        ended = true;
        qApp->removeEventFilter(&dropped);
        if (busy)
            QApplication::restoreOverrideCursor();
        waiting.quit();
    };
    QSocketNotifier done(job->wake, QSocketNotifier::Read);
    QObject::connect(&done, &QSocketNotifier::activated, &waiting, [&] {
        const std::lock_guard<std::mutex> lock(writers().mutex);
        if (job->ended)
            end();
    });
    {
        const std::lock_guard<std::mutex> lock(writers().mutex);
        ++writers().running;
    }
    std::thread([job] {
        std::exception_ptr failure;
        try {
            rtl::SaveBytesToFile(job->path, job->bytes, kSaveWaitLimit);
        } catch (...) {
            failure = std::current_exception();
        }
        Writers& all = writers();
        {
            const std::lock_guard<std::mutex> lock(all.mutex);
            job->failure = failure;
            job->ended = true;
            --all.running;
        }
        all.ended.notify_all();
        const std::uint64_t one = 1;
        const ssize_t written = ::write(job->wake, &one, sizeof one);
        (void)written; // a counter that cannot overflow from one write
    }).detach();
    QTimer::singleShot(kBusyAfter, &waiting, [&] {
        if (!ended) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            busy = true;
        }
    });
    qApp->installEventFilter(&dropped);
    ++saving;
    waiting.exec();
    --saving;
    end();
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(writers().mutex);
        // The loop ended before the save (the program ends another way): the
        // exit handler waits for it.
        if (!job->ended)
            return;
        failure = job->failure;
    }
    if (!exitAsked) {
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    // The window was closed meanwhile: the user learns of a failure before
    // the program ends as the close asked.
    if (failure)
        CallHandler([&] { std::rethrow_exception(failure); });
    if (saving == 0)
        QCoreApplication::exit(exitCode);
}

} // namespace ui
