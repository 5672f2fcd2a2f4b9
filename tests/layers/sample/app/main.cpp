#include <X11/Xlib.h>
#include "forms/Unit1.h"
