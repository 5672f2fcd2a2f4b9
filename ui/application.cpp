#include "ui/application.h"

#include "rtl/sysutils.h"
#include "ui/messagebox.h"
#include "ui/pixelart.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>

// The icon, built in as the C source an XPM file is: read without a file or
// Qt's search for image format plug-ins.
#include "resources/icon.xpm"

namespace ui {

namespace {

// Qt is given the program's name only.
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};

int& Prepare(int argc, char** argv) {
    static char unnamed[] = "razitko";
    qtArgv[0] = argc > 0 && argv[0] ? argv[0] : unnamed;
    // A write past the file-size limit or into a closed pipe fails as an
    // error that the save reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return qtArgc;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(Prepare(argc, argv), qtArgv) {
    // Only closing the main window or Konec ends the program.
    setQuitOnLastWindowClosed(false);
    // The desktop ties the windows to the menu entry of this name, and shows
    // its icon and name for them.
    setDesktopFileName(QStringLiteral(RAZITKO_APP_ID));
    setWindowIcon(SharpIcon(QImage(icon)));
    // Qt's own dialogs (colour, save) speak the desktop's language; the
    // program's own texts stay as they are.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    CallHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString Application::TitleFromFileName(const QString& path) {
    QString name = QFileInfo(path).baseName(); // up to the first "."
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::Title() {
    return TitleFromFileName(applicationFilePath());
}

std::string Application::ExceptionText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void ShowMessage(const QString& Msg) {
    ShowMessageBox(Application::Title(), Msg.toStdString(), MessageIcon::None);
}

void CallHandler(const std::function<void()>& handler) noexcept {
    try {
        std::string message;
        rtl::Exception::Quotes quoted;
        try {
            handler();
            return;
        } catch (const rtl::Exception& e) {
            message = e.Message(); // whole: what() would end at a NUL the message quotes
            quoted = e.Quoted();
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            message = "Unknown error";
        }
        ShowMessageBox(Application::Title(), Application::ExceptionText(message),
                       MessageIcon::Error, quoted);
    } catch (...) {
        // The report itself failed (no memory for the box): nothing left to tell.
    }
}

} // namespace ui
