// The message box shows any text whole: as wide as the text needs up to a
// limit, wrapped beyond it (inside a word that alone is too long), scrolled
// when too tall for the screen, the button always in view and the box on
// the screen; what the user typed cannot turn the program's words around.

#include "rtl/sysutils.h"
#include "ui/application.h"
#include "ui/messagebox.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using rtl::String;
using ui::MessageBox;
using ui::MessageIcon;

namespace {

// The message the program reports for a DX that is no number.
struct Message {
    String text;
    ui::Quotes quoted;
};

Message NotAnInteger(const String& typed) {
    try {
        rtl::StrToInt(typed);
    } catch (const rtl::EConvertError& e) {
        return {e.Message() + ".", e.Quoted()};
    }
    return {};
}

String Repeated(const String& piece, int times, const String& between = "") {
    String s;
    for (int i = 0; i < times; ++i)
        s += (i ? between : "") + piece;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(MessageIcon)

class MsgBoxTest : public QObject {
    Q_OBJECT

private slots:
    void textIsWholeAndBoxOnScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<int>("lines"); // 0: any number
        const auto row = [](const char* name, const String& text, MessageIcon icon, int lines) {
            QTest::newRow(name) << QString::fromStdString(text) << icon << lines;
        };
        row("one character", "x", MessageIcon::None, 1);
        row("DX 12a", NotAnInteger("12a").text, MessageIcon::Error, 1);
        row("a longer second line",
            "Short.\nThe second line is longer than the first, and it still fits whole.",
            MessageIcon::None, 2);
        row("80-character word", Repeated("W", 80), MessageIcon::Error, 0);
        row("thirty short words", Repeated("slovo", 30, " "), MessageIcon::None, 0);
        row("long path",
            "Cannot create file \"/tmp/" + Repeated("slozka/", 40) +
                "obrazek.bmp\". No such file or directory.",
            MessageIcon::Error, 0);
        row("10,000 lines", Repeated("123", 10000, "\n"), MessageIcon::Error, 0);
        row("300 characters", Repeated("1234567890", 30), MessageIcon::Error, 0);
        row("1,500 characters in words", Repeated("abcd", 300, " "), MessageIcon::Error, 0);
    }
    void textIsWholeAndBoxOnScreen() {
        QFETCH(QString, text);
        QFETCH(MessageIcon, icon);
        QFETCH(int, lines);
        MessageBox box(QStringLiteral("Razitko"), text.toStdString(), icon);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QRect area = box.screen()->availableGeometry();
        QVERIFY2(area.contains(box.frameGeometry()),
                 qPrintable(QString("box %1,%2 %3x%4 on %5x%6")
                                .arg(box.frameGeometry().x())
                                .arg(box.frameGeometry().y())
                                .arg(box.frameGeometry().width())
                                .arg(box.frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
        // At most two thirds of the screen wide, and the bar of a text that
        // scrolls.
        auto* view = box.findChild<QPlainTextEdit*>();
        QVERIFY(view);
        QScrollBar* bar = view->verticalScrollBar();
        // Only a text taller than the screen scrolls: one that fits shows no bar.
        QCOMPARE(bar->isVisible(), text.count(QLatin1Char('\n')) > 1000);
        QVERIFY2(box.width() <= area.width() * 2 / 3 + (bar->isVisible() ? bar->width() : 0),
                 qPrintable(QString::number(box.width())));

        auto* row = box.findChild<QDialogButtonBox*>();
        QVERIFY(row);
        QPushButton* ok = row->button(QDialogButtonBox::Ok);
        QVERIFY(ok->isVisible());
        QVERIFY(box.rect().contains(QRect(ok->mapTo(&box, QPoint()), ok->size())));

        QCOMPARE(view->toPlainText(), text);
        const QRect port = view->viewport()->rect();
        QVERIFY(box.rect().contains(QRect(view->viewport()->mapTo(&box, QPoint()), port.size())));
        // Every line as wide as the view at most: nothing runs off its right.
        QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
        int shown = 0;
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
            layout->blockBoundingRect(b);
            const QTextLayout* l = b.layout();
            for (int i = 0; i < l->lineCount(); ++i, ++shown)
                QVERIFY2(l->lineAt(i).naturalTextWidth() <= port.width(),
                         qPrintable(QString("line %1 is %2 wide, the view %3")
                                        .arg(shown)
                                        .arg(l->lineAt(i).naturalTextWidth())
                                        .arg(port.width())));
        }
        if (lines > 0)
            QCOMPARE(shown, lines);
        // Its first and last lines in view, the last once scrolled down.
        QTextCursor start(view->document());
        QVERIFY(port.contains(view->cursorRect(start)));
        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        if (bar->isVisible())
            bar->setValue(bar->maximum());
        QVERIFY2(port.contains(view->cursorRect(end)),
                 qPrintable(QString("the end at y %1, the view %2 high")
                                .arg(view->cursorRect(end).bottom())
                                .arg(port.height())));
    }

    // The box is never narrower than its caption needs.
    void boxFitsItsCaption() {
        const QString caption = QStringLiteral("A caption of some length, and more");
        MessageBox box(caption, "x", MessageIcon::None);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const QFontMetrics metrics(title);
        QVERIFY(box.width() >= metrics.horizontalAdvance(caption) + 3 * 2 * metrics.height());
    }

    // A right-to-left override in DX reverses only DX: the program's own
    // words read left to right, "is" before "not".
    void typedTextCannotTurnTheSentence() {
        const Message m = NotAnInteger("12\u202Eab");
        MessageBox box(QStringLiteral("Razitko"), m.text, MessageIcon::Error, m.quoted);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* view = box.findChild<QPlainTextEdit*>();
        const QString shown = view->toPlainText();
        QCOMPARE(shown,
                 QString::fromUtf8("'\u206812\u202Eab\u2069' is not a valid integer value."));
        QTextBlock block = view->document()->begin();
        view->document()->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        const auto x = [&](const char* word) {
            return line.cursorToX(static_cast<int>(shown.indexOf(QLatin1String(word))));
        };
        QVERIFY(x("is not") < x("not a"));
        QVERIFY(x("not a") < x("value"));
    }
};

int main(int argc, char* argv[]) {
    // Qt is given the program's name only; QTest reads the arguments.
    ui::Application app(argc, argv);
    MsgBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "msgbox_test.moc"
