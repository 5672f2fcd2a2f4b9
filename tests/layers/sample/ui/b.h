// comment
#include "ui/a.h"
#include "rtl/text.h"
