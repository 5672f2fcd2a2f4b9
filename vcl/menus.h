#pragma once
// Menus: the window's menu bar, context menus and their items.

#include "vcl/classes.h"

#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& caption);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    void Add(TMenuItem* item);
    bool AcceptChild(TComponent* child) override;
    // Runs OnClick as if the user had chosen the item.
    void Click();

    TNotifyEvent OnClick;

    // The Qt action that shows the item: with items under it, the action
    // that opens their menu.
    QAction* MenuAction();

private:
    void Remove(TMenuItem* item);

    String caption_;
    QAction* action_;
    QMenu* submenu_ = nullptr;
    TMenuItem* parentItem_ = nullptr;
    std::vector<TMenuItem*> items_;
};

// Items at the top of a menu.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    bool AcceptChild(TComponent* child) override;

protected:
    std::vector<TMenuItem*> items_;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
    // Puts the items on a window's menu bar.
    void Fill(QMenuBar* bar);
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }

    // Opens the menu with its top-left corner at the screen point and
    // returns when it has closed.
    void Popup(int X, int Y);
    // How many times any context menu has been opened in this run.
    static unsigned PopupCount();

    QMenu* Menu();
    void Loaded() override;

private:
    QMenu* menu_ = nullptr;
    bool autoPopup_ = true;
};

} // namespace vcl
