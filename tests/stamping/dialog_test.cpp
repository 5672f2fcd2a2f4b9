// The shape dialog as the user meets it: its layout, the Ok rule, the
// keyboard, the focus, what carries over from one opening to the next, and
// how it ends (buttons, close box, the application ending).

#include "driver.h"
#include "tests/support/events.h"
#include "vcl/application.h"
#include "vcl/runtime.h"

#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <iostream>

using namespace vcl;
using namespace driver;

namespace {

QString Text(const TEdit* e) {
    return QString::fromStdString(e->Text());
}
QString ComboText() {
    return QString::fromStdString(Form2->ComboBox1->Text());
}

QRect BoundsOf(const TControl* c) {
    return c->Handle()->geometry();
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The state of the dialog's values, for comparing before and after.
struct Values {
    QString kindText, dx, dy;
    int kind;
    bool operator==(const Values& o) const {
        return kindText == o.kindText && dx == o.dx && dy == o.dy && kind == o.kind;
    }
};
Values Now() {
    return {ComboText(), Text(Form2->Edit1), Text(Form2->Edit2), Form2->ComboBox1->ItemIndex()};
}

// Gives the focus to the control by Tab from the shape list.
void FocusByTab(const QString& name) {
    QTest::mouseClick(Combo(), Qt::LeftButton, {}, QPoint(4, Combo()->height() / 2));
    static const QStringList order{"ComboBox1", "Button1", "Edit1", "Edit2", "Button2"};
    for (int i = 0; i < order.indexOf(name); ++i)
        Key(Qt::Key_Tab);
    QCOMPARE(Focused(), name);
}

// Values put on a shape dialog through its components, one of each kind the
// window and its controls keep: texts, entries, the selected entry, fonts,
// places, names and visibility.
void SetValues(TForm2& form) {
    form.SetCaption("Tvar");
    form.SetLeft(301);
    form.SetTop(143);
    form.SetClientWidth(263);
    form.Font()->SetHeight(-13);
    form.ComboBox1->AddItem("Hvězda");
    form.ComboBox1->SetText("Čára");
    form.Edit1->SetText("7");
    form.Edit1->SetHint("Vodorovně");
    form.Edit2->SetBounds(41, 75, 89, 23);
    form.Label1->SetCaption("Šířka:");
    form.Label2->Font()->SetHeight(-19);
    form.Label2->SetVisible(false);
    form.Button2->SetCaption("Zpět");
}

// What the dialog's widgets show, control by control, and the order the
// keyboard's Tab visits them.
QStringList Shown(TForm2& form) {
    auto rect = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QWidget* win = form.Window();
    QStringList lines{win->windowTitle(), rect(QRect(win->pos(), win->size()))};
    TControl* controls[] = {form.ComboBox1, form.Button1, form.Label1, form.Edit1,
                            form.Label2,    form.Edit2,   form.Button2};
    for (TControl* c : controls) {
        QWidget* w = c->Handle();
        QString line = QString::fromStdString(c->Name()) + " " + rect(w->geometry()) + " " +
                       QString::number(w->font().pixelSize()) + "px " + w->font().family() + " [" +
                       w->accessibleName() + "]" + (w->isHidden() ? " hidden" : "") +
                       (w->parentWidget() == form.Handle() ? "" : " elsewhere");
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            line += " " + box->currentText() + " #" + QString::number(box->currentIndex()) + " " +
                    items.join('|');
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            line += " " + field->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            line += " " + label->text() + (w->size() == w->sizeHint() ? " fits" : " cut");
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            line += " " + button->text();
        }
        lines << line;
    }
    QStringList tab;
    QWidget* at = form.ComboBox1->Handle();
    do {
        for (TControl* c : controls)
            if (c->Handle() == at && (at->focusPolicy() & Qt::TabFocus))
                tab << QString::fromStdString(c->Name());
        at = at->nextInFocusChain();
    } while (at != form.ComboBox1->Handle() && tab.size() <= 7);
    lines << tab.join(' ');
    return lines;
}

} // namespace

class DialogTest : public QObject {
    Q_OBJECT

