#pragma once
// A window for the layout faults of check_faults.cmake: one button, one handler.

#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TFormT : public vcl::TForm {
public:
    vcl::TButton* Button1 = nullptr;

    void Button1Click(vcl::TObject* Sender);

    explicit TFormT(vcl::TComponent* AOwner) : TForm(AOwner) { CreateComponents(); }

private:
    void CreateComponents();
};
