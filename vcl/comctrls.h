#pragma once
// Bars of the main window: the status bar with its panels, the tool bar with
// its buttons.

#include "vcl/controls.h"

#include <memory>
#include <vector>

namespace vcl {

class TImageList;
class TStatusBar;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TObject {
public:
    explicit TStatusPanel(TStatusBar& bar) : bar_(bar) {}
    const String& Text() const { return text_; }
    void SetText(const String& text);
    int Width() const { return width_; }
    void SetWidth(int w);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel b);

private:
    TStatusBar& bar_;
    String text_;
    int width_ = 50;
    TStatusPanelBevel bevel_ = pbLowered;
};

// Panels side by side, the last one reaching to the end of the bar; a size
// grip at the right end.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Panels(int i) const { return panels_.at(static_cast<size_t>(i)).get(); }
    TStatusPanel* AddPanel();
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool v);

    // The panels' rectangles within the bar, left to right (platform side).
    std::vector<TRect> PanelRects() const;
    void Invalidate();

protected:
    void Resized() override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    bool sizeGrip_ = true;
};

class TToolBar;

class TToolButton : public TControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& c);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    void Click();

    TNotifyEvent OnClick;

    // Shows its glyph of the tool bar's images, its caption when the bar
    // shows captions.
    void UpdateLook();

private:
    String caption_;
    int imageIndex_ = -1;
};

enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonWidth(int w);
    void SetButtonHeight(int h);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    unsigned EdgeBorders() const { return edgeBorders_; } // bits of TEdgeBorder
    void SetEdgeBorders(unsigned borders);

    int ButtonCount() const;
    TToolButton* Buttons(int i) const;
    bool AcceptChild(TComponent* child) override;
    void Loaded() override;

private:
    void UpdateButtons();

    TImageList* images_ = nullptr;
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
    bool showCaptions_ = false;
    bool flat_ = false;
    unsigned edgeBorders_ = 1u << ebTop;
};

} // namespace vcl
