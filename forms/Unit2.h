#pragma once
// The shape dialog.

#include "vcl/forms.h"

class TForm2 : public vcl::TForm {
public:
    explicit TForm2(vcl::TComponent* AOwner);
};

extern TForm2* Form2;
