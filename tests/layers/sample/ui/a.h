#include "ui/b.h"
#include <QWidget>
#include <qdrawutil.h>
