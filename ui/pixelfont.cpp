/*
 * Changes a copy of the widget's font and sets it back, so weight and slant survive the new size.
 */
#include "ui/pixelfont.h"

#include <QFontDatabase>
#include <QWidget>

namespace ui {

void SetPixelFont(QWidget* widget, int pixels) {
    QFont font = widget->font();
    if (!QFontDatabase::hasFamily(font.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixels);
    widget->setFont(font);
}

} // namespace ui
