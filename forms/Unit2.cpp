#include "forms/Unit2.h"

#include "vcl/registry.h"

using namespace vcl;

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
    RegisterField("ComboBox1", ComboBox1);
    RegisterField("Button1", Button1);
    RegisterField("Label1", Label1);
    RegisterField("Edit1", Edit1);
    RegisterField("Label2", Label2);
    RegisterField("Edit2", Edit2);
    RegisterField("Button2", Button2);

    RegisterHandler("Button1Click", &TForm2::Button1Click);

    ReadFormLayout(*this, "TForm2", "Unit2.layout");
}

// "Ok" has already set mrOk: take it back, without a word, while no shape
// kind is picked or either extent is empty. What the texts hold is checked
// only when the shape is stamped.
void TForm2::Button1Click(TObject* /*Sender*/) {
    if (ComboBox1->ItemIndex() < 0 || Edit1->Text().empty() || Edit2->Text().empty())
        SetModalResult(mrNone);
}
