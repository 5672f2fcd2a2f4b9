#include <QImage>
#include <vector>
#include <stdint.h>
