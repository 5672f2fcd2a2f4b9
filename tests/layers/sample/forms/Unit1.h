#include "ui/a.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
