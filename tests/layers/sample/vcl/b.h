// comment
#include "vcl/a.h"
#include "rtl/text.h"
