#pragma once
// Start-up without a display: Qt ends it with a page of advice on plug-ins
// and an abort, or waits for ever on a display that never answers; the
// program says in one line which display it could not open, and ends with 1.

namespace ui {

// Made just before the application, Opened() once it is made. Meanwhile
// Qt's messages are held back: shown as Qt would once it has opened a
// display, replaced by the one line when it could open none of those it
// tried, or when none has answered within a few seconds.
class DisplayCheck {
public:
    explicit DisplayCheck(const char* program);
    ~DisplayCheck() { Opened(); }
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    void Opened();
};

} // namespace ui
