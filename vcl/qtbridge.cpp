#include "vcl/qtbridge.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace vcl::detail {

TShiftState KeysOf(Qt::KeyboardModifiers m) {
    TShiftState s;
    if (m & Qt::ShiftModifier)
        s << ssShift;
    if (m & Qt::AltModifier)
        s << ssAlt;
    if (m & Qt::ControlModifier)
        s << ssCtrl;
    return s;
}

TShiftState ShiftOf(const QMouseEvent* e, bool isDouble) {
    TShiftState s = KeysOf(e->modifiers());
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton)
        s << ssLeft;
    if (b & Qt::RightButton)
        s << ssRight;
    if (b & Qt::MiddleButton)
        s << ssMiddle;
    if (isDouble)
        s << ssDouble;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

namespace {

// The family shown for a font name: the name where the system has it, the
// desktop's general font otherwise. Each question is a fontconfig lookup, and
// the answer does not change while the program runs: asked once per name.
QString FamilyFor(const String& name) {
    static std::map<String, QString> known;
    auto it = known.find(name);
    if (it == known.end()) {
        const QString family = QString::fromStdString(name);
        it =
            known
                .emplace(name, QFontDatabase::hasFamily(family)
                                   ? family
                                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family())
                .first;
    }
    return it->second;
}

} // namespace

void ShowFont(QWidget* w, const TFont& font) {
    QFont f;
    f.setFamily(FamilyFor(font.Name()));
    f.setPixelSize(std::max(std::abs(font.Height()), 1));
    f.setBold(font.Style() & (1u << fsBold));
    f.setItalic(font.Style() & (1u << fsItalic));
    f.setUnderline(font.Style() & (1u << fsUnderline));
    f.setStrikeOut(font.Style() & (1u << fsStrikeOut));
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font.Color()));
    w->setPalette(pal);
}

} // namespace vcl::detail