    TModalResult result = -1;
    // Shows the dialog modally; `act` runs once it is up.
    Seen Open(const std::function<void()>& act) {
        result = -1;
        return WhileOpen([this] { result = Form2->ShowModal(); }, act);
    }

private slots:
    void initTestCase() { QVERIFY(support::ShowMainWindow()); }
    void init() { QVERIFY(support::ResetWindows()); }

    void createdHiddenFromItsLayout() {
        QWidget* win = Form2->Window();
        QVERIFY(!win->isVisible());
        QCOMPARE(win->windowTitle(), QString("Form2"));
        QCOMPARE(win->pos(), QPoint(277, 129));
        QCOMPARE(win->size(), QSize(248, 109));

        const struct {
            TControl* control;
            QRect bounds;
            QString text;
            int tabOrder; // -1: takes no focus
        } table[] = {
            {Form2->ComboBox1, {0, 8, 145, 21}, "Objekty", 0},
            {Form2->Button1, {168, 8, 75, 25}, "Ok", 1},
            {Form2->Edit1, {32, 40, 113, 21}, "", 2},
            {Form2->Edit2, {32, 72, 113, 21}, "", 3},
            {Form2->Button2, {168, 40, 75, 25}, "Cancel", 4},
        };
        for (const auto& row : table) {
            const QString name = QString::fromStdString(row.control->Name());
            QCOMPARE(BoundsOf(row.control), row.bounds);
            QCOMPARE(row.control->Handle()->parentWidget(), Form2->Handle());
            QCOMPARE(static_cast<TWinControl*>(row.control)->TabOrder(), row.tabOrder);
            QVERIFY2(row.control->Handle()->focusPolicy() & Qt::TabFocus, qPrintable(name));
            // The dialog's font: 11 pixels.
            QCOMPARE(row.control->Handle()->font().pixelSize(), 11);
            if (auto* b = qobject_cast<QPushButton*>(row.control->Handle())) {
                QCOMPARE(b->text(), row.text);
                QVERIFY(!b->isDefault() && !b->autoDefault());
            }
        }
        QCOMPARE(ComboText(), QString("Objekty"));
        QCOMPARE(Form2->ComboBox1->ItemIndex(), -1);
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i)
            items << Combo()->itemText(i);
        QCOMPARE(items, (QStringList{"Kruh/Elipsa", "Čtverec/Obdélník", "Čára"}));
        QVERIFY(Combo()->isEditable());
        QCOMPARE(Text(Form2->Edit1), QString());
        QCOMPARE(Text(Form2->Edit2), QString());
        QCOMPARE(Form2->Button1->ModalResult(), mrOk);
        QCOMPARE(Form2->Button2->ModalResult(), mrCancel);

        // The labels: their own 16-pixel font, sized to their text, no focus.
        const struct {
            TLabel* label;
            QPoint at;
            QString caption;
        } labels[] = {{Form2->Label1, {0, 40}, "DX:"}, {Form2->Label2, {0, 72}, "DY:"}};
        for (const auto& l : labels) {
            QWidget* w = l.label->Handle();
            QCOMPARE(w->pos(), l.at);
            QCOMPARE(QString::fromStdString(l.label->Caption()), l.caption);
            QCOMPARE(w->font().pixelSize(), 16);
            QCOMPARE(w->size(), w->sizeHint());
            QCOMPARE(QSize(l.label->Width(), l.label->Height()), w->sizeHint());
            QVERIFY(w->fontMetrics().horizontalAdvance(l.caption) <= w->width());
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        }

