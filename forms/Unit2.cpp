#include "forms/Unit2.h"

using namespace vcl;

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
    CreateComponents();
}

// "Ok" has already set mrOk: take it back, without a word, while no shape
// kind is picked or either extent is empty. What the texts hold is checked
// only when the shape is stamped.
void TForm2::Button1Click(TObject* /*Sender*/) {
    if (ComboBox1->ItemIndex() < 0 || Edit1->Text().empty() || Edit2->Text().empty())
        SetModalResult(mrNone);
}
