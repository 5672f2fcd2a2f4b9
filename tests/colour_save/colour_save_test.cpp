// The pen colour and the save commands, driven through their modal dialogs
// with key presses and clicks while the dialogs are up.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"
#include "ui/application.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>

#include <sys/resource.h>

using support::RunAnswering;
using support::Seen;

namespace {

constexpr int kWidth = 866;
constexpr int kHeight = 550;

// Types text key by key, also letters that have no key code of their own.
void Type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, static_cast<char>(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), {});
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), {});
        }
    }
}

// ---- colours

// Colours as "#rrggbb": compared so, a failure shows them readably.
using Customs = std::array<QString, ui::ColorDialog::CustomColorCount>;

// Qt's shared custom colours: what an open dialog shows, and what the
// program keeps from a confirmed one.
Customs QtCustoms() {
    Customs c{};
    for (int i = 0; i < ui::ColorDialog::CustomColorCount; ++i)
        c[static_cast<size_t>(i)] = QColorDialog::customColor(i).name();
    return c;
}

Customs AllWhite() {
    Customs c{};
    c.fill(QStringLiteral("#ffffff"));
    return c;
}

QString Hex(const Customs& c) {
    return QStringList(c.begin(), c.end()).join(' ');
}

// What a colour dialog showed when it came up.
struct ColourOffer {
    QString current;
    Customs customs{};
    bool modalOverMain = false;
};

// The dialog's "#rrggbb" field (the spin boxes have line edits of their own).
QLineEdit* HtmlField(QColorDialog& d) {
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            return e;
    return nullptr;
}

QPushButton* ButtonWithText(QWidget& d, const QString& part) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text().remove('&').contains(part, Qt::CaseInsensitive))
            return b;
    return nullptr;
}

enum class Then { Confirm, Cancel, CancelByButton };

// Notes what the dialog offers; types `html` into its colour field unless it
// is empty; clicks "Add to Custom Colors" when `addCustom`; then confirms
// (Enter) or cancels (Esc, or a click on Cancel). `during` receives Qt's
// custom colours just before the dialog closes.
std::function<void(QColorDialog&)> AnswerColour(ColourOffer& offer, const QString& html,
                                                bool addCustom, Then then, Customs* during) {
    return [&offer, html, addCustom, then, during](QColorDialog& d) {
        QVERIFY(QTest::qWaitForWindowActive(&d)); // the keyboard is the dialog's
        offer.current = d.currentColor().name();
        offer.customs = QtCustoms();
        offer.modalOverMain = d.isModal() && d.parentWidget() == Form1;
        QLineEdit* field = HtmlField(d);
        QVERIFY(field);
        if (!html.isEmpty()) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            Type(field, html);
        }
        if (addCustom) {
            QPushButton* add = ButtonWithText(d, QStringLiteral("Custom"));
            QVERIFY(add);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        if (during)
            *during = QtCustoms();
        if (!html.isEmpty())
            QCOMPARE(d.currentColor().name(), html); // typed in full before it closes
        switch (then) {
        case Then::Confirm:
            // Enter in the colour field, as a user confirms what they typed
            // (with the focus left on a button, Enter would click that one).
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            if (d.isVisible()) {
                const QWidget* focus = QApplication::focusWidget();
                QFAIL(qPrintable("Enter left the dialog open, the focus on " +
                                 (focus ? focus->objectName() : QString("nothing"))));
            }
            break;
        case Then::Cancel:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case Then::CancelByButton: {
            auto* box = d.findChild<QDialogButtonBox*>();
            QVERIFY(box && box->button(QDialogButtonBox::Cancel));
            QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            break;
        }
        }
    };
}

// A menu command runs once the menu bar has let go: here, at once.
void RunMenuCommand() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The user picks "&Barva" with Alt+B in the main window.
void ChooseBarva() {
    if (QTest::qWaitForWindowActive(Form1))
        QTest::keyClick(Form1, Qt::Key_B, Qt::AltModifier);
    RunMenuCommand();
}

// The colour the pen draws in the picture.
QString PenDraws() {
    return support::DrawnPenColor().name();
}

