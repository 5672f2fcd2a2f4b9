#pragma once
// Message boxes and the common dialogs.

#include "vcl/classes.h"
#include "vcl/graphics.h"

#include <array>

namespace vcl {

// A modal box with the text and one OK button (Enter and Esc close it too),
// captioned with the application's title, no icon, centred on the screen.
void ShowMessage(const String& Msg);

// The desktop's colour chooser, modal over the active window.
class TColorDialog : public TComponent {
public:
    static constexpr int CustomColorCount = 16;

    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    // Opens with Color selected. True when the user confirmed: Color holds
    // the choice as a plain 0x00BBGGRR and the custom colours as they then
    // stood are kept for the next opening. False on cancel, with Color and
    // the custom colours as they were.
    bool Execute();

private:
    TColor color_ = clBlack;
    std::array<TColor, CustomColorCount> custom_;
};

// The desktop's save dialog for picture files, modal over the active window.
class TSavePictureDialog : public TComponent {
public:
    explicit TSavePictureDialog(TComponent* AOwner);
    ~TSavePictureDialog() override;
    const String& FileName() const { return fileName_; }
    void SetFileName(const String& f) { fileName_ = f; }
    // The entry of the picture types (All, Bitmaps, Icons, Enhanced
    // Metafiles, Metafiles) shown at the opening, counted from 1.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int i) { filterIndex_ = i; }
    // True when the user confirmed a file name, then in FileName as a full
    // path, exactly as chosen: an existing file raises no question and no
    // extension is added. FilterIndex then holds the entry last chosen.
    bool Execute();

private:
    String fileName_;
    int filterIndex_ = 1;
};

// The program keeps no settings: Qt's own dialogs would otherwise store their
// custom colours and folder history in the user's configuration folder, and
// read them back. Called before any dialog is made; repeated calls are free.
void KeepNoSettings();

} // namespace vcl
