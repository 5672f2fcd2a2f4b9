#include "vcl/a.h"
