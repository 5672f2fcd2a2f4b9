/*
 * Turns colours into device pixels and passes drawing on to a gdi device. Colours go through
 * ColorToRGB, and pen and brush setters push the result to the device they share with their
 * canvas. Drawing calls hand the rectangle the device returns to OnChanged.
 */
#include "vcl/graphics.h"

#include "gdi/bmp.h"
#include "rtl/files.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace vcl {

// Red ends up in the low byte: clMaroon, 0x000080, is red 128. clBtnFace, 0x8000000F, has the top
// bit set, so its low byte 15 picks the Button role; an index without a case keeps Window.
std::uint32_t ColorToRGB(TColor color) {
    if (!(color & clSystemColor))
        return static_cast<std::uint32_t>(color) & 0xFFFFFFu;
    QPalette::ColorRole role = QPalette::Window;
    switch (color & 0xFF) {
    case scWindowText:
        role = QPalette::WindowText;
        break;
    case scBtnFace:
        role = QPalette::Button;
        break;
    default:
        break;
    }
    const QColor c = QApplication::palette().color(QPalette::Active, role);
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

QColor ToQColor(TColor color) {
    return QColor::fromRgb(gdi::pixelFromColor(ColorToRGB(color)) | 0xFF000000u);
}

TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red() | c.green() << 8 | c.blue() << 16);
}

void TFont::SetName(const String& n) {
    name_ = n;
    Changed();
}
void TFont::SetHeight(int h) {
    height_ = h;
    Changed();
}
void TFont::SetColor(TColor c) {
    color_ = c;
    Changed();
}
void TFont::SetStyle(unsigned s) {
    style_ = s;
    Changed();
}
// Runs on every set, even to the same value; the test matters because calling an empty
// std::function throws.
void TFont::Changed() {
    if (OnChange)
        OnChange();
}

// The field keeps the colour as given, but the device gets a scheme colour as resolved now, so a
// later palette change needs another SetColor.
void TPen::SetColor(TColor color) {
    color_ = color;
    device_.setPenColor(gdi::pixelFromColor(ColorToRGB(color)));
}

void TBrush::SetColor(TColor color) {
    color_ = color;
    device_.setBrushColor(gdi::pixelFromColor(ColorToRGB(color)));
}

TBrushStyle TBrush::Style() const {
    return device_.brushStyle() == gdi::BrushStyle::Clear ? bsClear : bsSolid;
}

// The white stays: red, then bsClear, then bsSolid leaves a white brush.
void TBrush::SetStyle(TBrushStyle style) {
    if (style == bsClear)
        SetColor(clWhite);
    device_.setBrushStyle(style == bsClear ? gdi::BrushStyle::Clear : gdi::BrushStyle::Solid);
}

// Pen and brush hold references to device_, so it must stay declared before them.
TCanvas::TCanvas(gdi::Surface& surface) : device_(surface), pen_(device_), brush_(device_) {}

void TCanvas::Changed(const gdi::Rect& r) {
    if (!r.empty() && OnChanged)
        OnChanged(r);
}

void TCanvas::FillRect(const TRect& r) {
    Changed(device_.fillRect({r.Left, r.Top, r.Right, r.Bottom}));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Changed(device_.rectangle(X1, Y1, X2, Y2));
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Changed(device_.ellipse(X1, Y1, X2, Y2));
}

void TCanvas::MoveTo(int X, int Y) {
    device_.moveTo(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    Changed(device_.lineTo(X, Y));
}

TBitmap::TBitmap(int Width, int Height) : surface_(Width, Height), canvas_(surface_) {}

// The longest a save waits on a pipe or a device that takes its bytes slowly:
// the window is frozen while it waits.
constexpr std::chrono::seconds kSaveWaitLimit{3};

// The bitmap is the only graphic there is, and it is always written as BMP.
void TPicture::SaveToFile(const String& FileName) const {
    // Without a bitmap no file is written and no error raised.
    if (bitmap_)
        SaveBytesToFile(FileName, gdi::encodeBmp(bitmap_->Surface()), kSaveWaitLimit);
}

} // namespace vcl
