/*
 * Builds Qt menus from a tree of items. An item without children shows as its own QAction, while
 * one with children shows as the action of a QMenu that MenuAction creates on first use, recursing
 * downwards. The tree should therefore be complete before Fill or Menu asks for actions, which is
 * why a popup menu is built in Loaded.
 */
#include "vcl/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace vcl {

namespace {
unsigned popupCount = 0;
}

// action_ is also the connection's context object, so deleting it discards a queued click that
// would otherwise reach a destroyed item.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction) {
    // The command runs once the menu has closed and the menu bar has let go
    // of the item, not while the item still shows as chosen.
    QObject::connect(
        action_, &QAction::triggered, action_, [this] { Click(); }, Qt::QueuedConnection);
}

// Children are detached, not deleted. The parent is left before submenu_ is deleted, because
// Remove still needs that menu's action.
TMenuItem::~TMenuItem() {
    while (!items_.empty())
        Remove(items_.back());
    if (parentItem_)
        parentItem_->Remove(this);
    delete submenu_;
    delete action_;
}

void TMenuItem::SetCaption(const String& caption) {
    caption_ = caption;
    action_->setText(QString::fromStdString(caption));
    if (submenu_)
        submenu_->setTitle(action_->text());
}

// Without a submenu yet, storing the item is enough: MenuAction adds the stored items in order
// when it builds one.
void TMenuItem::Add(TMenuItem* item) {
    items_.push_back(item);
    item->parentItem_ = this;
    if (submenu_)
        submenu_->addAction(item->MenuAction());
}

void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parentItem_ = nullptr;
    if (submenu_)
        submenu_->removeAction(item->submenu_ ? item->submenu_->menuAction() : item->action_);
}

bool TMenuItem::AcceptChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        return false;
    Add(item);
    return true;
}

void TMenuItem::Click() {
    FireEvent(OnClick, this);
}

QAction* TMenuItem::MenuAction() {
    if (items_.empty())
        return action_;
    if (!submenu_) {
        submenu_ = new QMenu(action_->text());
        for (TMenuItem* item : items_)
            submenu_->addAction(item->MenuAction());
    }
    return submenu_->menuAction();
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {}

TMenu::~TMenu() = default;

bool TMenu::AcceptChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        return false;
    items_.push_back(item);
    return true;
}

void TMainMenu::Fill(QMenuBar* bar) {
    // An item with nothing under it sits on the bar itself and runs at once.
    for (TMenuItem* item : items_)
        bar->addAction(item->MenuAction());
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
    // The QMenu does not own the actions added to it, so the items' actions survive this.
    delete menu_;
}

QMenu* TPopupMenu::Menu() {
    if (!menu_) {
        menu_ = new QMenu;
        for (TMenuItem* item : items_)
            menu_->addAction(item->MenuAction());
    }
    return menu_;
}

void TPopupMenu::Loaded() {
    Menu();
}

void TPopupMenu::Popup(int X, int Y) {
    // Counted before exec, which blocks until the menu closes, so a menu still open is included.
    ++popupCount;
    Menu()->exec(QPoint(X, Y));
}

unsigned TPopupMenu::PopupCount() {
    return popupCount;
}

} // namespace vcl
