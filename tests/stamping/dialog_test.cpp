// The shape dialog as the user meets it: its layout, the Ok rule, the
// keyboard, the focus, what carries over from one opening to the next, and
// how it ends (buttons, close box, the application ending).

#include "driver.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <iostream>

using namespace driver;

namespace {

QString Text(const QLineEdit* e) {
    return e->text();
}
QString ComboText() {
    return Form2->ComboBox1->currentText();
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the watched widget still paints as it would
        // without the counter.
        return false;
    }
};

// The state of the dialog's values, for comparing before and after.
struct Values {
    // The text and the index are kept apart because they can disagree: the field can show
    // "Objekty", which is no entry, while the index is -1.
    QString kindText, dx, dy;
    int kind;
    bool operator==(const Values& o) const {
        return kindText == o.kindText && dx == o.dx && dy == o.dy && kind == o.kind;
    }
};
// Reads the global Form2 at the moment of the call. The widgets must exist by then: a dialog that
// has not been shown yet has null pointers here, as madeWhenFirstShown checks.
Values Now() {
    return {ComboText(), Text(Form2->Edit1), Text(Form2->Edit2), Form2->ComboBox1->currentIndex()};
}

// Gives the focus to the control by Tab from the shape list.
void FocusByTab(const QString& name) {
    QComboBox* box = Form2->ComboBox1;
    // The click lands 4 pixels from the left edge, in the text field and away from the drop-down
    // arrow, so it moves the focus without opening the list.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // The position in this list is the number of Tabs to press: none for ComboBox1, three for
    // Edit2. It has to match the real tab order. An unknown name gives -1, so no Tab is pressed
    // and the comparison below fails.
    static const QStringList order{"ComboBox1", "Button1", "Edit1", "Edit2", "Button2"};
    for (int i = 0; i < order.indexOf(name); ++i)
        Key(Qt::Key_Tab);
    QCOMPARE(Focused(), name);
}

// What a screen reader reads as the widget's name.
QString AccessibleName(QWidget* w) {
    // Qt returns null for a widget it has no accessible interface for; that reads as a null string
    // here, not as a crash.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// What the dialog's widgets show, control by control, and the order the
// keyboard's Tab visits them.
QStringList Shown(TForm2& form) {
    // Takes the form as a parameter instead of reading Form2, so that two dialogs can be described
    // in the same words and compared line by line.
    auto rect = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // madeWhenFirstShown reads the first two lines by index: the title at 0 and the place and size
    // at 1, as in "277,129 248x109". Keep them in front.
    QStringList lines{form.windowTitle(), rect(QRect(form.pos(), form.size())),
                      AccessibleName(&form)};
    QWidget* controls[] = {form.ComboBox1, form.Button1, form.Label1, form.Edit1,
                           form.Label2,    form.Edit2,   form.Button2};
    for (QWidget* w : controls) {
        // isHidden() is true for a widget hidden on its own account, not for one whose window is
        // not on screen. A dialog that was polished but not shown therefore gives the same line as
        // an open one.
        QString line = w->objectName() + " " + rect(w->geometry()) + " " +
                       QString::number(w->font().pixelSize()) + "px " + w->font().family() + " [" +
                       AccessibleName(w) + "]" + (w->isHidden() ? " hidden" : "") +
                       (w->parentWidget() == &form ? "" : " elsewhere");
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            line += " " + box->currentText() + " #" + QString::number(box->currentIndex()) + " " +
                    items.join('|');
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            line += " " + field->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // "fits" means the label has exactly the size its text asks for; a larger label would
            // be called "cut" too.
            line += " " + label->text() + (w->size() == w->sizeHint() ? " fits" : " cut");
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            line += " " + button->text();
        }
        lines << line;
    }
    QStringList tab;
    QWidget* at = form.ComboBox1;
    // The focus chain is a ring that also runs through widgets not in the array, such as parts
    // inside the combo box, so only the listed controls that accept Tab are noted. The walk ends
    // back at the shape list; the size limit stops it if it keeps meeting listed controls without
    // getting there.
    do {
        for (QWidget* c : controls)
            if (c == at && (at->focusPolicy() & Qt::TabFocus))
                tab << c->objectName();
        at = at->nextInFocusChain();
    } while (at != form.ComboBox1 && tab.size() <= 7);
    lines << tab.join(' ');
    return lines;
}

} // namespace

