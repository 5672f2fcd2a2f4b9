#include "rtl/text.h"
#include <unistd.h>
#include <sys/stat.h>
#include <cstdio>
  #  include "ui/b.h"
