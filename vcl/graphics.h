#pragma once
// Colours, pen, brush, the canvas over the drawing device, the bitmap and the
// picture that holds it.

#include "gdi/device.h"
#include "gdi/surface.h"
#include "vcl/classes.h"

#include <cstdint>
#include <functional>
#include <memory>

class QColor;

namespace vcl {

// Plain colours are 0x00BBGGRR; a value with the top bit set names a colour
// of the desktop's scheme.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
// The desktop's scheme colours, by their index in the scheme.
enum TSchemeColor { scWindowText = 8, scBtnFace = 15 };
constexpr TColor clWindowText = clSystemColor | scWindowText;
constexpr TColor clBtnFace = clSystemColor | scBtnFace;

// The plain 0x00BBGGRR value, a scheme colour looked up in the desktop's palette.
std::uint32_t ColorToRGB(TColor color);

// The colour as Qt shows it, opaque; and a Qt colour as a plain TColor.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

struct TPoint {
    int X = 0;
    int Y = 0;
};
inline TPoint Point(int X, int Y) {
    return {X, Y};
}

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
inline TRect Rect(int Left, int Top, int Right, int Bottom) {
    return {Left, Top, Right, Bottom};
}

enum TBrushStyle { bsSolid = 0, bsClear = 1 };

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A font named by its family and its height in pixels (negative: the
// character height without the leading). A family the desktop lacks falls
// back to the desktop's sans font at the same height.
class TFont {
public:
    const String& Name() const { return name_; }
    void SetName(const String& n);
    int Height() const { return height_; }
    void SetHeight(int h);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    unsigned Style() const { return style_; } // bits of TFontStyle
    void SetStyle(unsigned s);

    std::function<void()> OnChange;

private:
    void Changed();
    String name_ = "MS Sans Serif";
    int height_ = -11;
    TColor color_ = clWindowText;
    unsigned style_ = 0;
};

class TCanvas;

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Width() const { return 1; }

private:
    friend class TCanvas;
    explicit TPen(gdi::Device& device) : device_(device) {}
    gdi::Device& device_;
    TColor color_ = clBlack;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const;
    // A hollow brush is white, as a solid one starts.
    void SetStyle(TBrushStyle style);

private:
    friend class TCanvas;
    explicit TBrush(gdi::Device& device) : device_(device) {}
    gdi::Device& device_;
    TColor color_ = clWhite;
};

// Draws on a surface through its device; tells whoever shows the surface
// which rectangle each operation changed.
class TCanvas : public TObject {
public:
    explicit TCanvas(gdi::Surface& surface);

    TPen* Pen() { return &pen_; }
    TBrush* Brush() { return &brush_; }

    void FillRect(const TRect& r);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);

    // Called with every non-empty changed rectangle, in surface pixels.
    std::function<void(const gdi::Rect&)> OnChanged;

private:
    void Changed(const gdi::Rect& r);

    gdi::Device device_;
    TPen pen_;
    TBrush brush_;
};

// A fixed-size bitmap, white when made, with its canvas.
class TBitmap : public TObject {
public:
    TBitmap(int Width, int Height);
    int Width() const { return surface_.width(); }
    int Height() const { return surface_.height(); }
    TCanvas* Canvas() { return &canvas_; }
    const gdi::Surface& Surface() const { return surface_; }

private:
    gdi::Surface surface_;
    TCanvas canvas_;
};

// Holds one bitmap, which it owns.
class TPicture : public TObject {
public:
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(std::unique_ptr<TBitmap> bitmap) { bitmap_ = std::move(bitmap); }
    // Writes the graphic as a BMP file, whatever the name's extension.
    void SaveToFile(const String& FileName) const;

private:
    std::unique_ptr<TBitmap> bitmap_;
};

} // namespace vcl