class DialogTest : public QObject {
    Q_OBJECT

    int result = -1;
    // Shows the dialog modally; `act` runs once it is up.
    Seen Open(const std::function<void()>& act) {
        // Cleared first, so that a result left by an earlier opening cannot pass for this one's.
        result = -1;
        // The result is stored when exec() returns, which is after `act` has closed the dialog.
        // Read it after Open() has returned; inside `act` it is still -1.
        return WhileOpen([this] { result = Form2->exec(); }, act);
    }

private slots:
    // Runs once before the tests. If it fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(support::ShowMainWindow()); }
    // Runs before each test and again before each data row, because tests fill, move and even
    // replace the dialog. Several tests read Form2's widgets before opening it, so the dialog left
    // by the reset must already have made them.
    void init() { QVERIFY(support::ResetWindows()); }

    void createdHiddenFromItsLayout() {
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form2->objectName(), QString("Form2"));
        QCOMPARE(Form2->windowTitle(), QString("Form2"));
        QCOMPARE(Form2->pos(), QPoint(277, 129));
        QCOMPARE(Form2->size(), QSize(248, 109));

        // The rows stand in tab order, which is not the order on screen: Ok comes between the
        // shape list and DX. An empty accessible name means the name is not compared.
        const struct {
            QWidget* control;
            QRect bounds;
            QString text;
            QString accessibleName; // what a screen reader reads
        } table[] = {
            {Form2->ComboBox1, {0, 8, 145, 21}, "Objekty", ""},
            {Form2->Button1, {168, 8, 75, 25}, "Ok", "Ok"},
            {Form2->Edit1, {32, 40, 113, 21}, "", "DX"},
            {Form2->Edit2, {32, 72, 113, 21}, "", "DY"},
            {Form2->Button2, {168, 40, 75, 25}, "Cancel", "Cancel"},
        };
        for (const auto& row : table) {
            const QString name = row.control->objectName();
            QCOMPARE(row.control->geometry(), row.bounds);
            QCOMPARE(row.control->parentWidget(), Form2);
            QVERIFY2(row.control->focusPolicy() & Qt::TabFocus, qPrintable(name));
            // The dialog's font: 11 pixels.
            QCOMPARE(row.control->font().pixelSize(), 11);
            if (!row.accessibleName.isEmpty())
                QCOMPARE(AccessibleName(row.control), row.accessibleName);
            if (auto* b = qobject_cast<QPushButton*>(row.control)) {
                QCOMPARE(b->text(), row.text);
                // An auto-default button would be pressed by Enter from another control, while
                // keys() expects Enter in the fields to leave the dialog open.
                QVERIFY(!b->isDefault() && !b->autoDefault());
            }
        }
        // Tab visits them in the order of the table, from the shape list.
        QStringList tab;
        const QStringList names{"ComboBox1", "Button1", "Edit1", "Edit2", "Button2"};
        QWidget* at = Form2->ComboBox1;
        // The same walk round the focus ring as in Shown(), limited to the five controls that Tab
        // should visit. A sixth name ends the walk and makes the comparison fail.
        do {
            if (names.contains(at->objectName()) && (at->focusPolicy() & Qt::TabFocus))
                tab << at->objectName();
            at = at->nextInFocusChain();
        } while (at != Form2->ComboBox1 && tab.size() <= names.size());
        QCOMPARE(tab, names);

