// Reading window layouts: what a good layout builds, and how a broken one is
// reported (the file and the line, and what is wrong there).

#include "tests/support/events.h"
#include "tests/support/windows.h"
#include "vcl/application.h"
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/registry.h"

#include <QMenu>
#include <QTest>

using namespace vcl;

// A window with a few fields and handlers of each event type.
class SampleForm : public TForm {
public:
    // These pointers stay null until the constructor reads the layout, which fills each one by its
    // registered name. A field that gets no component makes the read throw.
    TImage* Image1 = nullptr;
    TStatusBar* Bar1 = nullptr;
    TPopupMenu* Menu1 = nullptr;
    TMenuItem* Item1 = nullptr;
    TMenuItem* Item2 = nullptr;
    // What the handlers were called with.
    int creates = 0;
    QList<TObject*> clicks; // the senders
    // Only the coordinates are kept, in the order the calls came.
    QList<QPoint> downs, moves;
    void FormCreate(TObject*) { ++creates; }
    void ItemClick(TObject* Sender) { clicks << Sender; }
    void ImageDown(TObject*, TMouseButton, TShiftState, int X, int Y) { downs << QPoint(X, Y); }
    void ImageMove(TObject*, TShiftState, int X, int Y) { moves << QPoint(X, Y); }

    // Fields and handlers must be registered before the read at the end, because the layout refers
    // to them only by name. When the read throws, the exception leaves the constructor, so the
    // caller never gets a window.
    SampleForm(TComponent* AOwner, const String& text) : TForm(AOwner) {
        RegisterField("Image1", Image1);
        RegisterField("Bar1", Bar1);
        RegisterField("Menu1", Menu1);
        RegisterField("Item1", Item1);
        RegisterField("Item2", Item2);
        // The four handlers cover three signatures, so a layout can name one that exists but does
        // not fit the event.
        RegisterHandler("FormCreate", &SampleForm::FormCreate);
        RegisterHandler("ItemClick", &SampleForm::ItemClick);
        RegisterHandler("ImageDown", &SampleForm::ImageDown);
        RegisterHandler("ImageMove", &SampleForm::ImageMove);
        // The first line of the text must give this class name, and error messages begin with this
        // file name. The text itself is passed in directly.
        ReadFormLayoutText(*this, "TSampleForm", "sample.layout", text);
    }
};

namespace {

// A good layout; each broken case changes one line of it.
const char* const kGood = R"(object Sample: TSampleForm
  Caption = 'It''s ž'
  ClientWidth = 203
  ClientHeight = 117
  OnCreate = FormCreate
  object Image1: TImage
    Left = 3
    Top = 5
    Width = 97
    Height = 41
    Align = alClient
    PopupMenu = Menu1
    OnMouseDown = ImageDown
    OnMouseMove = ImageMove
  end
  object Bar1: TStatusBar
    Height = 19
    Panels = <
      item
        Width = 31
        Text = 'one'
      end
      item
        Width = 50
      end>
  end
  object Menu1: TPopupMenu
    object Item1: TMenuItem
      Caption = '&First'
      OnClick = ItemClick
    end
    object Item2: TMenuItem
      Caption = '&Second'
      OnClick = ItemClick
    end
  end
end
)";

