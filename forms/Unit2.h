#pragma once
// The shape dialog: the shape kind and the two extents of a stamp.

#include "ui/modal.h"
#include "ui_Unit2.h"

class TForm2 : public ui::ModalForm, public Ui::Form2 {
public:
    void Button1Click();

    explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;
