#include "vcl/b.h"
#include <QWidget>
#include <qdrawutil.h>