// Changes the first occurrence only, in a copy, so the good layout stays as it is for the next
// case. An empty replacement cuts the passage out.
String Replace(String text, const String& from, const String& to) {
    const size_t at = text.find(from);
    // Without this stop, a pattern that no longer matches the layout would leave it whole, and a
    // broken case would quietly read a good one.
    if (at == String::npos)
        qFatal("fixture lacks %s", from.c_str());
    return text.replace(at, from.size(), to);
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // One window is checked against the layout, value by value, and then its events are fired by
    // hand to see which handlers answer.
    void goodLayoutBuildsTheWindow() {
        auto* f = new SampleForm(Application, kGood);
        QCOMPARE(QString::fromStdString(f->Name()), QString("Sample"));
        // A doubled quote inside a layout string stands for one quote, so 'It''s ž' reads as It's
        // ž.
        QCOMPARE(QString::fromStdString(f->Caption()), QString::fromUtf8("It's ž"));
        QCOMPARE(f->ClientWidth(), 203);
        // Read but not yet aligned: the layout's own places.
        QCOMPARE(f->Image1->Left(), 3);
        // With alClient the image would be stretched once aligned; 97 in a window 203 wide shows
        // that this has not happened.
        QCOMPARE(f->Image1->Width(), 97);
        QCOMPARE(f->Image1->Height(), 41);
        QCOMPARE(f->Image1->Align(), alClient);
        QCOMPARE(f->Image1->PopupMenu(), f->Menu1); // named before it was made
        // QCOMPARE wants both sides of one type, hence the cast to the parent's type.
        QCOMPARE(f->Image1->Parent(), static_cast<TWinControl*>(f));
        QCOMPARE(f->Bar1->PanelCount(), 2);
        QCOMPARE(f->Bar1->Panels(0)->Width(), 31);
        QCOMPARE(QString::fromStdString(f->Bar1->Panels(0)->Text()), QString("one"));
        QCOMPARE(f->Menu1->Count(), 2);
        // Items counts from 0, so 1 is the second item in the layout.
        QCOMPARE(f->Menu1->Items(1), f->Item2);
        QCOMPARE(f->Menu1->Menu()->actions().size(), 2);
        // Image1, Bar1, Menu1 and the two items nested in the menu all belong to the window; the
        // two panels do not count.
        QCOMPARE(f->ComponentCount(), 5);

        // The layout's five events run their handlers; no other is set.
        QCOMPARE(support::SetEvents(*f),
                 (QStringList{"Image1.OnMouseDown", "Image1.OnMouseMove", "Item1.OnClick",
                              "Item2.OnClick", "Sample.OnCreate"}));
        // The count is compared with 1 below, so reading the layout must not have run OnCreate
        // already.
        FireEvent(f->OnCreate, f);
        FireEvent(f->Image1->OnMouseDown, f->Image1, mbLeft, TShiftState(), 4, 6);
        FireEvent(f->Image1->OnMouseMove, f->Image1, TShiftState(), 8, 9);
        // The items are run in the reverse of their layout order and by two routes, the item's own
        // Click and its Qt action, so the list of senders shows which one came first.
        f->Item2->Click();
        f->Item1->MenuAction()->trigger();
        QCOMPARE(f->creates, 1);
        QCOMPARE(f->downs, QList<QPoint>{QPoint(4, 6)});
        QCOMPARE(f->moves, QList<QPoint>{QPoint(8, 9)});
        QTRY_COMPARE(
            f->clicks,
            (QList<TObject*>{f->Item2, f->Item1})); // a chosen item runs once its menu has closed
        delete f;
    }

    // Line numbers in the messages count from 1 at "object Sample", as the raw string starts right
    // there. Adding or removing a line in the good layout shifts the numbers of all later lines,
    // and the rows here must follow.
    void brokenLayoutNamesFileAndLine_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const char* from, const char* to, const char* message) {
            QTest::newRow(name) << QString::fromUtf8(from) << QString::fromUtf8(to)
                                << QString::fromUtf8(message);
        };
        row("unknown class", "Bar1: TStatusBar", "Bar1: TStatusBox",
            "sample.layout:16: unknown class TStatusBox");
        row("unknown property", "    Top = 5", "    Topp = 5",
            "sample.layout:8: unknown property 'Topp' of TImage");
        row("unknown property of the window", "  ClientWidth", "  ClientWide",
            "sample.layout:3: unknown property 'ClientWide' of TSampleForm");
        // The class stays a known one, so only the name is wrong.
        row("unknown component (no field)", "object Bar1:", "object Bar2:",
            "sample.layout:16: unknown component 'Bar2' (TSampleForm has no field of that name)");
        row("unknown component named", "PopupMenu = Menu1", "PopupMenu = Menu9",
            "sample.layout:12: unknown component 'Menu9'");
        row("component of the wrong class", "PopupMenu = Menu1", "PopupMenu = Bar1",
            "sample.layout:12: component 'Bar1' does not fit PopupMenu");
        row("field of another class", "Image1: TImage", "Image1: TStatusBar",
            "sample.layout:6: the field Image1 of TSampleForm is not a TStatusBar");
        row("unknown handler", "OnMouseDown = ImageDown", "OnMouseDown = ImageDwn",
            "sample.layout:13: unknown handler 'ImageDwn'");
        // ImageMove is registered but takes no button, so its signature is that of a move and not
        // of a press.
        row("handler of another event type", "OnMouseDown = ImageDown", "OnMouseDown = ImageMove",
            "sample.layout:13: handler 'ImageMove' does not fit an event of type TMouseEvent");
        row("notify handler on a mouse event", "OnCreate = FormCreate", "OnCreate = ImageDown",
            "sample.layout:5: handler 'ImageDown' does not fit an event of type TNotifyEvent");
        row("bad enumeration", "Align = alClient", "Align = alMiddle",
            "sample.layout:11: Align: unknown value alMiddle");
        row("string for an integer", "Height = 41", "Height = '41'",
            "sample.layout:10: Height: expected an integer, found a string");
        // The layout says only "item"; the message still names the panel's class.
        row("unknown panel property", "        Text = 'one'", "        Txt = 'one'",
            "sample.layout:21: unknown property 'Txt' of TStatusPanel");
        row("bad panel value", "        Width = 31", "        Width = wide",
            "sample.layout:20: Width: expected an integer, found an identifier");
        // TImage also differs from the type of the field Item1, so this message requires the check
        // of the parent to come before that of the field.
        row("menu item under a control", "object Item1: TMenuItem", "object Item1: TImage",
            "sample.layout:28: Menu1 cannot hold TImage Item1");
        row("window class", "Sample: TSampleForm", "Sample: TOtherForm",
            "sample.layout:1: the window's class is TSampleForm, not TOtherForm");
        row("unterminated string", "'&First'", "'&First", "sample.layout:29: unterminated string");
        row("component twice", "object Item2: TMenuItem", "object Item1: TMenuItem",
            "sample.layout:32: component 'Item1' appears twice");
        row("stray character", "    Left = 3", "    Left = 3;",
            "sample.layout:7: unexpected character ';'");
    }
    void brokenLayoutNamesFileAndLine() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const String text = Replace(kGood, from.toStdString(), to.toStdString());
        // Taken before the attempt, to show afterwards that a window whose constructor threw is no
        // longer among the application's components.
        const int before = Application->ComponentCount();
        String error;
        // If nothing is thrown, the error stays empty and the comparison below fails, so a broken
        // layout that reads well is caught too.
        try {
            new SampleForm(Application, text);
        } catch (const ELayoutError& e) {
            error = e.Message();
        }
        // Only the beginning is compared, so a message may go on after the expected text.
        QCOMPARE(QString::fromStdString(error).left(message.size()), message);
        QCOMPARE(Application->ComponentCount(), before);
    }

    // Cuts out the whole Bar1 block. What remains is well formed, so the only thing left to report
    // is the field without a component.
    void missingComponentIsNamed() {
        const String text = Replace(kGood,
                                    "  object Bar1: TStatusBar\n    Height = 19\n    Panels = <\n  "
                                    "    item\n        Width = 31\n        Text = 'one'\n      "
                                    "end\n      item\n        Width = 50\n      end>\n  end\n",
                                    "");
        try {
            new SampleForm(Application, text);
            // Reached only when the constructor returned, which means that the gap went unnoticed.
            QFAIL("read");
        } catch (const ELayoutError& e) {
            // The file name must open the message, but the line is left open, as a missing
            // component has no line of its own.
            QVERIFY2(e.Message().find("sample.layout:") == 0, e.what());
            QVERIFY2(e.Message().find("no component for the field(s) Bar1 of TSampleForm") !=
                         String::npos,
                     e.what());
        }
    }
};

int main(int argc, char* argv[]) {
    return support::RunTests<LayoutTest>(argc, argv, false);
}

#include "layout_test.moc"
