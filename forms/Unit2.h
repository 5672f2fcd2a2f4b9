#pragma once
// The shape dialog: the shape kind and the two extents of a stamp.

#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TForm2 : public vcl::TForm {
public:
    vcl::TComboBox* ComboBox1 = nullptr;
    vcl::TButton* Button1 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TLabel* Label2 = nullptr;
    vcl::TEdit* Edit2 = nullptr;
    vcl::TButton* Button2 = nullptr;

    void Button1Click(vcl::TObject* Sender);

    explicit TForm2(vcl::TComponent* AOwner);

private:
    // Makes the components of resources/Unit2.layout (written by layoutc).
    void CreateComponents();
};

extern TForm2* Form2;