gdi::Pixel SurfacePixel(int x, int y) {
    return Form1->Image1->Picture()->pixel(x, y);
}

// The picture's pixel of a colour: 0xFFRRGGBB.
gdi::Pixel PixelOf(const QString& colour) {
    return QColor(colour).rgb();
}

// "&Nový" from the menu, run at once.
void ChooseNovy() {
    Form1->Novy1->trigger();
    RunMenuCommand();
}

// ---- pictures and files

// Clears, then paints boxes of different colours at places with no
// symmetry, touching the four edges; `variant` shifts them and their colours.
// The canvas fills in white only: each box is drawn as lines of the pen,
// which then gets back the colour the user chose.
void DrawPicture(int variant) {
    ChooseNovy();
    ui::Canvas* c = Form1->Image1->Canvas();
    const struct {
        int left, top, right, bottom;
        QRgb color;
    } boxes[] = {{0, 0, 7, 3, 0x563412},
                 {859 - variant, 547, 866, 550, 0xF00000},
                 {101, 13 + variant, 433, 29, 0x00C000},
                 {3, 500, 5, 549 - variant, 0x0000A0},
                 {865, 0, 866, 1, 0x030201u * static_cast<QRgb>(variant + 1)}};
    for (const auto& b : boxes) {
        c->SetPenColor(QColor::fromRgb(b.color + static_cast<QRgb>(variant)));
        for (int y = b.top; y < b.bottom; ++y) {
            c->MoveTo(b.left, y);
            c->LineTo(b.right, y); // up to, not including, the right edge
        }
    }
    c->SetPenColor(Form1->ColorDialog1->Color());
    c->MoveTo(0, 0);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 Le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<quint8>(b[at + i]);
    return v;
}

// Empty when the file holds the whole surface as it is now: a BMP at 32
// bits per pixel, bottom row first; otherwise what differs.
QString DiffersFromSurface(const QString& path) {
    const QByteArray b = ReadAll(path);
    const int rowBytes = kWidth * 4;
    const int size = 54 + rowBytes * kHeight;
    if (b.size() != size)
        return QStringLiteral("size %1, not %2").arg(b.size()).arg(size);
    if (!b.startsWith("BM") || Le32(b, 2) != static_cast<quint32>(size) || Le32(b, 10) != 54 ||
        Le32(b, 14) != 40 || Le32(b, 18) != kWidth || Le32(b, 22) != kHeight ||
        (Le32(b, 26) & 0xFFFF) != 1 || (Le32(b, 26) >> 16) != 32 || Le32(b, 30) != 0)
        return QStringLiteral("header %1").arg(QString::fromLatin1(b.left(54).toHex(' ')));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const quint32 stored = Le32(b, 54 + (kHeight - 1 - y) * rowBytes + 4 * x);
            if (stored != (SurfacePixel(x, y) & 0x00FFFFFFu)) // the file's fourth byte 0
                return QStringLiteral("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(stored, 8, 16, QLatin1Char('0'))
                    .arg(SurfacePixel(x, y), 8, 16, QLatin1Char('0'));
        }
    return {};
}

