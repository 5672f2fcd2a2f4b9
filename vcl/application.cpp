/*
 * Carries the program from start-up to exit. The constructor publishes the object through the
 * global pointer and installs itself as the sink for exceptions that escape event handlers; it
 * needs a live QApplication, since it reads the program's path and makes a pixmap. Forms then
 * register as they are made, and Run shows the first and enters Qt's loop. A failed start-up or an
 * early Terminate sets a flag that keeps Run out of the loop.
 */
#include "vcl/application.h"

#include "vcl/magnify.h"
#include "vcl/msgbox.h"
#include "vcl/resources.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    title_ = TitleFromFileName(QCoreApplication::applicationFilePath().toStdString());
    QApplication::setWindowIcon(SharpIcon(QPixmap::fromImage(ResourceImage("icon.xpm"))));
    SetExceptionSink([this](TObject* Sender) { HandleException(Sender); });
}

TApplication::~TApplication() {
    // The sink captures this object, so it is cleared first. The components go while Application
    // is still set, so their destructors can still reach it.
    SetExceptionSink(nullptr);
    DestroyComponents();
    Application = nullptr;
}

QWidget* TApplication::MainWindow() {
    return Application && Application->mainForm_ ? Application->mainForm_->Window() : nullptr;
}

String TApplication::TitleFromFileName(const String& path) {
    QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const int dot = static_cast<int>(name.indexOf(QLatin1Char('.')));
    // "/opt/PAINT.v2.bin" becomes "PAINT" here and "Paint" below.
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name.toStdString();
}

String TApplication::ExceptionText(const String& message) {
    // The cast keeps UTF-8 bytes from 0x80 up above '.'; as a signed char they would be negative
    // and get no full stop. "Disk full" gains one, "Done!" does not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void TApplication::FormCreated(TForm* form) {
    // OnCreate runs before the form is recorded, so during the first form's handler MainForm() is
    // still null.
    FireEvent(form->OnCreate, form);
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::StartupFailed(const String& message) {
    failed_ = true;
    const String line = title_ + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ShowMessageBox(title_, message, TMsgIcon::Error, nullptr);
}

void TApplication::Run() {
    if (failed_ || terminated_)
        return;
    if (mainForm_)
        mainForm_->Show();
    // Showing the form can run handlers that call Terminate, and an exit requested before the loop
    // starts would not stop it.
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::HandleException(TObject*) {
    String message;
    Exception::Quotes quoted;
    try {
        // Rethrows the exception in flight to learn its type; outside a catch this would end the
        // program.
        throw;
    } catch (const Exception& e) {
        message = e.Message(); // whole: what() would end at a NUL the message quotes
        quoted = e.Quoted();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    ShowMessageBox(title_, ExceptionText(message), TMsgIcon::Error, MainWindow(), quoted);
}

} // namespace vcl
