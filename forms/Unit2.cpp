#include "forms/Unit2.h"

#include "ui/widgetrules.h"

using namespace ui;

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : ModalForm(parent), Ui::Form2() {
    setupUi(this);
    move(277, 129);
    // What the layout cannot hold: fonts in pixels, a list's text that is
    // none of its entries, and the buttons' modal results.
    SetPixelFont(this, 11);
    SetPixelFont(Label1, 16);
    SetPixelFont(Label2, 16);
    Label1->adjustSize();
    Label2->adjustSize();
    FixListEntries(ComboBox1, QStringLiteral("Objekty"));
    SetModalResult(Button1, mrOk, &TForm2::Button1Click);
    SetModalResult(Button2, mrCancel);
}

// "Ok" has already set mrOk: take it back, without a word, while no shape
// kind is picked or either extent is empty. What the texts hold is checked
// only when the shape is stamped.
void TForm2::Button1Click() {
    if (ComboBox1->currentIndex() < 0 || Edit1->text().isEmpty() || Edit2->text().isEmpty())
        setResult(mrNone);
}