QStringList Listing(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a save dialog showed when it came up.
struct SaveOffer {
    QString directory;
    QString name;
    QStringList types;
    int type = -1;
    QStringList qtFilter; // the patterns Qt lists the files by
    bool modalOverMain = false;
    bool resizable = false;
    bool asksBeforeReplacing = true;
    QString defaultSuffix = "?";
    int checkBoxes = -1;
    bool hasPreview = false;
};

QLineEdit* NameField(QFileDialog& d) {
    return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QComboBox* TypeList(QFileDialog& d) {
    return d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

void NoteOffer(QFileDialog& d, SaveOffer& offer) {
    offer.directory = d.directory().absolutePath();
    offer.name = NameField(d)->text();
    QComboBox* types = TypeList(d);
    for (int i = 0; i < types->count(); ++i)
        offer.types << types->itemText(i);
    offer.type = types->currentIndex();
    if (auto* model = d.findChild<QFileSystemModel*>())
        offer.qtFilter = model->nameFilters();
    offer.modalOverMain = d.isModal() && d.parentWidget() == Form1;
    offer.resizable = d.isSizeGripEnabled();
    offer.asksBeforeReplacing = !d.testOption(QFileDialog::DontConfirmOverwrite);
    offer.defaultSuffix = d.defaultSuffix();
    offer.checkBoxes = static_cast<int>(d.findChildren<QCheckBox*>().size());
    offer.hasPreview = d.findChild<QLabel*>(QStringLiteral("preview")) != nullptr;
}

// Notes the offer, picks the type list's entry `type` by arrow keys when it
// is not negative, types `name` over the offered one unless it is null, and
// presses Enter; or Esc when `cancel`.
std::function<void(QFileDialog&)> AnswerSave(SaveOffer& offer, const QString& name, int type = -1,
                                             bool cancel = false) {
    return [&offer, name, type, cancel](QFileDialog& d) {
        QVERIFY(QTest::qWaitForWindowActive(&d)); // the keyboard is the dialog's
        NoteOffer(d, offer);
        QLineEdit* field = NameField(d);
        if (!name.isNull()) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_VERIFY(field->hasFocus()); // else the dialog takes no typed name
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            Type(field, name);
        }
        if (type >= 0) {
            QComboBox* types = TypeList(d);
            types->setFocus();
            while (types->currentIndex() < type)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > type)
                QTest::keyClick(types, Qt::Key_Up);
            if (auto* model = d.findChild<QFileSystemModel*>())
                offer.qtFilter = model->nameFilters();
            field->setFocus();
        }
        QTest::keyClick(field, cancel ? Qt::Key_Escape : Qt::Key_Return);
    };
}

// The user clicks the second tool button.
void ClickSaveButton() {
    QTest::mouseClick(Form1->ToolButton2, Qt::LeftButton, {}, QPoint(11, 11));
}

// Writes stop after `bytes` bytes in this process while it lives. The
// program itself must keep the limit's signal from ending it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};

const char* const kChildRun = "--answer-both-dialogs";

// The sizes of the pictures a label shows, each noted as it is painted.
class Painted : public QObject {
public:
    explicit Painted(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !label_->pixmap().isNull() &&
            (sizes.isEmpty() || sizes.back() != label_->pixmap().size()))
            sizes << label_->pixmap().size();
        return false;
    }

private:
    QLabel* label_;
};

} // namespace

class ColourSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString In(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(support::ShowMainWindow());
        // The save dialog starts in the working folder when the user has no
        // pictures folder: make it ours, in a home without one.
        QVERIFY(QDir::setCurrent(dir_.path()));
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    // Each test starts in the empty working folder.
    void init() {
        QVERIFY(support::ResetWindows());
        QVERIFY(QDir::setCurrent(dir_.path()));
        const QDir dir(dir_.path());
        for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot))
            QVERIFY(f.isDir() && !f.isSymLink() ? QDir(f.filePath()).removeRecursively()
                                                : QFile::remove(f.filePath()));
    }

    void colourConfirmedCancelledAndKept() {
        const QString black = QStringLiteral("#000000");
        QCOMPARE(PenDraws(), black);
        QCOMPARE(Form1->ColorDialog1->Color().name(), black);

        // First opening: black, no custom colours; a colour typed and added.
        ColourOffer offer;
        Seen a = RunAnswering<QColorDialog>(
            ChooseBarva, AnswerColour(offer, "#12a4c8", true, Then::Confirm, nullptr));
        QCOMPARE(a.dialogs, 1);
        QVERIFY(a.boxes.isEmpty());
        QCOMPARE(offer.current, black);
        QCOMPARE(Hex(offer.customs), Hex(AllWhite()));
        QVERIFY(offer.modalOverMain);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        const QString chosen = QStringLiteral("#12a4c8");
        QCOMPARE(Form1->ColorDialog1->Color().name(), chosen);
        QCOMPARE(PenDraws(), chosen);
        // What the dialog kept, which every later opening offers.
        const Customs kept = QtCustoms();
        QCOMPARE(std::count(kept.begin(), kept.end(), chosen), 1);
        QCOMPARE(std::count(kept.begin(), kept.end(), QStringLiteral("#ffffff")), 15);

        // Later outlines take the pen; the clear still paints white.
        ui::Canvas* c = Form1->Image1->Canvas();
        c->MoveTo(20, 31);
        c->LineTo(41, 31);
        QCOMPARE(SurfacePixel(20, 31), PixelOf(chosen));
        ChooseNovy();
        QCOMPARE(SurfacePixel(20, 31), gdi::kWhite);

        // Cancelled after another colour was typed and added: nothing changes,
        // and Qt's shared custom colours are put back as well.
        for (Then cancel : {Then::Cancel, Then::CancelByButton}) {
            Customs during{};
            a = RunAnswering<QColorDialog>(ChooseBarva,
                                           AnswerColour(offer, "#ff0000", true, cancel, &during));
            QCOMPARE(a.dialogs, 1);
            QCOMPARE(offer.current, chosen);
            QCOMPARE(Hex(offer.customs), Hex(kept));
            QVERIFY2(std::count(during.begin(), during.end(), QStringLiteral("#ff0000")) == 1,
                     qPrintable(Hex(during)));
            QCOMPARE(Form1->ColorDialog1->Color().name(), chosen);
            QCOMPARE(PenDraws(), chosen);
            QCOMPARE(Hex(QtCustoms()), Hex(kept));
            QVERIFY(QTest::qWaitForWindowActive(Form1));
        }

        // Confirmed as offered: the same colour, the same custom colours.
        a = RunAnswering<QColorDialog>(ChooseBarva,
                                       AnswerColour(offer, "", false, Then::Confirm, nullptr));
        QCOMPARE(offer.current, chosen);
        QCOMPARE(Hex(offer.customs), Hex(kept));
        QCOMPARE(PenDraws(), chosen);
        QCOMPARE(Hex(QtCustoms()), Hex(kept));

        // Back to black through the dialog, for the tests that follow.
        RunAnswering<QColorDialog>(ChooseBarva,
                                   AnswerColour(offer, "#000000", false, Then::Confirm, nullptr));
        QCOMPARE(PenDraws(), black);
    }

    // The save dialog adjusts three parts of Qt's own file dialog, which Qt
    // offers no public way to reach and which the program finds by the names
    // Qt gives them (AdjustQtSaveDialog in ui/qtsavedialog.cpp). A Qt release
    // that renames them fails here, by name, instead of quietly showing Qt's
    // own type list.
    void saveDialogHasThePartsTheProgramAdjusts() {
        QStringList missing{"no save dialog"};
        RunAnswering<QFileDialog>(ClickSaveButton, [&missing](QFileDialog& d) {
            missing.clear();
            if (!d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                missing << "the type list (QComboBox fileTypeCombo)";
            if (!d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                missing << "the name field (QLineEdit fileNameEdit)";
            if (!d.findChild<QTreeView*>(QStringLiteral("treeView")))
                missing << "the file list (QTreeView treeView)";
            d.reject();
        });
        QVERIFY2(missing.isEmpty(),
                 qPrintable("Qt's file dialog has moved " + missing.join(", ") +
                            ": update AdjustQtSaveDialog in ui/qtsavedialog.cpp"));
    }

    void saveDialogOffersItsSettings() {
        QCOMPARE(Form1->SavePictureDialog1->FileName(), QString());
        SaveOffer offer;
        const Seen a = RunAnswering<QFileDialog>(
            [] {
                Form1->Uloit1->trigger();
                RunMenuCommand();
            },
            AnswerSave(offer, {}, -1, true));
        QCOMPARE(a.dialogs, 1);
        QCOMPARE(offer.types,
                 (QStringList{"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                              "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
        QCOMPARE(offer.type, 0); // the first entry
        QCOMPARE(offer.qtFilter, (QStringList{"*.bmp", "*.ico", "*.emf", "*.wmf"}));
        QCOMPARE(offer.name, QString());
        QCOMPARE(offer.directory, QDir(dir_.path()).absolutePath());
        QVERIFY(offer.modalOverMain);
        QVERIFY(offer.resizable);
        QVERIFY(!offer.asksBeforeReplacing);
        QCOMPARE(offer.defaultSuffix, QString());
        QCOMPARE(offer.checkBoxes, 0);
        QVERIFY(offer.hasPreview);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Cancelled: nothing written, nothing remembered.
        QCOMPARE(Listing(dir_.path()), QStringList());
        QCOMPARE(Form1->SavePictureDialog1->FileName(), QString());
    }

    void savesTheWholePictureAsBmpUnderTheNameGiven_data() {
        QTest::addColumn<QString>("typed");     // relative to the dialog's folder
        QTest::addColumn<QByteArray>("before"); // the file's content before, if any
        QTest::newRow("new name") << "Obrázek 1.bmp" << QByteArray();
        QTest::newRow("existing file") << "old.bmp" << QByteArray("an older picture");
        QTest::newRow("no extension") << "picture" << QByteArray();
        QTest::newRow("icon name") << "stamp.ico" << QByteArray();
        QTest::newRow("metafile name") << "x.WMF" << QByteArray("\x01\x00\x09\x00", 4);
    }
    void savesTheWholePictureAsBmpUnderTheNameGiven() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, before);
        QTemporaryDir folder;
        const QString path = folder.filePath(typed);
        if (!before.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        DrawPicture(static_cast<int>(typed.size()));

        SaveOffer offer;
        const Seen a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, path));
        QCOMPARE(a.dialogs, 1);
        QVERIFY(a.boxes.isEmpty()); // no question before replacing, no error
        QCOMPARE(Form1->SavePictureDialog1->FileName(), path);
        QCOMPARE(Listing(folder.path()), QStringList{typed});
        QCOMPARE(DiffersFromSurface(path), QString());
    }

    void remembersThePathAndTheType() {
        DrawPicture(1);
        SaveOffer offer;
        // "Icons" chosen after the name was typed: the name stays as typed,
        // only the listing changes.
        Seen a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, In("keep.bmp"), 2));
        QCOMPARE(offer.qtFilter, QStringList{"*.ico"});
        QCOMPARE(a.boxes.size(), 0);
        const QString path = In("keep.bmp");
        QCOMPARE(Form1->SavePictureDialog1->FileName(), path);
        QCOMPARE(DiffersFromSurface(path), QString());

        // The next opening offers the path and the type (the third entry)
        // again, from another working folder; Enter replaces the file with
        // today's picture.
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        DrawPicture(7);
        a = RunAnswering<QFileDialog>(
            [] {
                Form1->Uloit1->trigger();
                RunMenuCommand();
            },
            AnswerSave(offer, {}));
        QCOMPARE(a.dialogs, 1);
        QCOMPARE(offer.directory, QDir(dir_.path()).absolutePath());
        QCOMPARE(offer.name, QString("keep.bmp"));
        QCOMPARE(offer.type, 2);
        QCOMPARE(offer.qtFilter, QStringList{"*.ico"});
        QCOMPARE(a.boxes.size(), 0);
        QCOMPARE(DiffersFromSurface(path), QString());
        QCOMPARE(Listing(elsewhere.path()), QStringList());

        // A cancelled opening keeps both: the next one offers them again.
        a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, In("other.bmp"), 0, true));
        QCOMPARE(Form1->SavePictureDialog1->FileName(), path);
        QVERIFY(!QFile::exists(In("other.bmp")));
        a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, {}, -1, true));
        QCOMPARE(a.dialogs, 1);
        QCOMPARE(offer.directory, QDir(dir_.path()).absolutePath());
        QCOMPARE(offer.name, QString("keep.bmp"));
        QCOMPARE(offer.type, 2);
        QCOMPARE(offer.qtFilter, QStringList{"*.ico"});
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    // The whole path of the file offered, typed again over it, saves there.
    // On the way the path names its one-letter folder, which Qt 6.4 would
    // keep selected beside the file, reading it as the name and leaving
    // Save disabled.
    void typingTheWholePathOfTheFileOfferedSavesIt() {
        QVERIFY(QDir(dir_.path()).mkpath("k"));
        const QString path = In("k/pic.bmp");
        SaveOffer offer;
        DrawPicture(1);
        Seen a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, path));
        QCOMPARE(DiffersFromSurface(path), QString());
        DrawPicture(7);
        a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, path));
        QCOMPARE(offer.directory, In("k"));
        QCOMPARE(offer.name, QString("pic.bmp"));
        QVERIFY(!a.leftOpen);
        QCOMPARE(a.boxes.size(), 0);
        QCOMPARE(DiffersFromSurface(path), QString());
        QVERIFY(QDir(In("k")).removeRecursively());
    }

    void previewShowsTheNamedPicture() {
        // keep.bmp, saved last, is offered; a copy named as an icon is still
        // a bitmap; a name of no file shows nothing.
        SaveOffer saved;
        RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(saved, In("keep.bmp")));
        QVERIFY(QFile::exists(In("keep.bmp")));
        QFile::remove(In("copy.ico"));
        QVERIFY(QFile::copy(In("keep.bmp"), In("copy.ico")));
        QImage big(6000, 4000, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        QVERIFY(big.save(In("big.bmp"), "BMP"));
        // Progressive JPEGs, whose decoder holds all their coefficients:
        // one of 3000 x 2000 pixels is shown, one of 8000 x 8000 (192 MB
        // held) is not.
        const auto progressive = [](const QString& path, int w, int h) {
            QImage picture(w, h, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            QImageWriter writer(path, "jpeg");
            writer.setProgressiveScanWrite(true);
            return writer.write(picture);
        };
        QVERIFY(progressive(In("photo.bmp"), 3000, 2000));
        QVERIFY(progressive(In("huge.bmp"), 8000, 8000));
        QFile text(In("notes.bmp"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        int checked = 0;
        const Seen a = RunAnswering<QFileDialog>(ClickSaveButton, [&](QFileDialog& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto* preview = d.findChild<QLabel*>(QStringLiteral("preview"));
            QLineEdit* field = NameField(d);
            QVERIFY(preview && field);
            const struct {
                QString typed; // null: as offered
                bool picture;
            } cases[] = {{{}, true},           {"missing.bmp", false}, {"copy.ico", true},
                         {"notes.bmp", false}, {"photo.bmp", true},    {"huge.bmp", false}};
            for (const auto& c : cases) {
                if (!c.typed.isNull()) {
                    QTest::mouseClick(field, Qt::LeftButton);
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    Type(field, c.typed);
                }
                QTRY_COMPARE_WITH_TIMEOUT(!preview->pixmap().isNull(), c.picture, 10000);
                if (c.picture) {
                    const QSize s = preview->pixmap().size();
                    QVERIFY(s.width() <= preview->width() && s.height() <= preview->height());
                    const int h = c.typed == "photo.bmp" ? 2000 : kHeight;
                    const int w = c.typed == "photo.bmp" ? 3000 : kWidth;
                    QCOMPARE(s.width() * h / w, s.height());
                }
                ++checked;
            }
            // A large picture, read slowly, then names read one at a time
            // after it: only the last one's preview shows, whichever reading
            // ends when. Each picture shown is noted as it is painted.
            Painted painted(preview);
            for (const QString& typed : {QStringLiteral("big.bmp"), QStringLiteral("missing.bmp"),
                                         QStringLiteral("photo.bmp"), QStringLiteral("copy.ico")}) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                Type(field, typed);
            }
            const auto copyShown = [preview] {
                const QSize s = preview->pixmap().size();
                return !s.isEmpty() && s.width() * kHeight / kWidth == s.height();
            };
            QTRY_VERIFY_WITH_TIMEOUT(copyShown(), 10000);
            support::Flush();
            QCOMPARE(painted.sizes.size(), 1);
            QTest::keyClick(field, Qt::Key_Escape);
        });
        QCOMPARE(a.dialogs, 1);
        QCOMPARE(checked, 6);
        QVERIFY(QFile::remove(In("copy.ico")) && QFile::remove(In("notes.bmp")) &&
                QFile::remove(In("big.bmp")) && QFile::remove(In("photo.bmp")) &&
                QFile::remove(In("huge.bmp")));
    }

    void failuresAreReportedAndLoseNothing() {
        QFile old(In("held.bmp"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old picture");
        old.close();
        const QStringList listed = Listing(dir_.path());
        DrawPicture(3);
        const gdi::Pixel marked = SurfacePixel(0, 0);

        const struct {
            QString typed;
            QString message;
            rlim_t limit; // file-size limit, 0 for none
        } cases[] = {
            {"missing/x.bmp",
             "Cannot create file \"" + In("missing/x.bmp") + "\". No such file or directory.", 0},
            {"held.bmp/x.bmp",
             "Cannot create file \"" + In("held.bmp/x.bmp") + "\". Not a directory.", 0},
            {"held.bmp", "Stream write error.", 4001},
        };
        for (const auto& c : cases) {
            SaveOffer offer;
            Seen a;
            {
                std::unique_ptr<FileSizeLimit> limit;
                if (c.limit)
                    limit = std::make_unique<FileSizeLimit>(c.limit);
                a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, In(c.typed)));
            }
            QCOMPARE(a.dialogs, 1);
            QCOMPARE(a.boxes.size(), 1);
            QCOMPARE(a.boxes[0].text, c.message);
            QCOMPARE(a.boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(a.boxes[0].title, ui::Application::Title());
            QCOMPARE(a.boxes[0].buttons, 1);
            // The old file whole, no new or scratch file, the picture as it was.
            QCOMPARE(Listing(dir_.path()), listed);
            QCOMPARE(ReadAll(In("held.bmp")), QByteArray("the old picture"));
            QCOMPARE(SurfacePixel(0, 0), marked);
        }
        // The same name saves once the cause is gone.
        SaveOffer offer;
        const Seen a = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(offer, {}));
        QCOMPARE(offer.name, QString("held.bmp"));
        QVERIFY(a.boxes.isEmpty());
        QCOMPARE(DiffersFromSurface(In("held.bmp")), QString());
    }

    // The whole program, both dialogs confirmed, in a child process whose
    // home and configuration folders are an empty folder: it stays empty.
    void leavesHomeAndConfigurationAlone() {
        QTemporaryDir home;
        QTemporaryDir out;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* var :
             {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.insert(var, home.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(out.path());
        child.start(QCoreApplication::applicationFilePath(),
                    {kChildRun, out.filePath("saved.bmp")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QVERIFY(QFile::exists(out.filePath("saved.bmp")));
        QStringList left;
        QDirIterator it(home.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left << it.next();
        QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
    }
};

// The child of leavesHomeAndConfigurationAlone: the program's start-up, a
// colour chosen and added to the custom colours, the picture saved to
// `target`, then "&Konec".
int AnswerBothDialogs(int argc, char* argv[], const QString& target) {
    ui::Application app(argc, argv);
    support::CreateProgramWindows();
    // Once the loop runs: the main window shown, as the program shows it.
    QTimer::singleShot(0, [target] {
        if (!support::ShowMainWindow()) {
            QCoreApplication::exit(3);
            return;
        }
        ColourOffer offer;
        const Seen colour = RunAnswering<QColorDialog>(
            ChooseBarva, AnswerColour(offer, "#345678", true, Then::Confirm, nullptr));
        SaveOffer save;
        const Seen saved = RunAnswering<QFileDialog>(ClickSaveButton, AnswerSave(save, target));
        if (colour.dialogs != 1 || saved.dialogs != 1 || !saved.boxes.isEmpty() ||
            PenDraws() != QStringLiteral("#345678"))
            QCoreApplication::exit(3);
        else
            Form1->N71->trigger(); // "&Konec" ends the loop with 0
    });
    return QApplication::exec();
}

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], kChildRun) == 0) {
        int childArgc = 1;
        return AnswerBothDialogs(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    return support::RunTests<ColourSaveTest>(argc, argv);
}

#include "colour_save_test.moc"