        QCOMPARE(ComboText(), QString("Objekty"));
        // "Objekty" is only text in the editable field. The index -1 says that no entry is picked,
        // and the Ok rule goes by that.
        QCOMPARE(Form2->ComboBox1->currentIndex(), -1);
        QStringList items;
        for (int i = 0; i < Form2->ComboBox1->count(); ++i)
            items << Form2->ComboBox1->itemText(i);
        QCOMPARE(items, (QStringList{"Kruh/Elipsa", "Čtverec/Obdélník", "Čára"}));
        QVERIFY(Form2->ComboBox1->isEditable());
        QCOMPARE(Text(Form2->Edit1), QString());
        QCOMPARE(Text(Form2->Edit2), QString());

        // The labels: their own 16-pixel font, sized to their text, no
        // focus, tied to no field (a letter of theirs moves no focus).
        const struct {
            QLabel* label;
            QPoint at;
            QString caption;
        } labels[] = {{Form2->Label1, {0, 40}, "DX:"}, {Form2->Label2, {0, 72}, "DY:"}};
        for (const auto& l : labels) {
            QLabel* w = l.label;
            QCOMPARE(w->pos(), l.at);
            QCOMPARE(w->text(), l.caption);
            QCOMPARE(w->font().pixelSize(), 16);
            QCOMPARE(w->size(), w->sizeHint());
            QVERIFY(w->fontMetrics().horizontalAdvance(l.caption) <= w->width());
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
            QCOMPARE(w->buddy(), nullptr);
        }
    }

    // The dialog is made whole with its widgets, hidden; shown for the
    // first time, it comes up as it was made: Qt neither moves nor resizes
    // it nor any control.
    void firstShownAsMade() {
        delete Form2;
        Form2 = new TForm2;
        QVERIFY(!Form2->isVisible());
        QStringList made = Shown(*Form2);
        // Qt 6.11 names the dialog to screen readers once it is shown; 6.4
        // and 6.8 as it is made. firstOpening reads the name.
        made.removeAt(2);
        QStringList shown;
        QString focus;
        const Seen seen = Open([&] {
            shown = Shown(*Form2);
            focus = Focused();
            CloseBy("box");
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QCOMPARE(result, ui::mrCancel);
        shown.removeAt(2);
        QCOMPARE(shown, made);
        QCOMPARE(focus, QString("ComboBox1"));
        QCOMPARE(made.first(), QString("Form2"));
        QCOMPARE(made.at(1), QString("277,129 248x109"));
    }

    // The program makes the dialog as a left press first opens it, and
    // opens that same dialog on every later press.
    void madeAtItsFirstOpening() {
        delete Form2;
        Form2 = nullptr;
        const auto widgets = QApplication::allWidgets().size();
        const Seen first = WhileOpen([] { ClickImage(Qt::LeftButton, QPoint(40, 30)); },
                                     [] { ClickButton(Form2->Button2); });
        QCOMPARE(first.dialogs, 1);
        QVERIFY(Form2);
        QVERIFY(QApplication::allWidgets().size() > widgets);
        QCOMPARE(Form2->pos(), QPoint(277, 129));
        const TForm2* made = Form2;
        const Seen second = WhileOpen([] { ClickImage(Qt::LeftButton, QPoint(40, 30)); },
                                      [] { ClickButton(Form2->Button2); });
        QCOMPARE(second.dialogs, 1);
        QCOMPARE(Form2, made);
    }

    void firstOpening() {
        Values before{};
        QString focus;
        QString name;
        QAccessible::Role role = QAccessible::NoRole;
        const Seen seen = Open([&] {
            focus = Focused();
            // Taken before the click on Ok, to show afterwards that the refusal changed no text
            // and no index.
            before = Now();
            // Screen readers meet a dialog named by its caption.
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Form2)) {
                name = face->text(QAccessible::Name);
                role = face->role();
            }
            QCOMPARE(Form2->result(), ui::mrNone);
            ClickButton(Form2->Button1); // refused: nothing picked
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->result(), ui::mrNone); // it stays open
            QCOMPARE(Focused(), QString("Button1"));
            QVERIFY(Now() == before);
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QCOMPARE(focus, QString("ComboBox1"));
        // The inner parentheses keep the commas between the braces from being read as separate
        // macro arguments; the same is done for the other braced values.
        QVERIFY((before == Values{"Objekty", "", "", -1}));
        QCOMPARE(name, QString("Form2"));
        QCOMPARE(role, QAccessible::Dialog);
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(result, ui::mrCancel);
        QVERIFY(!Form2->isVisible());
    }

    // Ok closes the dialog when the list has a current entry and neither field is empty. What the
    // fields hold is not judged: a blank, "abc", a lone "-" and 99999999999, which is beyond 32
    // bits, all let it close.
    void okRule_data() {
        QTest::addColumn<int>("pick");      // the entry picked, -1 none
        QTest::addColumn<QString>("typed"); // then typed into the list's field, unless null
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<int>("kind"); // the list's current index then
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing picked") << -1 << "Objekty"
                                        << "10"
                                        << "20" << -1 << false;
        QTest::newRow("DY empty") << 1 << QString() << "10"
                                  << "" << 1 << false;
        QTest::newRow("DX empty") << 0 << QString() << ""
                                  << "5" << 0 << false;
        QTest::newRow("both empty") << 2 << QString() << ""
                                    << "" << 2 << false;
        // Typing over a picked entry drops the pick: the index goes from 2 to -1, and Ok is
        // refused although both fields are filled.
        QTest::newRow("typed over a pick") << 2 << QString::fromUtf8("Čárka") << "3"
                                           << "4" << -1 << false;
        QTest::newRow("blank and letters") << 0 << QString() << " "
                                           << "abc" << 0 << true;
        QTest::newRow("lone sign, too large") << 2 << QString() << "-"
                                              << "99999999999" << 2 << true;
        // The opposite case: text equal to an entry counts as picking it, so the index becomes 2
        // without a choice from the list.
        QTest::newRow("an entry typed exactly") << -1 << QString::fromUtf8("Čára") << "7"
                                                << "-9" << 2 << true;
    }
    void okRule() {
        QFETCH(int, pick);
        QFETCH(QString, typed);
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        QFETCH(int, kind);
        QFETCH(bool, closes);
        Values set{};
        const Seen seen = Open([&] {
            if (pick >= 0)
                Pick(pick);
            // A null string leaves the list's field alone. The test is for null and not for empty,
            // since an empty string would be typed and would clear the field.
            if (!typed.isNull())
                Fill(Form2->ComboBox1, typed);
            Fill(Form2->Edit1, dx);
            Fill(Form2->Edit2, dy);
            set = Now();
            ClickButton(Form2->Button1);
            // An accepted Ok ends the dialog, so there is nothing left to inspect or cancel. A
            // refused one goes on below and needs Cancel to let exec() return.
            if (closes)
                return;
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->result(), ui::mrNone); // it stays open
            QCOMPARE(Focused(), QString("Button1"));
            QVERIFY(Now() == set); // nothing changed by the refusal
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QVERIFY(seen.boxes.isEmpty());
        // Compared with the index read before the click; the last line of the test compares it
        // again after closing, so neither Ok nor Cancel may disturb it.
        QCOMPARE(set.kind, kind);
        QCOMPARE(result, closes ? ui::mrOk : ui::mrCancel);
        // The texts leave the dialog as typed.
        QCOMPARE(Text(Form2->Edit1), dx);
        QCOMPARE(Text(Form2->Edit2), dy);
        QCOMPARE(Form2->ComboBox1->currentIndex(), kind);
    }

    // Five controls make the ring, so five steps from the shape list must end on it again. The
    // fifth name in each list is what proves the wrap.
    void tabOrderWrapsBothWays() {
        QStringList forward, backward;
        Open([&] {
            FocusByTab("ComboBox1");
            for (int i = 0; i < 5; ++i) {
                Key(Qt::Key_Tab);
                forward << Focused();
            }
            for (int i = 0; i < 5; ++i) {
                // Shift+Tab reaches a widget as Backtab with Shift held, so that is what is sent.
                Key(Qt::Key_Backtab, Qt::ShiftModifier);
                backward << Focused();
            }
            ClickButton(Form2->Button2);
        });
        QCOMPARE(forward, (QStringList{"Button1", "Edit1", "Edit2", "Button2", "ComboBox1"}));
        QCOMPARE(backward, (QStringList{"Button2", "Edit2", "Edit1", "Button1", "ComboBox1"}));
    }

    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected"); // the modal result, mrNone: stays open
        const QStringList all{"ComboBox1", "Button1", "Edit1", "Edit2", "Button2"};
        // Esc is tried on all five controls and is expected to close the dialog from none of them.
        for (const QString& f : all)
            QTest::newRow(qPrintable("Esc on " + f)) << f << int(Qt::Key_Escape) << ui::mrNone;
        for (const QString f : {"ComboBox1", "Edit1", "Edit2"}) {
            QTest::newRow(qPrintable("Enter on " + f)) << f << int(Qt::Key_Return) << ui::mrNone;
            QTest::newRow(qPrintable("keypad Enter on " + f))
                << f << int(Qt::Key_Enter) << ui::mrNone;
        }
        // Only a focused button answers Enter or Space, and it gives its own result. Ok can close
        // here because keys() fills in values that meet the Ok rule.
        QTest::newRow("Enter on Ok") << "Button1" << int(Qt::Key_Return) << ui::mrOk;
        QTest::newRow("keypad Enter on Ok") << "Button1" << int(Qt::Key_Enter) << ui::mrOk;
        QTest::newRow("Space on Ok") << "Button1" << int(Qt::Key_Space) << ui::mrOk;
        QTest::newRow("Enter on Cancel") << "Button2" << int(Qt::Key_Return) << ui::mrCancel;
        QTest::newRow("Space on Cancel") << "Button2" << int(Qt::Key_Space) << ui::mrCancel;
    }
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, expected);
        Values before{};
        const Seen seen = Open([&] {
            // These values satisfy the Ok rule on purpose. With an empty field, a key that wrongly
            // pressed Ok would be refused, and that would look the same as a key that did nothing.
            Pick(1);
            Fill(Form2->Edit1, "31");
            Fill(Form2->Edit2, "-17");
            FocusByTab(focus);
            before = Now();
            Key(key);
            if (expected != ui::mrNone)
                return;
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->result(), ui::mrNone); // it stays open
            QCOMPARE(Focused(), focus);
            QVERIFY(Now() == before);
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        // A key that leaves the dialog open is followed by a click on Cancel, so mrNone in the
        // table ends as mrCancel here.
        QCOMPARE(result, expected == ui::mrNone ? ui::mrCancel : expected);
        QVERIFY(Now() == before);
    }

    void dropDownTakesEnterAndEscOnly() {
        // With the list open, Esc closes only the list, Enter only picks.
        QAbstractItemView* view = Form2->ComboBox1->view();
        auto closeListWith = [&](int key, int row) {
            // Alt+Down drops the list open, whereas a plain Down would step to another entry.
            Key(Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(view->isVisible());
            // This moves the highlight in the open list and not the combo box's own index, so the
            // following key decides whether the row is taken.
            view->setCurrentIndex(view->model()->index(row, 0));
            QTest::keyClick(view, static_cast<Qt::Key>(key));
            QTRY_VERIFY(!view->isVisible());
            // The offscreen platform leaves the hidden list the active
            // window; a desktop hands the focus back to the dialog.
            Form2->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), Form2);
            support::Flush();
        };
        // Read while the dialog is open but compared after it has closed, so a failed comparison
        // cannot leave the lambda before Cancel is clicked.
        Values afterEsc{}, afterEnter{};
        bool upAfterEsc = false, upAfterEnter = false;
        Open([&] {
            Fill(Form2->ComboBox1, "Objekty");
            // Row 1 is highlighted when Esc comes, yet the field must keep "Objekty" and the index
            // -1. With Enter on row 2 below, both must change, to "Čára" and 2.
            closeListWith(Qt::Key_Escape, 1);
            upAfterEsc = DialogUp();
            afterEsc = Now();
            closeListWith(Qt::Key_Return, 2);
            upAfterEnter = DialogUp();
            afterEnter = Now();
            ClickButton(Form2->Button2);
        });
        QVERIFY(upAfterEsc && upAfterEnter);
        QCOMPARE(afterEsc.kindText, QString("Objekty"));
        QCOMPARE(afterEsc.kind, -1);
        QCOMPARE(afterEnter.kindText, QString::fromUtf8("Čára"));
        QCOMPARE(afterEnter.kind, 2);
    }

    void arrowsStartFromWhatTheFieldShows() {
        // An entry typed over is no longer selected: Down starts at the top.
        Values typedOver{}, afterDown{};
        Open([&] {
            Pick(2);
            Fill(Form2->ComboBox1, "400");
            typedOver = Now();
            // From index -1, Down goes to 0, "Kruh/Elipsa". If entry 2, the last one, still
            // counted as selected, Down would have nowhere to go and the index would stay 2.
            Key(Qt::Key_Down);
            afterDown = Now();
            ClickButton(Form2->Button2);
        });
        QCOMPARE(typedOver.kindText, QString("400"));
        QCOMPARE(typedOver.kind, -1);
        QCOMPARE(Form2->ComboBox1->currentIndex(), 0);
        QCOMPARE(afterDown.kindText, QString("Kruh/Elipsa"));
        QCOMPARE(afterDown.kind, 0);
    }

    void focusComesBackWhereItWas_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("close"); // as CloseBy takes it
        QTest::addColumn<QString>("next");
        QTest::newRow("close box from DY") << "Edit2"
                                           << "box"
                                           << "Edit2";
        QTest::newRow("close box from the list") << "ComboBox1"
                                                 << "box"
                                                 << "ComboBox1";
        QTest::newRow("Enter on Ok") << "Button1"
                                     << "enter"
                                     << "Button1";
        // Clicking Cancel moves the focus to the button before the dialog closes, so the next
        // opening starts on Button2 and not on Edit1.
        QTest::newRow("Cancel clicked from DX") << "Edit1"
                                                << "cancel"
                                                << "Button2";
    }
    void focusComesBackWhereItWas() {
        QFETCH(QString, focus);
        QFETCH(QString, close);
        QFETCH(QString, next);
        Open([&] {
            // The "Enter on Ok" row needs a pick and two filled fields; otherwise Ok would refuse
            // and the dialog would stay open.
            Pick(0);
            Fill(Form2->Edit1, "5");
            Fill(Form2->Edit2, "6");
            FocusByTab(focus);
            CloseBy(close);
        });
        QString found;
        Open([&] {
            found = Focused();
            ClickButton(Form2->Button2);
        });
        QCOMPARE(found, next);
    }

    // Closed with a click on one of its buttons, the dialog opened again
    // from the keyboard (Enter on the picture) shows the focus on that
    // button at once, as it shows once Tab has gone round to it, and not as
    // the button looks without the focus.
    void focusShowsWhenOpenedByKeysAfterAClick_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Ok") << "Button1";
        QTest::newRow("Cancel") << "Button2";
    }
    void focusShowsWhenOpenedByKeysAfterAClick() {
        QFETCH(QString, button);
        Open([&] {
            Pick(1);
            Fill(Form2->Edit1, "9");
            Fill(Form2->Edit2, "3");
            ClickButton(Form2->findChild<QPushButton*>(button));
        });
        QString focus;
        QImage opened, tabbedRound, tabbedAway;
        // Gives null when the focus is on something other than a push button, which the check
        // inside the lambda catches before the button is drawn.
        const auto focusedButton = [] {
            return qobject_cast<QPushButton*>(QApplication::focusWidget());
        };
        // Calls WhileOpen directly because the dialog has to be opened by the key press on the
        // picture, not by exec() from the test. `result` therefore still belongs to the first
        // opening.
        const Seen seen = WhileOpen(
            [] {
                Form1->Image1->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(Form1->Image1, Qt::Key_Return);
            },
            [&] {
                focus = Focused();
                QPushButton* focused = focusedButton();
                QVERIFY(focused);
                opened = focused->grab().toImage();
                for (int i = 0; i < 5; ++i) // the whole tab order, back to the button
                    Key(Qt::Key_Tab);
                QCOMPARE(focusedButton(), focused);
                tabbedRound = focused->grab().toImage();
                // A sixth Tab leaves the button, and the picture taken then shows it without the
                // focus.
                Key(Qt::Key_Tab);
                tabbedAway = focused->grab().toImage();
                ClickButton(Form2->Button2);
            });
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(focus, button);
        QVERIFY(opened == tabbedRound);
        // Gives the comparison above its meaning: if the button looked the same with and without
        // the focus, that one would pass whatever was drawn.
        QVERIFY(tabbedRound != tabbedAway);
    }

    void valuesPlaceAndSizeCarryOver() {
        // Pick Čára, 100 and 40, Ok: the next opening shows them, with the
        // focus on Ok, and Enter closes it at once.
        QCOMPARE((Open([&] {
                      Pick(2);
                      Fill(Form2->Edit1, "100");
                      Fill(Form2->Edit2, "40");
                      ClickButton(Form2->Button1);
                  }).leftOpen),
                 false);
        QCOMPARE(result, ui::mrOk);
        Values shown{};
        QString focus;
        Open([&] {
            shown = Now();
            focus = Focused();
            // Enter works at once because the focus is on Ok and the carried-over values already
            // meet the Ok rule.
            Key(Qt::Key_Return);
        });
        QVERIFY((shown == Values{QString::fromUtf8("Čára"), "100", "40", 2}));
        QCOMPARE(focus, QString("Button1"));
        QCOMPARE(result, ui::mrOk);

        // Typed and cancelled, moved and resized: all kept.
        const QRect okBounds = Form2->Button1->geometry();
        // Only DX is retyped. DY must still hold the 40 of the first opening, so the values
        // expected below are "7" and "40" with entry 2.
        Open([&] {
            Fill(Form2->Edit1, "7");
            Form2->move(401, 233);
            Form2->resize(311, 157);
            ClickButton(Form2->Button2);
        });
        QCOMPARE(result, ui::mrCancel);
        QPoint at;
        QSize size;
        Open([&] {
            shown = Now();
            at = Form2->pos();
            size = Form2->size();
            CloseBy("box");
        });
        QCOMPARE(result, ui::mrCancel);
        QVERIFY((shown == Values{QString::fromUtf8("Čára"), "7", "40", 2}));
        QCOMPARE(at, QPoint(401, 233));
        QCOMPARE(size, QSize(311, 157));
        QCOMPARE(Form2->Button1->geometry(), okBounds); // anchored top-left
    }

    void closeBoxAndCancelWithEverythingEmpty_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "box";
    }
    // Cancel and the close box are not bound by the Ok rule: with no entry and no values they
    // still close the dialog.
    void closeBoxAndCancelWithEverythingEmpty() {
        QFETCH(QString, how);
        Open([&] {
            Fill(Form2->ComboBox1, "");
            Fill(Form2->Edit1, "");
            Fill(Form2->Edit2, "");
            CloseBy(how);
        });
        QCOMPARE(result, ui::mrCancel);
    }

    void mainWindowTakesNoInputButRepaints() {
        PaintCounter paints;
        QWidget* image = Form1->Image1;
        image->installEventFilter(&paints);
        const QString readout = Form1->StatusBar1->currentMessage();
        const Seen seen = Open([&] {
            QTest::mouseMove(image, QPoint(13, 17));
            ClickImage(Qt::LeftButton, QPoint(13, 17));
            ClickImage(Qt::RightButton, QPoint(13, 17));
            support::Flush();
            QVERIFY(!QApplication::activePopupWidget());
            // Taken after the pending events have been handled, so a repaint counted from here on
            // comes from the drawing that follows and not from the clicks.
            const int before = paints.count;
            Form1->Image1->Canvas()->FillRect(3, 4, 9, 11);
            // Painting happens later, in the event loop, so the check waits for it. The picture
            // must repaint even while the modal dialog keeps input from its window.
            QTRY_VERIFY(paints.count > before);
            ClickButton(Form2->Button2);
        });
        image->removeEventFilter(&paints);
        QCOMPARE(seen.dialogs, 1);
        // The mouse move over the picture must not have reached the main window, or the status
        // bar's message could differ from the one noted before opening.
        QCOMPARE(Form1->StatusBar1->currentMessage(), readout);
        // The window active before is active again.
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }

    // The keys leave the drawing area while the dialog is open and come
    // back when it closes; no pixel of the picture changes, so none is
    // repainted.
    void dialogComingAndGoingRepaintsNoPicture() {
        QWidget* image = Form1->Image1;
        image->setFocus(Qt::OtherFocusReason);
        // The picture must really have the focus first; otherwise the later check that it lost the
        // focus would prove nothing. Events are then flushed before the counter is installed, so
        // repaints from gaining the focus are not counted.
        QTRY_VERIFY(image->hasFocus());
        support::Flush();
        PaintCounter paints;
        image->installEventFilter(&paints);
        bool keysLeft = false;
        const Seen seen = Open([&] {
            keysLeft = !image->hasFocus();
            ClickButton(Form2->Button2);
        });
        QCOMPARE(seen.dialogs, 1);
        QVERIFY(keysLeft);
        QTRY_VERIFY(image->hasFocus());
        // Flushed while the counter is still installed, so that a repaint queued by the closing or
        // by the returning focus would be counted.
        support::Flush();
        image->removeEventFilter(&paints);
        QCOMPARE(paints.count, 0);
    }

    void endingTheApplicationWhileOpenGivesCancel() {
        QProcess child;
        // Starts this same program again with the option that main() hands to EndWhileOpen. A
        // separate process is needed because ending the application here would end the test run as
        // well.
        child.start(QCoreApplication::applicationFilePath(), {"--end-while-open"});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The output is what exec() returned and whether the dialog is still visible, a bool that
        // prints as 0. A result of -1 would mean that exec() had not returned. Trimming removes
        // the line end.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QString("result 2, shown 0"));
    }
};