        // One event set: Ok's click, running the Ok rule, which with nothing
        // picked takes the result back.
        QCOMPARE(support::SetEvents({Form2, Form2->ComboBox1, Form2->Button1, Form2->Label1,
                                     Form2->Edit1, Form2->Label2, Form2->Edit2, Form2->Button2}),
                 QStringList{"Button1.OnClick"});
        Form2->SetModalResult(mrOk);
        FireEvent(Form2->Button1->OnClick, Form2->Button1);
        QCOMPARE(Form2->ModalResult(), mrNone);
    }

    // The dialog's widgets are made when it is first shown; what was set on
    // it before comes out exactly as if it had been set on the widgets.
    void madeWhenFirstShown() {
        TForm2 early(nullptr);
        early.Handle();
        SetValues(early);
        const QStringList expected = Shown(early);

        const auto widgets = QApplication::allWidgets().size();
        {
            const TForm2 unseen(nullptr);
            QCOMPARE(QApplication::allWidgets().size(), widgets);
        }
        // Application->CreateForm's dialog, never shown yet.
        const TControl* controls[] = {Form2,         Form2->ComboBox1, Form2->Button1,
                                      Form2->Label1, Form2->Edit1,     Form2->Label2,
                                      Form2->Edit2,  Form2->Button2};
        for (const TControl* c : controls)
            QVERIFY2(!c->HandleAllocated(), c->Name().c_str());
        SetValues(*Form2);
        for (const TControl* c : controls)
            QVERIFY2(!c->HandleAllocated(), c->Name().c_str());
        QCOMPARE(ComboText(), QString::fromUtf8("Čára"));
        QCOMPARE(Form2->ComboBox1->ItemIndex(), 2);
        QCOMPARE(Text(Form2->Edit1), QString("7"));
        QCOMPARE(Form2->Edit2->Left(), 41);
        QCOMPARE(Form2->Button2->Caption(), String("Zpět"));
        QCOMPARE(Form2->Button1->TabOrder(), 1);
        QCOMPARE(QApplication::allWidgets().size(), widgets);

        QStringList shown;
        QString focus;
        const Seen seen = Open([&] {
            shown = Shown(*Form2);
            focus = Focused();
            CloseBy("box");
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QCOMPARE(result, mrCancel);
        QCOMPARE(shown, expected);
        QCOMPARE(focus, QString("ComboBox1"));
    }

    void firstOpening() {
        Values before{};
        QString focus;
        const Seen seen = Open([&] {
            focus = Focused();
            before = Now();
            QCOMPARE(Form2->ModalResult(), mrNone);
            ClickButton(Form2->Button1); // refused: nothing picked
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->ModalResult(), mrNone); // it stays open
            QCOMPARE(Focused(), QString("Button1"));
            QVERIFY(Now() == before);
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QCOMPARE(focus, QString("ComboBox1"));
        QVERIFY((before == Values{"Objekty", "", "", -1}));
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(result, mrCancel);
        QVERIFY(!Form2->Window()->isVisible());
    }

    void okRule_data() {
        QTest::addColumn<int>("pick");      // the entry picked, -1 none
        QTest::addColumn<QString>("typed"); // then typed into the list's field, unless null
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<int>("kind"); // what ItemIndex reads then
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
        QTest::newRow("typed over a pick") << 2 << QString::fromUtf8("Čárka") << "3"
                                           << "4" << -1 << false;
        QTest::newRow("blank and letters") << 0 << QString() << " "
                                           << "abc" << 0 << true;
        QTest::newRow("lone sign, too large") << 2 << QString() << "-"
                                              << "99999999999" << 2 << true;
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
            if (!typed.isNull())
                Fill(Combo(), typed);
            Fill(Field(Form2->Edit1), dx);
            Fill(Field(Form2->Edit2), dy);
            set = Now();
            ClickButton(Form2->Button1);
            if (closes)
                return;
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->ModalResult(), mrNone); // it stays open
            QCOMPARE(Focused(), QString("Button1"));
            QVERIFY(Now() == set); // nothing changed by the refusal
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(set.kind, kind);
        QCOMPARE(result, closes ? mrOk : mrCancel);
        // The texts leave the dialog as typed.
        QCOMPARE(Text(Form2->Edit1), dx);
        QCOMPARE(Text(Form2->Edit2), dy);
        QCOMPARE(Form2->ComboBox1->ItemIndex(), kind);
    }

    void tabOrderWrapsBothWays() {
        QStringList forward, backward;
        Open([&] {
            FocusByTab("ComboBox1");
            for (int i = 0; i < 5; ++i) {
                Key(Qt::Key_Tab);
                forward << Focused();
            }
            for (int i = 0; i < 5; ++i) {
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
        for (const QString& f : all)
            QTest::newRow(qPrintable("Esc on " + f)) << f << int(Qt::Key_Escape) << mrNone;
        for (const QString f : {"ComboBox1", "Edit1", "Edit2"}) {
            QTest::newRow(qPrintable("Enter on " + f)) << f << int(Qt::Key_Return) << mrNone;
            QTest::newRow(qPrintable("keypad Enter on " + f)) << f << int(Qt::Key_Enter) << mrNone;
        }
        QTest::newRow("Enter on Ok") << "Button1" << int(Qt::Key_Return) << mrOk;
        QTest::newRow("keypad Enter on Ok") << "Button1" << int(Qt::Key_Enter) << mrOk;
        QTest::newRow("Space on Ok") << "Button1" << int(Qt::Key_Space) << mrOk;
        QTest::newRow("Enter on Cancel") << "Button2" << int(Qt::Key_Return) << mrCancel;
        QTest::newRow("Space on Cancel") << "Button2" << int(Qt::Key_Space) << mrCancel;
    }
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, expected);
        Values before{};
        const Seen seen = Open([&] {
            Pick(1);
            Fill(Field(Form2->Edit1), "31");
            Fill(Field(Form2->Edit2), "-17");
            FocusByTab(focus);
            before = Now();
            Key(key);
            if (expected != mrNone)
                return;
            support::Flush();
            QVERIFY(DialogUp());
            QCOMPARE(Form2->ModalResult(), mrNone); // it stays open
            QCOMPARE(Focused(), focus);
            QVERIFY(Now() == before);
            ClickButton(Form2->Button2);
        });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QCOMPARE(result, expected == mrNone ? mrCancel : expected);
        QVERIFY(Now() == before);
    }

    void dropDownTakesEnterAndEscOnly() {
        // With the list open, Esc closes only the list, Enter only picks.
        QAbstractItemView* view = Combo()->view();
        auto closeListWith = [&](int key, int row) {
            Key(Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(view->isVisible());
            view->setCurrentIndex(view->model()->index(row, 0));
            QTest::keyClick(view, static_cast<Qt::Key>(key));
            QTRY_VERIFY(!view->isVisible());
            // The offscreen platform leaves the hidden list the active
            // window; a desktop hands the focus back to the dialog.
            Form2->Window()->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), Form2->Window());
            support::Flush();
        };
        Values afterEsc{}, afterEnter{};
        bool upAfterEsc = false, upAfterEnter = false;
        Open([&] {
            Fill(Combo(), "Objekty");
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
            Fill(Combo(), "400");
            typedOver = Now();
            Key(Qt::Key_Down);
            afterDown = Now();
            ClickButton(Form2->Button2);
        });
        QCOMPARE(typedOver.kindText, QString("400"));
        QCOMPARE(typedOver.kind, -1);
        QCOMPARE(Combo()->currentIndex(), 0);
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
        QTest::newRow("Cancel clicked from DX") << "Edit1"
                                                << "cancel"
                                                << "Button2";
    }
    void focusComesBackWhereItWas() {
        QFETCH(QString, focus);
        QFETCH(QString, close);
        QFETCH(QString, next);
        Open([&] {
            Pick(0);
            Fill(Field(Form2->Edit1), "5");
            Fill(Field(Form2->Edit2), "6");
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

    void valuesPlaceAndSizeCarryOver() {
        // Pick Čára, 100 and 40, Ok: the next opening shows them, with the
        // focus on Ok, and Enter closes it at once.
        QCOMPARE((Open([&] {
                      Pick(2);
                      Fill(Field(Form2->Edit1), "100");
                      Fill(Field(Form2->Edit2), "40");
                      ClickButton(Form2->Button1);
                  }).leftOpen),
                 false);
        QCOMPARE(result, mrOk);
        Values shown{};
        QString focus;
        Open([&] {
            shown = Now();
            focus = Focused();
            Key(Qt::Key_Return);
        });
        QVERIFY((shown == Values{QString::fromUtf8("Čára"), "100", "40", 2}));
        QCOMPARE(focus, QString("Button1"));
        QCOMPARE(result, mrOk);

        // Typed and cancelled, moved and resized: all kept.
        const QRect okBounds = BoundsOf(Form2->Button1);
        Open([&] {
            Fill(Field(Form2->Edit1), "7");
            Form2->Window()->move(401, 233);
            Form2->Window()->resize(311, 157);
            ClickButton(Form2->Button2);
        });
        QCOMPARE(result, mrCancel);
        QPoint at;
        QSize size;
        Open([&] {
            shown = Now();
            at = Form2->Window()->pos();
            size = Form2->Window()->size();
            CloseBy("box");
        });
        QCOMPARE(result, mrCancel);
        QVERIFY((shown == Values{QString::fromUtf8("Čára"), "7", "40", 2}));
        QCOMPARE(at, QPoint(401, 233));
        QCOMPARE(size, QSize(311, 157));
        QCOMPARE(BoundsOf(Form2->Button1), okBounds); // anchored top-left
        Form2->Window()->move(277, 129);
        Form2->Window()->resize(248, 109);
    }

    void closeBoxAndCancelWithEverythingEmpty_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "box";
    }
    void closeBoxAndCancelWithEverythingEmpty() {
        QFETCH(QString, how);
        Open([&] {
            Fill(Combo(), "");
            Fill(Field(Form2->Edit1), "");
            Fill(Field(Form2->Edit2), "");
            CloseBy(how);
        });
        QCOMPARE(result, mrCancel);
    }

    void buttonSetsTheResultBeforeItsHandlerThroughTheDispatch() {
        TModalResult seenInHandler = -1;
        Form2->Button2->OnClick = [&](TObject*) {
            seenInHandler = Form2->ModalResult();
            throw EConvertError("'x' is not a valid integer value");
        };
        const Seen seen = Open([&] { ClickButton(Form2->Button2); });
        Form2->Button2->OnClick = nullptr;
        QCOMPARE(seenInHandler, mrCancel);
        QCOMPARE(seen.BoxTexts(), QStringList{"'x' is not a valid integer value."});
        QCOMPARE(seen.boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(result, mrCancel);
    }

    void mainWindowTakesNoInputButRepaints() {
        PaintCounter paints;
        QWidget* image = Form1->Image1->Handle();
        image->installEventFilter(&paints);
        const std::string panel = Form1->StatusBar1->Panels(0)->Text();
        const Seen seen = Open([&] {
            QTest::mouseMove(image, QPoint(13, 17));
            ClickImage(Qt::LeftButton, QPoint(13, 17));
            ClickImage(Qt::RightButton, QPoint(13, 17));
            support::Flush();
            QVERIFY(!QApplication::activePopupWidget());
            const int before = paints.count;
            TCanvas* c = Form1->Image1->Canvas();
            c->Brush()->SetColor(clWhite);
            c->FillRect(Rect(3, 4, 9, 11));
            QTRY_VERIFY(paints.count > before);
            ClickButton(Form2->Button2);
        });
        image->removeEventFilter(&paints);
        QCOMPARE(seen.dialogs, 1);
        QCOMPARE(Form1->StatusBar1->Panels(0)->Text(), panel);
        // The window active before is active again.
        QTRY_COMPARE(QApplication::activeWindow(), Form1->Window());
    }

    // The keys leave the drawing area while the dialog is open and come
    // back when it closes; no pixel of the picture changes, so none is
    // repainted.
    void dialogComingAndGoingRepaintsNoPicture() {
        QWidget* image = Form1->Image1->Handle();
        image->setFocus(Qt::OtherFocusReason);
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
        support::Flush();
        image->removeEventFilter(&paints);
        QCOMPARE(paints.count, 0);
    }

    void endingTheApplicationWhileOpenGivesCancel() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--end-while-open"});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QString("result 2, shown 0"));
    }
};

// The child's road: the program's start-up, the dialog up, the application
// told to end while it is open.
static int EndWhileOpen(int argc, char* argv[]) {
    Runtime runtime(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    TModalResult result = -1;
    QTimer up; // tells the application to end once the dialog is up
    up.setInterval(5);
    QObject::connect(&up, &QTimer::timeout, [&up] {
        if (DialogUp()) {
            up.stop();
            Application->Terminate();
        }
    });
    QTimer::singleShot(0, [&] {
        up.start();
        result = Form2->ShowModal();
    });
    Application->Run();
    std::cout << "result " << result << ", shown " << Form2->Window()->isVisible() << std::endl;
    return Application->ExitCode();
}

int main(int argc, char* argv[]) {
    if (argc > 1 && std::string(argv[1]) == "--end-while-open")
        return EndWhileOpen(argc, argv);
    return support::RunTests<DialogTest>(argc, argv);
}

#include "dialog_test.moc"
