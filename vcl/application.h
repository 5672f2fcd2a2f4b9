#pragma once
// The application object: it owns the windows, runs the message loop and
// reports an exception that escaped a handler.

#include "vcl/forms.h"

namespace vcl {

class TApplication : public TComponent, public IFormOwner {
public:
    TApplication();
    ~TApplication() override;

    // No start-up hook is installed: nothing to do.
    void Initialize() {}
    // Makes a window, owned by the application, stores it in the reference,
    // then fires its creation event; the first window made is the main
    // window. A window that cannot be made (a picture of it missing) ends
    // the start-up with the message, and Run then returns at once.
    template <class T> void CreateForm(T*& Reference) {
        if (failed_)
            return;
        try {
            Reference = new T(this);
        } catch (const Exception& e) {
            StartupFailed(e.Message());
            return;
        }
        FormCreated(Reference);
    }
    // Shows the main window and runs the message loop until Terminate.
    void Run();
    void Terminate() override;
    bool Terminated() const override { return terminated_; }
    // The exit code of the process: 0, or 1 after a failed start-up.
    int ExitCode() const { return failed_ ? 1 : 0; }

    // The default report of an exception that escaped a handler: called
    // while it is being handled (inside a catch).
    void HandleException(TObject* Sender);
    // The report's text: the message, plus "." unless it is empty or ends
    // in a character whose code is not above that of ".".
    static String ExceptionText(const String& message);
    // The title made from a program file's path: without its folder, cut at
    // the first ".", every character after the first in lower case.
    static String TitleFromFileName(const String& path);

    const String& Title() const { return title_; }
    TForm* MainForm() const override { return mainForm_; }
    // The application's main window (its top-level widget), where modal
    // windows fall back to when none is active; null before there is one.
    static QWidget* MainWindow();

private:
    void FormCreated(TForm* form);
    void StartupFailed(const String& message);

    String title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool failed_ = false;
};

// The application object; made by Runtime.
extern TApplication* Application;

} // namespace vcl