// The child's road: the program's start-up, the dialog up, the application
// told to end while it is open, as Konec tells it.
static int EndWhileOpen(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    support::CreateProgramWindows();
    Form1->show();
    int result = -1;
    QTimer up; // tells the application to end once the dialog is up
    up.setInterval(5);
    // exec() blocks its caller, so the end has to come from a timer, which keeps firing in the
    // dialog's own event loop. It asks every 5 ms whether the dialog is up.
    QObject::connect(&up, &QTimer::timeout, [&up] {
        if (DialogUp()) {
            // Stopped before the exit, so the application is told to end just once.
            up.stop();
            // Ends the dialog's nested event loop as well as the outer one, so Form2->exec()
            // returns first and its result can be stored.
            QCoreApplication::exit(0);
        }
    });
    // The zero-delay timer fires once the loop started below is running, so the dialog opens
    // inside it, as it would from a user's action. The lambda's references stay valid because the
    // locals outlive that loop.
    QTimer::singleShot(0, [&] {
        up.start();
        result = Form2->exec();
    });
    const int code = QApplication::exec();
    // Both loops have ended by now, so the result and the visibility are final. The exit code
    // passed to exit() is returned after them and checked by the parent too.
    std::cout << "result " << result << ", shown " << Form2->isVisible() << std::endl;
    return code;
}

int main(int argc, char* argv[]) {
    // Handled before the test runner gets the arguments, since Qt Test does not know this option.
    if (argc > 1 && std::string(argv[1]) == "--end-while-open")
        return EndWhileOpen(argc, argv);
    return support::RunTests<DialogTest>(argc, argv);
}

#include "dialog_test.moc"
