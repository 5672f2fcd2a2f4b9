#pragma once
// Message boxes and the common dialogs.

#include "vcl/classes.h"
#include "vcl/graphics.h"

namespace vcl {

// A modal box with the text and one OK button (Enter and Esc close it too),
// captioned with the application's title, no icon, centred on the screen.
void ShowMessage(const String& Msg);

// The desktop's colour chooser.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    // True when the user confirmed a colour, then in Color.
    bool Execute();

private:
    TColor color_ = clBlack;
};

// The desktop's save dialog for picture files.
class TSavePictureDialog : public TComponent {
public:
    explicit TSavePictureDialog(TComponent* AOwner);
    ~TSavePictureDialog() override;
    const String& FileName() const { return fileName_; }
    void SetFileName(const String& f) { fileName_ = f; }
    // True when the user confirmed a file name, then in FileName.
    bool Execute();

private:
    String fileName_;
};

namespace layout {
class Registry;
}
void RegisterDialogClasses(layout::Registry& reg);

} // namespace vcl
