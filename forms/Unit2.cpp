#include "forms/Unit2.h"

using namespace vcl;

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
    ReadLayout("TForm2", "Unit2.layout");
}
